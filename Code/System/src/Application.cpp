#include <System/Application.h>
#include <System/CrashContext.h>
#include <System/CrashReport.h>
#include <System/MiniDump.h>
#include <System/NoCloseProgressDialog.h>
#include <System/SupportFileUploader.h>
#include <System/SupportSettings.h>
#include <System/System.h>

#include "ApplicationImpl.h"
#include "CloseSignals.h"
#include "CrashGuard.h"
#include "CrashWatchdog.h"
#include "EmergencyDump.h"
#include "MyApplication.h"
#include "WindowCloseRequests.h"

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/LogRouter.h>
#include <Utils/OwnFile.h>

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <boost/bind/bind.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using dorvan::kel::utils::DorvanAssert;
using dorvan::kel::utils::DorvanException;
using dorvan::kel::utils::FileLogger;
using dorvan::kel::utils::LogRouter;
using dorvan::kel::utils::Singleton;
using dorvan::kel::utils::VersionNumber;

namespace dorvan {
namespace kel {
namespace system {

namespace {

Application* s_Instance = nullptr;
// The crash that the next crash handling writes; all zero until a guard saves one.
CrashContext s_SavedCrash;
// Both read and written on the window's thread only.
bool s_StopUnattended = false;
bool s_StopSignalled = false;
// How often an unattended stop looks for dialogs to withdraw, in milliseconds.
const int kWithdrawalInterval = 250;
int s_UnattendedStopDelay = Application::DEFAULT_UNATTENDED_STOP_DELAY;

const char* CloseSignalName(int number)
{
    return number == SIGTERM ? "SIGTERM" : number == SIGINT ? "SIGINT" : "SIGHUP";
}

const char* const kOrganisationName = "Dorvan";
// The maker's web domain; "example" is reserved, so it can never name someone else's site.
const char* const kOrganisationDomain = "dorvan.example";

QString TemporaryFolder() { return QStandardPaths::writableLocation(QStandardPaths::TempLocation); }

// Creates the run's log file as this user's own file. When a file of that name exists and is
// not ours to replace (someone else's, or a link), the log goes to the first free name with a
// number added, so no other file is ever emptied or followed. Empty when none of the names
// can be had: the log then goes to standard error alone.
QString CreateLogFile(const QString& path, QString* refused)
{
    QFile file;
    if (utils::OpenOwnFileForWriting(path, file, refused))
        return path;
    const QString stem = path.left(path.size() - int(qstrlen(".log")));
    for (int number = 1; number < 100; ++number) {
        const QString alternative = QStringLiteral("%1_%2.log").arg(stem).arg(number);
        if (utils::CreateNewOwnFile(alternative, file))
            return alternative;
    }
    return QString();
}

// A window as the log names it: by its title as the user sees it, where a window without one
// shows the program's name (the main window's); a class name only when there is neither.
QString WindowName(const QWidget* window)
{
    // The mark of unsaved changes that a title may hold is shown as "*" or not at all.
    QString title = window->windowTitle();
    title.replace(QLatin1String("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
    if (title.isEmpty())
        title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : title;
}

// What a question or dialog that waits for the user is called in the log: a message box by its
// question, for its title is often only the program's name, and so any other question that says
// what it asks in its accessible description; any other dialog by its title.
QString AwaitedAnswer(const QWidget* dialog)
{
    if (const auto* box = qobject_cast<const QMessageBox*>(dialog))
        return QStringLiteral("the question \"%1\"").arg(box->text().simplified());
    if (!dialog->accessibleDescription().isEmpty())
        return QStringLiteral("the question \"%1\"").arg(dialog->accessibleDescription().simplified());
    return QStringLiteral("\"%1\"").arg(WindowName(dialog));
}

bool HasArgument(const QStringList& arguments, const char* name)
{
    return arguments.contains(QLatin1String(name));
}

} // namespace

Application::ApplicationImpl::ApplicationImpl(Application* owner)
    : QObject(nullptr)
    , m_Owner(owner)
{
}

Application::ApplicationImpl::~ApplicationImpl() { StopListeningForCloseSignals(); }

Application::Application(const QString& name, const QString& name2, const VersionNumber& version, const QString& icon,
                         const QString& splash, const QString& fileExtension)
    : m_Impl(new ApplicationImpl(this))
{
    if (s_Instance != nullptr)
        throw DorvanException<std::logic_error>("Only one application object can be created");

    m_Impl->m_QtApplication = nullptr;
    m_Impl->m_SplashScreen = nullptr;
    m_Impl->m_WindowIcon = icon;
    m_Impl->m_Name2 = name2;
    m_Impl->m_Name = name;
    m_Impl->m_Version = version;
    m_Impl->m_SplashImage = splash;
    m_Impl->m_FileExtension = fileExtension;

    const QString wanted =
        QStringLiteral("%1_%2.log")
            .arg(TemporaryFolder() + QLatin1Char('/') + name,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss_zzz")));
    QString refused;
    m_Impl->m_LogFile = CreateLogFile(wanted, &refused);

    // The log as the logger opened it: whatever else its name may lead to by the time of a
    // crash (a link, a second name) stays out of the dump.
    ApplicationImpl* impl = m_Impl.get();
    m_Impl->m_Suppliers.append([impl] {
        return MiniDumpExtraData::CreateLogFileExtraData(impl->m_LogFile, impl->LogFileIdentity());
    });
    m_Impl->m_KELCFGFile = name + QStringLiteral(".kelcfg");
    s_Instance = this;
    QThread::currentThread()->setObjectName(QStringLiteral("Main Thread (%1)").arg(name));

    LogRouter* router = Singleton<LogRouter>::GetInstance();
    router->Register();
    m_Impl->m_FileLogger.reset(new FileLogger(m_Impl->m_LogFile, true));
    router->AddHandler(m_Impl->m_FileLogger);
    if (m_Impl->m_LogFile.isEmpty()) {
        qWarning("APPLICATION: %s is not ours to replace (%s), nor any of its numbered names; logging to standard "
                 "error only.",
                 qUtf8Printable(wanted), qUtf8Printable(refused));
    } else if (m_Impl->m_LogFile != wanted) {
        qWarning("APPLICATION: %s is not ours to replace (%s); logging to %s instead.", qUtf8Printable(wanted),
                 qUtf8Printable(refused), qUtf8Printable(m_Impl->m_LogFile));
    }

    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
}

Application::~Application()
{
    LogRouter* router = Singleton<LogRouter>::GetInstance();
    DorvanAssert(router->Unregister(), QStringLiteral("~Application()"), QStringLiteral("Cannot unregister LogRouter"));
    // The router outlives this object: left in its list, this run's logger would go on
    // receiving the lines of a later application object's run.
    router->RemoveHandler(m_Impl->m_FileLogger);
    s_Instance = nullptr;
    m_Impl.reset();
}

int Application::Run(int& argc, char** argv)
{
    m_Impl->m_QtApplication = new MyApplication(argc, argv);
    ApplicationImpl* impl = m_Impl.get();
    MyApplication::SetEventCrashHandler([impl](int phase) { impl->EndAfterEventCrash(phase); });
    m_Impl->m_Arguments = QCoreApplication::arguments();
    const QStringList& arguments = m_Impl->m_Arguments;
    if (HasArgument(arguments, "-silent"))
        utils::DorvanSilentMode(true);

    QCoreApplication::setOrganizationName(QLatin1String(kOrganisationName));
    QCoreApplication::setOrganizationDomain(QLatin1String(kOrganisationDomain));
    QCoreApplication::setApplicationName(m_Impl->m_Name);
    QCoreApplication::setApplicationVersion(m_Impl->m_Version.ToString());
    if (!m_Impl->m_WindowIcon.isEmpty())
        QApplication::setWindowIcon(QIcon(m_Impl->m_WindowIcon));

    int result = -1;
    if (!HasArgument(arguments, "-nostart")) {
        if (!m_Impl->m_SplashImage.isEmpty() && !HasArgument(arguments, "-nosplash")) {
            m_Impl->m_SplashScreen = new QSplashScreen(QPixmap(m_Impl->m_SplashImage), Qt::WindowStaysOnTopHint);
            m_Impl->m_SplashScreen->show();
            QCoreApplication::processEvents();
        }
        m_Impl->ListenForCloseSignals();
        result = m_Impl->Run();
        m_Impl->StopListeningForCloseSignals();
    }

    MyApplication::SetEventCrashHandler(nullptr);
    if (CrashGuard::HasCaughtFault()) {
        // The jump out of a fault skipped the cleanup of the frames it abandoned, Qt's event
        // dispatch among them (a sender record of the application object still points into
        // the old stack): deleting the object now would fault again, outside every guard, and
        // turn the stop phase's result into a crash. It goes with the process instead.
        qDebug("APPLICATION: Qt application object left to the end of the process after a fault.");
    } else {
        delete m_Impl->m_QtApplication;
    }
    m_Impl->m_QtApplication = nullptr;
    return result;
}

void Application::CloseSplashScreen()
{
    if (m_Impl->m_SplashScreen == nullptr)
        return;
    m_Impl->m_SplashScreen->close();
    delete m_Impl->m_SplashScreen;
    m_Impl->m_SplashScreen = nullptr;
}

QString Application::GetFileExtension() const { return m_Impl->m_FileExtension; }
QString Application::GetKELCFGFile() const { return m_Impl->m_KELCFGFile; }
QString Application::GetLogFile() const { return m_Impl->m_LogFile; }
Application* Application::GetInstance() { return s_Instance; }

bool Application::IsOwnSwitch(const QString& argument)
{
    static const char* const switches[] = {"-nostart",  "-nosplash",  "-nocrashreport", "-nodump",
                                           "-nosenddump", "-fulldump", "-localdump"};
    for (const char* name : switches)
        if (argument == QLatin1String(name))
            return true;
    return false;
}

void Application::RegisterDumpExtraDataSupplier(DumpExtraDataSupplier supplier)
{
    m_Impl->m_Suppliers.append(supplier);
}

void Application::SetExceptionPointers(const CrashContext* context)
{
    s_SavedCrash = context != nullptr ? *context : CrashContext();
}

bool Application::IsStopUnattended() { return s_StopUnattended; }

void Application::SetStopUnattended(bool unattended) { s_StopUnattended = unattended; }

bool Application::IsStopSignalled() { return s_StopSignalled; }

void Application::SetStopSignalled(bool signalled) { s_StopSignalled = signalled; }

void Application::QuestionAnsweredAgain(const QWidget* question)
{
    if (s_Instance != nullptr)
        s_Instance->m_Impl->OnAnsweredAgain(question);
}

void Application::SetUnattendedStopDelay(int milliseconds) { s_UnattendedStopDelay = milliseconds; }

// The guards nest as follows, from the outside in:
//   outermost: everything below, its handlers included; logs the unrecoverable line;
//   stop guard: the start-and-execute block and the stop phase that always ends it;
//   start guard around StartSystem, execute guard around ExecuteSystem.
// A crash in start or execute is handled once, with its phase, and the run stops normally.
// A crash in that handling, or in closing the splash screen, leaves the block: the stop
// phase runs, then the stop guard handles it (silently: the stop phase has added the
// switches). A crash in the stop phase keeps the result the start phase gave.
int Application::ApplicationImpl::Run()
{
    EmergencyDump::Prepare(TemporaryFolder(), m_Name2, m_LogFile, LogFileIdentity(), !HasArgument(m_Arguments, "-nodump"));
    CrashGuard::Installation guards;
    int result = -1;
    const CrashGuard::Outcome outermost = CrashGuard::Run(
        [&] {
            bool blockInterrupted = false;
            const CrashGuard::Outcome stop = CrashGuard::Run(
                [&] {
                    if (CrashGuard::Run([&] { StartAndExecute(result); }, true) != CrashGuard::COMPLETED) {
                        blockInterrupted = true;
                        Application::SetExceptionPointers(&CrashGuard::LastCrash());
                    }
                    result = StopSystem();
                },
                true);
            if (stop != CrashGuard::COMPLETED)
                Application::SetExceptionPointers(&CrashGuard::LastCrash());
            if (stop != CrashGuard::COMPLETED || blockInterrupted) {
                HandleCrash(2);
                qCritical("APPLICATION FAILED TO STOP CLEANLY");
            }
        },
        true);
    if (outermost != CrashGuard::COMPLETED)
        qCritical("UNRECOVERABLE ERROR: COMPLETE SHUTDOWN.");
    EmergencyDump::Forget();
    // A run that crashed did not end well, however cleanly it stopped afterwards: whoever
    // started it (a script, a session manager) must be able to tell.
    if (m_PhaseCrashed)
        result = -1;
    return result;
}

void Application::ApplicationImpl::StartAndExecute(int& result)
{
    if (CrashGuard::Run([&] { result = StartSystem(); }, true, 1) != CrashGuard::COMPLETED) {
        m_PhaseCrashed = true;
        Application::SetExceptionPointers(&CrashGuard::LastCrash());
        HandleCrash(1);
        qCritical("APPLICATION FAILED TO START CLEANLY");
        EndWithoutStopAfterACrashOfAnotherThread();
    }
    if (result != 0)
        return;
    m_Owner->CloseSplashScreen();
    if (CrashGuard::Run([&] { ExecuteSystem(); }, true, 3) != CrashGuard::COMPLETED) {
        m_PhaseCrashed = true;
        Application::SetExceptionPointers(&CrashGuard::LastCrash());
        HandleCrash(3);
        qCritical("APPLICATION TERMINATED ABNORMALLY");
        EndWithoutStopAfterACrashOfAnotherThread();
    }
}

void Application::ApplicationImpl::EndWithoutStopAfterACrashOfAnotherThread()
{
    // The thread that crashed is stopped where it faulted, holding whatever it held: a module
    // that waits for its thread when it stops would wait for good.
    if (CrashGuard::LastCrashCameFromAnotherThread())
        EndWithoutStop("the thread that crashed is stopped, and the modules would wait for it");
}

// An event handler crashed, inside whatever event loops were running then (a dialog's, a
// menu's): they cannot be left by unwinding. The crash is handled here, as the guard of its
// phase would have, then the system stops as after any crash, and the process ends from here
// with the run's exit code: nothing below this frame is fit to go on.
void Application::ApplicationImpl::EndAfterEventCrash(int phase)
{
    m_PhaseCrashed = true;
    Application::SetExceptionPointers(&CrashGuard::LastCrash());
    // Nothing below belongs to the crashed phase any more: its dump is written.
    const int none = CrashGuard::NO_PHASE;
    const bool handled = CrashGuard::Run([&] { HandleCrash(phase); }, true, none) == CrashGuard::COMPLETED;
    if (handled)
        qCritical(phase == 1 ? "APPLICATION FAILED TO START CLEANLY" : "APPLICATION TERMINATED ABNORMALLY");
    if (CrashGuard::LastCrash().kind == CrashContext::SIGNAL_CRASH) {
        // A fault was jumped out of, not unwound: the interrupted handler's frames are kept,
        // and they still use the objects that the stop would delete (a dialog whose parent is
        // the main window, a view whose workers are still at work).
        if (!handled)
            qCritical("UNRECOVERABLE ERROR: COMPLETE SHUTDOWN.");
        EndWithoutStop("the interrupted event handler still uses the modules' objects");
    }
    // The stop's own result does not count: the run crashed.
    const bool stopped = CrashGuard::Run([&] { StopSystem(); }, true, none) == CrashGuard::COMPLETED;
    if (!handled || !stopped) {
        Application::SetExceptionPointers(&CrashGuard::LastCrash());
        if (CrashGuard::Run([&] { HandleCrash(2); }, true, none) == CrashGuard::COMPLETED)
            qCritical("APPLICATION FAILED TO STOP CLEANLY");
        else
            qCritical("UNRECOVERABLE ERROR: COMPLETE SHUTDOWN.");
    }
    EndTheProcess();
}

void Application::ApplicationImpl::EndWithoutStop(const char* reason)
{
    qWarning("APPLICATION: SYSTEM NOT STOPPED after the crash: %s.", reason);
    EndTheProcess();
}

void Application::ApplicationImpl::EndTheProcess()
{
    EmergencyDump::Forget();
    qDebug("APPLICATION: Qt application object left to the end of the process after a fault.");

    // What the application object's destructor does for the log: its STOP banner ends it.
    LogRouter* router = Singleton<LogRouter>::GetInstance();
    router->Unregister();
    router->RemoveHandler(m_FileLogger);
    m_FileLogger.reset();
    std::fflush(nullptr);
    // Exit code -1, as Run gives after a crash.
    std::_Exit(-1 & 0xff);
}

int Application::ApplicationImpl::StartSystem()
{
    qDebug("APPLICATION: STARTING SYSTEM");
    qDebug("%s", qUtf8Printable(QStringLiteral("Version: ") + m_Version.ToString()));
    System* system = System::GetInstance();
    const QString where = QStringLiteral("Run()");

    if (m_SplashScreen != nullptr) {
        DorvanAssert(bool(connect(system, &System::ModuleStarted, this, &ApplicationImpl::OnModuleStarted)),
                     QStringLiteral("StartSystem()"), QStringLiteral("Failed to connect module started signal."));
    }
    if (QFileInfo::exists(system->GetConfigDirectory() + m_KELCFGFile)) {
        if (!DorvanAssert(system->SetDefaultConfiguration(m_KELCFGFile), where,
                          QStringLiteral("Failed to set default configuration file")))
            return -1;
    }

    bool started = false;
    if (QCoreApplication::arguments().size() < 2) {
        started = DorvanAssert(system->LoadConfiguration(m_KELCFGFile), where,
                               QStringLiteral("Failed to load ") + m_KELCFGFile + QStringLiteral(".")) &&
                  DorvanAssert(system->Start(QStringList(), true), where, QStringLiteral("Failed to start system."));
    } else {
        started = system->StartUsingCommandLine();
    }
    return started ? 0 : -1;
}

void Application::ApplicationImpl::ExecuteSystem()
{
    qDebug("APPLICATION: EXECUTING SYSTEM");
    System* system = System::GetInstance();
    QTimer::singleShot(0, system, [system] { emit system->ApplicationStarted(); });
    // The exit code is the stop phase's, whatever the event loop returns.
    m_EventLoop = EventLoop::RUNNING;
    QApplication::exec();
    m_EventLoop = EventLoop::ENDED;
}

int Application::ApplicationImpl::StopSystem()
{
    qDebug("APPLICATION: STOPPING SYSTEM");
    // Also after a crash handling that a fault ended midway.
    MyApplication::SetHandlingCrash(false);
    m_Arguments << QStringLiteral("-nocrashreport") << QStringLiteral("-nodump") << QStringLiteral("-nosenddump");
    const bool stopped =
        DorvanAssert(System::GetInstance()->Stop(), QStringLiteral("StopSystem()"), QStringLiteral("Failed to stop system"));
    System::DestroyInstance();
    return stopped ? 0 : -1;
}

void Application::ApplicationImpl::OnModuleStarted(const QString& _moduleName)
{
    if (m_SplashScreen == nullptr)
        return;
    m_SplashScreen->showMessage(tr("Loading %1...").arg(_moduleName), Qt::AlignLeft | Qt::AlignBottom, Qt::black);
}

void Application::ApplicationImpl::ListenForCloseSignals()
{
    m_CloseSignals.reset(new CloseSignals);
    connect(m_CloseSignals.get(), &CloseSignals::CloseRequested, this, &ApplicationImpl::OnCloseSignal);
    m_WindowCloses.reset(new WindowCloseRequests);
    connect(m_WindowCloses.get(), &WindowCloseRequests::BlockedCloseRequested, this, &ApplicationImpl::OnBlockedClose);
    m_UnattendedStop.reset(new QTimer);
    m_UnattendedStop->setSingleShot(true);
    connect(m_UnattendedStop.get(), &QTimer::timeout, this, [this] {
        // The crash handling's dialogs are not the close's questions.
        if (CrashGuard::HasCaughtFault())
            return;
        if (s_StopUnattended) {
            CancelModalWork();
            return;
        }
        const QString delay = QString::number(m_UnattendedStop->interval() / 1000.0);
        QWidget* waiting = QApplication::activeModalWidget();
        GoUnattended(waiting != nullptr
                         ? QStringLiteral("%1 was not answered within %2 s").arg(AwaitedAnswer(waiting), delay)
                         : QStringLiteral("the close had not ended within %1 s").arg(delay));
    });
}

void Application::ApplicationImpl::StopListeningForCloseSignals()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    m_WindowCloses.reset();
    m_CloseSignals.reset();
    m_UnattendedStop.reset();
}

void Application::ApplicationImpl::OnCloseSignal(int _signalNumber)
{
    const char* name = CloseSignalName(_signalNumber);
    if (CrashGuard::HasCaughtFault()) {
        // The crash handling ends the run by itself; its dialogs are not the user's work.
        qDebug("APPLICATION: %s received while a crash is handled; the handling goes on.", name);
        return;
    }
    if (m_SignalledClose) {
        GoUnattended(QStringLiteral("%1 received again").arg(QLatin1String(name)));
        return;
    }
    qDebug("APPLICATION: %s received: closing.", name);
    m_SignalledClose = true;
    s_StopSignalled = true;
    m_UnattendedStop->start(s_UnattendedStopDelay);
    // The answers to the close's questions are watched for as long as it waits for them.
    QCoreApplication::instance()->installEventFilter(this);
    // A dialog that stays open when it is closed has asked about its unsaved work and was told
    // Cancel (its question was not withdrawn: the stop is not unattended), as a window that
    // stays open in CloseWhenIdle was; unless the close ended already while it asked.
    if (!CancelModalWork() && m_SignalledClose && !s_StopUnattended) {
        CancelSignalledClose(QStringList(WindowName(QApplication::activeModalWidget())));
        return;
    }
    // Not from here: this may run inside the cancelled work's own event processing.
    QTimer::singleShot(0, this, &ApplicationImpl::CloseWhenIdle);
}

void Application::ApplicationImpl::CancelSignalledClose(const QStringList& open)
{
    qDebug("APPLICATION: the close was cancelled (%s stayed open); the program goes on.",
           qUtf8Printable(open.join(QStringLiteral(", "))));
    m_SignalledClose = false;
    s_StopSignalled = false;
    m_UnattendedStop->stop();
    QCoreApplication::instance()->removeEventFilter(this);
    m_CloseSignals->Rearm();
}

bool Application::ApplicationImpl::AwaitsAnswers() const
{
    return m_SignalledClose && !s_StopUnattended && m_UnattendedStop != nullptr && !CrashGuard::HasCaughtFault();
}

void Application::ApplicationImpl::WaitAgain(const QWidget* dialog)
{
    m_UnattendedStop->start(s_UnattendedStopDelay);
    qDebug("APPLICATION: %s was answered: the close waits %s s again for the answers to come.",
           qUtf8Printable(AwaitedAnswer(dialog)), qUtf8Printable(QString::number(s_UnattendedStopDelay / 1000.0)));
}

bool Application::ApplicationImpl::eventFilter(QObject* _watched, QEvent* _event)
{
    if (_event->type() != QEvent::Hide || _event->spontaneous() || !AwaitsAnswers())
        return false;
    // A progress dialog goes when its work ends or is cancelled: nobody answered it.
    auto* dialog = qobject_cast<QDialog*>(_watched);
    if (dialog == nullptr || !dialog->isModal() || qobject_cast<QProgressDialog*>(dialog) != nullptr ||
        dialog == m_Withdrawing)
        return false;
    // Someone is there: the Save File dialog that a Yes opens, the next window's question, gets
    // the whole delay, not what the first question left of it.
    WaitAgain(dialog);
    return false;
}

void Application::ApplicationImpl::OnAnsweredAgain(const QWidget* dialog)
{
    // Someone is there, as for a question that closes: the next answer gets the whole delay.
    if (dialog != nullptr && AwaitsAnswers())
        WaitAgain(dialog);
}

void Application::ApplicationImpl::GoUnattended(const QString& why)
{
    if (s_StopUnattended)
        return;
    qWarning("APPLICATION: %s: closing unattended; windows keep unsaved work in recovery files.", qUtf8Printable(why));
    s_StopUnattended = true;
    QCoreApplication::instance()->removeEventFilter(this);
    CancelModalWork();
    // A question asked after this one would wait for good as well: every dialog that opens
    // from now on until the end is withdrawn too.
    m_UnattendedStop->setSingleShot(false);
    m_UnattendedStop->start(kWithdrawalInterval);
    // A close that runs already goes on by itself, once its withdrawn questions have returned.
    if (!m_ClosingWindows)
        QTimer::singleShot(0, this, &ApplicationImpl::CloseWhenIdle);
}

bool Application::ApplicationImpl::CancelModalWork(bool onlyWork)
{
    // The work behind a modal dialog is cancelled, as by its Cancel button: a progress dialog
    // is cancelled, any other dialog rejected. The work then discards what it had made.
    for (int tries = 0; tries < 16; ++tries) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            break;
        if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
            // As its Cancel button does: the signal tells the work, and cancels the dialog.
            emit progress->canceled();
            progress->hide();
        } else if (onlyWork) {
            break;
        } else {
            // Withdrawn, not answered; a question that its rejection asks is the user's again.
            const QPointer<QWidget> outer = m_Withdrawing;
            m_Withdrawing = modal;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            m_Withdrawing = outer;
        }
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    return QApplication::activeModalWidget() == nullptr;
}

void Application::ApplicationImpl::OnBlockedClose(QWidget* _window)
{
    // A stop signal's close, or the crash handling, runs already. The work goes for a main
    // window's close only: the close of a window beside it (the log's) leaves the program and
    // its work running.
    if (qobject_cast<QMainWindow*>(_window) == nullptr || m_SignalledClose || CrashGuard::HasCaughtFault())
        return;
    const QString window = WindowName(_window);
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
        qDebug("APPLICATION: %s was closed while \"%s\" ran: the work is cancelled, and the window closes.",
               qUtf8Printable(window), qUtf8Printable(progress->labelText()));
        if (!CancelModalWork(true)) {
            qDebug("APPLICATION: a dialog waits for an answer: %s stays open.", qUtf8Printable(window));
            return;
        }
    } else if (modal != nullptr) {
        // A question or another dialog is answered first, as always.
        return;
    }
    // As its close button would have closed it, its questions about unsaved work included
    // (also when the work ended by itself since, and took its dialog with it); not from here,
    // where the cancelled work may still be ending.
    QPointer<QWidget> closing(_window);
    QTimer::singleShot(0, this, [closing] {
        if (closing != nullptr && QApplication::activeModalWidget() == nullptr)
            closing->close();
    });
}

namespace {

// The windows that a close of them all leaves open: they refused to close.
QStringList OpenWindows()
{
    QStringList open;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->isVisible() && window->windowType() != Qt::Desktop && !window->testAttribute(Qt::WA_DontShowOnScreen))
            open << WindowName(window);
    return open;
}

} // namespace

void Application::ApplicationImpl::CloseWhenIdle()
{
    // Once the event loop has ended, the run is stopping already.
    if (!m_SignalledClose || m_ClosingWindows || m_EventLoop == EventLoop::ENDED)
        return;
    // Before the event loop runs (still starting) or while a nested one runs (a dialog whose
    // exec has not returned yet), ending the loop would end the wrong one, or none.
    if (m_EventLoop == EventLoop::NOT_YET || QThread::currentThread()->loopLevel() != 1) {
        QTimer::singleShot(50, this, &ApplicationImpl::CloseWhenIdle);
        return;
    }
    // The windows close as when the user closes them (the main window keeps its state), and
    // the run goes on to its stop phase. A window may ask about unsaved work first, and its
    // Cancel keeps it open: then the user has kept the program, and it goes on.
    m_ClosingWindows = true;
    QApplication::closeAllWindows();
    m_ClosingWindows = false;
    const QStringList open = OpenWindows();
    if (!open.isEmpty() && !s_StopUnattended) {
        CancelSignalledClose(open);
        return;
    }
    if (!open.isEmpty()) {
        qWarning("APPLICATION: %s did not close; the unattended stop goes on without it.",
                 qUtf8Printable(open.join(QStringLiteral(", "))));
    }
    QCoreApplication::quit();
}

bool Application::ApplicationImpl::HandleCrash(int phase)
{
    // Armed by the guard at the crash already; again here for a handling that follows a
    // crash inside an earlier one. Its dialogs' event loops tick while they run.
    CrashWatchdog::Arm();
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, [] { CrashWatchdog::Tick(); });
    heartbeat.start(200);

    // Named after the crash's own time and phase, taken at the crash: the dump written there
    // is replaced by this one, and nothing here formats a date (the time-zone lock may be
    // held). Another thread's crash is taken over by whichever guard of this thread runs when
    // it arrives, which may be of the next phase already.
    const int dumpPhase = s_SavedCrash.phase != 0 ? s_SavedCrash.phase : phase;
    const QString path = EmergencyDump::PathFor(TemporaryFolder(), m_Name2, dumpPhase, s_SavedCrash.time);

    const bool noReport = HasArgument(m_Arguments, "-nocrashreport");
    const bool noDump = HasArgument(m_Arguments, "-nodump");
    bool send = !noDump && !HasArgument(m_Arguments, "-nosenddump");

    // The report dialog may be the only window: closing it must not end the event loops of
    // the dialogs that follow (after a crash in the event loop Qt still counts it running).
    const bool quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    MyApplication::SetHandlingCrash(true);

    MiniDump dump(&s_SavedCrash);
    if (!noReport) {
        CrashReport report(nullptr);
        if (report.exec() == 1)
            dump.AddExtraData(MiniDumpExtraData::CreateUserCommentsExtraData(report.GetComments()));
        else
            send = false;
    }
    const QList<DumpExtraDataSupplier> suppliers = m_Suppliers;
    for (const DumpExtraDataSupplier& supplier : suppliers) {
        CrashWatchdog::Tick();
        const boost::shared_ptr<MiniDumpExtraData> record = supplier();
        if (record)
            dump.AddExtraData(record);
    }

    bool handled = true;
    if (!noDump) {
        CrashWatchdog::Tick();
        // Sent through the descriptor it was written with: its name, in a shared folder, may
        // lead to another file by the time of the upload.
        QFile written;
        handled = WriteMiniDump(dump, path, written);
        if (handled && send)
            UploadCrashReport(written, path, noReport);
    }
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    MyApplication::SetHandlingCrash(false);
    CrashWatchdog::Disarm();
    return handled;
}

utils::FileIdentity Application::ApplicationImpl::LogFileIdentity() const
{
    return m_FileLogger ? m_FileLogger->GetFileIdentity() : utils::FileIdentity();
}

bool Application::ApplicationImpl::WriteMiniDump(MiniDump& dump, const QString& path, QFile& file)
{
    auto* progress = new NoCloseProgressDialog(tr("Writing minidump..."), QString(), 0, 100, nullptr,
                                               Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    progress->setCancelButton(nullptr);
    connect(&dump, &MiniDump::WriteInProgress, progress, &QProgressDialog::setValue);
    progress->setModal(true);
    progress->show();
    const bool written =
        DorvanAssert(dump.Write(path, file), QStringLiteral("WriteMiniDump()"), QStringLiteral("Failed to write mini dump"));
    delete progress;
    return written;
}

bool Application::ApplicationImpl::UploadCrashReport(QFile& dump, const QString& path, bool unattended)
{
    const SettingsCustomerDetails details;
    SupportFileUploader uploader(GetCrashReportAddress(), &details, nullptr);
    uploader.SetFileFieldName(QStringLiteral("CrashReportFile"));
    // Nobody was asked about this report, so nobody may be there to close a failure box: it
    // would hold the run for good.
    uploader.SetFailuresToLog(unattended);
    // The dump was opened from a descriptor, which carries no name: where it is kept is told.
    uploader.Upload(dump, QFileInfo(path).fileName(), path);
    return true;
}

} // namespace system
} // namespace kel
} // namespace dorvan
