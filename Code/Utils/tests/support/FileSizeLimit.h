#pragma once

// Writes that fail for whoever runs the test, root included: for the life of the object the
// process cannot write regular files past `bytes` (RLIMIT_FSIZE), and such a write reports an
// error instead of ending the process (SIGXFSZ ignored). Both are put back afterwards.
#include <csignal>
#include <sys/resource.h>

namespace quortest {

class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        m_Handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_Saved);
        rlimit limit = m_Saved;
        limit.rlim_cur = bytes;
        m_Set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_Handler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool IsSet() const { return m_Set; }

private:
    rlimit m_Saved{};
    void (*m_Handler)(int) = nullptr;
    bool m_Set = false;
};

} // namespace quortest
