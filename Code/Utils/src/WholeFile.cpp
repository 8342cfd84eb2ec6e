#include <Utils/WholeFile.h>

#include <QSaveFile>

namespace dorvan {
namespace kel {
namespace utils {

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // Unbuffered, and written on until a write takes nothing: a write the disk cuts short
    // reports no cause, the next one, which cannot start, reports the system's.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 part = file.write(bytes.constData() + written, bytes.size() - written);
        if (part <= 0) {
            // Read before cancelWriting(), which replaces the system's reason with its own.
            *error = file.errorString();
            file.cancelWriting();
            return false;
        }
        written += part;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
