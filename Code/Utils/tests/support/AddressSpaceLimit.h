#pragma once

// Memory that runs out for whoever runs the test: for the life of the object the process may map
// only `bytes` beyond what it maps now (RLIMIT_AS), so that an allocation larger than that fails
// (std::bad_alloc) wherever it is made, as on a machine short of memory. Put back afterwards. Not
// under a sanitizer, whose shadow memory takes the address space (IsSet says false).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace quortest {

class ScopedAddressSpaceLimit
{
public:
    explicit ScopedAddressSpaceLimit(rlim_t bytes)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        (void)bytes;
#else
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
#endif
    }
    ~ScopedAddressSpaceLimit()
    {
        if (m_Set)
            ::setrlimit(RLIMIT_AS, &m_Saved);
    }
    ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
    ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

    bool IsSet() const { return m_Set; }

private:
    rlimit m_Saved{};
    bool m_Set = false;
};

} // namespace quortest
