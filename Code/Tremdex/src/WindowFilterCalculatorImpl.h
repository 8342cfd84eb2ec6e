#pragma once

#include <Tremdex/WindowFilterCalculator.h>

namespace dorvan {
namespace quor {
namespace tremdex {

class WindowFilterCalculatorImpl
{
public:
    WindowFilterCalculator::FilterWindowType type = WindowFilterCalculator::NO_WINDOW;
    QVector<double> window; // filled by ApplyWindow only
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
