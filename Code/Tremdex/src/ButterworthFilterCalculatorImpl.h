#pragma once

#include <Tremdex/ButterworthFilterCalculator.h>

namespace dorvan {
namespace quor {
namespace tremdex {

class ButterworthFilterCalculatorImpl
{
public:
    int order = 0;
    double lowCutOff = 0.0;  // Hz
    double highCutOff = 0.0; // Hz
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
