// The zip file system: the input opened as an archive, its whole tree listed and every file
// read, with the password of the seed archives.
#include "FuzzSupport.h"

#include <Utils/ZipFileSystem.h>

#include <QUrl>

using dorvan::kel::utils::ZipFileSystem;

namespace {

void Walk(ZipFileSystem& zip, const QModelIndex& folder, int depth)
{
    // The rows of a folder are listed when first asked for.
    if (zip.canFetchMore(folder))
        zip.fetchMore(folder);
    for (int row = 0; row < zip.rowCount(folder); ++row) {
        const QModelIndex index = zip.index(row, 0, folder);
        zip.GetFullPath(index);
        if (zip.IsFile(index)) {
            QByteArray data;
            zip.Read(index, data);
        } else if (depth < 64) {
            Walk(zip, index, depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = quorfuzz::WriteInput(QStringLiteral("archive.zip"), data, size);
    ZipFileSystem zip;
    zip.SetPassword(QStringLiteral("secret"));
    QUrl root = QUrl::fromLocalFile(path);
    root.setScheme(QStringLiteral("zip"));
    if (zip.SetRoot(root, false)) {
        Walk(zip, QModelIndex(), 0);
        zip.IsEmpty();
    }
    return 0;
}
