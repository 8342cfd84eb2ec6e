#pragma once

#include <System/ModuleEntry.h>
#include <System/SystemExport.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace dorvan {
namespace kel {
namespace system {

class SystemConfigImpl;

// Reader of a system-configuration file (".kelcfg"): an XML document with the root KELCFG
// that declares modules (NAME, TYPE, FILE), names sets of them (CONFIG, built from
// MODULE_REF and CONFIG_REF elements) and names the default set (DEFAULTCONFIG).
// Elements are found by tag name at any depth; names compare case-sensitively.
//
// Load adds to what the reader holds: modules of a later file replace those of the same
// name, configurations already known stay, the default name is replaced.
class SYSTEM_EXPORT SystemConfig
{
public:
    SystemConfig();
    // Loads the file and reports a failure.
    explicit SystemConfig(const QString& path);
    ~SystemConfig();

    SystemConfig(const SystemConfig&) = delete;
    SystemConfig& operator=(const SystemConfig&) = delete;

    bool Load(const QString& path);
    // True only after the last Load succeeded.
    bool IsLoaded() const;

    QString GetDefaultConfig() const;
    // Ordered by name.
    QStringList GetConfigNames() const;
    bool IsValidConfigName(const QString& name) const;
    bool IsValidModuleName(const QString& name) const;

    // The configuration's modules: its own MODULE_REFs in document order, then the modules
    // of each CONFIG_REF, without duplicates.
    QStringList GetConfigModules(const QString& config) const;
    // The FILE of each module of the configuration, in its order, without empty ones.
    QStringList GetConfigModuleFiles(const QString& config) const;
    QString GetModuleFile(const QString& module) const;
    // Modules (ordered by name) whose TYPE equals the filter, or all for an empty filter.
    QStringList GetModuleList(const QString& typeFilter) const;

private:
    std::unique_ptr<SystemConfigImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
