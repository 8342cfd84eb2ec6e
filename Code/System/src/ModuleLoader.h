#pragma once

#include <System/ModuleDeclarator.h>

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace dorvan {
namespace kel {
namespace system {

// The kernel's record of the declared modules: the declarator of each module library, the
// module instances (created on first request), the loading of module libraries and the
// checked start, stop and reset of single modules. Which modules start, and in which order,
// is System's business. Libraries, once loaded, stay loaded.
class ModuleLoader
{
public:
    ModuleLoader();
    // Deletes the declarators in name order; each deletes its module.
    ~ModuleLoader();

    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Refuses a second declarator of a name; the refused one is neither kept nor deleted.
    bool DeclareModule(ModuleDeclarator* declarator);
    bool IsDeclared(const QString& name) const;
    QStringList GetDeclaredModules() const;

    QPointer<ModuleIF> GetModule(const QString& name);
    bool IsModuleStarted(const QString& name) const;
    QStringList GetStartedModules() const;
    QStringList GetRequiredModules(const QString& name) const;
    QStringList GetUsedModules(const QString& name) const;

    // "<application folder>/lib<file>.so" when that file exists, else empty.
    QString GetModuleFullPath(const QString& file) const;
    bool LoadModule(const QString& path);

    bool StartModule(const QString& name);
    bool StopModule(const QString& name);
    bool ResetModule(const QString& name);

    // The libraries of the application folder whose names end in "Service", "Plugin" or
    // "Ext" (before the library suffix).
    QStringList GetAutoConfigureFiles() const;
    // Loads each of them, skipping those that fail; always true.
    bool LoadAutoConfigureModules();

private:
    bool CheckDeclaredName(const QString& name, const QString& where) const;
    // The checks stop and reset share; on success `module` is the started module.
    // `notStarted` warns ("%1" the name) of a module whose instance says it is not started.
    bool CheckStarted(const QString& name, const QString& where, const QString& notStarted,
                      QPointer<ModuleIF>& module);

    QMap<QString, ModuleDeclarator*> m_Declarators;
    QMap<QString, QPointer<ModuleIF>> m_Instances;
};

} // namespace system
} // namespace kel
} // namespace dorvan
