#pragma once

#include <System/ModuleDeclarator.h>
#include <System/SystemExport.h>

// The load-time declaration that every module library carries. One line in one source file
// of the library,
//
//     KEL_DECLARE_MODULE(ClassDeclarator)
//
// defines a static object whose constructor runs while the library is being loaded: it
// creates the library's declarator, logs the module's name, version and dependencies, and
// hands the declarator to System::DeclareModule. Loading the library is all it takes; a
// library that another module library links is loaded, and declares itself, first.

namespace dorvan {
namespace kel {
namespace system {

// Logs "Declared: <name> (Version <version>)", one "   - Requires <name>" line per required
// module and one "   - Uses: <name>" line per used module, then declares the module with
// System::GetInstance() (created when there is none yet). A refused declaration is left at
// that: the kernel has logged it, and the library stays loaded.
SYSTEM_EXPORT void DeclareModuleOnLoad(ModuleDeclarator* declarator);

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
