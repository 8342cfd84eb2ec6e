// The allocator during an export: freed buffers of megabytes stay with it while the export
// runs, and are given back once it ends.
#include "HeapRetention.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

using dorvan::quor::sismara::HeapRetention;

namespace {

constexpr std::size_t BUFFER = 16 * 1024 * 1024;

// Bytes the heap holds from the system (the main arena: this test allocates on its main thread).
std::size_t HeapBytes() { return mallinfo2().arena; }

// Allocates, writes and frees a buffer of `bytes`, as a page of a PDF does with its buffers.
void UseAndFree(std::size_t bytes)
{
    char* buffer = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(buffer, nullptr);
    std::memset(buffer, 1, bytes);
    std::free(buffer);
}

struct RetentionCase
{
    const char* name;
    const char* setting; // QUOR_REPORT_KEEP_FREED_MEMORY; null: unset
    bool keeps;
};

class HeapRetentionTest : public ::testing::TestWithParam<RetentionCase>
{
protected:
    void TearDown() override { qunsetenv("QUOR_REPORT_KEEP_FREED_MEMORY"); }
};

TEST_P(HeapRetentionTest, KeepsFreedBuffersUntilItEnds)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for glibc's, whose thresholds this is about";
#endif
    const RetentionCase c = GetParam();
    if (c.setting == nullptr)
        qunsetenv("QUOR_REPORT_KEEP_FREED_MEMORY");
    else
        qputenv("QUOR_REPORT_KEEP_FREED_MEMORY", QByteArray(c.setting));
    malloc_trim(0);
    const std::size_t start = HeapBytes();
    {
        const HeapRetention retention;
        EXPECT_EQ(retention.IsActive(), c.keeps);
        UseAndFree(BUFFER);
        if (c.keeps)
            EXPECT_GE(HeapBytes(), start + BUFFER) << "the freed buffer went back to the system";
        else
            EXPECT_LT(HeapBytes(), start + BUFFER) << "the freed buffer stayed";
        // The next page's buffer is served from what was kept.
        UseAndFree(BUFFER);
    }
    // Left alone, glibc may keep buffers of the size it has lately seen freed: only what the
    // export kept is known to go back.
    if (c.keeps) {
        EXPECT_LT(HeapBytes(), start + BUFFER) << "the kept memory was not given back";
    }
}

const RetentionCase CASES[] = {
    {"ByDefault", nullptr, true},
    {"SetToOne", "1", true},
    {"SetToZero", "0", false},
};
INSTANTIATE_TEST_SUITE_P(Settings, HeapRetentionTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<RetentionCase>& info) { return info.param.name; });

} // namespace
