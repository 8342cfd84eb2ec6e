/*
 * Copies byte ranges of a text into a caller's buffer, from memory or from an open file, depending
 * on which constructor set the source up. Read tells the two apart by the memory pointer, which
 * stays null for a file, and changes no member.
 */
#include "TextSource.h"

#include <Utils/DorvanException.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// The descriptor is only stored, never closed here, so it must stay open while Read is in use.
TextSource::TextSource(int descriptor, qint64 offset, qint64 size)
    : m_Descriptor(descriptor)
    , m_Offset(offset)
    , m_Size(size)
{
}

TextSource::TextSource(const char* begin, const char* end)
    : m_Memory(begin)
    , m_Size(end - begin)
{
}

void TextSource::Read(qint64 offset, qint64 length, char* into) const
{
    if (offset < 0 || length < 0 || offset + length > m_Size)
        throw std::out_of_range("a read beyond the text");
    if (m_Memory != nullptr) {
        std::memcpy(into, m_Memory + offset, size_t(length));
        return;
    }
    // From here the offset counts from the file's start: byte 20 of a text starting at 100 is file
    // byte 120.
    offset += m_Offset;
    while (length > 0) {
        const ssize_t got = ::pread(m_Descriptor, into, size_t(length), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Worded for the user: the reader's message says it after its own.
        if (got < 0)
            throw kel::utils::DorvanException<std::runtime_error>(std::string("The system could not read it: ") +
                                                                  std::strerror(errno) + ".");
        if (got == 0)
            throw kel::utils::DorvanException<std::runtime_error>(
                "The file changed while it was read: it became shorter.");
        // pread may deliver less than asked: 4 bytes of 10 leave 6 to read, 4 further on.
        into += got;
        offset += got;
        length -= got;
    }
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
