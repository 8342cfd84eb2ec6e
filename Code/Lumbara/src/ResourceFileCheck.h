#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QtGlobal>

namespace dorvan {
namespace quor {
namespace lumbara {

// Checks a binary Qt resource file (as `rcc --binary` writes it) before Qt is given it.
// QResource::registerResource reads the header and nothing else: every offset of the tree
// (names, children, file data) is later followed as the file gives it, so one damaged number
// makes a lookup read outside the file, often far outside it.
//
// The layout, all numbers big-endian:
//   header   "qres", version (1 to 3), tree offset, data offset, names offset, and from
//            version 3 on the file's flags (the compressions it uses): 20 or 24 bytes;
//   tree     one record per node, node 0 the root: name offset (4), flags (2), then for a
//            folder its child count (4) and the index of its first child (4), for a file its
//            country (2), language (2) and data offset (4); from version 2 on, 8 bytes of
//            modification time follow, so a record is 14 or 22 bytes. A folder's children are
//            consecutive records;
//   names    length in UTF-16 units (2), hash (4), the UTF-16 units;
//   data     length (4), then the bytes (compressed when the node's flags say so).
//
// The check walks every node reachable from the root and requires each record, name and data
// block to lie within the file, and each node to be reached once (a folder that contains
// itself would send a recursive listing round for ever).
//
// A file on disk is checked in two steps, so that a data set of hundreds of megabytes is not
// read at start: its layout (header, tree and names) at once, and each table's length (and,
// compressed, the size it claims) before Qt reads that table.
class ResourceFileCheck
{
public:
    // What is wrong with the `size` bytes at `bytes`, as a short phrase for a log line
    // ("the tree record of node 12 lies beyond the end of the file"); empty when nothing is.
    // Checks every table too.
    static QString Fault(const uchar* bytes, qint64 size);

    // Where one table's data lies in the file: its node, its flags (compression) and the
    // offset of its length word.
    struct Table
    {
        qint64 node = 0;
        quint16 flags = 0;
        qint64 data = 0;
    };

    struct Layout
    {
        QString fault;               // empty when the layout holds together
        qint64 size = 0;             // of the file when it was read
        QMultiHash<QString, Table> tables; // by path from the root, "Transferfunctions/static_forces.txt"
                                         // (a damaged tree may give two tables one path)
    };

    // The layout of a file: its header, tree and names, read in two reads; of the tables only
    // that each starts within the file. Also says when the file cannot be read.
    static Layout FileLayout(const QString& path);

    // What is wrong with one table of a file whose layout passed, read from `file` (open, of
    // `fileSize` bytes): its length word and its compression header.
    static QString TableFault(QFile& file, qint64 fileSize, const Table& table);
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
