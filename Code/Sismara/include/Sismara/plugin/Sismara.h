#pragma once

#include <Sismara/SismaraExport.h>

#include <System/ModuleIF.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class VibrationMode;

// The vibration-analysis module. Its whole part at start is to add the vibration mode to
// the mode manager and have it activated; everything the user then sees comes from that
// mode and its controllers. Required: Windara, Quadrill, Framlet and Lumbara, so the main
// window exists before the module (and its mode) is created.
class SISMARA_EXPORT Sismara : public kel::system::ModuleIF
{
    Q_OBJECT

public:
    // The module, once the kernel has asked the library's declarator for it; null before.
    static Sismara* s_Instance;

    explicit Sismara(const kel::system::ModuleInfo& info);
    ~Sismara() override;

protected:
    // Adds the mode to the mode manager, activated; false when the mode manager refuses it.
    bool OnStart() override;
    // Takes the mode out of the mode manager while the main window still exists.
    bool OnStop() override;
    bool OnReset() override;

    // Writes "Data.log" in the working folder: a DataLOG version 1 recording of 31267
    // samples at 1000 per second on three channels X, Y and Z, each the same 300 Hz sine of
    // amplitude 1 m/s². A developer's test file; nothing in the program calls it. Writes
    // nothing when the file cannot be opened.
    void CreatePerfectSine();

private:
    std::unique_ptr<VibrationMode> m_Mode;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
