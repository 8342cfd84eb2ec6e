#pragma once

#include <Utils/UtilsExport.h>

namespace dorvan {
namespace kel {
namespace utils {

class UTILS_EXPORT Filter
{
public:
    // Passed around as int; the values are fixed.
    enum Type
    {
        LOW_PASS = 0,
        HIGH_PASS = 1,
        BAND_PASS = 2,
        BAND_STOP = 3
    };
};

} // namespace utils
} // namespace kel
} // namespace dorvan
