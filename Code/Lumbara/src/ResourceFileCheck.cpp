#include "ResourceFileCheck.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace dorvan {
namespace quor {
namespace lumbara {

namespace {

constexpr quint16 ZLIB = 0x01;
constexpr quint16 DIRECTORY = 0x02;
constexpr quint16 ZSTD = 0x04;
// The most that one byte of compressed data can stand for: deflate's longest match (258
// bytes) in the shortest code gives about 1032 to 1; a zstd block of one repeated byte
// (3 bytes of header, 1 of data) gives at most 128 KiB, 32768 to 1.
constexpr qint64 ZLIB_MOST_PER_BYTE = 1032;
constexpr qint64 ZSTD_MOST_PER_BYTE = 32768;
// The compressions that a version-3 header may name: zlib and zstd, as Qt accepts them.
constexpr quint32 KNOWN_FILE_FLAGS = 0x01 | 0x04;
constexpr qint64 NAME_HEAD = 2 + 4; // length and hash
constexpr qint64 HEADER_MOST = 24;  // a version-3 header
// The most of a zstd frame's header that its content size can need: magic (4), descriptor
// (1), window (1), dictionary id (4) and the size (8).
constexpr qint64 ZSTD_HEADER_MOST = 18;

// The content size in the header of a zstd frame (RFC 8878, 3.1.1.1); -1 when the frame
// names none or is no frame (Qt then reads nothing).
qint64 ZstdContentSize(const uchar* frame, qint64 length)
{
    if (length < 5 || qFromLittleEndian<quint32>(frame) != 0xFD2FB528u)
        return -1;
    const uchar descriptor = frame[4];
    const int sizeFlag = descriptor >> 6;
    const bool singleSegment = (descriptor & 0x20) != 0;
    const int dictionaryBytes[] = {0, 1, 2, 4};
    const qint64 at = 5 + (singleSegment ? 0 : 1) + dictionaryBytes[descriptor & 0x03];
    const int sizeBytes[] = {singleSegment ? 1 : 0, 2, 4, 8};
    const int bytes = sizeBytes[sizeFlag];
    if (bytes == 0 || at + bytes > length)
        return -1;
    quint64 size = 0;
    for (int i = bytes - 1; i >= 0; --i)
        size = (size << 8) | frame[at + i];
    if (bytes == 2)
        size += 256;
    return size > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(size);
}

// Qt sets aside the size that compressed data says it inflates to before it inflates it:
// a damaged size asked for up to 2 GB for each read of a table of a few bytes. `bytes` holds
// the first `available` of the data's `length` bytes.
QString CompressionFault(qint64 node, quint16 flags, const uchar* bytes, qint64 available, qint64 length)
{
    if ((flags & ZLIB) != 0) {
        // qCompress's form: the inflated size, then the zlib stream.
        if (length < 4 || available < 4)
            return QStringLiteral("the compressed data of node %1 is too short").arg(node);
        if (qint64(qFromBigEndian<quint32>(bytes)) > ZLIB_MOST_PER_BYTE * (length - 4))
            return QStringLiteral("the compressed data of node %1 claims more than it can hold").arg(node);
    } else if ((flags & ZSTD) != 0) {
        const qint64 size = ZstdContentSize(bytes, available);
        if (size > ZSTD_MOST_PER_BYTE * length)
            return QStringLiteral("the compressed data of node %1 claims more than it can hold").arg(node);
    }
    return QString();
}

// What is wrong with one file node's data: its length word and, when it is compressed, the
// size its header claims. `bytes` holds the file's bytes from `data` on, `available` of them
// (at least 4 when the caller read the length word, and the compression header when there is
// one: at most 4 + ZSTD_HEADER_MOST).
QString DataFault(qint64 node, quint16 flags, qint64 data, const uchar* bytes, qint64 available, qint64 fileSize)
{
    if (data + 4 > fileSize || available < 4)
        return QStringLiteral("the data of node %1 lies beyond the end of the file").arg(node);
    const qint64 length = qFromBigEndian<quint32>(bytes);
    if (data + 4 + length > fileSize)
        return QStringLiteral("the data of node %1 runs beyond the end of the file").arg(node);
    return CompressionFault(node, flags, bytes + 4, std::min(length, available - 4), length);
}

class Walk
{
public:
    // The whole file in memory: every table's data is checked too.
    Walk(const uchar* bytes, qint64 size)
        : m_Header(bytes)
        , m_Span(bytes)
        , m_SpanStart(0)
        , m_Size(size)
        , m_Tables(true)
    {
    }

    // The file's first `header` bytes, and its bytes from `spanStart` to its end: the tree and
    // the names when they lie there, as rcc writes them (after the data). The tables' data is
    // not read; only that each one starts within the file.
    Walk(const uchar* header, const uchar* span, qint64 spanStart, qint64 size)
        : m_Header(header)
        , m_Span(span)
        , m_SpanStart(spanStart)
        , m_Size(size)
        , m_Tables(false)
    {
    }

    // Where the tree and the names start, from a header that Fault has passed.
    static qint64 SpanStart(const uchar* header) { return std::min(qFromBigEndian<quint32>(header + 8), qFromBigEndian<quint32>(header + 16)); }

    QMultiHash<QString, ResourceFileCheck::Table> Tables() const { return m_Found; }

    QString HeaderFault() const
    {
        if (m_Size < 20)
            return QStringLiteral("it is shorter than the header of a resource file (%1 bytes)").arg(m_Size);
        if (std::memcmp(m_Header, "qres", 4) != 0)
            return QStringLiteral("it is not a binary resource file");
        const quint32 version = U32(4);
        if (version < 1 || version > 3)
            return QStringLiteral("its format version %1 is not known").arg(version);
        if (version >= 3) {
            if (m_Size < 24)
                return QStringLiteral("it is shorter than the header of a resource file (%1 bytes)").arg(m_Size);
            const quint32 flags = U32(20);
            if ((flags & ~KNOWN_FILE_FLAGS) != 0)
                return QStringLiteral("its header names compressions that are not known (flags %1)").arg(flags);
        }
        const char* const parts[] = {"tree", "data", "names"};
        for (int i = 0; i < 3; ++i) {
            const quint32 offset = U32(8 + 4 * i);
            // Qt reads the offsets as signed numbers: one of 2 GB or more is negative to it.
            if (offset > quint32(std::numeric_limits<qint32>::max()) || qint64(offset) >= m_Size)
                return QStringLiteral("its header places the %1 at %2, beyond the end of the file")
                    .arg(QLatin1String(parts[i]))
                    .arg(offset);
        }
        return QString();
    }

    QString Fault()
    {
        if (QString fault = HeaderFault(); !fault.isEmpty())
            return fault;
        const quint32 version = U32(4);
        m_Tree = U32(8);
        m_Data = U32(12);
        m_Names = U32(16);
        m_Record = version == 1 ? 14 : 22;
        m_Nodes = (m_Size - m_Tree) / m_Record;

        if (m_Nodes < 1)
            return QStringLiteral("its tree has no room for the root");
        if ((U16(m_Tree + 4) & DIRECTORY) == 0)
            return QStringLiteral("its root is not a folder");
        std::vector<bool> reached(size_t(m_Nodes), false);
        reached[0] = true;
        // Each folder with the path of the folder that holds it, to name the tables found.
        std::vector<std::pair<qint64, QString>> folders{{0, QString()}};
        while (!folders.empty()) {
            const qint64 folder = folders.back().first;
            const QString parentPath = folders.back().second;
            folders.pop_back();
            const qint64 record = m_Tree + folder * m_Record;
            if (QString fault = NameFault(folder, record); !fault.isEmpty())
                return fault;
            const QString folderPath = folder == 0 ? QString() : parentPath + Name(record) + QLatin1Char('/');
            const quint32 count = U32(record + 6);
            if (count == 0)
                continue;
            const quint32 first = U32(record + 10);
            if (qint64(first) + qint64(count) > m_Nodes)
                return QStringLiteral("the folder of node %1 has children %2 to %3, beyond the end of the file")
                    .arg(folder)
                    .arg(first)
                    .arg(qint64(first) + count - 1);
            for (qint64 child = first; child < qint64(first) + count; ++child) {
                if (reached[size_t(child)])
                    return QStringLiteral("node %1 is reached twice in the tree").arg(child);
                reached[size_t(child)] = true;
                const qint64 childRecord = m_Tree + child * m_Record;
                if ((U16(childRecord + 4) & DIRECTORY) != 0) {
                    folders.emplace_back(child, folderPath);
                } else {
                    if (QString fault = NameFault(child, childRecord); !fault.isEmpty())
                        return fault;
                    const quint16 flags = U16(childRecord + 4);
                    const qint64 data = m_Data + U32(childRecord + 10);
                    if (m_Tables) {
                        if (QString fault = DataFault(child, flags, data, m_Span + data, m_Size - data, m_Size); !fault.isEmpty())
                            return fault;
                    } else {
                        if (data + 4 > m_Size)
                            return QStringLiteral("the data of node %1 lies beyond the end of the file").arg(child);
                        m_Found.insert(folderPath + Name(childRecord), ResourceFileCheck::Table{child, flags, data});
                    }
                }
            }
        }
        return QString();
    }

private:
    // The header is read from its own bytes, everything else from the span.
    const uchar* At(qint64 at) const { return at < HEADER_MOST && at < m_SpanStart ? m_Header + at : m_Span + (at - m_SpanStart); }
    quint16 U16(qint64 at) const { return qFromBigEndian<quint16>(At(at)); }
    quint32 U32(qint64 at) const { return qFromBigEndian<quint32>(At(at)); }

    // A node's name, which NameFault has found within the file.
    QString Name(qint64 record) const
    {
        const qint64 name = m_Names + U32(record);
        const qint64 length = U16(name);
        QString text;
        text.reserve(int(length));
        for (qint64 i = 0; i < length; ++i)
            text += QChar(U16(name + NAME_HEAD + 2 * i));
        return text;
    }

    // The root's name is never read; every other node's is a part of a path.
    QString NameFault(qint64 node, qint64 record) const
    {
        const qint64 name = m_Names + U32(record);
        if (name + NAME_HEAD > m_Size)
            return QStringLiteral("the name of node %1 lies beyond the end of the file").arg(node);
        const qint64 length = U16(name);
        if (name + NAME_HEAD + 2 * length > m_Size)
            return QStringLiteral("the name of node %1 runs beyond the end of the file").arg(node);
        if (node == 0)
            return QString();
        // rcc makes names of the parts of paths: an empty one, "." or ".." or one that holds a
        // "/" would turn the tree into a loop for whoever walks it by path.
        QString text;
        for (qint64 i = 0; i < length; ++i)
            text += QChar(U16(name + NAME_HEAD + 2 * i));
        if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..") || text.contains(QLatin1Char('/')))
            return QStringLiteral("node %1 has the name \"%2\", which is no part of a path").arg(node).arg(text);
        return QString();
    }

    const uchar* const m_Header;
    const uchar* const m_Span;
    const qint64 m_SpanStart;
    const qint64 m_Size;
    const bool m_Tables;
    QMultiHash<QString, ResourceFileCheck::Table> m_Found;
    qint64 m_Tree = 0;
    qint64 m_Data = 0;
    qint64 m_Names = 0;
    qint64 m_Record = 0;
    qint64 m_Nodes = 0; // records that fit between the tree's start and the end of the file
};

} // namespace

QString ResourceFileCheck::Fault(const uchar* bytes, qint64 size)
{
    if (bytes == nullptr || size < 0)
        return QStringLiteral("it holds no bytes");
    return Walk(bytes, size).Fault();
}

ResourceFileCheck::Layout ResourceFileCheck::FileLayout(const QString& path)
{
    Layout layout;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        layout.fault = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return layout;
    }
    layout.size = file.size();
    // Two reads: the header, then everything from the first of the tree and the names to the
    // end, where rcc puts both, behind the data. Reading only these keeps the check of a data
    // set of hundreds of megabytes to the few hundred kilobytes that describe it: a walk
    // through a mapping that read each table's length word touched every page of the file.
    const QByteArray header = file.read(HEADER_MOST);
    Walk headerOnly(reinterpret_cast<const uchar*>(header.constData()), reinterpret_cast<const uchar*>(header.constData()),
                    std::numeric_limits<qint64>::max(), layout.size);
    if (header.size() < std::min<qint64>(HEADER_MOST, layout.size)) {
        layout.fault = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return layout;
    }
    if (QString fault = headerOnly.HeaderFault(); !fault.isEmpty()) {
        layout.fault = fault;
        return layout;
    }
    const qint64 spanStart = Walk::SpanStart(reinterpret_cast<const uchar*>(header.constData()));
    QByteArray span;
    if (!file.seek(spanStart) || (span = file.read(layout.size - spanStart)).size() != layout.size - spanStart) {
        layout.fault = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return layout;
    }
    Walk walk(reinterpret_cast<const uchar*>(header.constData()), reinterpret_cast<const uchar*>(span.constData()),
              spanStart, layout.size);
    layout.fault = walk.Fault();
    if (layout.fault.isEmpty())
        layout.tables = walk.Tables();
    return layout;
}

QString ResourceFileCheck::TableFault(QFile& file, qint64 fileSize, const Table& table)
{
    QByteArray bytes;
    if (table.data + 4 <= fileSize && file.seek(table.data))
        bytes = file.read(4 + ZSTD_HEADER_MOST);
    return DataFault(table.node, table.flags, table.data, reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(),
                     fileSize);
}

} // namespace lumbara
} // namespace quor
} // namespace dorvan
