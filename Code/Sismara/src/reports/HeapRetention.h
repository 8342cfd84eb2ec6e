#pragma once

namespace dorvan {
namespace quor {
namespace sismara {

// While it lives, the C library's allocator keeps the memory that is freed instead of giving it
// back to the system at once, and serves buffers of up to 32 MB from it rather than from fresh
// mappings; on its end, the allocator's default settings are put back and what it kept is
// given back.
//
// Printing a PDF allocates and frees buffers of megabytes for every page (Qt's PDF engine
// reads and compresses each page's content through buffers of 10 MB): with the allocator's
// usual settings each of them went back to the system when freed and was faulted in afresh
// for the next page, which took most of the time of a report of thousands of pages.
//
// The environment variable QUOR_REPORT_KEEP_FREED_MEMORY set to 0 leaves the allocator alone,
// so that a benchmark can compare both in one run.
class HeapRetention
{
public:
    HeapRetention();
    ~HeapRetention();

    HeapRetention(const HeapRetention&) = delete;
    HeapRetention& operator=(const HeapRetention&) = delete;

    bool IsActive() const { return m_Active; }

private:
    bool m_Active = false;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
