/*
 * Registers the Tremdex plugin module: a declarator class fills in the module's type, names and
 * version, and the macro at the end passes that class to the module system. The start, stop and
 * reset hooks do no work and report success.
 */
#include <Tremdex/Tremdex.h>

#include <System/ModuleDeclaration.h>

using dorvan::kel::system::ModuleClassDeclarator;
using dorvan::kel::system::ModuleInfo;

namespace dorvan {
namespace quor {
namespace tremdex {

class TremdexImpl
{
};

Tremdex* Tremdex::s_Instance = nullptr;

Tremdex::Tremdex(const ModuleInfo& info)
    : ModuleIF(info)
    , m_Impl(new TremdexImpl)
{
}

// Defaulted in this file, where TremdexImpl is a complete type.
Tremdex::~Tremdex() = default;

bool Tremdex::OnStart() { return true; }
bool Tremdex::OnStop() { return true; }
bool Tremdex::OnReset() { return true; }

namespace {

class ClassDeclarator : public ModuleClassDeclarator<Tremdex>
{
public:
    void GetModuleInfo(ModuleInfo& info) override
    {
        info.type = kel::system::types::PLUGIN_MODULE;
        info.name = QStringLiteral("Tremdex");
        info.feature = QStringLiteral("Tremdex");
        info.description = QStringLiteral("Sismara");
        info.version.FromString(QStringLiteral("1.0.26307"));
    }
};

} // namespace

} // namespace tremdex
} // namespace quor
} // namespace dorvan

KEL_DECLARE_MODULE(dorvan::quor::tremdex::ClassDeclarator)
