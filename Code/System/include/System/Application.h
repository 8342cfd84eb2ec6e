#pragma once

#include <System/MiniDumpExtraData.h>
#include <System/SystemExport.h>

#include <Utils/VersionNumber.h>

#include <QString>

class QWidget;

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace kel {
namespace system {

struct CrashContext;

// The one application object of a program built on the framework. The program's entry
// function constructs it on its stack and returns what Run returns.
//
// The constructor names the run's log file ("<name>_<yyyy-MM-dd_hh-mm-ss_zzz>.log" in the
// temporary folder) and routes every Qt log line of every thread into it. Run creates the Qt
// application object, shows the splash screen and drives the three phases of a run: start
// the System from "<name>.kelcfg" or the command line, run the event loop, stop the System.
// Each phase runs under a guard that catches exceptions and, on the main thread, processor
// faults; a caught crash writes a dump file into the temporary folder, asks the user about it
// and uploads it, as "-nocrashreport", "-nodump" and "-nosenddump" allow.
class SYSTEM_EXPORT Application
{
public:
    using DumpExtraDataSupplier = boost::function<boost::shared_ptr<MiniDumpExtraData>()>;

    // `name` names the log and configuration files and is the Qt application name; `name2`
    // names the dump files. `icon` and `splash` are resource paths, `fileExtension` the
    // project-file extension without its dot; each may be empty. Throws
    // DorvanException<std::logic_error> when an application object exists already.
    Application(const QString& name, const QString& name2, const utils::VersionNumber& version, const QString& icon,
                const QString& splash, const QString& fileExtension);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // 0 when the System stopped cleanly, -1 otherwise and with "-nostart".
    int Run(int& argc, char** argv);
    void CloseSplashScreen();

    QString GetFileExtension() const;
    QString GetKELCFGFile() const;
    QString GetLogFile() const;

    static Application* GetInstance();

    // A command-line switch that the application object reads for itself ("-nostart",
    // "-nosplash", the crash handling's "-nocrashreport", "-nodump", "-nosenddump", "-fulldump"
    // and "-localdump"): the System's command-line start leaves it alone.
    static bool IsOwnSwitch(const QString& argument);

    // Every later crash dump asks `supplier` for one more record (none when it returns an
    // empty pointer), after the user's comments and the log file. Any module may register one.
    void RegisterDumpExtraDataSupplier(DumpExtraDataSupplier supplier);

    // Keeps a copy of the crash that the next crash handling writes into its dump.
    static void SetExceptionPointers(const CrashContext* context);

    // SIGTERM, SIGINT and SIGHUP close the windows as the user's own close does: their
    // questions about unsaved work are asked, and a window or modal dialog that stays open
    // (its question answered Cancel, Escape or its close button) keeps the program running: the
    // close ends there, its unattended stop with it, and a later signal asks afresh. Any other
    // answer (a modal dialog that the user closes) gives whatever follows it, the Save File
    // dialog that a Yes opens or the next window's question, the whole unattended-stop delay
    // again. When nobody answers (a second such signal comes, or a question or dialog has
    // waited that delay; the log names it) the stop goes on unattended: the questions open are
    // withdrawn, a window that holds unsaved work keeps it in a recovery file and closes
    // without asking, and the program ends in order. A third signal ends it at once.
    // The close button of a main window that a modal progress dialog blocks (which Qt ignores)
    // cancels the work as the dialog's Cancel does, then closes the window as it would have;
    // this needs the window system's close request, which is read on X11 only.
    static bool IsStopUnattended();
    static void SetStopUnattended(bool unattended);
    // Whether the close under way was asked for by such a signal: from the signal until the
    // user cancels the close (or the run ends), unattended or not. A window that would keep the
    // user at a text it refuses (a cell's, a field's) when the user closes it asks about it
    // instead while a signalled close waits for answers, as one of the close's questions: the
    // text mended, or discarded with the value from before kept, the close goes on; only Cancel
    // keeps the window, and the program, open.
    static bool IsStopSignalled();
    static void SetStopSignalled(bool signalled);
    // The user answered `question`, one of a signalled close's, and it stays open: it asks
    // again (a text it still refuses, mended with OK). An answer all the same: the close waits
    // the whole unattended-stop delay again, from this answer on, as after a question that
    // closes. Nothing while no signalled close waits for answers.
    static void QuestionAnsweredAgain(const QWidget* question);
    static const int DEFAULT_UNATTENDED_STOP_DELAY = 30000;
    // In milliseconds; for the closes asked for from then on.
    static void SetUnattendedStopDelay(int milliseconds);

    class ApplicationImpl;

private:
    std::unique_ptr<ApplicationImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
