#include "ResourceFileCheck.h"

#include <QFile>
#include <QtEndian>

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

class Walk
{
public:
    Walk(const uchar* bytes, qint64 size)
        : m_Bytes(bytes)
        , m_Size(size)
    {
    }

    QString Fault()
    {
        if (m_Size < 20)
            return QStringLiteral("it is shorter than the header of a resource file (%1 bytes)").arg(m_Size);
        if (std::memcmp(m_Bytes, "qres", 4) != 0)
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
        // Qt reads the offsets as signed numbers: one of 2 GB or more is negative to it.
        const char* const parts[] = {"tree", "data", "names"};
        qint64 offsets[3];
        for (int i = 0; i < 3; ++i) {
            const quint32 offset = U32(8 + 4 * i);
            if (offset > quint32(std::numeric_limits<qint32>::max()) || qint64(offset) >= m_Size)
                return QStringLiteral("its header places the %1 at %2, beyond the end of the file")
                    .arg(QLatin1String(parts[i]))
                    .arg(offset);
            offsets[i] = offset;
        }
        m_Tree = offsets[0];
        m_Data = offsets[1];
        m_Names = offsets[2];
        m_Record = version == 1 ? 14 : 22;
        m_Nodes = (m_Size - m_Tree) / m_Record;

        if (m_Nodes < 1)
            return QStringLiteral("its tree has no room for the root");
        if ((U16(m_Tree + 4) & DIRECTORY) == 0)
            return QStringLiteral("its root is not a folder");
        std::vector<bool> reached(size_t(m_Nodes), false);
        reached[0] = true;
        std::vector<qint64> folders{0};
        while (!folders.empty()) {
            const qint64 folder = folders.back();
            folders.pop_back();
            const qint64 record = m_Tree + folder * m_Record;
            if (QString fault = NameFault(folder, record); !fault.isEmpty())
                return fault;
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
                    folders.push_back(child);
                } else {
                    if (QString fault = NameFault(child, childRecord); !fault.isEmpty())
                        return fault;
                    if (QString fault = DataFault(child, childRecord); !fault.isEmpty())
                        return fault;
                    if (QString fault = CompressionFault(child, childRecord); !fault.isEmpty())
                        return fault;
                }
            }
        }
        return QString();
    }

private:
    quint16 U16(qint64 at) const { return qFromBigEndian<quint16>(m_Bytes + at); }
    quint32 U32(qint64 at) const { return qFromBigEndian<quint32>(m_Bytes + at); }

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

    QString DataFault(qint64 node, qint64 record) const
    {
        const qint64 data = m_Data + U32(record + 10);
        if (data + 4 > m_Size)
            return QStringLiteral("the data of node %1 lies beyond the end of the file").arg(node);
        if (data + 4 + qint64(U32(data)) > m_Size)
            return QStringLiteral("the data of node %1 runs beyond the end of the file").arg(node);
        return QString();
    }

    // Qt sets aside the size that compressed data says it inflates to before it inflates it:
    // a damaged size asked for up to 2 GB for each read of a table of a few bytes.
    QString CompressionFault(qint64 node, qint64 record) const
    {
        const quint16 flags = U16(record + 4);
        const qint64 data = m_Data + U32(record + 10);
        const qint64 length = U32(data);
        const uchar* const bytes = m_Bytes + data + 4;
        if ((flags & ZLIB) != 0) {
            // qCompress's form: the inflated size, then the zlib stream.
            if (length < 4)
                return QStringLiteral("the compressed data of node %1 is too short").arg(node);
            if (qint64(qFromBigEndian<quint32>(bytes)) > ZLIB_MOST_PER_BYTE * (length - 4))
                return QStringLiteral("the compressed data of node %1 claims more than it can hold").arg(node);
        } else if ((flags & ZSTD) != 0) {
            const qint64 size = ZstdContentSize(bytes, length);
            if (size > ZSTD_MOST_PER_BYTE * length)
                return QStringLiteral("the compressed data of node %1 claims more than it can hold").arg(node);
        }
        return QString();
    }

    // The content size in the header of a zstd frame (RFC 8878, 3.1.1.1); -1 when the frame
    // names none or is no frame (Qt then reads nothing).
    static qint64 ZstdContentSize(const uchar* frame, qint64 length)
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

    const uchar* const m_Bytes;
    const qint64 m_Size;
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

QString ResourceFileCheck::FileFault(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    const qint64 size = file.size();
    if (size < 20)
        return Fault(reinterpret_cast<const uchar*>(""), size);
    // Mapped: the check reads the tree, the names and the length before each file's data.
    // The kernel reads around those pages, so a check on a cold cache reads about the whole
    // file once, mostly in order: a 104 MB file of 2,160 tables took 70 ms, where advice to
    // read only the pages touched made 2,178 scattered reads that took 230 ms. On a warm cache
    // it takes milliseconds.
    if (const uchar* mapped = file.map(0, size))
        return Fault(mapped, size);
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size)
        return QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    return Fault(reinterpret_cast<const uchar*>(bytes.constData()), size);
}

} // namespace lumbara
} // namespace quor
} // namespace dorvan
