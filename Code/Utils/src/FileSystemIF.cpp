/*
 * Shows a hierarchical storage as a one-column Qt item model and reads, writes, creates and
 * deletes its files. The tree of nodes is a cache filled folder by folder: RefreshFolder asks
 * GetChildren for the names and inserts or removes rows to match. GetIndexByFullPath leads from
 * paths to indexes and GetFullPath back again, and the storage calls take such paths. An index
 * carries a raw Node pointer, so it must not outlive its row, and the invalid index stands for the
 * root. SetRoot comes first: before it there is no tree.
 */
#include <Utils/DorvanAssert.h>
#include <Utils/FileSystemIF.h>
#include <Utils/UserMessageDispatcher.h>

#include <QList>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// One row of the tree; owns its children.
struct Node
{
    // Set once the children have been listed, and for files as well, so that canFetchMore does not
    // offer to list them.
    bool fetched = false;
    // Position in the parent's children, kept here so that createIndex needs no search; insertRows
    // and removeRows call Renumber to keep it true.
    int row = 0;
    bool isFile = false;
    Node* parent = nullptr;
    QList<Node*> children;
    QString name;

    // Deletes the whole subtree but does not take the node out of its parent's list, so removeRows
    // takes it out first.
    ~Node() { qDeleteAll(children); }

    void Renumber()
    {
        for (int i = 0; i < children.size(); ++i)
            children[i]->row = i;
    }
};

// Lets the checks below be chained with ||: the first that fails ends the chain, so a later
// removal from storage does not run.
bool Assert(bool condition, const char* where, const char* message)
{
    return DorvanAssert(condition, QString::fromLatin1(where), QString::fromLatin1(message));
}

} // namespace

struct FileSystemIF::Impl
{
    QUrl root;
    bool valid = false;
    std::unique_ptr<Node> rootNode;

    // The child of that name: the one written the same way, else the first one whose name
    // differs only in case.
    static Node* Child(const Node* node, const QString& name)
    {
        Node* similar = nullptr;
        for (Node* child : node->children) {
            if (child->name == name)
                return child;
            if (similar == nullptr && child->name.compare(name, Qt::CaseInsensitive) == 0)
                similar = child;
        }
        return similar;
    }

    // The node of an index: the root node for an invalid one (null before any root).
    Node* NodeOf(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<Node*>(index.internalPointer()) : rootNode.get();
    }
};

FileSystemIF::FileSystemIF(QObject* parent)
    : QAbstractItemModel(parent)
    , m_Impl(new Impl)
{
}

FileSystemIF::~FileSystemIF() = default;

bool FileSystemIF::SplitPath(const QString& path, QStringList& parts)
{
    // Empty parts are dropped: "/a//b/" gives "a" and "b", while "/" gives no parts and true,
    // which means the root. A part that is "." or ".." or holds a backslash is refused, so that
    // each part is one step down the tree.
    parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char('\\')))
            return false;
    }
    return true;
}

bool FileSystemIF::SetRoot(const QUrl& root, bool create)
{
    m_Impl->valid = false;
    if (!Assert(!root.isEmpty(), "SetRoot()", "New URL cannot be empty") ||
        !Assert(root.isValid(), "SetRoot()", "Invalid URL in file system.") ||
        !Assert(IsSchemeSupported(root.scheme()), "SetRoot()", "Invalid scheme specified for filesystem."))
        return false;
    // The new, empty tree is in place before OnNewRoot runs, and it stays when OnNewRoot refuses;
    // IsValid() then tells that the root is not usable.
    beginResetModel();
    m_Impl->rootNode.reset(new Node);
    m_Impl->rootNode->name = root.toString();
    endResetModel();
    m_Impl->valid = OnNewRoot(root, create);
    if (m_Impl->valid) {
        m_Impl->root = root;
    } else {
        Singleton<UserMessageDispatcher>::GetInstance()->UserMessage(UserMessageDispatcher::USER_ERROR,
                                                                     tr("Invalid file system root specified."));
        m_Impl->root.clear();
    }
    return m_Impl->valid;
}

QUrl FileSystemIF::GetRoot() const
{
    return m_Impl->root;
}

bool FileSystemIF::IsValid() const
{
    return m_Impl->valid;
}

bool FileSystemIF::IsEmpty() const
{
    Node* root = m_Impl->rootNode.get();
    if (root == nullptr)
        return true;
    // The folder is listed on first use; the const_cast is needed because listing changes the
    // rows, with the model's signals, inside a const query.
    if (!root->fetched)
        const_cast<FileSystemIF*>(this)->RefreshFolder(QModelIndex());
    return root->children.isEmpty();
}

bool FileSystemIF::Clear()
{
    return OnClear();
}

bool FileSystemIF::OnClear()
{
    return DeleteFolder(QModelIndex(), true);
}

bool FileSystemIF::Exists(const QString& fullPath) const
{
    return GetIndexByFullPath(fullPath).isValid();
}

QModelIndex FileSystemIF::GetIndexByFullPath(const QString& fullPath) const
{
    QStringList parts;
    Node* node = m_Impl->rootNode.get();
    if (node == nullptr || !SplitPath(fullPath, parts))
        return QModelIndex();
    for (const QString& part : parts) {
        // Only folders not listed yet are asked of storage, so a name added there since is not
        // found until RefreshFolder runs again. A file has no children, so a path that goes on
        // below one ends in no index.
        if (!node->fetched)
            const_cast<FileSystemIF*>(this)->RefreshFolder(node == m_Impl->rootNode.get() ? QModelIndex()
                                                                                         : createIndex(node->row, 0, node));
        node = Impl::Child(node, part);
        if (node == nullptr)
            return QModelIndex();
    }
    // The root has no valid index, so Exists("/") is false even when a root is set.
    return node == m_Impl->rootNode.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

QString FileSystemIF::GetFullPath(const QModelIndex& index) const
{
    const Node* node = m_Impl->NodeOf(index);
    if (node == nullptr)
        return QString();
    QStringList names;
    // The climb stops below the root, whose name is the URL and belongs in no path. A file b in a
    // folder a gives "/a/b", the folder gives "/a/" and the root "/".
    for (const Node* n = node; n != nullptr && n->parent != nullptr; n = n->parent)
        names.prepend(n->name);
    QString path = QLatin1Char('/') + names.join(QLatin1Char('/'));
    if (!node->isFile && !names.isEmpty())
        path += QLatin1Char('/');
    return path;
}

QString FileSystemIF::GetFileName(const QModelIndex& index) const
{
    const Node* node = m_Impl->NodeOf(index);
    return node == nullptr ? QString() : node->name;
}

bool FileSystemIF::IsFile(const QModelIndex& index) const
{
    const Node* node = m_Impl->NodeOf(index);
    return node != nullptr && node->isFile;
}

bool FileSystemIF::Read(const QModelIndex& index, QByteArray& data) const
{
    if (!Assert(IsFile(index), "Read()", "Could not read: it's not a file."))
        return false;
    return FetchData(GetFullPath(index), data);
}

bool FileSystemIF::Write(const QModelIndex& index, const QByteArray& data)
{
    if (!Assert(IsFile(index), "Write()", "Could not write: it's not a file."))
        return false;
    return Assert(PushData(GetFullPath(index), data), "Write()", "Failed to push data.");
}

bool FileSystemIF::Create(const QString& fullPath, const QByteArray& data)
{
    // The lookup for an existing entry falls back to ignoring case, so "/A.txt" is refused beside
    // "/a.txt"; a folder of that name counts too.
    QStringList parts;
    if (!Assert(m_Impl->rootNode != nullptr, "_create()", "No file system root.") ||
        !Assert(SplitPath(fullPath, parts), "_create()", "Invalid path specified.") ||
        !Assert(!parts.isEmpty() && !fullPath.endsWith(QLatin1Char('/')), "_create()",
                "Cannot create a file without a name.") ||
        !Assert(!GetIndexByFullPath(fullPath).isValid(), "_create()", "Tried to create a file that already exists."))
        return false;
    QString folderPath;
    // For "/a/b/c" this looks at "/a" and "/a/b". A folder that is not there yet passes: its
    // lookup gives the invalid index, which stands for the root, and that is no file.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        folderPath += QLatin1Char('/') + parts.at(i);
        if (!Assert(!IsFile(GetIndexByFullPath(folderPath)), "_create()", "Cannot create a file inside a file."))
            return false;
    }
    // Storage first, then the rows it lists along the path: a row that storage does not have
    // would vanish at the next listing of its folder, by a view for one.
    const QString path = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (!Assert(PushData(path, data), "_create()", "Failed to write to new file."))
        return false;
    Node* node = m_Impl->rootNode.get();
    // Each folder on the path is listed again even if it was listed before, because its cached
    // rows do not hold the new entry yet.
    for (const QString& part : parts) {
        RefreshFolder(node == m_Impl->rootNode.get() ? QModelIndex() : createIndex(node->row, 0, node));
        node = m_Impl->Child(node, part);
        if (node == nullptr)
            break;
    }
    return Assert(node != nullptr && node->isFile, "_create()", "Failed to create row for file.");
}

bool FileSystemIF::Delete(const QModelIndex& index)
{
    if (!Assert(index.isValid(), "Delete()", "Cannot delete an invalid file.") ||
        !Assert(IsFile(index), "Delete()", "This method can only delete a file.") ||
        !Assert(RemoveFile(GetFullPath(index)), "Delete()", "Failed to remove file from file system."))
        return false;
    return Assert(removeRow(index.row(), index.parent()), "Delete()", "Failed to remove file from model.");
}

bool FileSystemIF::DeleteFolder(const QModelIndex& index, bool recursive)
{
    Node* node = m_Impl->NodeOf(index);
    if (!Assert(node != nullptr && !node->isFile, "Delete()", "This method can only delete folders."))
        return false;
    // An entry that cannot go is reported and passed over, so that it keeps nothing after it
    // from going; the result tells whether anything stayed.
    bool removedAll = true;
    // Moves only past entries that stay, since a removal shifts the next one into its place. Given
    // a file, a folder and a file, without recursive: the first file goes at 0, the folder is
    // passed, the second file goes at 1, and the result is true.
    int i = 0;
    for (;;) {
        if (!node->fetched)
            RefreshFolder(index);
        if (i >= node->children.size())
            return removedAll;
        const QModelIndex child = createIndex(i, 0, node->children.at(i));
        bool removed = true;
        if (node->children.at(i)->isFile) {
            removed = Assert(Delete(child), "DeleteFolder()", "Failed to delete a file or folder.");
        } else if (!recursive) {
            ++i;
            continue;
        } else {
            // Contents first, then the folder in storage, then its row; && stops at the first
            // failure, so a folder that could not be emptied keeps its row. The path has to be
            // taken while the row still exists.
            removed = Assert(DeleteFolder(child, true), "DeleteFolder()", "Failed to delete a sub folder.") &&
                      Assert(RemoveFolder(GetFullPath(child)), "DeleteFolder()", "Failed to remove folder.") &&
                      Assert(removeRow(child.row(), index), "DeleteFolder()", "Failed to remove sub folder model entry.");
        }
        if (!removed) {
            removedAll = false;
            ++i;
        }
    }
}

void FileSystemIF::RefreshFolder(const QModelIndex& _folderIndex)
{
    Node* node = m_Impl->NodeOf(_folderIndex);
    if (node == nullptr || node->isFile)
        return;
    const QString path = GetFullPath(_folderIndex);
    QStringList names;
    GetChildren(path, names);
    // Rows whose name is listed again are kept as they are, so their subtrees and the indexes to
    // them survive a refresh.
    for (const QString& name : names) {
        bool known = false;
        for (const Node* child : node->children)
            known = known || child->name == name;
        if (known)
            continue;
        const int row = node->children.size();
        insertRow(row, _folderIndex);
        const QModelIndex added = index(row, 0, _folderIndex);
        setData(added, name, Qt::DisplayRole);
        if (IsFile(path + name))
            setData(added, true, IS_FILE_ROLE);
    }
    // Works on a copy because removeRow changes node->children. The row is read from each child in
    // turn, as earlier removals have renumbered the rest.
    const QList<Node*> children = node->children;
    for (const Node* child : children) {
        if (!names.contains(child->name))
            removeRow(child->row, _folderIndex);
    }
    node->fetched = true;
}

QModelIndex FileSystemIF::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = m_Impl->NodeOf(parent);
    if (node == nullptr || !hasIndex(row, column, parent) || row >= node->children.size() || column != 0)
        return QModelIndex();
    return createIndex(row, 0, node->children.at(row));
}

QModelIndex FileSystemIF::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    const Node* parentNode = static_cast<Node*>(index.internalPointer())->parent;
    // Rows right under the root answer with the invalid index, matching NodeOf, which turns it
    // back into the root.
    if (parentNode == nullptr || parentNode == m_Impl->rootNode.get())
        return QModelIndex();
    return createIndex(parentNode->row, 0, const_cast<Node*>(parentNode));
}

int FileSystemIF::rowCount(const QModelIndex& parent) const
{
    const Node* node = m_Impl->NodeOf(parent);
    if (node == nullptr || parent.column() > 0)
        return 0;
    return node->children.size();
}

int FileSystemIF::columnCount(const QModelIndex& parent) const
{
    return rowCount(parent) > 0 ? 1 : 0;
}

bool FileSystemIF::hasChildren(const QModelIndex& parent) const
{
    const Node* node = m_Impl->NodeOf(parent);
    // True for an empty or unlisted folder too, so that a view can offer to open it without
    // storage being asked here; fetchMore does the listing.
    return node != nullptr && !node->isFile;
}

QVariant FileSystemIF::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return static_cast<Node*>(index.internalPointer())->name;
}

bool FileSystemIF::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = m_Impl->NodeOf(index);
    if (node == nullptr)
        return false;
    if (role == IS_FILE_ROLE) {
        node->isFile = value.toBool();
        node->fetched = true;
    } else if (role == Qt::DisplayRole) {
        node->name = value.toString();
        if (IsFile(GetFullPath(index))) {
            node->isFile = true;
            node->fetched = true;
        }
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant FileSystemIF::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Name");
    return QVariant();
}

bool FileSystemIF::insertRows(int row, int count, const QModelIndex& parent)
{
    Node* node = m_Impl->NodeOf(parent);
    if (count == 0)
        return true;
    if (node == nullptr || node->isFile || row < 0 || count < 0)
        return false;
    // A row past the end becomes an append: with 3 children, row 10 is taken as 3.
    row = std::min(row, int(node->children.size()));
    beginInsertRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        auto* child = new Node;
        child->parent = node;
        node->children.insert(row + i, child);
    }
    node->Renumber();
    endInsertRows();
    return true;
}

bool FileSystemIF::removeRows(int row, int count, const QModelIndex& parent)
{
    Node* node = m_Impl->NodeOf(parent);
    if (count == 0)
        return true;
    if (node == nullptr || row < 0 || count < 0 || row + count > node->children.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // The same position is taken each time, as the rest move up; a node is out of the list before
    // its subtree is deleted.
    for (int i = 0; i < count; ++i)
        delete node->children.takeAt(row);
    // Has to come before endRemoveRows, whose listeners may ask for indexes built from the row
    // numbers.
    node->Renumber();
    endRemoveRows();
    return true;
}

void FileSystemIF::fetchMore(const QModelIndex& parent)
{
    // Views and testers call it whenever they like, also while rows are being removed: a
    // listed folder is listed again only on request (RefreshFolder).
    if (canFetchMore(parent))
        RefreshFolder(parent);
}

bool FileSystemIF::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = m_Impl->NodeOf(parent);
    return node != nullptr && !node->fetched;
}

Qt::ItemFlags FileSystemIF::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
