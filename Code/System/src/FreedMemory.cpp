#include <System/FreedMemory.h>

#include <malloc.h>

// Both sanitizers replace malloc: glibc's settings and trims would act on an allocator that
// serves nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUOR_GLIBC_ALLOCATOR 0
#else
#define QUOR_GLIBC_ALLOCATOR 1
#endif

namespace dorvan {
namespace kel {
namespace system {

namespace {

#if QUOR_GLIBC_ALLOCATOR
// glibc serves each thread from a pool (arena) of its own, making new pools as threads come,
// up to eight per core, and a pool other than the main one hands back the free memory at its
// top only when that exceeds the trim threshold; malloc_trim does not hand it back either.
// glibc raises that threshold to twice the largest block that was mapped apart and then
// freed: once the first axis of an hour's recording (29 MB) has been freed, blocks of that
// size come from the pools, and each pool may keep 58 MB free. The views' jobs and the
// parallel loops run on threads that come and go: twenty recordings opened one after another
// left pool after pool holding 55 MB, 875 MB resident for 104 MB in use. With one pool, all
// that any thread frees lies where the trimming of the top and malloc_trim reach it, while
// blocks used again and again still come from the heap rather than from fresh mappings,
// whose first touch costs a fault per page.
//
// Set when this library is loaded, before the program starts a thread: a pool made before
// the setting would go on serving threads.
struct OnePool
{
    OnePool() { mallopt(M_ARENA_MAX, 1); }
};
const OnePool s_OnePool;
#endif

} // namespace

void ReturnFreedMemory()
{
#if QUOR_GLIBC_ALLOCATOR
    malloc_trim(0);
#endif
}

} // namespace system
} // namespace kel
} // namespace dorvan
