#include <Utils/FileToRead.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// The system's words for an error ("Permission denied"), in the user's language where the
// system has it. strerror_r: the recording readers ask from their worker threads.
QString SystemWords(int error)
{
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

// What stands at a name that leads to no file: a link whose target has gone since, or nothing.
QString Absence(const QString& path, const QByteArray& name)
{
    struct stat link;
    if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
        return QStringLiteral("it is a link to \"%1\", which is not there.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
    return QStringLiteral("there is no file of that name.");
}

// What a name of this mode is, when it is no regular file.
QString Kind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder.");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe.");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device.");
    return QStringLiteral("it is not a regular file.");
}

QString NotAFile(const QString& path, const QString& why)
{
    return QStringLiteral("\"%1\" is not a file %2 can read: %3")
        .arg(QDir::toNativeSeparators(path), QCoreApplication::applicationName(), why);
}

// The sentence goes on after a colon: the system's reason starts in lower case, as the
// sentences above write theirs.
QString CannotBeRead(const QString& path, const QString& why)
{
    QString reason = why;
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return QStringLiteral("\"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), reason);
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
                  : QStringLiteral("the system cannot look at it (%1).").arg(SystemWords(error));
    } else if (S_ISREG(info.st_mode)) {
        return QString();
    } else {
        why = Kind(info.st_mode);
    }
    return NotAFile(path, why);
}

QString FileToOpenProblem(const QString& path)
{
    const QString notAFile = FileToReadProblem(path);
    if (!notAFile.isEmpty())
        return notAFile;
    const QByteArray name = QFile::encodeName(path);
    // Without waiting: a name that has become a named pipe since the look opens at once.
    int descriptor;
    do
        descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return CannotBeRead(path, SystemWords(errno));
    QString problem;
    struct stat info;
    if (::fstat(descriptor, &info) != 0) {
        problem = CannotBeRead(path, SystemWords(errno));
    } else if (!S_ISREG(info.st_mode)) {
        problem = NotAFile(path, Kind(info.st_mode));
    } else if (info.st_size == 0) {
        // Some files tell no size and still hold bytes (those of /proc): what a read gives says.
        char byte;
        ssize_t read;
        do
            read = ::read(descriptor, &byte, 1);
        while (read < 0 && errno == EINTR);
        if (read < 0)
            problem = CannotBeRead(path, SystemWords(errno));
        else if (read == 0)
            problem = CannotBeRead(path, QStringLiteral("it is empty."));
    }
    ::close(descriptor);
    return problem;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
