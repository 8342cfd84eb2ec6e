#pragma once

#include <Utils/TypedNumber.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The program's one reader of typed numbers, why it refuses a text (offering what the field
// takes), and the form in which its fields show them, and the window its other numbers.
using kel::utils::GroupedNumberProblem;
using kel::utils::NumberText;
using kel::utils::ReadTypedNumber;
using kel::utils::TypedNumberProblem;
using kel::utils::TypedNumberRange;
using kel::utils::TypedNumberText;

} // namespace sismara
} // namespace quor
} // namespace dorvan
