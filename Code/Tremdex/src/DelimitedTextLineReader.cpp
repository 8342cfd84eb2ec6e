#include "DelimitedTextLineReader.h"

#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cstring>

namespace dorvan {
namespace quor {
namespace tremdex {

namespace {

// Bytes read at a time; a smaller file is read in one piece into a window of its own size,
// as a column count looks at one line of many small files (a zero-filled megabyte each cost
// more than the rest of the look).
constexpr size_t CHUNK = size_t(1) << 20;

bool StartsWith(const QByteArray& bytes, const char* mark, int length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), mark, static_cast<size_t>(length)) == 0;
}

} // namespace

DelimitedTextLineReader::DelimitedTextLineReader() = default;

DelimitedTextLineReader::~DelimitedTextLineReader() = default;

bool DelimitedTextLineReader::Open(const QString& path)
{
    m_File.setFileName(path);
    if (!m_File.open(QIODevice::ReadOnly))
        return false;
    m_Size = m_File.size();
    m_Codec = QTextCodec::codecForLocale();

    const QByteArray head = m_File.peek(4);
    if (StartsWith(head, "\xFF\xFE", 2) || StartsWith(head, "\xFE\xFF", 2) || StartsWith(head, "\x00\x00\xFE\xFF", 4))
    {
        // QTextStream detects the byte-order mark and decodes the whole file with it.
        m_Stream.reset(new QTextStream(&m_File));
        m_Codec = QTextCodec::codecForName("UTF-8");
        return true;
    }
    if (StartsWith(head, "\xEF\xBB\xBF", 3))
    {
        m_File.read(3);
        m_Codec = QTextCodec::codecForName("UTF-8");
    }
    return true;
}

void DelimitedTextLineReader::SetLineLimit(qint64 bytes)
{
    m_LineLimit = bytes;
}

bool DelimitedTextLineReader::Fill()
{
    if (m_FileDone)
        return false;
    // Keep the unfinished line, then append the next chunk.
    const size_t pending = m_End - m_Begin;
    if (m_Begin > 0 && pending > 0)
        std::memmove(m_Buffer.data(), m_Buffer.data() + m_Begin, pending);
    m_Begin = 0;
    m_End = pending;
    // One byte more than the file still holds: its end is then seen by this read. A file
    // that tells no size (a pipe) is read in pages.
    const qint64 remaining = m_Size - m_File.pos();
    const size_t chunk = remaining > 0 ? static_cast<size_t>(std::min<qint64>(qint64(CHUNK), remaining + 1)) : size_t(4096);
    if (m_Buffer.size() < pending + chunk)
        m_Buffer.resize(pending + chunk);
    const qint64 read = m_File.read(m_Buffer.data() + m_End, static_cast<qint64>(chunk));
    if (read <= 0)
    {
        m_FileDone = true;
        return false;
    }
    m_End += static_cast<size_t>(read);
    return true;
}

bool DelimitedTextLineReader::NextLine(const char*& begin, const char*& end)
{
    if (m_TooLong)
        return false;
    if (m_Stream)
    {
        if (m_Stream->atEnd())
            return false;
        // Characters, each at least one byte of the file.
        const QString line = m_Stream->readLine(m_LineLimit >= 0 ? m_LineLimit + 1 : 0);
        if (m_LineLimit >= 0 && line.size() > m_LineLimit)
        {
            m_TooLong = true;
            return false;
        }
        m_Line = line.toUtf8();
        begin = m_Line.constData();
        end = begin + m_Line.size();
        return true;
    }

    size_t searchFrom = m_Begin;
    for (;;)
    {
        if (m_LineLimit >= 0 && static_cast<qint64>(m_End - m_Begin) > m_LineLimit)
        {
            // Longer than the limit: the line's end, if any, is not looked for further.
            const void* lf = std::memchr(m_Buffer.data() + m_Begin, '\n', static_cast<size_t>(m_LineLimit) + 1);
            if (lf == nullptr)
            {
                m_TooLong = true;
                return false;
            }
        }
        const char* base = m_Buffer.data();
        const void* lf = searchFrom < m_End ? std::memchr(base + searchFrom, '\n', m_End - searchFrom) : nullptr;
        if (lf != nullptr)
        {
            const size_t at = static_cast<size_t>(static_cast<const char*>(lf) - base);
            begin = base + m_Begin;
            end = base + at;
            if (end > begin && end[-1] == '\r')
                --end;
            m_Begin = at + 1;
            return true;
        }
        const size_t scanned = m_End - m_Begin;
        if (!Fill())
            break;
        searchFrom = m_Begin + scanned;
    }

    // The last line has no LF; a CR that ends the file is no part of it.
    if (m_Begin == m_End)
        return false;
    begin = m_Buffer.data() + m_Begin;
    end = m_Buffer.data() + m_End;
    if (end[-1] == '\r')
        --end;
    m_Begin = m_End;
    return true;
}

qint64 DelimitedTextLineReader::Position() const
{
    return m_File.pos();
}

qint64 DelimitedTextLineReader::Size() const
{
    return m_Size;
}

QTextCodec* DelimitedTextLineReader::Codec() const
{
    return m_Codec;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
