// System-configuration files (".kelcfg"), read after a valid one as a later file would be,
// with every query the kernel makes of what was read.
#include "FuzzSupport.h"

#include <System/SystemConfig.h>

using dorvan::kel::system::SystemConfig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString first = quorfuzz::WriteInput(
        QStringLiteral("first.kelcfg"),
        QByteArray("<KELCFG><DEFAULTCONFIG NAME=\"All\"/><MODULE NAME=\"A\" TYPE=\"Plugin\" FILE=\"LibA\"/>"
                   "<CONFIG NAME=\"All\"><MODULE_REF NAME=\"A\"/></CONFIG></KELCFG>"));
    const QString path = quorfuzz::WriteInput(QStringLiteral("system.kelcfg"), data, size);
    SystemConfig config;
    config.Load(first);
    config.Load(path);
    config.GetDefaultConfig();
    config.IsValidConfigName(config.GetDefaultConfig());
    for (const QString& name : config.GetConfigNames()) {
        config.GetConfigModules(name);
        config.GetConfigModuleFiles(name);
    }
    for (const QString& module : config.GetModuleList(QString()))
        config.GetModuleFile(module);
    config.GetModuleList(QStringLiteral("Service"));
    return 0;
}
