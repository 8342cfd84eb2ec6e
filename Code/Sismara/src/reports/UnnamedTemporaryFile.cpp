/*
 * Opens a nameless file in a folder and hands its descriptor to a QFile, keeping either a path to
 * it or the reason it failed.
 */
#include "UnnamedTemporaryFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dorvan {
namespace quor {
namespace sismara {

UnnamedTemporaryFile::UnnamedTemporaryFile(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        // Read at once, before another call can change errno.
        m_Error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (!m_File.open(descriptor, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        m_Error = m_File.errorString();
        ::close(descriptor);
        return;
    }
    // Set only once both opens have succeeded. "self" is whichever process opens the path, so it
    // works only inside this one.
    m_Path = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
}

UnnamedTemporaryFile::~UnnamedTemporaryFile() = default;

bool UnnamedTemporaryFile::IsOpen() const { return m_File.isOpen(); }

QString UnnamedTemporaryFile::ErrorString() const { return m_Error; }

QString UnnamedTemporaryFile::Path() const { return m_Path; }

QFile& UnnamedTemporaryFile::File() { return m_File; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
