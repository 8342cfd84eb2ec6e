#include "OwnFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvan {
namespace kel {
namespace system {

namespace {

bool Adopt(int fd, QFile& file, QString* error)
{
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool Refuse(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

int CreateExclusive(const QByteArray& name)
{
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

} // namespace

bool CreateNewOwnFile(const QString& path, QFile& file, QString* error)
{
    const int fd = CreateExclusive(QFile::encodeName(path));
    if (fd < 0)
        return Refuse(error, QString::fromLocal8Bit(std::strerror(errno)));
    return Adopt(fd, file, error);
}

bool OpenOwnFileForWriting(const QString& path, QFile& file, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = CreateExclusive(name);
    if (fd >= 0)
        return Adopt(fd, file, error);
    if (errno != EEXIST)
        return Refuse(error, QString::fromLocal8Bit(std::strerror(errno)));

    // O_NOFOLLOW fails on a symbolic link; O_NONBLOCK keeps a FIFO planted under the name
    // from blocking the open. Nothing is truncated before the checks below.
    fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Refuse(error, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        status.st_nlink != 1) {
        ::close(fd);
        return Refuse(error, QStringLiteral("an existing file of that name is not ours to replace"));
    }
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        const int code = errno;
        ::close(fd);
        return Refuse(error, QString::fromLocal8Bit(std::strerror(code)));
    }
    return Adopt(fd, file, error);
}

} // namespace system
} // namespace kel
} // namespace dorvan
