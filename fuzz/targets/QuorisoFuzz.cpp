// ISO 2631-5:2018 input files (".quoriso"): the structural check, then the read of the
// assessment view.
#include "FuzzSupport.h"

#include <Sismara/views/ISO263152018InputFile.h>

using dorvan::quor::sismara::ISO263152018InputFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = quorfuzz::WriteInput(QStringLiteral("assessment.quoriso"), data, size);
    // The view reads only what the check accepts; the read alone is tried as well.
    ISO263152018InputFile::IsValid(path);
    ISO263152018InputFile::Content content;
    QString error;
    ISO263152018InputFile::Read(path, &content, &error);
    return 0;
}
