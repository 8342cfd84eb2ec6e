/*
 * Wraps a module's OnStart, OnStop and OnReset hooks with the bookkeeping of its started and
 * paused state, and answers queries from a constant copy of its ModuleInfo. Start and Stop check
 * the state first, run the hook and then record its result.
 */
#include <System/ModuleIF.h>

#include <Utils/DorvanAssert.h>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

class ModuleIFImpl
{
public:
    explicit ModuleIFImpl(const ModuleInfo& info)
        : m_Info(info)
    {
    }

    bool m_Started = false;
    bool m_Paused = false;
    const ModuleInfo m_Info;
};

ModuleIF::ModuleIF(const ModuleInfo& info)
    : QObject(nullptr)
    , m_Impl(new ModuleIFImpl(info))
{
}

ModuleIF::~ModuleIF() = default;

bool ModuleIF::Start()
{
    if (!DorvanAssert(!m_Impl->m_Started, QStringLiteral("Start()"), QStringLiteral("Module was already started")))
        return false;
    // The flag changes after the hook returns, so IsStarted() is still false while OnStart() runs.
    // A failed start leaves it false, and Start() can be tried again.
    m_Impl->m_Started = OnStart();
    return m_Impl->m_Started;
}

bool ModuleIF::Stop()
{
    if (!DorvanAssert(m_Impl->m_Started, QStringLiteral("Stop()"),
                      QStringLiteral("Cannot stop a module that was never started")))
        return false;
    const bool stopped = OnStop();
    // A module that refuses to stop still counts as started, so Stop() can be repeated.
    m_Impl->m_Started = !stopped;
    return stopped;
}

// No state is checked here; ModuleLoader::ResetModule tests that the module is started before it
// calls this.
bool ModuleIF::Reset() { return OnReset(); }

bool ModuleIF::Pause(bool paused)
{
    // Only records the flag; no hook is called.
    m_Impl->m_Paused = paused;
    return true;
}

bool ModuleIF::IsStarted() const { return m_Impl->m_Started; }
bool ModuleIF::IsPaused() const { return m_Impl->m_Paused; }
QString ModuleIF::GetName() const { return m_Impl->m_Info.name; }
QString ModuleIF::GetFeature() const { return m_Impl->m_Info.feature; }
QString ModuleIF::GetDescription() const { return m_Impl->m_Info.description; }
utils::VersionNumber ModuleIF::GetVersion() const { return m_Impl->m_Info.version; }
types::ModuleTypes ModuleIF::GetType() const { return m_Impl->m_Info.type; }
QStringList ModuleIF::GetRequiredList() const { return m_Impl->m_Info.required; }
QStringList ModuleIF::GetUsedList() const { return m_Impl->m_Info.used; }

} // namespace system
} // namespace kel
} // namespace dorvan
