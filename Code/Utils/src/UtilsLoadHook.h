#pragma once

namespace dorvan {
namespace kel {
namespace utils {

enum class LoadReason
{
    ProcessAttach,
    ProcessDetach,
    ThreadAttach,
    ThreadDetach
};

// Registers Utils' meta types and converters when the process loads the library and
// removes the converters when it unloads it; nothing for threads. Always true.
bool UtilsLoadHook(LoadReason reason);

} // namespace utils
} // namespace kel
} // namespace dorvan
