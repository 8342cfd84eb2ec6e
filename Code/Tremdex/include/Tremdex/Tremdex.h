#pragma once

#include <Tremdex/TremdexExport.h>

#include <System/ModuleIF.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class TremdexImpl;

// The module object of the recording and signal-processing library. It does nothing when
// started, reset or stopped: the library's readers, loaders and calculators are classes that
// the analyses construct themselves. The module lets the system-configuration file name the
// library, so that the kernel loads it, and lists it among the started modules.
class TREMDEX_EXPORT Tremdex : public kel::system::ModuleIF
{
    Q_OBJECT

public:
    explicit Tremdex(const kel::system::ModuleInfo& info);
    ~Tremdex() override;

    // The module, once the kernel has asked the library's declarator for it; null before.
    static Tremdex* s_Instance;

protected:
    bool OnStart() override;
    bool OnStop() override;
    bool OnReset() override;

private:
    std::unique_ptr<TremdexImpl> m_Impl;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
