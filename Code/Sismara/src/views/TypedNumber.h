#pragma once

#include <Utils/TypedNumber.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The program's one reader of typed numbers, and the form in which its fields show them.
using kel::utils::ReadTypedNumber;
using kel::utils::TypedNumberText;

} // namespace sismara
} // namespace quor
} // namespace dorvan
