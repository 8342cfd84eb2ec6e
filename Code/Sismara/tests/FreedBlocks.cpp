#include "FreedBlocks.h"

#include <atomic>
#include <cstdlib>

// The build says whether to count (not in the sanitizer builds); the source checks again for a
// sanitizer given by hand and for a C library other than GNU's, whose free this one calls.
#ifndef QUOR_COUNT_FREED_BLOCKS
#define QUOR_COUNT_FREED_BLOCKS 0
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
#undef QUOR_COUNT_FREED_BLOCKS
#define QUOR_COUNT_FREED_BLOCKS 0
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#undef QUOR_COUNT_FREED_BLOCKS
#define QUOR_COUNT_FREED_BLOCKS 0
#endif
#endif

namespace {

std::atomic<bool> g_Counting{false};
std::atomic<long long> g_Freed{0};

} // namespace

#if QUOR_COUNT_FREED_BLOCKS
// The C library's own free, which the program's below calls.
extern "C" void __libc_free(void* block);

extern "C" void free(void* block) noexcept
{
    if (block && g_Counting.load(std::memory_order_relaxed))
        g_Freed.fetch_add(1, std::memory_order_relaxed);
    __libc_free(block);
}
#endif

namespace quortest {

bool FreedBlocks::Available()
{
    // An allocator loaded ahead of the C library would be handed blocks that are not its own.
    static const bool available = QUOR_COUNT_FREED_BLOCKS != 0 && std::getenv("LD_PRELOAD") == nullptr;
    return available;
}

FreedBlocks::FreedBlocks()
{
    g_Freed.store(0);
    g_Counting.store(true);
}

FreedBlocks::~FreedBlocks()
{
    g_Counting.store(false);
}

long long FreedBlocks::Count() const
{
    return g_Freed.load();
}

} // namespace quortest
