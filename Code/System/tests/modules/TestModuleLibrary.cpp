// A module library reduced to its declaration: its identity comes from compile definitions
// (TEST_MODULE_NAME, and comma-separated TEST_MODULE_REQUIRED and TEST_MODULE_USED), and its
// hooks log, so that a test reading the log sees which hook ran when.
//
// TEST_MODULE_BEHAVIOUR, a comma-separated list, makes it misbehave for the crash tests:
//   null-on-start          OnStart writes through a null pointer
//   fault-on-stop          OnStop writes through a null pointer
//   quit-on-started        ends the event loop once the application has started
//   exit-3-on-started      QCoreApplication::exit(3) once the application has started
//   throw-std-in-event     an event handler throws std::runtime_error("boom"), then the
//                          module logs "still running" and quits
//   throw-other-in-event   an event handler throws an int
//   null-in-event          an event handler writes through a null pointer
//   supplier               OnStart registers a dump extra-data supplier (UTF-8 "supplied")
//   faulty-supplier        OnStart registers a supplier that writes through a null pointer
//   thread-fault           OnStart starts a thread that writes through a null pointer
//   double-free-on-start   OnStart frees a heap block twice: the allocator aborts while it
//                          holds the heap's lock
//   log-handler-fault-on-start
//                          OnStart adds a log handler that writes through a null pointer
//                          when it is handed "into the faulting handler", and logs that
//   broken-stack-on-start  OnStart faults with its stack pointer moved where nothing is
//                          mapped, so that walking the stack from the crash handler faults
//                          again (x86-64; elsewhere an ordinary fault)
//   link-log-on-start      OnStart puts a link to "secret.txt" of the temporary folder in
//                          place of the run's log
//   swap-dump-while-sending
//                          once the crash handling has written its dump (the one holding the
//                          "supplied" record), the dump's name is made a link to
//                          "secret.txt" of the temporary folder
//   null-in-nested-event   an event handler opens a modal dialog; while the box runs its
//                          own event loop, an event handler there writes through a null
//                          pointer
//   poisoned-events-then-null-in-event
//                          an event handler posts a deferred deletion of an object whose
//                          destructor faults and a zero-time timer that faults, then writes
//                          through a null pointer: the crash handling's dialogs meet both
//   kill-in-dialog         an event handler opens a modal dialog (on its stack, its parent a
//                          shown window); while the dialog waits for input, the process is
//                          sent SIGSEGV by kill()
//   null-in-export         an event handler runs a wizard-like dialog (on its stack, its
//                          parent a shown window); a click in it shows a modal progress
//                          dialog on its own stack, lets it paint, then writes through a
//                          null pointer, as a report's printing would
//   null-while-workers-run an event handler starts workers that keep writing into an array
//                          on its stack for a second and a half, then writes through a null
//                          pointer itself before joining them; a worker that finds a value of
//                          its own changed by another hand logs "a worker found its data
//                          overwritten"
//   thread-fault-while-joined
//                          an event handler starts a thread that writes through a null
//                          pointer after 100 ms, and waits for it to end
//   stay-running           nothing ends the event loop: the run waits to be closed
//   modal-work-on-started  once the application has started, a long work behind a modal
//                          progress dialog writes "work-output.txt" into the temporary folder,
//                          and removes it when the work is cancelled
//   unsaved-work           once the application has started, shows a window "Editor" that
//                          holds unsaved work: closing it asks "Unsaved Work" with Save,
//                          Discard and Cancel. Save writes "saved-work.txt", Cancel keeps the
//                          window open; once the stop is unattended the work goes to
//                          "recovered-work.txt" without asking. A window that closes writes
//                          "window-settings.txt", as the main window keeps its state. The
//                          environment variable QUOR_TEST_UNSAVED_ANSWERS lists the answers in
//                          turn ("save", "discard", "cancel", or "none" to leave the question
//                          open; "save-late" and "discard-late" answer once three fifths of the
//                          unattended-stop delay have passed since the question came up), and
//                          QUOR_TEST_UNATTENDED_STOP_DELAY the unattended-stop delay in
//                          milliseconds
//   two-editors            with unsaved-work, a second such window, "Second editor"
//   hang-on-stop           OnStop never returns
//   thread-fault-amid-events[-on-start]
//                          once the application has started (or in OnStart), the window's
//                          thread delivers events one after another, each under a guard of its
//                          own, while a thread of its own writes through a null pointer
//   crash-signals-blocked-on-started
//                          once the application has started, the window's thread blocks the
//                          crash signals for two seconds, while a thread of its own waits: a
//                          crash signal sent to the process meanwhile reaches that thread
// "secret.txt" holds the text "TOP SECRET" and is made by OnStart when one of the link
// behaviours is asked for.
// With the environment variable QUOR_TEST_CRASH_REPORT set, OnStart also arranges to answer
// the crash-report dialog: "send:<comments>", "dontsend" or "close"; error boxes of the upload
// are answered with Ok and logged.
#include <System/Application.h>
#include <System/MiniDumpExtraData.h>
#include <System/ModuleDeclaration.h>
#include <System/ModuleIF.h>
#include <System/System.h>

#include <Utils/LogHandlerIF.h>
#include <Utils/LogRouter.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <QProgressDialog>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

using namespace dorvan::kel::system;

#ifndef TEST_MODULE_BEHAVIOUR
#define TEST_MODULE_BEHAVIOUR ""
#endif

namespace {

bool Behaves(const char* behaviour)
{
    return QStringLiteral(TEST_MODULE_BEHAVIOUR).split(QLatin1Char(',')).contains(QLatin1String(behaviour));
}

// Kept out of the optimiser's sight, so the write really happens. The sanitizer build would
// report and end the process itself instead of letting the fault reach the crash guards.
int* volatile s_Null = nullptr;

__attribute__((no_sanitize("undefined"))) void WriteThroughNull() { *s_Null = 42; }

#if defined(__x86_64__)
// The stack and frame pointers moved to the first page, where nothing is mapped, then a fault:
// the unwinder reads the return address from there. Never returns.
__attribute__((noinline, no_sanitize_address)) void FaultWithABrokenStack()
{
    asm volatile("mov $0x100, %%rsp\n\tmov $0x100, %%rbp\n\tmovl $42, 0x0\n" ::: "memory");
}
#else
void FaultWithABrokenStack() { WriteThroughNull(); }
#endif

// A window standing for the program's main window: the parent of the dialogs below.
QWidget* MainWindow()
{
    static QWidget* window = nullptr;
    if (window == nullptr) {
        window = new QWidget;
        window->setWindowTitle(QStringLiteral("Scenario"));
        window->resize(320, 200);
        window->show();
    }
    return window;
}

void KillInADialog()
{
    QDialog box(MainWindow());
    box.setWindowTitle(QStringLiteral("About Scenario"));
    QTimer::singleShot(100, &box, [] {
        // From another thread, so that the signal comes while the dialog's loop waits.
        std::thread([] {
            QThread::msleep(100);
            qDebug("TestModule: sending SIGSEGV with the dialog open");
            ::kill(::getpid(), SIGSEGV);
        }).detach();
    });
    box.exec();
    qDebug("TestModule: the dialog returned");
}

void FaultInAnExport()
{
    QDialog wizard(MainWindow());
    wizard.setWindowTitle(QStringLiteral("Export report"));
    auto* finish = new QPushButton(QStringLiteral("Finish"), &wizard);
    QObject::connect(finish, &QPushButton::clicked, &wizard, [&wizard] {
        QProgressDialog progress(QStringLiteral("Printing..."), QString(), 0, 10, &wizard);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.show();
        for (int page = 0; page < 5; ++page) {
            progress.setValue(page);
            QCoreApplication::processEvents();
        }
        qDebug("TestModule: printing the report");
        WriteThroughNull();
    });
    QTimer::singleShot(100, finish, &QPushButton::click);
    wizard.exec();
    qDebug("TestModule: the wizard returned");
}

void FaultWhileWorkersRun()
{
    // The workers' data lives in this frame, as a computation's buffers do. Each worker owns
    // every other value and finds it as it left it, unless the crash handling has put frames of
    // its own here: then the worker says so once, and goes on writing.
    const quint64 value = 0xDEADBEEFDEADBEEFull;
    volatile quint64 block[8192];
    for (int i = 0; i < 8192; ++i)
        block[i] = value;
    std::atomic<bool> started{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        workers.emplace_back([&block, &started, value, w] {
            started = true;
            bool overwritten = false;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 1500) {
                for (int i = w; i < 8192; i += 2) {
                    if (block[i] != value && !overwritten) {
                        overwritten = true;
                        qWarning("TestModule: a worker found its data overwritten");
                    }
                    block[i] = value;
                }
            }
        });
    }
    while (!started)
        QThread::yieldCurrentThread();
    qDebug("TestModule: workers started");
    WriteThroughNull();
    for (std::thread& worker : workers)
        worker.join();
}

void ThreadFaultWhileJoined()
{
    std::thread worker([] {
        QThread::msleep(100);
        WriteThroughNull();
    });
    qDebug("TestModule: waiting for the worker");
    worker.join();
}

// The window's thread delivers events while a thread of its own faults, until the crash
// reaches it (ten seconds at most).
void FaultAThreadAmidEvents()
{
    std::thread([] {
        QThread::msleep(100);
        WriteThroughNull();
    }).detach();
    qDebug("TestModule: delivering events while a thread faults");
    QObject target;
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(10000)) {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&target, &event);
    }
    qDebug("TestModule: the crash never reached the window's thread");
}

void BlockCrashSignalsForAWhile()
{
    // Started first: a thread inherits the signal mask of the thread that starts it.
    std::thread([] { QThread::msleep(5000); }).detach();
    sigset_t crashSignals;
    sigemptyset(&crashSignals);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaddset(&crashSignals, signal);
    ::pthread_sigmask(SIG_BLOCK, &crashSignals, nullptr);
    qDebug("TestModule: crash signals blocked on the window's thread");
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(2000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ::pthread_sigmask(SIG_UNBLOCK, &crashSignals, nullptr);
    qDebug("TestModule: crash signals unblocked");
}

QString TempFilePath(const char* name) { return QDir::temp().filePath(QLatin1String(name)); }

void WriteTempFile(const char* name, const QByteArray& content)
{
    QFile file(TempFilePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// The answers to "Unsaved Work", taken in turn.
QStringList s_UnsavedAnswers;
// The unattended-stop delay of the run, in milliseconds.
int s_UnattendedStopDelay = Application::DEFAULT_UNATTENDED_STOP_DELAY;

void AnswerTheUnsavedWorkQuestion()
{
    s_UnsavedAnswers = QString::fromLocal8Bit(qgetenv("QUOR_TEST_UNSAVED_ANSWERS")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->windowTitle() != QLatin1String("Unsaved Work") || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        QString answer = s_UnsavedAnswers.isEmpty() ? QStringLiteral("none") : s_UnsavedAnswers.takeFirst();
        qDebug("TestModule: answering the unsaved work question with %s", qUtf8Printable(answer));
        const bool late = answer.endsWith(QLatin1String("-late"));
        answer.remove(QLatin1String("-late"));
        const QMessageBox::StandardButton button = answer == QLatin1String("save")      ? QMessageBox::Save
                                                   : answer == QLatin1String("discard") ? QMessageBox::Discard
                                                   : answer == QLatin1String("cancel")  ? QMessageBox::Cancel
                                                                                        : QMessageBox::NoButton;
        if (button == QMessageBox::NoButton)
            return;
        // Gone with the box when the stop withdraws it first.
        QTimer::singleShot(late ? s_UnattendedStopDelay * 3 / 5 : 0, box,
                           [box, button] { box->button(button)->click(); });
    });
    timer->start(20);
}

// A window with unsaved work, as the ISO 2631-5:2018 editor is in the main window.
class EditorWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_Unsaved && !Application::IsStopUnattended()) {
            qDebug("TestModule: asking about unsaved work");
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved Work"), QStringLiteral("Save the work?"),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
            const int answer = box.exec();
            if (answer == QMessageBox::Save) {
                WriteTempFile("saved-work.txt", "the work");
                m_Unsaved = false;
            } else if (answer == QMessageBox::Discard) {
                m_Unsaved = false;
            } else if (!Application::IsStopUnattended()) {
                qDebug("TestModule: the window stays open with its work");
                event->ignore();
                return;
            }
        }
        if (m_Unsaved) {
            WriteTempFile("recovered-work.txt", "the work");
            m_Unsaved = false;
            qDebug("TestModule: the unsaved work was kept in recovered-work.txt");
        }
        WriteTempFile("window-settings.txt", "geometry");
        qDebug("TestModule: the window closed and kept its settings");
        event->accept();
    }

private:
    bool m_Unsaved = true;
};

void ShowAnEditorWithUnsavedWork()
{
    const QByteArray delay = qgetenv("QUOR_TEST_UNATTENDED_STOP_DELAY");
    if (!delay.isEmpty()) {
        s_UnattendedStopDelay = delay.toInt();
        Application::SetUnattendedStopDelay(s_UnattendedStopDelay);
    }
    AnswerTheUnsavedWorkQuestion();
    QStringList titles{QStringLiteral("Editor")};
    if (Behaves("two-editors"))
        titles << QStringLiteral("Second editor");
    for (const QString& title : titles) {
        auto* editor = new EditorWindow;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->setWindowTitle(title);
        editor->resize(320, 200);
        editor->show();
    }
    qDebug("TestModule: the editor holds unsaved work");
}

class FaultingOnDeletion : public QObject
{
public:
    ~FaultingOnDeletion() override { WriteThroughNull(); }
};

QString SecretPath() { return QDir::tempPath() + QStringLiteral("/secret.txt"); }

void WriteSecret()
{
    QFile secret(SecretPath());
    if (secret.open(QIODevice::WriteOnly))
        secret.write("TOP SECRET");
}

// Waits for the full dump (the emergency dump holds no "supplied" record), then puts a link
// to the secret in its place.
void SwapTheDumpOnceWritten()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        const QDir folder(QDir::tempPath());
        for (const QString& name : folder.entryList({QStringLiteral("*.dmp")}, QDir::Files)) {
            QFile dump(folder.filePath(name));
            if (!dump.open(QIODevice::ReadOnly) || !dump.readAll().contains("supplied"))
                continue;
            dump.close();
            QFile::remove(folder.filePath(name));
            QFile::link(SecretPath(), folder.filePath(name));
            qDebug("TestModule: the dump's name now leads to the secret");
            timer->stop();
            return;
        }
    });
    timer->start(1);
}

} // namespace

// The C library's own allocator, also in the sanitizer build, whose allocator would report the
// second free itself. A block too large for the per-thread caches is freed under the heap's
// lock, and the C library aborts there with the lock held.
extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* block);

namespace {

void FreeTwice()
{
    void* block = __libc_malloc(4096);
    void* keep = __libc_malloc(16); // keeps the block from merging into the heap's free end
    __libc_free(block);
    __libc_free(block);
    __libc_free(keep);
}

class FaultingLogHandler : public dorvan::kel::utils::LogHandlerIF
{
public:
    void HandleMessage(QtMsgType, const QString& message) override
    {
        if (message.contains(QLatin1String("into the faulting handler")))
            WriteThroughNull();
    }
};

void AnswerModalDialogs()
{
    const QString answer = QString::fromLocal8Bit(qgetenv("QUOR_TEST_CRASH_REPORT"));
    if (answer.isEmpty())
        return;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal->property("answered").toBool())
            return;
        if (qstrcmp(modal->metaObject()->className(), "dorvan::kel::system::CrashReport") == 0) {
            modal->setProperty("answered", true);
            qDebug("TestModule: answering the crash report with %s", qUtf8Printable(answer.section(QLatin1Char(':'), 0, 0)));
            if (answer.startsWith(QLatin1String("send:"))) {
                modal->findChild<QTextEdit*>()->setPlainText(answer.mid(5).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
                for (QPushButton* button : modal->findChildren<QPushButton*>())
                    if (button->text() == QLatin1String("Send"))
                        button->click();
            } else if (answer == QLatin1String("dontsend")) {
                for (QPushButton* button : modal->findChildren<QPushButton*>())
                    if (button->text() == QLatin1String("Don't send"))
                        button->click();
            } else {
                modal->close();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            modal->setProperty("answered", true);
            qDebug("TestModule: answering the box %s: %s", qUtf8Printable(box->windowTitle()),
                   qUtf8Printable(QString(box->text()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
            box->accept();
        }
    });
    timer->start(20);
}

// Work on the window's thread behind a modal progress dialog, as long as it is not cancelled
// (a minute at most); its output goes when it is.
void RunModalWork()
{
    QFile output(QDir::temp().filePath(QStringLiteral("work-output.txt")));
    if (!output.open(QIODevice::WriteOnly))
        qWarning("TestModule: the work's output cannot be written");
    QProgressDialog progress(QStringLiteral("Working..."), QStringLiteral("Cancel"), 0, 100);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    bool announced = false;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; !progress.wasCanceled() && !clock.hasExpired(60000); ++i) {
        output.write("a line of the work\n");
        progress.setValue(i % 100);
        QCoreApplication::processEvents();
        if (!announced && progress.isVisible()) {
            announced = true;
            qDebug("TestModule: the work is under way");
        }
        QThread::msleep(5);
    }
    if (progress.wasCanceled()) {
        output.remove();
        qDebug("TestModule: the work was cancelled and its output discarded");
    } else {
        qDebug("TestModule: the work ran to its end");
    }
}

class TestModule : public ModuleIF
{
public:
    explicit TestModule(const ModuleInfo& info)
        : ModuleIF(info)
    {
    }
    ~TestModule() override { Log("destroyed"); }

protected:
    bool OnStart() override
    {
        Log("OnStart");
        AnswerModalDialogs();
        if (Behaves("supplier")) {
            Application::GetInstance()->RegisterDumpExtraDataSupplier([] {
                boost::shared_ptr<MiniDumpExtraData> record(
                    new MiniDumpExtraData(QUuid(QStringLiteral("{6D1F4A2B-0C3E-4B5A-9F8E-7D6C5B4A3921}"))));
                record->SetExtraData(QStringLiteral("supplied"), false);
                return record;
            });
        }
        if (Behaves("faulty-supplier")) {
            Application::GetInstance()->RegisterDumpExtraDataSupplier([] {
                WriteThroughNull();
                return boost::shared_ptr<MiniDumpExtraData>();
            });
        }
        if (Behaves("link-log-on-start") || Behaves("swap-dump-while-sending"))
            WriteSecret();
        if (Behaves("link-log-on-start")) {
            const QString log = Application::GetInstance()->GetLogFile();
            QFile::remove(log);
            QFile::link(SecretPath(), log);
        }
        if (Behaves("swap-dump-while-sending"))
            SwapTheDumpOnceWritten();
        if (Behaves("thread-fault")) {
            std::thread([] {
                QThread::msleep(100);
                WriteThroughNull();
            }).detach();
        }
        const QString name = GetName();
        QObject::connect(System::GetInstance(), &System::ApplicationStarted, this, [name] {
            qDebug("TestModule: ApplicationStarted %s", qUtf8Printable(name));
            if (Behaves("quit-on-started"))
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            if (Behaves("exit-3-on-started"))
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(3); });
            if (Behaves("throw-std-in-event")) {
                QTimer::singleShot(0, qApp, [] { throw std::runtime_error("boom"); });
                QTimer::singleShot(50, qApp, [name] {
                    qDebug("TestModule: still running %s", qUtf8Printable(name));
                    QCoreApplication::quit();
                });
            }
            if (Behaves("throw-other-in-event"))
                QTimer::singleShot(0, qApp, [] { throw 42; });
            if (Behaves("null-in-event"))
                QTimer::singleShot(0, qApp, [] { WriteThroughNull(); });
            if (Behaves("poisoned-events-then-null-in-event")) {
                QTimer::singleShot(0, qApp, [] {
                    (new FaultingOnDeletion)->deleteLater();
                    QTimer::singleShot(0, qApp, [] { WriteThroughNull(); });
                    WriteThroughNull();
                });
            }
            if (Behaves("kill-in-dialog"))
                QTimer::singleShot(0, qApp, &KillInADialog);
            if (Behaves("null-in-export"))
                QTimer::singleShot(0, qApp, &FaultInAnExport);
            if (Behaves("null-while-workers-run"))
                QTimer::singleShot(0, qApp, &FaultWhileWorkersRun);
            if (Behaves("thread-fault-while-joined"))
                QTimer::singleShot(0, qApp, &ThreadFaultWhileJoined);
            if (Behaves("stay-running"))
                QTimer::singleShot(0, qApp, [] { qDebug("TestModule: waiting to be closed"); });
            if (Behaves("modal-work-on-started"))
                QTimer::singleShot(0, qApp, [] { RunModalWork(); });
            if (Behaves("unsaved-work"))
                QTimer::singleShot(0, qApp, &ShowAnEditorWithUnsavedWork);
            if (Behaves("thread-fault-amid-events"))
                QTimer::singleShot(0, qApp, &FaultAThreadAmidEvents);
            if (Behaves("crash-signals-blocked-on-started"))
                QTimer::singleShot(0, qApp, &BlockCrashSignalsForAWhile);
            if (Behaves("null-in-nested-event")) {
                QTimer::singleShot(0, qApp, [] {
                    // A plain dialog: the answers given to message boxes leave it alone.
                    QDialog box;
                    box.setWindowTitle(QStringLiteral("Error opening file"));
                    QTimer::singleShot(100, &box, [] { WriteThroughNull(); });
                    box.exec();
                    qDebug("TestModule: the nested box returned");
                });
            }
        });
        if (Behaves("thread-fault-amid-events-on-start"))
            FaultAThreadAmidEvents();
        if (Behaves("null-on-start"))
            WriteThroughNull();
        if (Behaves("broken-stack-on-start"))
            FaultWithABrokenStack();
        if (Behaves("double-free-on-start"))
            FreeTwice();
        if (Behaves("log-handler-fault-on-start")) {
            dorvan::kel::utils::Singleton<dorvan::kel::utils::LogRouter>::GetInstance()->AddHandler(
                boost::shared_ptr<dorvan::kel::utils::LogHandlerIF>(new FaultingLogHandler));
            qDebug("TestModule: logging into the faulting handler");
        }
        return true;
    }

    bool OnStop() override
    {
        Log("OnStop");
        if (Behaves("fault-on-stop"))
            WriteThroughNull();
        if (Behaves("hang-on-stop")) {
            qDebug("TestModule: hanging in OnStop");
            for (;;)
                QThread::msleep(100);
        }
        return true;
    }

    bool OnReset() override { return Log("OnReset"); }

private:
    bool Log(const char* hook) const
    {
        qDebug("TestModule: %s %s", hook, qUtf8Printable(GetName()));
        return true;
    }
};

TestModule* s_Instance = nullptr;

class ClassDeclarator : public ModuleDeclarator
{
public:
    ~ClassDeclarator() override
    {
        delete s_Instance;
        s_Instance = nullptr;
    }

    void GetModuleInfo(ModuleInfo& info) override
    {
        info.type = types::PLUGIN_MODULE;
        info.name = QStringLiteral(TEST_MODULE_NAME);
        info.feature = info.name;
        info.description = QStringLiteral("Test module ") + info.name;
        info.version = dorvan::kel::utils::VersionNumber(1, 2, 3);
        info.required = QStringLiteral(TEST_MODULE_REQUIRED).split(QLatin1Char(','), Qt::SkipEmptyParts);
        info.used = QStringLiteral(TEST_MODULE_USED).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    QPointer<ModuleIF> GetModuleInstance() override
    {
        if (s_Instance == nullptr) {
            ModuleInfo info;
            GetModuleInfo(info);
            s_Instance = new TestModule(info);
        }
        return s_Instance;
    }
};

} // namespace

KEL_DECLARE_MODULE(ClassDeclarator)
