#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace dorvan {
namespace kel {
namespace system {

// Follows an HTTP/1.x answer (RFC 9112) as its bytes arrive, to tell its status and where it
// ends, and keeps none of it: one line at a time, at most LINE_LIMIT bytes, and only while
// it is read. The body is counted and dropped, whether it comes with a length, in chunks or
// until the connection closes. Interim answers (1xx) are passed over.
class HttpAnswerReader
{
public:
    // The longest status, header, chunk-size or trailer line taken.
    static const int LINE_LIMIT = 4096;

    // Takes the next bytes; what follows the end of the answer is ignored.
    void Feed(const char* data, qint64 size);
    // The answer ended: its last byte has arrived.
    bool IsComplete() const { return m_State == State::COMPLETE; }
    // The bytes are no HTTP answer: a bad status line, length or chunk, or a line too long.
    bool IsBroken() const { return m_State == State::BROKEN; }
    // The body runs until the connection closes: a close then completes the answer.
    bool EndsAtClose() const { return m_State == State::UNTIL_CLOSE; }
    // The final status code, once the status line has arrived; 0 before.
    int Status() const { return m_Status; }
    // The status line's reason phrase.
    QByteArray ReasonPhrase() const { return m_Reason; }
    // Every byte taken so far, headers included.
    qint64 BytesTaken() const { return m_Taken; }

private:
    enum class State
    {
        STATUS_LINE,
        HEADER_LINE,
        LENGTH_BODY,
        CHUNK_SIZE_LINE,
        CHUNK_DATA,
        CHUNK_DATA_END,
        TRAILER_LINE,
        UNTIL_CLOSE,
        COMPLETE,
        BROKEN
    };

    void TakeLine();
    void TakeStatusLine();
    void TakeHeaderLine();
    void StartBody();

    State m_State = State::STATUS_LINE;
    QByteArray m_Line;
    int m_Status = 0;
    QByteArray m_Reason;
    qint64 m_Length = -1;
    bool m_Chunked = false;
    // What is left of the length-counted body or of the current chunk.
    qint64 m_Remaining = 0;
    qint64 m_Taken = 0;
};

} // namespace system
} // namespace kel
} // namespace dorvan
