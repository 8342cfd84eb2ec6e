#pragma once

#include <System/Application.h>

#include <Utils/FileLogger.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QFile;
class QSplashScreen;
class QTimer;

namespace dorvan {
namespace kel {
namespace system {

class CloseSignals;
class MiniDump;
class WindowCloseRequests;
class MyApplication;

class Application::ApplicationImpl : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationImpl(Application* owner);
    ~ApplicationImpl() override;

    // The phases, each returning 0 for success and -1 for failure.
    int StartSystem();
    void ExecuteSystem();
    int StopSystem();
    // Runs the phases under their guards; the exit code.
    int Run();

    // Handles the crash of an event handler of a phase (1 start, 3 run), stops the system and
    // ends the process; does not return.
    [[noreturn]] void EndAfterEventCrash(int phase);

    // The crash handling of one phase (1 start, 2 stop, 3 run).
    bool HandleCrash(int phase);
    // `written` is left open on the dump.
    bool WriteMiniDump(MiniDump& dump, const QString& path, QFile& written);
    // Sends the dump open in `dump`; `unattended` (no report dialog) logs failures instead of
    // showing them.
    bool UploadCrashReport(QFile& dump, const QString& path, bool unattended);
    // The log file as the file logger opened it; null without one.
    utils::FileIdentity LogFileIdentity() const;

    // SIGTERM, SIGINT and SIGHUP ask for the ordinary close while the run lasts, and so does
    // the close button of a window that a progress dialog blocks.
    void ListenForCloseSignals();
    void StopListeningForCloseSignals();

    // While a signalled close waits for answers: a question or dialog that the user answers
    // (it closes, not withdrawn by the close itself) gives whatever the answer opens next the
    // whole unattended-stop delay again.
    bool eventFilter(QObject* _watched, QEvent* _event) override;
    // The user answered `dialog`, a question that asks again: see Application::QuestionAnsweredAgain.
    void OnAnsweredAgain(const QWidget* dialog);

public slots:
    void OnModuleStarted(const QString& _moduleName);
    // A close signal arrived: the modal work is cancelled, then the windows close and the
    // event loop ends, so that the stop phase runs as after the user's own close. A signal
    // that comes while such a close is under way makes it unattended.
    void OnCloseSignal(int _signalNumber);
    // The user closed a window that a modal window blocks (Qt drops such a close): when it is
    // a main window and long work runs behind a progress dialog, the work is cancelled as by
    // the dialog's Cancel, and the window closes as it would have; any other dialog is to be
    // answered first, as always.
    void OnBlockedClose(QWidget* _window);

public:
    MyApplication* m_QtApplication = nullptr;
    boost::shared_ptr<utils::FileLogger> m_FileLogger;
    QString m_SplashImage;
    QSplashScreen* m_SplashScreen = nullptr;
    utils::VersionNumber m_Version;
    QString m_WindowIcon;
    QString m_Name;
    QString m_Name2;
    QString m_FileExtension;
    QString m_LogFile;
    QString m_KELCFGFile;
    QList<DumpExtraDataSupplier> m_Suppliers;
    // The Qt application's arguments, kept when Run starts; the stop phase adds the switches
    // that silence the crash handling.
    QStringList m_Arguments;
    Application* m_Owner;
    // A crash was caught in the start or the run phase.
    bool m_PhaseCrashed = false;

private:
    void StartAndExecute(int& result);
    // After a crash whose interrupted frames or thread cannot be unwound: the stop is skipped,
    // saying why in the log, and the process ends with the exit code of a crashed run.
    [[noreturn]] void EndWithoutStop(const char* reason);
    void EndWithoutStopAfterACrashOfAnotherThread();
    // Closes the log (its STOP banner) and ends the process with the exit code of a crash.
    [[noreturn]] void EndTheProcess();
    // Closes the windows and ends the event loop once it is the top-level loop that runs;
    // when a window stays open (its close was cancelled), the program goes on, unless the
    // stop is unattended.
    void CloseWhenIdle();
    // The work behind modal dialogs is cancelled as by their Cancel buttons, and their
    // questions withdrawn; with `onlyWork`, only progress dialogs are, down to the first other
    // dialog. True when no modal dialog is left.
    bool CancelModalWork(bool onlyWork = false);
    // Nobody answers the close's questions: they are withdrawn, and the close goes on.
    void GoUnattended(const QString& why);
    // The user kept `open` (a question about unsaved work answered Cancel): the close asked for
    // by a signal ends, its unattended stop with it, and the program goes on; a later signal
    // asks for a close afresh.
    void CancelSignalledClose(const QStringList& open);
    // Whether an answer to a question about now, while a signalled close waits, is one: it
    // gives the close the whole delay again.
    bool AwaitsAnswers() const;
    // The close waits the whole delay again, from the answer to `dialog` on.
    void WaitAgain(const QWidget* dialog);

    std::unique_ptr<CloseSignals> m_CloseSignals;
    std::unique_ptr<WindowCloseRequests> m_WindowCloses;
    // A close asked for by a signal is under way: it has not ended the event loop, nor been
    // cancelled.
    bool m_SignalledClose = false;
    // CloseWhenIdle is closing the windows (their questions may be open inside it).
    bool m_ClosingWindows = false;
    // Whether the run's event loop has not run yet, runs, or has ended.
    enum class EventLoop
    {
        NOT_YET,
        RUNNING,
        ENDED
    } m_EventLoop = EventLoop::NOT_YET;
    // Makes the close unattended when it has not ended in time: started by the signal, and
    // again by each answer the user gives while the close waits.
    std::unique_ptr<QTimer> m_UnattendedStop;
    // The dialog that CancelModalWork is withdrawing: its closing is no answer.
    QPointer<QWidget> m_Withdrawing;
};

} // namespace system
} // namespace kel
} // namespace dorvan
