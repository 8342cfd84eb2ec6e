// Dump files: the input read as a plain dump, and as a compressed one made plain first.
#include "FuzzSupport.h"

#include <System/MiniDump.h>

#include <QFile>

using dorvan::kel::system::MiniDump;

namespace {

void LoadAndPrint(const QString& path)
{
    MiniDump dump;
    if (dump.Load(path)) {
        dump.Print();
        dump.GetContext();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LoadAndPrint(quorfuzz::WriteInput(QStringLiteral("plain.dmp"), data, size));

    const QString packed = quorfuzz::WriteInput(QStringLiteral("packed.zdmp"), data, size);
    const QString unpacked = quorfuzz::TempPath(QStringLiteral("packed.dmp"));
    QFile::remove(unpacked);
    if (MiniDump().Uncompressed(packed))
        LoadAndPrint(unpacked);
    return 0;
}
