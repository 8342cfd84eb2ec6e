#pragma once

#include <QtGlobal>

#include <cstdlib>
#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

struct FreeLargeBuffer
{
    void operator()(double* values) const { std::free(values); }
};

using LargeBuffer = std::unique_ptr<double[], FreeLargeBuffer>;

// `count` doubles (at least 1) with unspecified values, for the long buffers of the spectrum
// calculations; from malloc or aligned_alloc, so std::realloc may shrink it. Throws
// std::bad_alloc.
//
// A buffer the size of a full shift is slow to touch for the first time: each page of it is
// a fault of the operating system, and on a virtual machine a 268 MB buffer of 4 kB pages
// took 0.9 s to write once, then 0.03 s to write again. So a long buffer is aligned on 2 MB
// and asked to be backed by huge pages (one fault per 2 MB instead of per 4 kB, where the
// system allows it), and its pages are touched by `threads` threads at once, which share the
// zeroing that the system does on a first touch: the same buffer then took 0.02 to 0.05 s.
// With one thread the pages are not touched here: the first writes fault them in.
LargeBuffer AllocateLargeBuffer(qint64 count, int threads);

// At least `bytes` bytes on 2 MB boundaries, offered for huge pages where the system has them,
// untouched and not initialised; freed with std::free. Throws std::bad_alloc.
void* AllocateForHugePages(std::size_t bytes);

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
