#pragma once

#include <QFile>
#include <QString>

#include <memory>
#include <vector>

class QTextCodec;
class QTextStream;

namespace dorvan {
namespace quor {
namespace tremdex {

// Hands out the lines of a text file as byte ranges, with the line ends that QTextStream
// recognises: a line ends at LF, a CR directly before the LF is dropped, and so is a CR
// that ends the file. A UTF-8 byte-order mark is skipped. Files with a UTF-16 or UTF-32
// byte-order mark are decoded through QTextStream and handed out re-encoded as UTF-8.
// Cells that are not plain ASCII numbers are decoded with Codec().
class DelimitedTextLineReader
{
public:
    DelimitedTextLineReader();
    ~DelimitedTextLineReader();

    bool Open(const QString& path);

    // Lines longer than `bytes` are not read: NextLine then returns false with LineTooLong()
    // set, having read no more than about that many bytes of the line. Without a limit a file
    // without line breaks is one line, read whole.
    void SetLineLimit(qint64 bytes);
    bool LineTooLong() const { return m_TooLong; }

    // The next line in [begin, end), valid until the next call; false at the end of the file.
    bool NextLine(const char*& begin, const char*& end);

    // Bytes taken from the file so far (runs ahead of the lines by the read buffer).
    qint64 Position() const;
    qint64 Size() const;
    QTextCodec* Codec() const;

private:
    bool Fill();

    QFile m_File;
    qint64 m_Size = 0;
    QTextCodec* m_Codec = nullptr;
    std::vector<char> m_Buffer;
    size_t m_Begin = 0; // first unread byte in the buffer
    size_t m_End = 0;   // end of the valid bytes in the buffer
    bool m_FileDone = false;
    qint64 m_LineLimit = -1;
    bool m_TooLong = false;

    // Files with a UTF-16 or UTF-32 byte-order mark.
    std::unique_ptr<QTextStream> m_Stream;
    QByteArray m_Line;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
