#pragma once

#include <System/ModuleInfo.h>
#include <System/SystemExport.h>

#include <QObject>

#include <boost/noncopyable.hpp>

#include <memory>

namespace dorvan {
namespace kel {
namespace system {

class ModuleIFImpl;

// The base of every module: one object per process, created by its library's declarator
// and driven by the kernel through Start, Reset and Stop. The hooks report success; the
// started flag follows them (a failed OnStart leaves the module stopped, a failed OnStop
// leaves it started).
class SYSTEM_EXPORT ModuleIF : public QObject, private boost::noncopyable
{
    Q_OBJECT

public:
    explicit ModuleIF(const ModuleInfo& info);
    ~ModuleIF() override;

    // Refused (false, a warning) when the module is started already; otherwise OnStart.
    bool Start();
    // Refused when the module is not started; otherwise OnStop.
    bool Stop();
    // OnReset, whatever the state: callers refuse a module that is not started.
    bool Reset();
    // Stores the flag; the started flag is not looked at.
    virtual bool Pause(bool paused);

    bool IsStarted() const;
    bool IsPaused() const;

    // The description given at construction.
    QString GetName() const;
    QString GetFeature() const;
    QString GetDescription() const;
    utils::VersionNumber GetVersion() const;
    types::ModuleTypes GetType() const;
    QStringList GetRequiredList() const;
    QStringList GetUsedList() const;

protected:
    virtual bool OnStart() = 0;
    virtual bool OnStop() = 0;
    virtual bool OnReset() = 0;

private:
    std::unique_ptr<ModuleIFImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
