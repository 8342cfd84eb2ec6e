#pragma once

#include <Tremdex/AsynchronousFileLoader.h>
#include <Utils/UnitValue.h>

namespace dorvan {
namespace quor {
namespace tremdex {

// Loads a delimited text recording. The four settings are the caller's to set before
// LoadFile. Construction throws a std::exception when the file cannot be opened.
class TREMDEX_EXPORT CSVAsynchronousFileLoader : public AsynchronousFileLoader
{
    Q_OBJECT

public:
    explicit CSVAsynchronousFileLoader(const QString& path);
    ~CSVAsynchronousFileLoader() override;

    int GetNumberOfColumns() const;
    // Column 0 holds time stamps, from which the sampling rate is taken.
    void SetFirstColumnIsFrequency(bool firstColumnIsTime);
    // Sampling frequency in Hz when there are no time stamps.
    void SetFrequency(int frequency);
    // METERSECONDSQUARED or GRAVITY.
    void SetUnit(dorvan::kel::utils::UnitValue::Unit unit);
    // Zero-based column of X; Y and Z are the two after it.
    void SetXColumn(int column);
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
