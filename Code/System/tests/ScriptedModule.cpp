/*
 * Supplies modules whose start, stop and reset do nothing but write to a journal and look up a
 * scripted result. A declarator keeps a ModuleInfo and builds its module from it on first request;
 * each hook then goes through one helper, whose text serves both as journal entry and as key of
 * the result. The journal, results and kernel pointers are static and outlive a test, so Clear
 * must run before a test relies on them.
 */
#include "ScriptedModule.h"

#include <System/System.h>

using dorvan::kel::system::ModuleIF;
using dorvan::kel::system::ModuleInfo;

namespace quortest {

QStringList& ModuleScript::Journal()
{
    static QStringList journal;
    return journal;
}

QMap<QString, bool>& ModuleScript::Results()
{
    static QMap<QString, bool> results;
    return results;
}

QList<const void*>& ModuleScript::KernelsSeenAtDestruction()
{
    static QList<const void*> kernels;
    return kernels;
}

void ModuleScript::Clear()
{
    Journal().clear();
    Results().clear();
    KernelsSeenAtDestruction().clear();
}

ModuleInfo MakeModuleInfo(const QString& name, const QStringList& required, const QStringList& used)
{
    ModuleInfo info;
    info.type = dorvan::kel::system::types::PLUGIN_MODULE;
    info.name = name;
    info.feature = name;
    info.description = QStringLiteral("Scripted module ") + name;
    info.version = dorvan::kel::utils::VersionNumber(2, 0, 1);
    info.required = required;
    info.used = used;
    return info;
}

ScriptedModule::ScriptedModule(const ModuleInfo& info)
    : ModuleIF(info)
{
}

ScriptedModule::~ScriptedModule()
{
    ModuleScript::Journal().append(QStringLiteral("destroyed ") + GetName());
    // Modules reach the kernel from their destructors (to disconnect from its signals), also
    // while the kernel destroys them.
    ModuleScript::KernelsSeenAtDestruction().append(dorvan::kel::system::System::GetInstance());
}

bool ScriptedModule::OnStart() { return Hook("OnStart"); }
bool ScriptedModule::OnStop() { return Hook("OnStop"); }
bool ScriptedModule::OnReset() { return Hook("OnReset"); }

bool ScriptedModule::Hook(const char* hook) const
{
    // OnStop of a module named B gives "OnStop B"; a scripted result under any other spelling is
    // ignored and the hook returns true.
    const QString entry = QLatin1String(hook) + QLatin1Char(' ') + GetName();
    ModuleScript::Journal().append(entry);
    return ModuleScript::Results().value(entry, true);
}

ScriptedDeclarator::ScriptedDeclarator(const ModuleInfo& info)
    : m_Info(info)
{
}

// The declarator owns the module, so callers must not delete it; QPointers still held elsewhere
// turn null here.
ScriptedDeclarator::~ScriptedDeclarator() { delete m_Module; }

void ScriptedDeclarator::GetModuleInfo(ModuleInfo& info) { info = m_Info; }

QPointer<ModuleIF> ScriptedDeclarator::GetModuleInstance()
{
    if (m_Module == nullptr)
        m_Module = new ScriptedModule(m_Info);
    return m_Module;
}

// A module that already exists keeps the info it was built with.
void ScriptedDeclarator::SetModuleInfo(const ModuleInfo& info) { m_Info = info; }

} // namespace quortest
