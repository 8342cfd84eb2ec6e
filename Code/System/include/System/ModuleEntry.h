#pragma once

#include <QString>

namespace dorvan {
namespace kel {
namespace system {

// One MODULE element of a system-configuration file.
struct ModuleEntry
{
    QString name;
    // A classification text ("Service", "Plugin", "Extension" or anything else).
    QString type;
    // The base name of the module's library, without folder, prefix or extension.
    QString file;
};

} // namespace system
} // namespace kel
} // namespace dorvan
