#pragma once

#include <Utils/UtilsExport.h>

#include <QAbstractItemModel>
#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// A lazily filled item model of the files and folders under one root URL, with whole-file
// operations on them. A concrete file system supplies the storage through nine operations on
// full paths: "/" and the names below the root joined by "/", folders ending in "/" ("/a/b.txt",
// "/a/", the root "/").
//
// Folders are listed from storage only when their rows are first needed (a view expanding
// them, IsEmpty, a path lookup, DeleteFolder); every row is one that storage listed. Path
// lookups match names ignoring case (a name written the same way first); a folder's listing
// keeps names that differ in case apart. Paths with "." or ".." parts or
// backslashes are refused everywhere. Until a root has been set the model has no rows and
// every operation fails.
//
// Failures are reported through DorvanAssert and a false result; rows already added stay.
class UTILS_EXPORT FileSystemIF : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The role whose value tells whether a row is a file.
    static const int IS_FILE_ROLE = Qt::UserRole + 1;

    explicit FileSystemIF(QObject* parent = nullptr);
    ~FileSystemIF() override;

    // Discards every row and opens (with `create`, makes) the storage of the new root.
    bool SetRoot(const QUrl& root, bool create);
    // Empty after a failed SetRoot.
    QUrl GetRoot() const;
    bool IsValid() const;
    bool IsEmpty() const;
    bool Clear();
    bool Exists(const QString& fullPath) const;
    // Invalid for a path that names nothing, and for the root itself.
    QModelIndex GetIndexByFullPath(const QString& fullPath) const;
    QString GetFullPath(const QModelIndex& index) const;
    QString GetFileName(const QModelIndex& index) const;
    bool IsFile(const QModelIndex& index) const;

    bool Read(const QModelIndex& index, QByteArray& data) const;
    // Writes storage only; the rows stay as they are.
    bool Write(const QModelIndex& index, const QByteArray& data);
    // Writes the file, storage making its missing folders, and lists the folders along its
    // path. Refused for a path that exists, that has no file name, or whose folders pass
    // through a file.
    bool Create(const QString& fullPath, const QByteArray& data);
    bool Delete(const QModelIndex& index);
    // Empties the folder (the root for an invalid index): its files, and with `recursive`
    // its sub-folders too; the folder itself stays. An entry that cannot be removed is
    // reported and passed over; false when anything stayed.
    bool DeleteFolder(const QModelIndex& index, bool recursive);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    virtual bool IsFile(const QString& path) const = 0;
    virtual bool GetChildren(const QString& path, QStringList& names) const = 0;
    virtual bool FetchData(const QString& path, QByteArray& data) const = 0;
    virtual bool PushData(const QString& path, const QByteArray& data) = 0;
    virtual bool RemoveFile(const QString& path) = 0;
    virtual bool RemoveFolder(const QString& path) = 0;
    virtual bool IsSchemeSupported(const QString& scheme) = 0;
    virtual bool OnNewRoot(const QUrl& root, bool create) = 0;
    // Empties the whole tree through RemoveFile and RemoveFolder; concrete file systems call
    // this body.
    virtual bool OnClear() = 0;

    // The names of a path between its "/" (empty ones dropped), or false for a path with a
    // "." or ".." part or a backslash.
    static bool SplitPath(const QString& path, QStringList& parts);

protected slots:
    // Lists the folder (the root for an invalid index) again from storage.
    void RefreshFolder(const QModelIndex& _folderIndex);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
