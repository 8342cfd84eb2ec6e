#include <Utils/FileToRead.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// What stands at a name that leads to no file: a link whose target has gone since, or nothing.
QString Absence(const QString& path, const QByteArray& name)
{
    struct stat link;
    if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
        return QStringLiteral("it is a link to \"%1\", which is not there.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
    return QStringLiteral("there is no file of that name.");
}

} // namespace

QString FileToReadProblem(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // stat follows links, as opening the file would: a link to a regular file is one.
    struct stat info;
    QString why;
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        why = error == ENOENT || error == ENOTDIR
                  ? Absence(path, name)
                  : QStringLiteral("the system cannot look at it (%1).").arg(QString::fromLocal8Bit(std::strerror(error)));
    } else if (S_ISREG(info.st_mode)) {
        return QString();
    } else if (S_ISDIR(info.st_mode)) {
        why = QStringLiteral("it is a folder.");
    } else if (S_ISFIFO(info.st_mode)) {
        why = QStringLiteral("it is a named pipe.");
    } else if (S_ISSOCK(info.st_mode)) {
        why = QStringLiteral("it is a socket.");
    } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        why = QStringLiteral("it is a device.");
    } else {
        why = QStringLiteral("it is not a regular file.");
    }
    return QStringLiteral("\"%1\" is not a file %2 can read: %3")
        .arg(QDir::toNativeSeparators(path), QCoreApplication::applicationName(), why);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
