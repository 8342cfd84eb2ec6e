#pragma once

// Regular files that a user still cannot read, made for a test: one whose mode lets nobody read
// it (000), and one of no bytes.
//
// The tests run as root, here and in CI, and root reads a file of mode 000 as any other: the
// capabilities CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH pass over its mode. A refusal that an
// ordinary user meets would then go untested, its test passing on a file that opened. A test
// process that makes such files first gives both up (ReadAsAnOrdinaryUser), and MakeUnreadableFile
// makes sure the file is refused (EACCES) before handing out its name.
#include <QDir>
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace quortest {

// Takes CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the calling thread's effective set, so that
// file modes bind this process as they bind a user's; nothing to take when not root. A thread
// starts with the capabilities of the thread that starts it and keeps its own: call it on the
// main thread before the threads that open files start (first in the test's start). True when
// neither is left in effect.
inline bool ReadAsAnOrdinaryUser()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const __u32 overriding = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if ((data[0].effective & overriding) == 0)
        return true;
    data[0].effective &= ~overriding;
    return ::syscall(SYS_capset, &header, data) == 0;
}

enum class Unreadable
{
    NO_PERMISSION,
    EMPTY
};

inline const char* UnreadableName(Unreadable kind) { return kind == Unreadable::EMPTY ? "Empty" : "NoPermission"; }

inline void PrintTo(Unreadable kind, std::ostream* os) { *os << UnreadableName(kind); }

// What the sentence that refuses it says after the file's name: "cannot be read: permission
// denied." in the system's own words (strerror's, in lower case as the sentence goes on), or
// "cannot be read: it is empty.".
inline QString UnreadableSaid(Unreadable kind)
{
    if (kind == Unreadable::EMPTY)
        return QStringLiteral("cannot be read: it is empty.");
    QString reason = QString::fromLocal8Bit(std::strerror(EACCES));
    reason[0] = reason[0].toLower();
    return QStringLiteral("cannot be read: %1.").arg(reason);
}

// Makes `name` in `folder`: `contents` under mode 000, or a file of no bytes. The path, or an
// empty one when it could not be made or, of mode 000, still opens for this process (run
// ReadAsAnOrdinaryUser first): a test then fails rather than pass on a file that was read.
inline QString MakeUnreadableFile(Unreadable kind, const QString& folder, const QString& name,
                                  const QByteArray& contents = QByteArray("0.1,0.2,0.3\n"))
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    if (kind == Unreadable::EMPTY)
        return path;
    if (file.write(contents) != contents.size())
        return QString();
    file.close();
    const QByteArray encoded = QFile::encodeName(path);
    if (::chmod(encoded.constData(), 0) != 0)
        return QString();
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return QString();
    }
    return errno == EACCES ? path : QString();
}

} // namespace quortest
