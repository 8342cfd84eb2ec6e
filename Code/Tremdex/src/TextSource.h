#pragma once

#include <QtGlobal>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// Where a delimited text is read from: an open file, read piece by piece at given offsets
// (any number of threads at once, and no page of it mapped into the process: a mapped full
// shift cost a page fault per 64 kB on every pass, and counted in the memory), or bytes
// already in memory.
class TextSource
{
public:
    TextSource() = default;
    // `size` bytes of the open file `descriptor`, from `offset`.
    TextSource(int descriptor, qint64 offset, qint64 size);
    // The bytes of [begin, end), which must outlive the source.
    TextSource(const char* begin, const char* end);

    qint64 Size() const { return m_Size; }

    // Copies the `length` bytes at `offset` of the text to `into`. Throws a
    // DorvanException<std::runtime_error> worded for the user when the file cannot be read or
    // ends before (it shrank since it was opened).
    void Read(qint64 offset, qint64 length, char* into) const;

private:
    int m_Descriptor = -1;
    qint64 m_Offset = 0;
    const char* m_Memory = nullptr;
    qint64 m_Size = 0;
};

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
