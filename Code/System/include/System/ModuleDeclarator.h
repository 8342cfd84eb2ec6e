#pragma once

#include <System/ModuleIF.h>
#include <System/ModuleInfo.h>
#include <System/SystemExport.h>

#include <QPointer>

namespace dorvan {
namespace kel {
namespace system {

// The one object through which the kernel reads a module library's description and
// obtains its module. Each module library holds exactly one concrete declarator and hands
// it to System::DeclareModule when it loads; the kernel owns it from then on.
//
// GetModuleInfo yields the same description at every call. GetModuleInstance creates the
// module on its first call, from that description, and returns the same object later;
// the declarator's destructor deletes the module when one was created.
struct SYSTEM_EXPORT ModuleDeclarator
{
    virtual ~ModuleDeclarator();
    virtual void GetModuleInfo(ModuleInfo& info) = 0;
    virtual QPointer<ModuleIF> GetModuleInstance() = 0;
};

} // namespace system
} // namespace kel
} // namespace dorvan
