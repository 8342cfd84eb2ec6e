#include "FreedBlocks.h"

#include <atomic>

namespace {

std::atomic<bool> g_Counting{false};
std::atomic<long long> g_Freed{0};

} // namespace

#if QUOR_COUNT_FREED_BLOCKS
// The C library's own free, which the program's below calls.
extern "C" void __libc_free(void* block);

extern "C" void free(void* block)
{
    if (block && g_Counting.load(std::memory_order_relaxed))
        g_Freed.fetch_add(1, std::memory_order_relaxed);
    __libc_free(block);
}
#endif

namespace quortest {

bool FreedBlocks::Available()
{
    return QUOR_COUNT_FREED_BLOCKS != 0;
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
