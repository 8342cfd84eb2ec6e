#include <System/SystemConfig.h>

#include <Utils/DorvanAssert.h>

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QMap>
#include <QSet>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

namespace {

const QString ROOT_TAG = QStringLiteral("KELCFG");
const QString DEFAULTCONFIG_TAG = QStringLiteral("DEFAULTCONFIG");
const QString MODULE_TAG = QStringLiteral("MODULE");
const QString CONFIG_TAG = QStringLiteral("CONFIG");
const QString MODULE_REF_TAG = QStringLiteral("MODULE_REF");
const QString CONFIG_REF_TAG = QStringLiteral("CONFIG_REF");
const QString NAME_ATTRIBUTE = QStringLiteral("NAME");
const QString TYPE_ATTRIBUTE = QStringLiteral("TYPE");
const QString FILE_ATTRIBUTE = QStringLiteral("FILE");

bool Fail(const QString& where, const QString& message)
{
    return DorvanAssert(false, where, message);
}

void Debug(const QString& text)
{
    qDebug("%s", qUtf8Printable(text));
}

// A FILE names a library of the application folder: anything that could lead the loader
// elsewhere is refused.
bool IsPlainLibraryName(const QString& file)
{
    return !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) &&
           !file.contains(QStringLiteral(".."));
}

} // namespace

class SystemConfigImpl
{
public:
    bool ReadRootElement(const QDomElement& root);
    bool ReadModule(const QDomElement& module);
    bool ResolveConfig(const QDomElement& kelcfgElement, const QString& name);
    bool ReadConfig(const QDomElement& config);

    QString m_DefaultConfig;
    QMap<QString, ModuleEntry> m_Modules;
    QMap<QString, QStringList> m_Configs;
    bool m_Loaded = false;
    // Configurations being read, innermost last: a CONFIG_REF back into one of them is a
    // cycle that would otherwise be followed without end.
    QStringList m_Reading;
};

bool SystemConfigImpl::ReadRootElement(const QDomElement& root)
{
    const QString where = QStringLiteral("ReadRootElement()");

    const QDomNodeList defaults = root.elementsByTagName(DEFAULTCONFIG_TAG);
    if (defaults.count() != 1)
        return Fail(where, QStringLiteral("Need to have at least and not more than one default configuration."));
    const QDomElement defaultConfig = defaults.at(0).toElement();
    if (!defaultConfig.hasAttribute(NAME_ATTRIBUTE))
        return Fail(where, QStringLiteral("Default configuration must have a NAME attribute."));
    m_DefaultConfig = defaultConfig.attribute(NAME_ATTRIBUTE);

    const QDomNodeList modules = root.elementsByTagName(MODULE_TAG);
    for (int i = 0; i < modules.count(); ++i) {
        if (!modules.at(i).isElement())
            return Fail(where, QStringLiteral("MODULE tags must be elements."));
        if (!ReadModule(modules.at(i).toElement()))
            return Fail(where, QStringLiteral("Failed to load MODULE tag."));
    }

    const QDomNodeList configs = root.elementsByTagName(CONFIG_TAG);
    for (int i = 0; i < configs.count(); ++i) {
        if (!configs.at(i).isElement())
            return Fail(where, QStringLiteral("CONFIG tags must be elements."));
        const QDomElement config = configs.at(i).toElement();
        if (!config.hasAttribute(NAME_ATTRIBUTE))
            return Fail(where, QStringLiteral("CONFIG tags must have NAME attribute."));
        const QString name = config.attribute(NAME_ATTRIBUTE);
        // Read already through an earlier CONFIG_REF or an earlier CONFIG of that name.
        if (m_Configs.contains(name))
            continue;
        if (!ResolveConfig(root, name))
            return Fail(QStringLiteral("ReadConfig()"), QStringLiteral("Failed to resolve configuration %1.").arg(name));
    }
    return true;
}

bool SystemConfigImpl::ReadModule(const QDomElement& module)
{
    const QString where = QStringLiteral("ReadModule()");
    if (!module.hasAttribute(NAME_ATTRIBUTE))
        return Fail(where, QStringLiteral("MODULE tags must have NAME attribute."));
    if (!module.hasAttribute(TYPE_ATTRIBUTE))
        return Fail(where, QStringLiteral("MODULE tags must have TYPE attribute."));
    if (!module.hasAttribute(FILE_ATTRIBUTE))
        return Fail(where, QStringLiteral("MODULE tags must have FILE attribute."));

    ModuleEntry entry;
    entry.name = module.attribute(NAME_ATTRIBUTE);
    entry.type = module.attribute(TYPE_ATTRIBUTE);
    entry.file = module.attribute(FILE_ATTRIBUTE);
    if (!IsPlainLibraryName(entry.file))
        return Fail(where, QStringLiteral("MODULE FILE %1 must name a library of the application folder.").arg(entry.file));

    DorvanAssert(!m_Modules.contains(entry.name), where,
                 QStringLiteral("KELCFG: Multiple declaration of module %1.").arg(entry.name));
    m_Modules.insert(entry.name, entry);
    Debug(QStringLiteral("KELCFG: module %1 declared.").arg(entry.name));
    return true;
}

bool SystemConfigImpl::ResolveConfig(const QDomElement& kelcfgElement, const QString& name)
{
    if (kelcfgElement.tagName() != ROOT_TAG)
        return Fail(QStringLiteral("ResolveConfig()"), QStringLiteral("Invalid _kelcfgElement specified."));

    const QDomNodeList configs = kelcfgElement.elementsByTagName(CONFIG_TAG);
    for (int i = 0; i < configs.count(); ++i) {
        if (!configs.at(i).isElement())
            return Fail(QStringLiteral("ReadRootElement()"), QStringLiteral("CONFIG tags must be elements."));
        const QDomElement config = configs.at(i).toElement();
        if (!config.hasAttribute(NAME_ATTRIBUTE))
            return Fail(QStringLiteral("ResolveConfig()"), QStringLiteral("CONFIG tags must have NAME attribute."));
        if (config.attribute(NAME_ATTRIBUTE) == name)
            return ReadConfig(config);
    }
    return false;
}

bool SystemConfigImpl::ReadConfig(const QDomElement& config)
{
    const QString where = QStringLiteral("ReadConfig()");
    if (!config.hasAttribute(NAME_ATTRIBUTE))
        return Fail(where, QStringLiteral("CONFIG tags must have NAME attribute."));
    const QString name = config.attribute(NAME_ATTRIBUTE);

    if (m_Reading.contains(name)) {
        return Fail(where, QStringLiteral("Configuration %1 refers to itself through %2.")
                               .arg(name, m_Reading.join(QStringLiteral(" -> "))));
    }
    m_Reading.append(name);
    struct ReadingGuard
    {
        QStringList& reading;
        ~ReadingGuard() { reading.removeLast(); }
    } guard{m_Reading};

    QStringList modules;
    const QDomNodeList moduleRefs = config.elementsByTagName(MODULE_REF_TAG);
    for (int i = 0; i < moduleRefs.count(); ++i) {
        const QDomElement moduleRef = moduleRefs.at(i).toElement();
        if (!moduleRef.hasAttribute(NAME_ATTRIBUTE))
            return Fail(where, QStringLiteral("MODULE_REF tags must have NAME attribute."));
        const QString module = moduleRef.attribute(NAME_ATTRIBUTE);
        DorvanAssert(!modules.contains(module), where, QStringLiteral("Duplicate MODULE_REF tag in CONFIG element tag."));
        if (!m_Modules.contains(module)) {
            return Fail(where,
                        QStringLiteral("Invalid module name %1 specified in %2 configuration.").arg(module, name));
        }
        if (!modules.contains(module))
            modules.append(module);
    }

    const QDomNodeList configRefs = config.elementsByTagName(CONFIG_REF_TAG);
    for (int i = 0; i < configRefs.count(); ++i) {
        const QDomElement configRef = configRefs.at(i).toElement();
        if (!configRef.hasAttribute(NAME_ATTRIBUTE))
            return Fail(where, QStringLiteral("CONFIG_REF tags must have NAME attribute."));
        const QString referenced = configRef.attribute(NAME_ATTRIBUTE);
        if (!m_Configs.contains(referenced) && !ResolveConfig(config.parentNode().toElement(), referenced))
            return Fail(where, QStringLiteral("Failed to resolve sub-configuration %1.").arg(referenced));
        for (const QString& module : m_Configs.value(referenced))
            if (!modules.contains(module))
                modules.append(module);
    }

    m_Configs.insert(name, modules);
    Debug(QStringLiteral("KELCFG: Configuration %1 declared with:").arg(name));
    for (const QString& module : modules)
        Debug(QStringLiteral("KELCFG:  - %1").arg(module));
    return true;
}

SystemConfig::SystemConfig()
    : m_Impl(new SystemConfigImpl)
{
}

SystemConfig::SystemConfig(const QString& path)
    : m_Impl(new SystemConfigImpl)
{
    DorvanAssert(Load(path), QStringLiteral("SystemConfig()"), QStringLiteral("Failed to load system configuration."));
}

SystemConfig::~SystemConfig() = default;

bool SystemConfig::Load(const QString& path)
{
    m_Impl->m_Loaded = false;
    qDebug() << "KELCFG: Reading " << path << "...";

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Load()"), QStringLiteral("Failed to open configuration file."));

    QDomDocument document;
    QString error;
    if (!document.setContent(&file, false, &error))
        return Fail(QStringLiteral("SetContent()"), QStringLiteral("Failed to set XML content: %1").arg(error));

    const QDomElement root = document.documentElement();
    if (root.tagName() != ROOT_TAG)
        return Fail(QStringLiteral("Load()"), QStringLiteral("File is not a system configuration file (KELCFG)."));

    if (!m_Impl->ReadRootElement(root))
        return Fail(QStringLiteral("Load()"), QStringLiteral("Failed to read configuration file."));

    Debug(QStringLiteral("KELCFG: Done."));
    m_Impl->m_Loaded = true;
    return true;
}

bool SystemConfig::IsLoaded() const { return m_Impl->m_Loaded; }

QString SystemConfig::GetDefaultConfig() const { return m_Impl->m_DefaultConfig; }

QStringList SystemConfig::GetConfigNames() const { return m_Impl->m_Configs.keys(); }

bool SystemConfig::IsValidConfigName(const QString& name) const { return m_Impl->m_Configs.contains(name); }

bool SystemConfig::IsValidModuleName(const QString& name) const { return m_Impl->m_Modules.contains(name); }

QStringList SystemConfig::GetConfigModules(const QString& config) const
{
    if (!m_Impl->m_Configs.contains(config)) {
        Fail(QStringLiteral("GetConfigModules()"), QStringLiteral("Invalid config specified."));
        return QStringList();
    }
    return m_Impl->m_Configs.value(config);
}

QStringList SystemConfig::GetConfigModuleFiles(const QString& config) const
{
    if (!m_Impl->m_Configs.contains(config)) {
        Fail(QStringLiteral("GetConfigModuleFiles()"), QStringLiteral("Invalid config specified."));
        return QStringList();
    }
    QStringList files;
    for (const QString& module : m_Impl->m_Configs.value(config)) {
        const QString file = GetModuleFile(module);
        if (!file.isEmpty())
            files.append(file);
    }
    return files;
}

QString SystemConfig::GetModuleFile(const QString& module) const
{
    if (!m_Impl->m_Modules.contains(module)) {
        Fail(QStringLiteral("GetConfigModuleFiles()"), QStringLiteral("Invalid module found in configuration."));
        return QString();
    }
    return m_Impl->m_Modules.value(module).file;
}

QStringList SystemConfig::GetModuleList(const QString& typeFilter) const
{
    static const QStringList acceptedFilters = {QString(), QStringLiteral("Service"), QStringLiteral("Plugin"),
                                                QStringLiteral("Extension")};
    DorvanAssert(acceptedFilters.contains(typeFilter), QStringLiteral("GetModuleList()"),
                 QStringLiteral("Invalid module type filter specified."));
    QStringList modules;
    for (const ModuleEntry& entry : m_Impl->m_Modules)
        if (typeFilter.isEmpty() || entry.type == typeFilter)
            modules.append(entry.name);
    return modules;
}

} // namespace system
} // namespace kel
} // namespace dorvan
