/*
 * Runs an application built from modules: reads a configuration, loads the libraries it names,
 * starts their modules in dependency order, and later resets and stops them in reverse. One shared
 * System object keeps its state in SystemImpl, where the module loader does the loading and
 * starting while System decides the order and reports failures. A command-line start parses the
 * arguments, loads the configuration file and calls Start; if that file cannot be loaded,
 * AutoConfigure tries the declared modules instead. LoadConfiguration must have succeeded before
 * Start is called. Start, Stop and AutoConfigure hold one recursive mutex throughout.
 */
#include <System/Application.h>
#include <System/ConstBox.h>
#include <System/DRGDocument.h>
#include <System/DebugBox.h>
#include <System/DemuxBox.h>
#include <System/ModuleDeclarator.h>
#include <System/MuxBox.h>
#include <System/System.h>
#include <System/SystemConfig.h>

#include "BuiltInVariantTypes.h"
#include "ModuleLoader.h"

#include <Utils/DorvanAssert.h>
#include <Utils/Profiler.h>
#include <Utils/UserMessageDispatcher.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

using dorvan::kel::utils::DorvanAssert;
using dorvan::kel::utils::UserMessageDispatcher;

namespace dorvan {
namespace kel {
namespace system {

namespace {

// Returns what DorvanAssert gives for a false condition, so that a caller can report a failure and
// return false in one statement.
bool Fail(const QString& where, const QString& message)
{
    return DorvanAssert(false, where, message);
}

// The text goes in as an argument of "%s", not as the format itself: a percent sign in a path or
// module name would otherwise be read as a conversion.
void Debug(const QString& text) { qDebug("%s", qUtf8Printable(text)); }
void Warning(const QString& text) { qWarning("%s", qUtf8Printable(text)); }

// For failures the user can act on. It comes in addition to Fail, whose untranslated text names
// the method where things went wrong.
void TellUser(const QString& text)
{
    UserMessageDispatcher::GetInstance()->UserMessage(UserMessageDispatcher::USER_ERROR, text);
}

} // namespace

// Members are destroyed in reverse order of declaration, so when the loader deletes the modules,
// the configuration, the mutex and the start order are already gone. A new member that must
// outlive the modules has to stand above the loader.
class SystemImpl
{
public:
    explicit SystemImpl(System* owner)
        : m_Owner(owner)
    {
    }

    // Declared first, destroyed last: its end deletes the declarators and the modules.
    ModuleLoader m_Loader;
    SystemConfig m_Config;
    // Recursive because Start keeps it while libraries load and modules start: a call to
    // DeclareModule or Stop on the same thread in that time nests instead of deadlocking.
    QMutex m_Mutex{QMutex::Recursive};
    // Names in the order of their first start. Since a module starts only after the ones it
    // requires, walking this list backwards reaches dependents before what they depend on. It is
    // cleared only by a complete Stop.
    QStringList m_StartOrder;
    QString m_DefaultConfigurationFile = QStringLiteral("Default.kelcfg");
    bool m_ConfigurationLoaded = false;
    // Set when Start succeeds and cleared by a complete Stop. A failed Start leaves it false, so
    // Start may be called again.
    bool m_Started = false;
    // While auto-configuring, no configuration file names the modules: a declared module
    // is started from its declaration.
    bool m_AutoConfiguring = false;
    // Owned by System: created in its constructor and deleted in its destructor.
    DRGDocument* m_Document = nullptr;
    System* m_Owner;
};

QAtomicPointer<System> System::s_Instance;
QMutex System::s_InstanceLocker;

// The first look takes no lock, so the usual call is cheap. The acquire load pairs with the
// release store below: a thread that sees the pointer also sees the finished object.
System* System::GetInstance()
{
    System* instance = s_Instance.loadAcquire();
    if (instance == nullptr) {
        QMutexLocker lock(&s_InstanceLocker);
        // Looked at again under the lock, since another thread may have created the instance
        // between the first look and the lock; without this there could be two.
        instance = s_Instance.loadAcquire();
        if (instance == nullptr) {
            // The constructor runs with the non-recursive locker held and the pointer still null,
            // so nothing it calls may use GetInstance: that would deadlock.
            instance = new System;
            s_Instance.storeRelease(instance);
        }
    }
    return instance;
}

void System::DestroyInstance()
{
    // Held during the whole deletion. A module destructor that calls GetInstance still gets
    // through, because it finds the pointer set and never reaches the lock; with the pointer
    // cleared first it would wait for this very thread.
    QMutexLocker lock(&s_InstanceLocker);
    System* instance = s_Instance.loadAcquire();
    if (instance == nullptr)
        return;
    // Module destructors, run while the loader is destroyed, reach the instance through
    // GetInstance to disconnect from its signals: the pointer stays until it is gone.
    delete instance;
    // From here on, GetInstance would create a new System.
    s_Instance.storeRelease(nullptr);
}

System::System()
    : QObject(nullptr)
    , m_Impl(new SystemImpl(this))
{
    m_Impl->m_Document = new DRGDocument;
    RegisterBuiltInVariantTypes();
}

System::~System()
{
    // The document goes while the modules still exist; the reset below then ends the loader and
    // with it the modules. Module destructors therefore cannot use the document any more.
    delete m_Impl->m_Document;
    m_Impl->m_Document = nullptr;
    m_Impl.reset();
}

// The result ends with a slash, which SetDefaultConfiguration relies on when it appends a bare
// file name. A program in /opt/app/bin gets /opt/app/bin/../data/cfg/.
QString System::GetConfigDirectory() const
{
    QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/cfg");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Only checks that the file exists and remembers its name; nothing is read until LoadConfiguration
// is called with an empty name. On failure the previous default stays.
bool System::SetDefaultConfiguration(const QString& file)
{
    if (!QFileInfo::exists(GetConfigDirectory() + file)) {
        return Fail(QStringLiteral("SetDefaultConfiguration()"),
                    QStringLiteral("Default configuration file specified does not exist"));
    }
    m_Impl->m_DefaultConfigurationFile = file;
    return true;
}

QString System::GetDefaultConfiguration() const { return m_Impl->m_DefaultConfigurationFile; }

bool System::LoadConfiguration(const QString& file)
{
    const QString where = QStringLiteral("LoadConfiguration()");
    const QString name = file.isEmpty() ? m_Impl->m_DefaultConfigurationFile : file;
    // QDir::filePath leaves an absolute name as it is, so a file given with -f may lie outside the
    // configuration directory; a relative name is looked up inside it.
    const QFileInfo info(QDir(GetConfigDirectory()).filePath(name));
    if (!info.isFile() || !info.isReadable())
        return Fail(where, QStringLiteral("Could not read configuration file %1.").arg(info.absoluteFilePath()));
    if (!m_Impl->m_Config.Load(info.filePath()))
        return Fail(where, QStringLiteral("Failed to load configuration file."));
    m_Impl->m_ConfigurationLoaded = true;
    return true;
}

bool System::IsValidConfigName(const QString& name) const { return m_Impl->m_Config.IsValidConfigName(name); }

bool System::IsValidModuleName(const QString& name) const { return m_Impl->m_Config.IsValidModuleName(name); }

bool System::DeclareModule(ModuleDeclarator* declarator)
{
    QMutexLocker lock(&m_Impl->m_Mutex);
    return m_Impl->m_Loader.DeclareModule(declarator);
}

// With goOn, a module that fails to load or start is reported and the others carry on; without it,
// the first such failure ends the start. A missing configuration, a system already started or an
// unknown configuration name ends it either way.
bool System::Start(QStringList configurations, bool goOn)
{
    const QString where = QStringLiteral("Start()");
    QMutexLocker lock(&m_Impl->m_Mutex);

    // A type registered already keeps its registration.
    DRGDocument* document = m_Impl->m_Document;
    document->Register<DebugBox>(QStringLiteral("DebugBox"));
    document->Register<DemuxBox>(QStringLiteral("DemuxBox"));
    document->Register<MuxBox>(QStringLiteral("MuxBox"));
    document->Register<ConstBox>(QStringLiteral("ConstBox"));

    if (!m_Impl->m_ConfigurationLoaded)
        return Fail(where, QStringLiteral("Cannot start system: configuration not loaded."));
    if (m_Impl->m_Started)
        return Fail(where, QStringLiteral("Cannot start system: system already started."));

    if (configurations.isEmpty())
        configurations.append(m_Impl->m_Config.GetDefaultConfig());

    Debug(QStringLiteral("System: STARTING"));
    Debug(QStringLiteral("System: Configurations:"));
    for (const QString& configuration : qAsConst(configurations))
        qDebug("System:  - %s", qUtf8Printable(configuration));

    // Every library of every requested configuration is loaded before the first module
    // starts.
    QStringList modules;
    for (const QString& configuration : qAsConst(configurations)) {
        // This return can leave libraries of earlier configurations loaded, but this call has not
        // started any module yet.
        if (!m_Impl->m_Config.IsValidConfigName(configuration))
            return Fail(where, QStringLiteral("Invalid configuration name requested %1.").arg(configuration));
        const QStringList configurationModules = m_Impl->m_Config.GetConfigModules(configuration);
        for (const QString& module : configurationModules) {
            // Already declared, by an earlier configuration or an earlier Start: its library needs
            // no second load.
            if (m_Impl->m_Loader.IsDeclared(module))
                continue;
            const QString path = m_Impl->m_Loader.GetModuleFullPath(m_Impl->m_Config.GetModuleFile(module));
            if (!m_Impl->m_Loader.LoadModule(path)) {
                Fail(where, QStringLiteral("Failed to load module %1").arg(module));
                TellUser(tr("A module (%1) failed to load. It might be corrupted or missing. You might need to "
                            "reinstall application.")
                             .arg(module));
                if (!goOn)
                    return false;
            }
        }
        // Keeps the first mention of each module: configurations with x, y and y, z give x, y, z.
        // With goOn, a module whose library failed is listed too, and StartModules reports it if
        // it is still undeclared.
        for (const QString& module : configurationModules)
            if (!modules.contains(module))
                modules.append(module);
        qDebug("System: Configuration %s applied.", qUtf8Printable(configuration));
    }

    if (!StartModules(modules, goOn))
        return false;
    m_Impl->m_Started = true;
    Debug(QStringLiteral("System: STARTED."));
    emit SystemStarted();
    return true;
}

// Goes over the waiting modules again and again, since the list need not be in dependency order.
// If A requires B and the list is A, B, the first pass puts A back and starts B, and the second
// starts A. Two modules that merely use each other both wait through the first stage and start in
// the second.
bool System::StartModules(const QStringList& modules, bool goOn)
{
    const QString where = QStringLiteral("StartModules()");
    ModuleLoader& loader = m_Impl->m_Loader;
    const auto allStarted = [&loader](const QStringList& names) {
        for (const QString& name : names)
            if (!loader.IsModuleStarted(name))
                return false;
        return true;
    };

    QStringList pending = modules;
    QStringList pendingAfterFirstStage;
    // In the first stage a module also waits for its used modules; in the second only for
    // its required ones.
    for (int stage = 0; stage < 2; ++stage) {
        while (!pending.isEmpty()) {
            const QStringList pass = pending;
            pending.clear();
            // Counts the modules of this pass that did not fail: those that started and those put
            // back to wait.
            int handled = pass.size();
            for (const QString& name : pass) {
                if (!loader.IsDeclared(name)) {
                    Fail(where, QStringLiteral("Could not start %1: module not loaded.").arg(name));
                    --handled;
                    if (!goOn)
                        return false;
                    // A failed module is not put back, so the second stage does not try it again.
                    // Modules that require it stay waiting and are named in the warnings at the
                    // end.
                    continue;
                }
                if (!allStarted(loader.GetRequiredModules(name)) ||
                    (stage == 0 && !allStarted(loader.GetUsedModules(name)))) {
                    pending.append(name);
                    continue;
                }
                if (!StartModule(name)) {
                    --handled;
                    if (!goOn)
                        return false;
                    continue;
                }
                // A module that runs already (a second Start after a failed one) keeps its
                // first place: it is reset and stopped once.
                if (!m_Impl->m_StartOrder.contains(name))
                    m_Impl->m_StartOrder.append(name);
                qDebug("System: Started %s", qUtf8Printable(name));
            }
            // Equal numbers mean that nothing started in this pass, so another would change
            // nothing. Of three modules, one failing and two waiting gives 2 and 2, and the stage
            // ends; one starting and two waiting gives 2 against 3, and another pass follows.
            // Without this check a dependency cycle would loop for ever.
            if (pending.size() == handled)
                break;
        }
        if (stage == 0)
            pendingAfterFirstStage = pending;
    }

    // These are the modules that left the list only once used modules no longer counted.
    for (const QString& name : qAsConst(pendingAfterFirstStage))
        if (!pending.contains(name))
            Debug(QStringLiteral("Module %1 uses one or more module that are not available.").arg(name));
    for (const QString& name : qAsConst(pending)) {
        qWarning("Failed to start module %s: not all dependencies could be met.", qUtf8Printable(name));
        for (const QString& required : loader.GetRequiredModules(name))
            if (!loader.IsModuleStarted(required))
                qWarning("\tNot started: %s", qUtf8Printable(required));
    }

    // Unmet dependencies alone do not make the start fail, even without goOn: at this point only a
    // system with no running module does. The count comes from the loader, so modules still
    // running from an earlier attempt are included.
    const int started = loader.GetStartedModules().size();
    if (started == 0)
        return Fail(where, QStringLiteral("System: All modules failed to load"));
    qDebug("System: %i module(s) started.", started);
    return true;
}

bool System::StartModule(const QString& name)
{
    const QString where = QStringLiteral("StartModule()");
    ModuleLoader& loader = m_Impl->m_Loader;
    emit ModuleStarted(name);

    // An auto-configured start has no configuration entry to check such a module against, and its
    // library is loaded already, so the lookups below are skipped.
    const bool fromDeclaration =
        m_Impl->m_AutoConfiguring && loader.IsDeclared(name) && !m_Impl->m_Config.IsValidModuleName(name);
    if (!fromDeclaration) {
        if (!m_Impl->m_Config.IsValidModuleName(name))
            return Fail(where, QStringLiteral("Invalid module name specified"));
        const QString file = m_Impl->m_Config.GetModuleFile(name);
        if (file.isEmpty())
            return Fail(where, QStringLiteral("Could not find module file"));
        // StartModules passes on declared names only; loading here serves a call for a module
        // whose library has not been loaded yet.
        if (!loader.IsDeclared(name)) {
            const QString path = loader.GetModuleFullPath(file);
            if (path.isEmpty()) {
                Fail(QStringLiteral("Start()"),
                     QStringLiteral("Could not find module file on disk: skipping module %1").arg(file));
                TellUser(tr("A module's DLL could not be found and will not be loaded. You might need to reinstall "
                            "the application."));
                return false;
            }
            if (!loader.LoadModule(path)) {
                Fail(QStringLiteral("Start()"),
                     QStringLiteral("Failed to load %1: not all module will be able to start.").arg(file));
            }
        }
    }

    // A module that already runs counts as success and is not started twice. Events served here or
    // below may run other code in the middle of a start, while Start or AutoConfigure holds the
    // mutex.
    if (loader.IsModuleStarted(name)) {
        QCoreApplication::processEvents();
        return true;
    }
    if (!loader.StartModule(name)) {
        Fail(where, QStringLiteral("Failed to start module"));
        TellUser(tr("Failed to start module %1").arg(name));
        return false;
    }
    // Lets a splash screen show the progress.
    QCoreApplication::processEvents();
    return true;
}

// The name stays in the start order; Stop skips it as long as the module does not run.
bool System::StopModule(const QString& name)
{
    const QString where = QStringLiteral("StopModule()");
    if (!m_Impl->m_Config.IsValidModuleName(name))
        return Fail(where, QStringLiteral("Module name if invalid"));
    if (!m_Impl->m_Loader.IsModuleStarted(name))
        return Fail(where, QStringLiteral("Cannot stop a module that is not started"));
    if (!m_Impl->m_Loader.StopModule(name))
        return Fail(where, QStringLiteral("Failed to stop module"));
    emit ModuleStopped(name);
    return true;
}

// Works in two rounds, so that every running module has been asked to reset before the first one
// stops. Started as A, B, C, they are reset as C, B, A and then stopped as C, B, A.
bool System::Stop()
{
    QMutexLocker lock(&m_Impl->m_Mutex);
    utils::Profiler::GetProfiler()->Disable();
    Debug(QStringLiteral("System: PROFILING DISABLE."));

    ModuleLoader& loader = m_Impl->m_Loader;
    const QStringList& order = m_Impl->m_StartOrder;
    bool complete = true;
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (!loader.IsModuleStarted(*it))
            continue;
        if (loader.ResetModule(*it)) {
            qDebug("System: Reseted %s", qUtf8Printable(*it));
        } else {
            qWarning("System: Failed to reset %s", qUtf8Printable(*it));
            complete = false;
        }
    }
    // Every started module gets its stop, also after failed resets.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (!loader.IsModuleStarted(*it))
            continue;
        if (loader.StopModule(*it)) {
            qDebug("System: Stopped %s", qUtf8Printable(*it));
        } else {
            qWarning("System: Failed to stop %s", qUtf8Printable(*it));
            complete = false;
        }
    }

    // A failed reset counts as well, even if the module stopped afterwards. The started flag and
    // the order are kept, so Stop can be called again and deals with whatever still runs.
    if (!complete) {
        Warning(QStringLiteral("System: System partially stopped. Some modules refused to stop."));
        return false;
    }
    m_Impl->m_Started = false;
    m_Impl->m_StartOrder.clear();
    Debug(QStringLiteral("System: SYSTEM STOPPED"));
    m_Impl->m_Document->Unregister(QStringLiteral("TestBox"));
    emit SystemStopped();
    return true;
}

bool System::PauseModule(const QString& name, bool paused)
{
    const QString where = QStringLiteral("PauseModule()");
    if (!m_Impl->m_Config.IsValidModuleName(name))
        return Fail(where, QStringLiteral("Module name if invalid"));
    if (!m_Impl->m_Loader.IsModuleStarted(name))
        return Fail(where, QStringLiteral("Cannot pause a module that is not started"));
    // The pointer is used without a null check; the test above that the module is started has to
    // come first.
    const bool result = m_Impl->m_Loader.GetModule(name)->Pause(paused);
    DorvanAssert(result, where, QStringLiteral("pausing the module failed"));
    return result;
}

// False can also mean that the name is invalid or the module is not running; only the reported
// failure tells these cases apart.
bool System::IsModulePaused(const QString& name)
{
    const QString where = QStringLiteral("IsModulePaused()");
    if (!m_Impl->m_Config.IsValidModuleName(name))
        return Fail(where, QStringLiteral("Module name if invalid"));
    if (!m_Impl->m_Loader.IsModuleStarted(name))
        return Fail(where, QStringLiteral("not started module cannot be paused"));
    return m_Impl->m_Loader.GetModule(name)->IsPaused();
}

bool System::IsStarted(const QString& module) const { return m_Impl->m_Loader.IsModuleStarted(module); }

QStringList System::GetLoadedModules() const { return m_Impl->m_Loader.GetDeclaredModules(); }

QStringList System::GetStartedModules() const { return m_Impl->m_Loader.GetStartedModules(); }

// The QPointer becomes null by itself when the module is deleted, so a holder must test it before
// use.
QPointer<ModuleIF> System::GetModuleByName(const QString& name) const { return m_Impl->m_Loader.GetModule(name); }

// The document remains the property of System; callers must not delete it or keep the pointer
// beyond DestroyInstance.
DRGDocument* System::GetDRGDocument() const { return m_Impl->m_Document; }

bool System::StartUsingCommandLine()
{
    // Without an application object no argument names a project file.
    const Application* application = Application::GetInstance();
    return StartUsingCommandLine(QCoreApplication::arguments(),
                                 application != nullptr ? application->GetFileExtension() : QString());
}

bool System::StartUsingCommandLine(const QStringList& arguments, const QString& projectExtension)
{
    const QString where = QStringLiteral("StartUsingCommandLine()");
    QString file;
    QStringList configurations;
    // Starts at 1 because the first argument is the program itself. An option's value is taken by
    // advancing i, whatever it looks like: "-f -c" names a file called "-c". A repeated -f
    // replaces the file, while each -c adds a configuration.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-f")) {
            if (i + 1 >= arguments.size())
                return Fail(where, QStringLiteral("-f requires filename"));
            file = arguments.at(++i);
        } else if (argument == QLatin1String("-c")) {
            if (i + 1 >= arguments.size())
                return Fail(where, QStringLiteral("-c requires a configuration name"));
            configurations.append(arguments.at(++i));
        } else if (argument == QLatin1String("-profiler")) {
            utils::Profiler::GetProfiler()->Enable();
            Debug(QStringLiteral("System: PROFILING ENABLED."));
        } else if (argument == QLatin1String("-silent")) {
            utils::DorvanSilentMode(true);
        } else if (!projectExtension.isEmpty() && argument.endsWith(QLatin1Char('.') + projectExtension)) {
            // The extension is given without its dot. An empty one is ruled out first, as it would
            // match any argument that ends in a dot.
            Debug(QStringLiteral("System: Loading project located in: %1").arg(argument));
        } else if (argument == QLatin1String("-safemode")) {
            Debug(QStringLiteral("Enabled safe mode."));
            utils::DorvanSafeMode(true);
            // The loaded configuration file must define a configuration of this name, or Start
            // refuses the whole list.
            configurations.append(QStringLiteral("SafeMode"));
            QSettings settings;
            // Removes the application's stored settings for good, not just for this run, including
            // the support address and contact details kept there. It happens during parsing, so a
            // later faulty argument does not undo it. The sync writes the change out before any
            // module starts.
            settings.clear();
            settings.sync();
        } else if (Application::IsOwnSwitch(argument)) {
            // Read by the application object: known, and not the kernel's to act on.
        } else {
            Warning(QStringLiteral("System: Unknown command line option specified '%1'. Skipped.").arg(argument));
        }
    }

    // An empty name selects the default file. Only a file that fails to load leads to
    // auto-configuration; a failed Start is returned as it is.
    if (LoadConfiguration(file)) {
        for (const QString& configuration : qAsConst(configurations))
            Debug(QStringLiteral("System: Starting using configuration %1").arg(configuration));
        const bool started = Start(configurations, true);
        DorvanAssert(started, where, QStringLiteral("Failed to start system."));
        return started;
    }
    Fail(where, QStringLiteral("Failed loading configuration file: attempting auto-configure."));
    // Configurations requested with -c play no part here, since no file defines them.
    const bool configured = AutoConfigure();
    DorvanAssert(configured, where, QStringLiteral("Failed to auto-configure: could not start system."));
    return configured;
}

bool System::AutoConfigure()
{
    const QString where = QStringLiteral("AutoConfigure()");
    // Held like Start's, so that the slots of SystemStarted run under it too.
    QMutexLocker lock(&m_Impl->m_Mutex);
    if (!m_Impl->m_Loader.LoadAutoConfigureModules())
        return Fail(where, QStringLiteral("Auto-configure failed: could not auto-load modules"));

    // Set only around StartModules, and cleared before its result is looked at, so that a failure
    // cannot leave later starts accepting modules the configuration does not name.
    m_Impl->m_AutoConfiguring = true;
    const bool started = StartModules(m_Impl->m_Loader.GetDeclaredModules(), true);
    m_Impl->m_AutoConfiguring = false;
    if (!started)
        return Fail(where, QStringLiteral("Auto-configure failed: could not start modules"));
    // Without this signal nothing would show the program's window after an auto-configured
    // start.
    emit SystemStarted();
    return true;
}

} // namespace system
} // namespace kel
} // namespace dorvan
