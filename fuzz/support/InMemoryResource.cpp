/*
 * Turns a map of paths and contents into one binary resource image and registers it with Qt. The
 * constructor first builds a tree of Nodes and the data block, then numbers the nodes breadth
 * first, and last writes the tree and name tables, which need those numbers. The image stays in
 * m_Data until the destructor has unregistered it.
 */
#include "InMemoryResource.h"

#include <QList>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorfuzz {

namespace {

// Qt's hash of a resource name; a folder's entries are sorted by it, and a lookup searches
// them by it.
quint32 NameHash(const QString& name)
{
    // The top four bits are folded back into bits 5 to 8 and then cleared, so the hash fits 28
    // bits. "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
    quint32 h = 0;
    for (const QChar c : name) {
        h = (h << 4) + c.unicode();
        h ^= (h & 0xf0000000) >> 23;
        h &= 0x0fffffff;
    }
    return h;
}

struct Node
{
    QString name;
    bool folder = false;
    QMap<QString, std::shared_ptr<Node>> children;
    int dataOffset = 0;
    // Position in the tree table; a folder's children take consecutive positions.
    int index = 0;
};

// Integers in the image are big-endian on every host.
void Append16(QByteArray& bytes, quint16 value)
{
    uchar raw[2];
    qToBigEndian(value, raw);
    bytes.append(reinterpret_cast<const char*>(raw), 2);
}

void Append32(QByteArray& bytes, quint32 value)
{
    uchar raw[4];
    qToBigEndian(value, raw);
    bytes.append(reinterpret_cast<const char*>(raw), 4);
}

std::vector<std::shared_ptr<Node>> SortedChildren(const Node& folder)
{
    std::vector<std::shared_ptr<Node>> children;
    for (const auto& child : folder.children)
        children.push_back(child);
    // Names with equal hashes keep the map's order, so numbering and writing see the children in
    // the same sequence.
    std::stable_sort(children.begin(), children.end(),
                     [](const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) {
                         return NameHash(a->name) < NameHash(b->name);
                     });
    return children;
}

} // namespace

InMemoryResource::InMemoryResource(const QMap<QString, QByteArray>& files)
{
    auto root = std::make_shared<Node>();
    root->folder = true;
    QByteArray data;
    QMap<QByteArray, int> dataOffsets;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        if (!dataOffsets.contains(file.value())) {
            // Taken before the length is appended, so the offset leads to the four-byte length in
            // front of the content. After a first file "hi", the next new content starts at 6.
            dataOffsets.insert(file.value(), data.size());
            Append32(data, quint32(file.value().size()));
            data.append(file.value());
        }
        Node* folder = root.get();
        const QStringList parts = file.key().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (int i = 0; i < parts.size(); ++i) {
            // A reference to the map's slot: a missing part is created in place. For "a/b.txt",
            // "a" becomes a folder and "b.txt", the last part, a file.
            std::shared_ptr<Node>& child = folder->children[parts[i]];
            if (!child) {
                child = std::make_shared<Node>();
                child->name = parts[i];
                child->folder = i + 1 < parts.size();
            }
            folder = child.get();
        }
        folder->dataOffset = dataOffsets.value(file.value());
    }

    // Positions breadth first, as rcc lays out the tree.
    std::vector<Node*> order{root.get()};
    // The list grows while it is walked, hence the index instead of iterators. Appending all
    // children of one node together makes their positions consecutive.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const auto& child : SortedChildren(*order[i]))
            order.push_back(child.get());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->index = int(i);

    QByteArray names;
    QByteArray tree;
    // Each entry takes 22 bytes, folder or file, so Qt can reach a node by its position alone.
    for (Node* node : order) {
        Append32(tree, quint32(names.size()));
        Append16(names, quint16(node->name.size()));
        Append32(names, NameHash(node->name));
        for (const QChar c : node->name)
            Append16(names, c.unicode());
        if (node->folder) {
            const auto children = SortedChildren(*node);
            Append16(tree, 0x02); // a folder
            Append32(tree, quint32(children.size()));
            // Only the first child's position is stored; the count covers its siblings.
            Append32(tree, quint32(children.empty() ? 0 : children.front()->index));
        } else {
            Append16(tree, 0);
            Append16(tree, 0); // any country
            Append16(tree, 1); // and the "C" language
            Append32(tree, quint32(node->dataOffset));
        }
        Append32(tree, 0); // the time of the last change, in milliseconds
        Append32(tree, 0);
    }

    const int header = 20;
    m_Data = QByteArray("qres");
    Append32(m_Data, 2);
    Append32(m_Data, quint32(header));
    Append32(m_Data, quint32(header + tree.size()));
    // For the single file "a/b.txt" holding "hi", three nodes take 66 bytes and the data 6, so the
    // names start at 20 + 66 + 6 = 92.
    Append32(m_Data, quint32(header + tree.size() + data.size()));
    m_Data += tree + data + names;
    // Qt keeps this pointer and does not copy the bytes, so m_Data must not change or move while
    // registered.
    m_Registered = QResource::registerResource(reinterpret_cast<const uchar*>(m_Data.constData()));
}

InMemoryResource::~InMemoryResource()
{
    if (m_Registered)
        QResource::unregisterResource(reinterpret_cast<const uchar*>(m_Data.constData()));
}

} // namespace quorfuzz
