// The Quor program: names itself, its version, window icon and splash image, and hands
// everything else (log, splash, modules, event loop, crash handling, shut-down) to the
// framework's application object.
#include <System/Application.h>

#include <Utils/VersionNumber.h>

using dorvan::kel::system::Application;
using dorvan::kel::utils::VersionNumber;

int main(int argc, char** argv)
{
    // The name names the log file and "Quor.kelcfg"; the second name names the crash dumps.
    // Quor has no project files of its own: the extension is empty.
    Application application(QStringLiteral("Quor"), QStringLiteral("Quor"), VersionNumber(QStringLiteral("6.0.26307")),
                            QStringLiteral(":/Actions/quor.png"), QStringLiteral(":/Actions/dorvanlogo.png"), QString());
    return application.Run(argc, argv);
}
