#pragma once

#include <Utils/VersionNumber.h>

#include <QString>
#include <QStringList>

namespace dorvan {
namespace kel {
namespace system {
namespace types {

// The kind of a module, stored as a plain integer. The kernel stores and reports it and
// never interprets it; the TYPE text of a configuration file is an unrelated classification.
enum ModuleTypes
{
    NO_MODULE_TYPE = 0,
    SERVICE_MODULE = 1,
    PLUGIN_MODULE = 2,
    MULTIMODE_MODULE = 3
};

} // namespace types

// What a module says about itself. The name is the module's key everywhere in the kernel:
// declarations, instances, required and used lists, the NAME of a MODULE element of the
// configuration file and the start order.
struct ModuleInfo
{
    types::ModuleTypes type = types::NO_MODULE_TYPE;
    QString name;
    // One word, without blanks.
    QString feature;
    QString description;
    utils::VersionNumber version;
    // Modules that must have started before this one can start.
    QStringList required;
    // Modules started first when they are part of the same start; their absence does
    // not prevent the start.
    QStringList used;
};

} // namespace system
} // namespace kel
} // namespace dorvan
