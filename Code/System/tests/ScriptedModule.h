#pragma once

// Modules for in-process kernel tests: declared by the test itself, with hook results set per
// module and a journal of every hook that ran.
#include <System/ModuleDeclarator.h>
#include <System/ModuleIF.h>

#include <QList>
#include <QMap>
#include <QStringList>

namespace quortest {

struct ModuleScript
{
    // "OnStart A", "OnReset B", "destroyed A", ... in the order they happened.
    static QStringList& Journal();
    // Results of hooks by journal text ("OnStop B" -> false); a hook not listed succeeds.
    static QMap<QString, bool>& Results();
    // The kernel instances that module destructors reached through System::GetInstance.
    static QList<const void*>& KernelsSeenAtDestruction();
    static void Clear();
};

dorvan::kel::system::ModuleInfo MakeModuleInfo(const QString& name, const QStringList& required = QStringList(),
                                              const QStringList& used = QStringList());

class ScriptedModule : public dorvan::kel::system::ModuleIF
{
public:
    explicit ScriptedModule(const dorvan::kel::system::ModuleInfo& info);
    ~ScriptedModule() override;

protected:
    bool OnStart() override;
    bool OnStop() override;
    bool OnReset() override;

private:
    bool Hook(const char* hook) const;
};

class ScriptedDeclarator : public dorvan::kel::system::ModuleDeclarator
{
public:
    explicit ScriptedDeclarator(const dorvan::kel::system::ModuleInfo& info);
    ~ScriptedDeclarator() override;

    void GetModuleInfo(dorvan::kel::system::ModuleInfo& info) override;
    QPointer<dorvan::kel::system::ModuleIF> GetModuleInstance() override;

    // What later GetModuleInfo calls yield.
    void SetModuleInfo(const dorvan::kel::system::ModuleInfo& info);

private:
    dorvan::kel::system::ModuleInfo m_Info;
    ScriptedModule* m_Module = nullptr;
};

} // namespace quortest
