#pragma once

#include <System/ModuleDeclarator.h>
#include <System/SystemExport.h>

// The load-time declaration that every module library carries. In one source file of the
// library, beside its module class:
//
//     namespace {
//     class ClassDeclarator : public ModuleClassDeclarator<Tremdex>
//     {
//     public:
//         void GetModuleInfo(ModuleInfo& info) override { /* type, name, ..., version */ }
//     };
//     } // namespace
//
//     KEL_DECLARE_MODULE(ClassDeclarator)
//
// The macro defines a static object whose constructor runs while the library is being
// loaded: it creates the library's declarator, logs the module's name, version and
// dependencies, and hands the declarator to System::DeclareModule. Loading the library is
// all it takes; a library that another module library links is loaded, and declares itself,
// first.

namespace dorvan {
namespace kel {
namespace system {

// Logs "Declared: <name> (Version <version>)", one "   - Requires <name>" line per required
// module and one "   - Uses: <name>" line per used module, then declares the module with
// System::GetInstance() (created when there is none yet). A refused declaration is left at
// that: the kernel has logged it, and the library stays loaded.
SYSTEM_EXPORT void DeclareModuleOnLoad(ModuleDeclarator* declarator);

// The declarator of a module class `Module`, which has a public constructor from ModuleInfo
// and a static `Module* s_Instance` (null until the kernel asks for the module). The
// library's declarator derives from it and only writes its identity in GetModuleInfo.
template <class Module>
class ModuleClassDeclarator : public ModuleDeclarator
{
public:
    // Deletes the module when this declarator created it. A declarator that the kernel
    // refused (a second library declaring the same name) never did, and must not take the
    // accepted library's module with it.
    ~ModuleClassDeclarator() override
    {
        if (m_Created) {
            delete Module::s_Instance;
            Module::s_Instance = nullptr;
        }
    }

    // Creates the module on the first call, from the identity that GetModuleInfo writes into
    // a default ModuleInfo; later calls return the same object.
    QPointer<ModuleIF> GetModuleInstance() override
    {
        if (Module::s_Instance == nullptr) {
            ModuleInfo info;
            GetModuleInfo(info);
            Module::s_Instance = new Module(info);
            m_Created = true;
        }
        return Module::s_Instance;
    }

private:
    bool m_Created = false;
};

template <class Declarator>
class ModuleDeclaration
{
public:
    ModuleDeclaration() { DeclareModuleOnLoad(new Declarator); }
};

} // namespace system
} // namespace kel
} // namespace dorvan

#define KEL_DECLARE_MODULE(Declarator)                                                                                 \
    namespace {                                                                                                        \
    const ::dorvan::kel::system::ModuleDeclaration<Declarator> s_ModuleDeclaration;                                   \
    }
