#pragma once

// The names a user can choose that lead to no regular file, made for a test: a named pipe (a
// reader that opens it waits for a writer), a socket, a device that never ends (/dev/zero), a
// folder, and a link to a file that is not there.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <ostream>

namespace quortest {

enum class NotAFile
{
    NAMED_PIPE,
    SOCKET,
    DEVICE,
    FOLDER,
    DANGLING_LINK
};

inline const char* KindName(NotAFile kind)
{
    switch (kind) {
    case NotAFile::NAMED_PIPE:
        return "NamedPipe";
    case NotAFile::SOCKET:
        return "Socket";
    case NotAFile::DEVICE:
        return "Device";
    case NotAFile::FOLDER:
        return "Folder";
    case NotAFile::DANGLING_LINK:
        return "DanglingLink";
    }
    return "";
}

inline void PrintTo(NotAFile kind, std::ostream* os) { *os << KindName(kind); }

// What the sentence that refuses it says after its name: "it is a named pipe.".
inline QString KindSaid(NotAFile kind, const QString& path)
{
    switch (kind) {
    case NotAFile::NAMED_PIPE:
        return QStringLiteral("it is a named pipe.");
    case NotAFile::SOCKET:
        return QStringLiteral("it is a socket.");
    case NotAFile::DEVICE:
        return QStringLiteral("it is a device.");
    case NotAFile::FOLDER:
        return QStringLiteral("it is a folder.");
    case NotAFile::DANGLING_LINK:
        return QStringLiteral("it is a link to \"%1\", which is not there.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
    }
    return QString();
}

// Makes a name of `kind` in `folder`, called `name` (its extension the opener's); /dev/zero for
// the device. The path, or an empty one when it could not be made.
inline QString MakeNotAFile(NotAFile kind, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    switch (kind) {
    case NotAFile::NAMED_PIPE:
        return ::mkfifo(encoded.constData(), 0600) == 0 ? path : QString();
    case NotAFile::SOCKET: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(encoded.size()) >= sizeof(address.sun_path))
            return QString();
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The socket's name stays in the folder once the socket is closed.
        const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (socket >= 0)
            ::close(socket);
        return bound ? path : QString();
    }
    case NotAFile::DEVICE:
        return QStringLiteral("/dev/zero");
    case NotAFile::FOLDER:
        return QDir(folder).mkdir(name) ? path : QString();
    case NotAFile::DANGLING_LINK:
        return QFile::link(QDir(folder).filePath(QStringLiteral("gone-") + name), path) ? path : QString();
    }
    return QString();
}

} // namespace quortest
