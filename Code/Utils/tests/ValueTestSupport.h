#pragma once

#include <Utils/UnitValue.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace valuestest {

// Expects the exception's message; fails when nothing or something else is thrown.
template <class F>
std::string MessageOf(F f)
{
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    } catch (...) {
        return "<other exception>";
    }
    return "<no exception>";
}

// Both the unit and the magnitude, exactly.
inline void ExpectValue(const dorvan::kel::utils::UnitValue& value, double magnitude,
                        dorvan::kel::utils::UnitValue::Unit unit)
{
    EXPECT_EQ(value.GetUnit(), unit);
    EXPECT_DOUBLE_EQ(value.Get(dorvan::kel::utils::UnitValue::INVALID_UNIT), magnitude);
}

} // namespace valuestest
