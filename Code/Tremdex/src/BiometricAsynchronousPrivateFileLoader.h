#pragma once

#include "AsynchronousPrivateFileLoader.h"

#include <Tremdex/DataLOGFile.h>

namespace dorvan {
namespace quor {
namespace tremdex {

class BiometricAsynchronousPrivateFileLoader : public AsynchronousPrivateFileLoader
{
    Q_OBJECT

public:
    // Reads the header at once; a faulty header leaves it empty.
    explicit BiometricAsynchronousPrivateFileLoader(const QString& path);
    ~BiometricAsynchronousPrivateFileLoader() override;

    void LoadFile() override;

    QVector<DataLOGFileChannelDescriptorSPtr> GetHeader() const;
    DataLOGFileChannelDescriptorSPtr GetDigitalChannel() const;

private:
    QString m_Path;
    DataLOGFile m_File;
    QVector<DataLOGFileChannelDescriptorSPtr> m_Header;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
