#include "HeapRetention.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

#if defined(__GLIBC__)
// While retaining: buffers up to the largest size glibc lets come from the heap (half its
// 64 MB heap size on 64-bit systems) are not mapped apart, and up to 512 MB of free memory at
// the top of the heap stay there.
constexpr int RETAINED_MMAP_THRESHOLD = 32 * 1024 * 1024;
constexpr int RETAINED_TRIM_THRESHOLD = 512 * 1024 * 1024;

// glibc cannot tell its settings, so they cannot be read back: its defaults are put back
// (128 kB each). Setting them, as any mallopt of these two does, ends glibc's own raising of
// them after a freed mapping, so a program that has exported a report keeps less free memory
// than one that has not, never more.
constexpr int USUAL_MMAP_THRESHOLD = 128 * 1024;
constexpr int USUAL_TRIM_THRESHOLD = 128 * 1024;
#endif

bool Wanted()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("QUOR_REPORT_KEEP_FREED_MEMORY", &ok);
    return !ok || value != 0;
}

} // namespace

HeapRetention::HeapRetention()
{
#if defined(__GLIBC__)
    if (!Wanted())
        return;
    m_Active = true;
    mallopt(M_MMAP_THRESHOLD, RETAINED_MMAP_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, RETAINED_TRIM_THRESHOLD);
#endif
}

HeapRetention::~HeapRetention()
{
#if defined(__GLIBC__)
    if (!m_Active)
        return;
    mallopt(M_MMAP_THRESHOLD, USUAL_MMAP_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, USUAL_TRIM_THRESHOLD);
    malloc_trim(0);
#endif
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
