/*
 * Prepares the process that the targets run in and gives them files to read. Initialize builds the
 * application object, through the factory if a target has set one, and then the temporary folder.
 * WriteInput stores an input in that folder and returns its path. Initialize has to run first,
 * because TempPath dereferences s_Folder, which is null until then.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace quorfuzz {

namespace {

std::unique_ptr<QTemporaryDir> s_Folder;
// Constant-initialized: a target's static initializer may set it before this file's run.
ApplicationFactory s_Factory = nullptr;

void Discard(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void Initialize()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // Set QUOR_FUZZ_VERBOSE to see what the readers report while a crash is looked into.
    if (std::getenv("QUOR_FUZZ_VERBOSE") == nullptr)
        qInstallMessageHandler(&Discard);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("DorvanFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorFuzz"));
    // Qt keeps a reference to argc and uses argv for as long as the application object lives, so
    // these are static and outlast this call.
    static int argc = 1;
    static char name[] = "quor-fuzz";
    static char* argv[] = {name, nullptr};
    if (s_Factory != nullptr)
        s_Factory(argc, argv);
    else
        new QCoreApplication(argc, argv);
    s_Folder = std::make_unique<QTemporaryDir>();
}

bool SetApplicationFactory(ApplicationFactory factory)
{
    s_Factory = factory;
    return true;
}

QString TempPath(const QString& name)
{
    return s_Folder->filePath(name);
}

QString WriteInput(const QString& name, const QByteArray& bytes)
{
    const QString path = TempPath(name);
    QFile file(path);
    // A short write counts as a failure too, so no reader runs on truncated bytes. qFatal aborts
    // even when Discard swallows its message.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("The fuzz input could not be written to %s", qPrintable(path));
    return path;
}

QString WriteInput(const QString& name, const std::uint8_t* data, std::size_t size)
{
    return WriteInput(name, QByteArray(reinterpret_cast<const char*>(data), int(size)));
}

} // namespace quorfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quorfuzz::Initialize();
    return 0;
}
