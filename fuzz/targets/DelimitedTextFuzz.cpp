// Delimited-text recordings: the column count of the first line, then a whole read with the
// options the recording opener may choose, taken from the first byte of the input.
#include "FuzzSupport.h"

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/CSVDataFile.h>
#include <Utils/UnitValue.h>

#include <exception>

using dorvan::kel::utils::UnitValue;
using dorvan::quor::tremdex::CSVDataFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // Bit 0: the first column holds time stamps; bits 1-2: the X column; bit 3: values in g;
    // bits 4-5: the rate given without time stamps.
    const std::uint8_t options = data[0];
    static const double RATES[] = {1000.0, 1.0, 0.4, 2147483647.0};
    const QString path = quorfuzz::WriteInput(QStringLiteral("recording.csv"), data + 1, size - 1);

    CSVDataFile::CanOpen(path);
    try {
        CSVDataFile file(path);
        file.GetNumberOfColumns();
        const CSVDataFile::OpeningReturnValue result =
            file.ReadFile((options & 1) != 0, (options >> 1) & 3, RATES[(options >> 4) & 3],
                          (options & 8) != 0 ? UnitValue::GRAVITY : UnitValue::METERSECONDSQUARED);
        if (result == CSVDataFile::OPENING_SUCCESS) {
            const auto recording = file.GetData();
            recording->GetTimestamps(0.0);
            recording->GetTotalDuration();
        }
    } catch (const std::exception&) {
        // The reader throws only when the file cannot be opened.
    }
    return 0;
}
