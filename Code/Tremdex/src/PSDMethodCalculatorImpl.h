#pragma once

#include <Tremdex/PSDMethodCalculator.h>

namespace dorvan {
namespace quor {
namespace tremdex {

class PSDMethodCalculatorImpl
{
public:
    PSDMethodCalculator::PSDMethodType type = PSDMethodCalculator::PSDMethodType(0);
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
