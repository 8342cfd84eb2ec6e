// Runs the kernel as a program does: the process's own arguments go to
// System::StartUsingCommandLine, then System stops and is destroyed. Every log line, the
// kernel's signals and the results are written to standard output for the test to read.
#include <System/System.h>

#include <Utils/LogRouter.h>
#include <Utils/Singleton.h>
#include <Utils/StdOutLogger.h>
#include <Utils/UserMessageDispatcher.h>

#include <QCoreApplication>

#include <boost/make_shared.hpp>

using dorvan::kel::system::System;
using dorvan::kel::utils::LogRouter;
using dorvan::kel::utils::Singleton;
using dorvan::kel::utils::StdOutLogger;
using dorvan::kel::utils::UserMessageDispatcher;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Dorvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Quor"));

    LogRouter* router = Singleton<LogRouter>::GetInstance();
    router->Register();
    router->AddHandler(boost::make_shared<StdOutLogger>());

    System* system = System::GetInstance();
    QObject::connect(system, &System::SystemStarted, [] { qDebug("Signal: SystemStarted"); });
    QObject::connect(system, &System::SystemStopped, [] { qDebug("Signal: SystemStopped"); });
    QObject::connect(system, &System::ModuleStarted,
                     [](const QString& name) { qDebug("Signal: ModuleStarted %s", qUtf8Printable(name)); });

    QObject::connect(UserMessageDispatcher::GetInstance(), &UserMessageDispatcher::HasNewMessage,
                     [](UserMessageDispatcher::MessageType type, const QString& text) {
                         qDebug("User: %d %s", int(type), qUtf8Printable(text));
                     });

    const bool started = system->StartUsingCommandLine();
    qDebug("Scenario: start %s", started ? "succeeded" : "failed");
    qDebug("Scenario: started modules [%s]", qUtf8Printable(system->GetStartedModules().join(QLatin1Char(','))));
    const bool stopped = system->Stop();
    qDebug("Scenario: stop %s", stopped ? "succeeded" : "failed");
    System::DestroyInstance();
    qDebug("Scenario: done");
    router->Unregister();
    return 0;
}
