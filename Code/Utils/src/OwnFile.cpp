#include <Utils/OwnFile.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool Refuse(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

bool Adopt(int fd, QIODevice::OpenMode mode, QFile& file, QString* error)
{
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Refuse(error, file.errorString());
    }
    return true;
}

int CreateExclusive(const QByteArray& name, int flags)
{
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | flags, 0600);
}

// O_NOFOLLOW fails on a symbolic link; O_NONBLOCK keeps a FIFO planted under the name from
// blocking the open (it is cleared again once the file is known to be a regular one).
int OpenExisting(const QByteArray& name, int flags)
{
    return ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | flags);
}

bool IsOwnSingleFile(int fd)
{
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
           status.st_nlink == 1;
}

// Creates the file, or opens an existing one of ours; `truncate` empties it then. With
// `readable`, the file can also be read back through the same descriptor.
bool OpenOwn(const QString& path, bool truncate, QFile& file, QString* error, bool readable = false)
{
    const QByteArray name = QFile::encodeName(path);
    const int appendFlag = truncate ? 0 : O_APPEND;
    QIODevice::OpenMode mode = truncate ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Append;
    if (readable)
        mode |= QIODevice::ReadOnly;
    // O_RDWR together with O_WRONLY is not a valid access mode: the read flag replaces it.
    int fd = readable ? ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | appendFlag, 0600)
                      : CreateExclusive(name, appendFlag);
    if (fd >= 0)
        return Adopt(fd, mode, file, error);
    if (errno != EEXIST)
        return Refuse(error, SystemError(errno));

    fd = readable ? ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | appendFlag)
                  : OpenExisting(name, appendFlag);

    if (fd < 0)
        return Refuse(error, SystemError(errno));
    if (!IsOwnSingleFile(fd)) {
        ::close(fd);
        return Refuse(error, QStringLiteral("an existing file of that name is not ours to replace"));
    }
    if ((truncate && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, appendFlag) != 0) {
        const int code = errno;
        ::close(fd);
        return Refuse(error, SystemError(code));
    }
    return Adopt(fd, mode, file, error);
}

} // namespace

FileIdentity FileIdentity::Of(const QFile& file)
{
    FileIdentity identity;
    struct stat status;
    if (file.isOpen() && ::fstat(file.handle(), &status) == 0) {
        identity.device = quint64(status.st_dev);
        identity.inode = quint64(status.st_ino);
    }
    return identity;
}

bool OpenOwnFileForWriting(const QString& path, QFile& file, QString* error)
{
    return OpenOwn(path, true, file, error);
}

bool OpenOwnFileForAppending(const QString& path, QFile& file, QString* error)
{
    return OpenOwn(path, false, file, error);
}

bool OpenOwnFileForWritingAndReading(const QString& path, QFile& file, QString* error)
{
    return OpenOwn(path, true, file, error, true);
}

bool OpenOwnFileForReading(const QString& path, const FileIdentity& identity, QFile& file, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Refuse(error, SystemError(errno));
    struct stat status;
    if (!IsOwnSingleFile(fd) || ::fstat(fd, &status) != 0 ||
        (!identity.IsNull() && (quint64(status.st_dev) != identity.device || quint64(status.st_ino) != identity.inode)) ||
        ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return Refuse(error, QStringLiteral("the name does not lead to a file of ours opened before"));
    }
    return Adopt(fd, QIODevice::ReadOnly, file, error);
}

bool CreateNewOwnFile(const QString& path, QFile& file, QString* error)
{
    const int fd = CreateExclusive(QFile::encodeName(path), 0);
    if (fd < 0)
        return Refuse(error, SystemError(errno));
    return Adopt(fd, QIODevice::WriteOnly, file, error);
}

bool ReopenFileForAppending(const QString& path, const FileIdentity& identity, QFile& file, QString* error)
{
    const int fd = OpenExisting(QFile::encodeName(path), O_APPEND);
    if (fd < 0)
        return Refuse(error, SystemError(errno));
    // Device and inode alone do not make it the same file: a freed inode number is handed to
    // the next file made on that file system (ext4 does so at once), which may be another
    // user's. It must also still be what the first open required.
    struct stat status;
    if (::fstat(fd, &status) != 0 || quint64(status.st_dev) != identity.device ||
        quint64(status.st_ino) != identity.inode || !IsOwnSingleFile(fd) || ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
        ::close(fd);
        return Refuse(error, QStringLiteral("the name no longer leads to the file opened before"));
    }
    return Adopt(fd, QIODevice::WriteOnly | QIODevice::Append, file, error);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
