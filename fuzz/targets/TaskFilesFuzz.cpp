// Eight-hour task files: both readers into both equations, the calculation the dialogs run
// on what was read, and the table saved and read again.
#include "FuzzSupport.h"

#include <Tremdex/File8EQV1.h>
#include <Tremdex/File8EQV2.h>
#include <Tremdex/HAV8HourEquation.h>
#include <Tremdex/WBV8HourEquation.h>

using namespace dorvan::quor::tremdex;

namespace {

void Exercise(Base8HourEquation& equation, const QString& path)
{
    const bool v1 = File8EQV1(&equation).LoadFile(path);
    if (v1)
        equation.CalculateValues();
    if (File8EQV2(&equation).LoadFile(path) || v1) {
        equation.CalculateValues();
        const QString saved = quorfuzz::TempPath(QStringLiteral("saved.8eq"));
        if (File8EQV2(&equation).SaveFile(saved))
            File8EQV2(&equation).LoadFile(saved);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = quorfuzz::WriteInput(QStringLiteral("tasks.8eq"), data, size);
    WBV8HourEquation wholeBody;
    Exercise(wholeBody, path);
    HAV8HourEquation handArm;
    Exercise(handArm, path);
    return 0;
}
