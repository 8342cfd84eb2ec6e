/*
 * Follows an HTTP answer as a state machine, whatever the size of the pieces it arrives in. Feed
 * gathers a line in m_Line and hands it to TakeLine, which acts on the current state; the empty
 * line after the headers leads to StartBody, which picks how the body's end is found. Body bytes
 * of a known length are counted down in m_Remaining. COMPLETE and BROKEN are final: Feed then only
 * adds to the byte count.
 */
#include "HttpAnswerReader.h"

#include <QList>

namespace dorvan {
namespace kel {
namespace system {

void HttpAnswerReader::Feed(const char* data, qint64 size)
{
    m_Taken += size;
    while (size > 0 && m_State != State::COMPLETE && m_State != State::BROKEN) {
        if (m_State == State::UNTIL_CLOSE)
            return;
        if (m_State == State::LENGTH_BODY || m_State == State::CHUNK_DATA) {
            // With 10 bytes left and 4 fed, 6 remain for the next call; with 15 fed, the other 5
            // are read as lines after a chunk or ignored after a whole body.
            const qint64 skipped = qMin(size, m_Remaining);
            data += skipped;
            size -= skipped;
            m_Remaining -= skipped;
            if (m_Remaining == 0)
                m_State = m_State == State::LENGTH_BODY ? State::COMPLETE : State::CHUNK_DATA_END;
            continue;
        }
        const char c = *data++;
        --size;
        if (c == '\n') {
            if (m_Line.endsWith('\r'))
                m_Line.chop(1);
            TakeLine();
            m_Line.clear();
        } else if (m_Line.size() < LINE_LIMIT) {
            m_Line.append(c);
        } else {
            m_State = State::BROKEN;
        }
    }
}

void HttpAnswerReader::TakeLine()
{
    switch (m_State) {
    case State::STATUS_LINE:
        TakeStatusLine();
        break;
    case State::HEADER_LINE:
        if (m_Line.isEmpty())
            StartBody();
        else
            TakeHeaderLine();
        break;
    case State::CHUNK_SIZE_LINE: {
        // The size in hexadecimal, perhaps followed by extensions after a semicolon.
        bool ok = false;
        const int extensions = m_Line.indexOf(';');
        // The line "1a;x=1" gives a chunk of 26 bytes.
        const qint64 size = (extensions < 0 ? m_Line : m_Line.left(extensions)).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            m_State = State::BROKEN;
        } else if (size == 0) {
            m_State = State::TRAILER_LINE;
        } else {
            m_Remaining = size;
            m_State = State::CHUNK_DATA;
        }
        break;
    }
    case State::CHUNK_DATA_END:
        // The line break that closes a chunk's data reads as an empty line; anything else breaks
        // the answer.
        m_State = m_Line.isEmpty() ? State::CHUNK_SIZE_LINE : State::BROKEN;
        break;
    case State::TRAILER_LINE:
        if (m_Line.isEmpty())
            m_State = State::COMPLETE;
        break;
    default:
        break;
    }
}

void HttpAnswerReader::TakeStatusLine()
{
    // "HTTP/1.1 200 OK"; the reason phrase may be empty or missing.
    const QList<QByteArray> words = m_Line.split(' ');
    bool ok = false;
    const int status = words.size() >= 2 ? words[1].toInt(&ok) : 0;
    if (!m_Line.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
        m_State = State::BROKEN;
        return;
    }
    m_Status = status;
    // In "HTTP/1.1 404 Not Found" the second space is at index 12, so the reason is "Not Found";
    // without a second space it is empty.
    const int second = m_Line.indexOf(' ', m_Line.indexOf(' ') + 1);
    m_Reason = second < 0 ? QByteArray() : m_Line.mid(second + 1);
    // An interim answer's headers must not carry over to the final one.
    m_Length = -1;
    m_Chunked = false;
    m_State = State::HEADER_LINE;
}

void HttpAnswerReader::TakeHeaderLine()
{
    const int colon = m_Line.indexOf(':');
    if (colon <= 0)
        return;
    const QByteArray name = m_Line.left(colon).trimmed().toLower();
    const QByteArray value = m_Line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        bool ok = false;
        m_Length = value.toLongLong(&ok);
        if (!ok || m_Length < 0)
            m_State = State::BROKEN;
    } else if (name == "transfer-encoding") {
        m_Chunked = value.toLower().contains("chunked");
    }
}

void HttpAnswerReader::StartBody()
{
    // 101 is excepted because the connection then changes protocol and no final answer follows.
    if (m_Status < 200 && m_Status != 101) {
        // An interim answer: the final one follows.
        m_State = State::STATUS_LINE;
        m_Status = 0;
        return;
    }
    // These never carry a body, whatever their headers say (RFC 9112, 6.3).
    if (m_Status == 204 || m_Status == 304) {
        m_State = State::COMPLETE;
    } else if (m_Chunked) {
        // Chunked coding outranks a Content-Length.
        m_State = State::CHUNK_SIZE_LINE;
    } else if (m_Length >= 0) {
        m_Remaining = m_Length;
        // A length of zero must complete here, as no further byte may come to move the state on.
        m_State = m_Length == 0 ? State::COMPLETE : State::LENGTH_BODY;
    } else {
        m_State = State::UNTIL_CLOSE;
    }
}

} // namespace system
} // namespace kel
} // namespace dorvan
