#pragma once

#include <System/SystemExport.h>

namespace dorvan {
namespace kel {
namespace system {

// Hands what the program has freed back to the system, at a moment when much has just been
// let go (a recording and what was computed from it, a long job's work buffers). Loading this
// library also keeps the C library's allocator to one pool for every thread, so that such a
// return reaches all that the threads freed (see FreedMemory.cpp). Under the address and
// thread sanitizers, whose allocators stand in for the C library's, it does nothing.
SYSTEM_EXPORT void ReturnFreedMemory();

} // namespace system
} // namespace kel
} // namespace dorvan
