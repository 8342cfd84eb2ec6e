// The C library's allocator after an export. glibc maps a large block apart and, when such a
// block is freed, raises the size from which it maps apart, so that a program that keeps
// using buffers of one size soon serves them from its heap. Any setting of that size ends the
// raising for the rest of the process: after an export that set and reset it, every buffer
// over 128 kB was a fresh mapping, and a tab switch of an hour's recording took several times
// as long. An export leaves the allocator as it found it.
#include "ReportTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

using reporttest::FakeHandler;
using reporttest::LongTable;

namespace {

// Blocks the allocator has mapped apart now.
int MappedBlocks() { return mallinfo2().hblks; }

// A block of `bytes` written and freed, as a view's work buffer is; true when it was mapped
// apart from the heap.
// (Through a volatile pointer: a compiler may otherwise drop an allocation whose memory is
// never read.)
char* volatile g_Buffer = nullptr;

bool UsedAsAFreshMapping(std::size_t bytes)
{
    const int before = MappedBlocks();
    g_Buffer = static_cast<char*>(std::malloc(bytes));
    char* const buffer = g_Buffer;
    if (buffer == nullptr)
        return true;
    const bool mapped = MappedBlocks() > before;
    std::memset(buffer, 1, bytes);
    std::free(g_Buffer);
    return mapped;
}

TEST(AllocatorAfterExportTest, LargeBuffersComeFromTheHeapAgainAfterAnExport)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for glibc's";
#endif
    QTemporaryDir folder;
    FakeHandler handler({QStringLiteral("Raw Data/X")});
    handler.html = LongTable(20000);
    QString error;
    ASSERT_TRUE(handler.Export(folder.filePath(QStringLiteral("report.pdf")), QStringLiteral(";"), &error))
        << error.toStdString();

    // Larger than any buffer the export freed, below glibc's 32 MB ceiling for the raising.
    constexpr std::size_t BUFFER = 24 * 1024 * 1024;
    // The first is mapped apart and its release raises the size; the next comes from the heap.
    UsedAsAFreshMapping(BUFFER);
    EXPECT_FALSE(UsedAsAFreshMapping(BUFFER));
}

} // namespace
