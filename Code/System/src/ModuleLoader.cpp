/*
 * Keeps the declared modules by name and takes them from library file to running instance. Loading
 * a library makes its modules declare themselves, which fills m_Declarators; GetModule later asks
 * a declarator for its instance and caches it in m_Instances. Start, stop and reset look the name
 * up, check the state and then call the instance. The loader owns the declarators but not the
 * instances, which it holds as QPointers that turn null when the module is destroyed. Failures are
 * reported through Fail and returned as false or an empty value.
 */
#include "ModuleLoader.h"

#include <Utils/DorvanAssert.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

namespace {

// Reports the message and gives back false, so that a caller can report and return in one
// statement.
bool Fail(const QString& where, const QString& message)
{
    return DorvanAssert(false, where, message);
}

// The file name the platform's loader gives a library of that base name (QLibrary's own
// mapping: "lib<name>.so" here).
QString LibraryFileName(const QString& baseName)
{
#if defined(Q_OS_WIN)
    return baseName + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("lib") + baseName + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + baseName + QStringLiteral(".so");
#endif
}

QString ApplicationFolder() { return QCoreApplication::applicationDirPath(); }

} // namespace

ModuleLoader::ModuleLoader() = default;

ModuleLoader::~ModuleLoader()
{
    // QMap iterates in key order: modules are destroyed in name order.
    for (ModuleDeclarator* declarator : qAsConst(m_Declarators))
        delete declarator;
}

bool ModuleLoader::DeclareModule(ModuleDeclarator* declarator)
{
    if (!DorvanAssert(declarator != nullptr, QStringLiteral("DeclareModule()"), QStringLiteral("No declarator given.")))
        return false;
    ModuleInfo info;
    declarator->GetModuleInfo(info);
    // The test has to come before insert(), which would replace the stored pointer and leave the
    // first declarator without an owner.
    if (m_Declarators.contains(info.name))
        return Fail(QStringLiteral("DeclareModule()"), QStringLiteral("Module declared twice: %1").arg(info.name));
    m_Declarators.insert(info.name, declarator);
    return true;
}

bool ModuleLoader::IsDeclared(const QString& name) const { return m_Declarators.contains(name); }

QStringList ModuleLoader::GetDeclaredModules() const { return m_Declarators.keys(); }

QPointer<ModuleIF> ModuleLoader::GetModule(const QString& name)
{
    if (!m_Declarators.contains(name)) {
        Fail(QStringLiteral("GetModule()"), QStringLiteral("Invalid module requested (%1)!").arg(name));
        return QPointer<ModuleIF>();
    }
    // The instance is created on the first request. A null result is not cached, so the next call
    // asks the declarator again.
    if (!m_Instances.contains(name)) {
        const QPointer<ModuleIF> instance = m_Declarators.value(name)->GetModuleInstance();
        if (instance.isNull()) {
            Fail(QStringLiteral("StartModule()"), QStringLiteral("Failed to create module instance"));
            return QPointer<ModuleIF>();
        }
        m_Instances.insert(name, instance);
    }
    // This can still be null when a cached module has been destroyed since, so callers test the
    // pointer before using it.
    return m_Instances.value(name);
}

bool ModuleLoader::IsModuleStarted(const QString& name) const
{
    if (!m_Declarators.contains(name))
        return false;
    // Looks in m_Instances directly instead of calling GetModule, so that a mere query never
    // creates a module. A name without an instance gives a null pointer and counts as not started.
    const QPointer<ModuleIF> instance = m_Instances.value(name);
    return !instance.isNull() && instance->IsStarted();
}

QStringList ModuleLoader::GetStartedModules() const
{
    QStringList started;
    for (auto it = m_Instances.cbegin(); it != m_Instances.cend(); ++it)
        if (!it.value().isNull() && it.value()->IsStarted())
            started.append(it.key());
    return started;
}

bool ModuleLoader::CheckDeclaredName(const QString& name, const QString& where) const
{
    // An empty name gets its own message; the lookup below would report it merely as invalid.
    if (name.isEmpty())
        return Fail(where, QStringLiteral("Module name cannot be empty."));
    if (!m_Declarators.contains(name))
        return Fail(where, QStringLiteral("Module name is invalid!"));
    return true;
}

QStringList ModuleLoader::GetRequiredModules(const QString& name) const
{
    // The empty list returned on failure looks the same as that of a module with no requirements;
    // IsDeclared tells the two apart.
    if (!CheckDeclaredName(name, QStringLiteral("GetRequiredModules()")))
        return QStringList();
    ModuleInfo info;
    m_Declarators.value(name)->GetModuleInfo(info);
    return info.required;
}

QStringList ModuleLoader::GetUsedModules(const QString& name) const
{
    if (!CheckDeclaredName(name, QStringLiteral("GetUsedModules()")))
        return QStringList();
    ModuleInfo info;
    m_Declarators.value(name)->GetModuleInfo(info);
    return info.used;
}

QString ModuleLoader::GetModuleFullPath(const QString& file) const
{
    // With the file "NetService" on Linux this gives "<application folder>/libNetService.so".
    const QString path = ApplicationFolder() + QLatin1Char('/') + LibraryFileName(file);
    // The configuration reader refuses such names already; a library outside the
    // application folder is never looked for.
    const bool plain = !file.isEmpty() && !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) &&
                       !file.contains(QStringLiteral(".."));
    // The name is judged first, so the disk is not touched for a refused one. The ".." test is a
    // plain text search and also refuses a name such as "a..b".
    if (!plain || !QFileInfo(path).isFile()) {
        Fail(QStringLiteral("GetModuleFullPath()"), QStringLiteral("Returned module full path is invalid: %1").arg(path));
        return QString();
    }
    return path;
}

bool ModuleLoader::LoadModule(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        return Fail(QStringLiteral("LoadModule()"),
                    QStringLiteral("Could not load module %1: file is not readable.").arg(info.absoluteFilePath()));
    }

    // Loading runs the library's static initialisation: the module libraries it links, then
    // the library itself, declare their modules through System::DeclareModule before load()
    // returns.
    QLibrary library(info.absoluteFilePath());
    // The declarators kept in m_Declarators run code from the library, so it must stay in memory
    // even if something calls unload().
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        return Fail(QStringLiteral("LoadModule()"), QStringLiteral("Failed to load module %1: %2.")
                                                        .arg(info.absoluteFilePath(), library.errorString()));
    }
    qDebug("System: Loaded %s", qUtf8Printable(path));
    // The QLibrary object goes out of scope without unload(): the library stays loaded.
    return true;
}

bool ModuleLoader::StartModule(const QString& name)
{
    const QString where = QStringLiteral("StartModule()");
    if (!m_Declarators.contains(name))
        return Fail(where, QStringLiteral("Cannot start module %1: it is not loaded.").arg(name));
    // This test does not create an instance; GetModule below does so if the module has none yet.
    if (IsModuleStarted(name))
        return Fail(where, QStringLiteral("Cannot start module %1: it is already started.").arg(name));
    const QPointer<ModuleIF> module = GetModule(name);
    if (module.isNull())
        return Fail(where, QStringLiteral("Cannot start module %1: it was not properly loaded").arg(name));
    return module->Start();
}

bool ModuleLoader::CheckStarted(const QString& name, const QString& where, const QString& notStarted,
                                QPointer<ModuleIF>& module)
{
    if (!m_Declarators.contains(name))
        return Fail(where, QStringLiteral("Cannot stop module %1: it is not loaded.").arg(name));
    if (!IsModuleStarted(name))
        return Fail(where, QStringLiteral("Cannot stop module %1: it is not started.").arg(name));
    // Fills the caller's pointer, which is to be used only when this method returns true.
    module = GetModule(name);
    if (module.isNull())
        return Fail(where, QStringLiteral("Failed to retrieve module"));
    if (!module->IsStarted())
        return Fail(where, notStarted.arg(name));
    return true;
}

bool ModuleLoader::StopModule(const QString& name)
{
    QPointer<ModuleIF> module;
    // The && matters: CheckStarted fills module first, and Stop() is called only if every check
    // passed.
    return CheckStarted(name, QStringLiteral("StopModule()"),
                        QStringLiteral("Cannot stop module %1: it is not started."), module) &&
           module->Stop();
}

// The started flag is left alone here: Reset() calls only the module's own hook, without a stop
// and a new start.
bool ModuleLoader::ResetModule(const QString& name)
{
    QPointer<ModuleIF> module;
    return CheckStarted(name, QStringLiteral("ResetModule()"),
                        QStringLiteral("Cannot reset module %1: it is not started."), module) &&
           module->Reset();
}

QStringList ModuleLoader::GetAutoConfigureFiles() const
{
    QStringList patterns;
    // On Linux the patterns are "lib*Service.so", "lib*Plugin.so" and "lib*Ext.so". The suffix
    // must end the name, so "libNetService.so.1" is not matched.
    for (const char* ending : {"Service", "Plugin", "Ext"})
        patterns.append(LibraryFileName(QStringLiteral("*") + QLatin1String(ending)));
    const QDir folder(ApplicationFolder());
    QStringList paths;
    // Sorted by name, so that a run loads the libraries in the same order every time.
    for (const QString& name : folder.entryList(patterns, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

bool ModuleLoader::LoadAutoConfigureModules()
{
    // The result is dropped on purpose: LoadModule has already reported the failure, and one bad
    // library must not keep the rest from loading.
    for (const QString& path : GetAutoConfigureFiles())
        LoadModule(path);
    return true;
}

} // namespace system
} // namespace kel
} // namespace dorvan
