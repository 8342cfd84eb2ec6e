#pragma once

// Fails the test program, rather than leaving it hanging, when what it watches never returns:
//   {
//       quortest::Watchdog watchdog("the import of a named pipe", quortest::OutcomeWait(60000));
//       ... a call that would wait for ever in open() ...
//   }
// If the watched code has not left the scope within the time (long: it decides only on a thread
// that is stuck, never on a slow one), the program says what was stuck on its standard error and
// ends with a failure; a test framework's report cannot come from a thread that never returns.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace quortest {

class Watchdog
{
public:
    Watchdog(std::string what, int milliseconds)
        : m_What(std::move(what))
        , m_Thread([this, milliseconds] {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Left; }))
                return;
            std::fprintf(stderr, "FAIL: stuck for %d ms in %s: the test program ends here.\n", milliseconds,
                         m_What.c_str());
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_Left = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string m_What;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Left = false;
    std::thread m_Thread;
};

} // namespace quortest
