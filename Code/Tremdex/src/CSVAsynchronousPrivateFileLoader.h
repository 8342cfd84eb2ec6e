#pragma once

#include "AsynchronousPrivateFileLoader.h"

#include <Tremdex/CSVDataFile.h>

namespace dorvan {
namespace quor {
namespace tremdex {

class CSVAsynchronousPrivateFileLoader : public AsynchronousPrivateFileLoader
{
    Q_OBJECT

public:
    // Throws the reader's std::exception when the file cannot be opened.
    explicit CSVAsynchronousPrivateFileLoader(const QString& path);
    ~CSVAsynchronousPrivateFileLoader() override;

    void LoadFile() override;

    int GetNumberOfColumns() const;

    int xColumn = 0;
    bool firstColumnIsTime = false;
    int frequency = 0;
    dorvan::kel::utils::UnitValue::Unit unit = dorvan::kel::utils::UnitValue::METERSECONDSQUARED;

private:
    QString m_Path;
    CSVDataFile m_File;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
