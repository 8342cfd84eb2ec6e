#pragma once

#include <System/ModuleIF.h>
#include <System/SystemExport.h>

#include <QAtomicPointer>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace dorvan {
namespace kel {
namespace system {

class DRGDocument;
struct ModuleDeclarator;
class SystemImpl;

// The kernel of a process: takes the declarations of module libraries, loads the
// system-configuration file, loads the libraries of the chosen configurations, starts their
// modules in dependency order and, at the end, resets and then stops them in reverse start
// order. Owns the box document.
//
// Start and stop steps answer false and leave a warning "<operation>() - <reason>"; texts
// for the user go to the user-message dispatcher as USER_ERROR. A recursive mutex is held
// through DeclareModule, Start and Stop (slots of SystemStarted and SystemStopped
// included): a library loaded inside Start declares itself on the same thread.
class SYSTEM_EXPORT System : public QObject
{
    Q_OBJECT

public:
    // The instance, created by the first call.
    static System* GetInstance();
    // Deletes the instance; while it is being deleted GetInstance still returns it.
    // A later GetInstance creates a new one.
    static void DestroyInstance();

    // "<application folder>/../data/cfg/".
    QString GetConfigDirectory() const;
    // Names the file (in the configuration folder) loaded when no file is named;
    // "Default.kelcfg" until changed. Refused when no such file exists.
    bool SetDefaultConfiguration(const QString& file);
    QString GetDefaultConfiguration() const;
    // A name is resolved against the configuration folder; an empty one loads the default.
    bool LoadConfiguration(const QString& file);
    bool IsValidConfigName(const QString& name) const;
    bool IsValidModuleName(const QString& name) const;

    // Called by module libraries while they load. The kernel owns the declarator once it
    // is accepted; a second declaration of a name is refused and not kept.
    bool DeclareModule(ModuleDeclarator* declarator);

    // Loads the libraries of the configurations (the file's default one for an empty list),
    // then starts their modules. With `goOn`, a library that fails to load or a module that
    // fails to start does not end the start.
    bool Start(QStringList configurations, bool goOn);
    // One module, outside the start order; emits ModuleStarted first.
    bool StartModule(const QString& name);
    bool StopModule(const QString& name);
    // Resets, then stops, the modules that Start started, both in reverse start order.
    // True only when every step succeeded.
    bool Stop();

    bool PauseModule(const QString& name, bool paused);
    bool IsModulePaused(const QString& name);

    bool IsStarted(const QString& module) const;
    // Declared modules, ordered by name.
    QStringList GetLoadedModules() const;
    // Started modules, ordered by name.
    QStringList GetStartedModules() const;
    // Creates the instance of a declared module that has none yet.
    QPointer<ModuleIF> GetModuleByName(const QString& name) const;
    DRGDocument* GetDRGDocument() const;

    // Applies the process's command line ("-f <file>", "-c <configuration>" (repeatable),
    // "-profiler", "-silent", "-safemode", a project file), loads the file and starts the
    // configurations; when no file can be loaded, auto-configures.
    bool StartUsingCommandLine();
    // The same scan over `arguments` (the first is the program itself); an argument ending in
    // "." + `projectExtension` names a project file when the extension is not empty.
    bool StartUsingCommandLine(const QStringList& arguments, const QString& projectExtension);
    // Loads every "*Service", "*Plugin" and "*Ext" library of the application folder and
    // starts every declared module. True when at least one module started.
    bool AutoConfigure();

signals:
    void SystemStarted();
    void SystemStopped();
    // Emitted by the application object once its event loop runs.
    void ApplicationStarted();
    void ModuleStarted(const QString& _moduleName);
    void ModuleStopped(const QString& _moduleName);

private:
    System();
    ~System() override;

    bool StartModules(const QStringList& modules, bool goOn);

    static QAtomicPointer<System> s_Instance;
    static QMutex s_InstanceLocker;

    std::unique_ptr<SystemImpl> m_Impl;
    friend class SystemImpl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
