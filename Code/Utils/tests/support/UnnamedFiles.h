#pragma once

// The files this process holds open in a folder without a name there: made unnamed (O_TMPFILE,
// as QSaveFile makes the file that replaces its own once whole, and as a printed report is made),
// or deleted since. What code under test is writing where a listing of the folder cannot see it.
// Linux only: read from /proc/self/fd.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QVector>

namespace quortest {

struct UnnamedFile
{
    // The process's own link to it (/proc/self/fd/<n>), which opens it.
    QString link;
    qint64 size = 0;
};

inline QVector<UnnamedFile> UnnamedFilesIn(const QString& folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    QVector<UnnamedFile> files;
    for (const QString& descriptor : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = descriptors.filePath(descriptor);
        // "<folder>/#<inode> (deleted)" for an unnamed file, "<folder>/<name> (deleted)" for one
        // deleted since it was opened.
        const QString target = QFileInfo(link).symLinkTarget();
        if (!target.endsWith(QLatin1String(" (deleted)")) || QFileInfo(target).path() != canonical)
            continue;
        files.append(UnnamedFile{link, QFileInfo(link).size()});
    }
    return files;
}

// The last `count` bytes of the file (all of a shorter one); empty when it cannot be read.
inline QByteArray FileEnd(const QString& path, qint64 count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qMax<qint64>(0, file.size() - count)))
        return QByteArray();
    return file.read(count);
}

} // namespace quortest
