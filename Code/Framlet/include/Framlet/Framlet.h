#pragma once

#include <Framlet/FramletExport.h>

#include <System/ModuleIF.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class FramletImpl;

// The module that owns the application's main window. Its start creates the window and
// hands it to Windara, with the ribbon area and the status bar set to shown; the window
// itself appears once the whole system has started (and then restores its saved layout).
// Its stop hides and deletes the window, and with it the modes' ribbon bars and view
// managers. Modules that add a mode require this one, so the window exists before them.
class FRAMLET_EXPORT Framlet : public system::ModuleIF
{
    Q_OBJECT

public:
    // The module object, set when the library's declarator creates it; null before.
    static Framlet* s_Instance;

    // Connects to the kernel's SystemStarted before the window, created later, connects its
    // own restore of the layout: the window is shown first.
    explicit Framlet(const system::ModuleInfo& info);
    ~Framlet() override;

protected:
    bool OnStart() override;
    bool OnStop() override;
    bool OnReset() override;

private:
    std::unique_ptr<FramletImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
