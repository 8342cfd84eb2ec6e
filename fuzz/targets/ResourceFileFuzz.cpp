// The check that a binary resource file (the transfer-function data file) is whole before Qt
// is given it. A file that passes is registered from the fuzzer's own buffer, and every folder
// and file of it is listed and read: had the check passed a file whose tree leads outside its
// bytes, the sanitizer sees the read.
#include "FuzzSupport.h"

#include "ResourceFileCheck.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QResource>

using dorvan::quor::lumbara::ResourceFileCheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!ResourceFileCheck::Fault(data, qint64(size)).isEmpty())
        return 0;
    const QString root = QStringLiteral("/fuzzed");
    if (!QResource::registerResource(data, root))
        return 0;
    QDirIterator entries(QStringLiteral(":") + root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            file.readAll();
        QResource resource(path);
        resource.size();
        resource.uncompressedData();
        resource.lastModified();
    }
    QResource::unregisterResource(data, root);
    return 0;
}
