#pragma once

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
class ResourceFileCheck
{
public:
    // What is wrong with the `size` bytes at `bytes`, as a short phrase for a log line
    // ("the tree record of node 12 lies beyond the end of the file"); empty when nothing is.
    static QString Fault(const uchar* bytes, qint64 size);

    // The same for a file, read through a mapping: its data is not touched but for the length
    // of each file in it. Also says when the file cannot be read.
    static QString FileFault(const QString& path);
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
