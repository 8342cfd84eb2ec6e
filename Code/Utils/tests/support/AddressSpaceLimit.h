#pragma once

// Memory that runs out for whoever runs the test: for the life of the object the process may map
// only `bytes` beyond what it maps now (RLIMIT_AS), so that an allocation larger than that fails
// (std::bad_alloc) wherever it is made, as on a machine short of memory. Put back afterwards. Not
// under a sanitizer, whose shadow memory takes the address space (IsSet says false).
//
// The address space alone does not make memory short: the allocator keeps blocks freed by
// earlier work (in the heap, or in the arenas it reserves for threads) and hands them out again
// without mapping anything. So a binary that includes this header allocates from one arena for
// all its threads, and the object also holds, for its life, every free block the allocator has
// that is larger than `bytes`: an allocation larger than `bytes` then finds neither a free
// block nor room to map one, whatever ran before in the process and whatever the allocator's
// settings (GLIBC_TUNABLES).
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quortest {

namespace addressspace {

// Before main, so before any thread takes an arena of its own.
inline const bool ONE_ARENA = mallopt(M_ARENA_MAX, 1) == 1;

} // namespace addressspace

class ScopedAddressSpaceLimit
{
public:
    explicit ScopedAddressSpaceLimit(rlim_t bytes)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        (void)bytes;
#else
        if (!addressspace::ONE_ARENA)
            return;
        // The free top of the heap goes back first: what is left to hold is what lies between
        // blocks in use.
        malloc_trim(0);
        m_Held.reserve(4096);
        unsigned long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        if (pages == 0 || ::getrlimit(RLIMIT_AS, &m_Saved) != 0)
            return;
        rlimit limit = m_Saved;
        limit.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + bytes;
        m_Set = ::setrlimit(RLIMIT_AS, &limit) == 0;
        if (!m_Set)
            return;
        // Larger than the room left to map, so each block held is one the allocator had free.
        const std::size_t block = std::size_t(bytes) + (std::size_t(1) << 16);
        while (m_Held.size() < m_Held.capacity()) {
            void* held = std::malloc(block);
            if (held == nullptr)
                break;
            m_Held.push_back(held);
        }
#endif
    }
    ~ScopedAddressSpaceLimit()
    {
        for (void* held : m_Held)
            std::free(held);
        if (m_Set)
            ::setrlimit(RLIMIT_AS, &m_Saved);
    }
    ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
    ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

    bool IsSet() const { return m_Set; }

private:
    rlimit m_Saved{};
    bool m_Set = false;
    std::vector<void*> m_Held;
};

} // namespace quortest
