#include <System/SystemConfig.h>

#include <Utils/DorvanAssert.h>
#include <Utils/FileToRead.h>
#include <Utils/XmlTools.h>

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>

#include <vector>

using dorvan::kel::utils::DorvanAssert;
namespace xmlTools = dorvan::kel::utils::xmlTools;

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

// What the files loaded so far declared. Load reads a file into a copy and keeps the copy
// only when the whole file is valid, so a failed load leaves no mix of two files behind.
struct ConfigState
{
    QString defaultConfig;
    QMap<QString, ModuleEntry> modules;
    QMap<QString, QStringList> configs;
};

namespace {

// Together the configurations of a file list at most this many modules (a real file lists a
// few dozen). Each configuration holds the modules of those it refers to, so a chain of
// configurations that each declare a module of their own would otherwise grow with the
// square of the file.
const int MAX_LISTED_MODULES = 100000;

// Reads the root element of one document into a state.
class RootReader
{
public:
    RootReader(const QDomElement& root, ConfigState& state)
        : m_Root(root)
        , m_State(state)
    {
    }

    bool Read();

private:
    // A configuration being read: its own modules, then those of each CONFIG_REF in turn.
    struct Frame
    {
        QDomElement config;
        QString name;
        QStringList modules;
        QSet<QString> listed;
        QDomNodeList configRefs;
        int next = 0;
    };

    bool ReadModule(const QDomElement& module);
    bool IndexConfigs();
    // The first CONFIG of that name below `kelcfgElement`, which must be the root; null, and
    // false, when there is none.
    bool FindConfig(const QDomElement& kelcfgElement, const QString& name, QDomElement& config) const;
    bool ResolveConfig(const QString& name);
    // Reads the NAME and MODULE_REFs of a configuration into a new frame on the stack.
    bool BeginConfig(const QDomElement& config);
    void Append(Frame& frame, const QStringList& modules);
    bool EndConfig();
    // After a failure inside the configuration at the top of the stack, each configuration
    // below it reports the reference it was resolving, innermost first, as the recursive
    // reading of references would.
    bool Unwind(int failedFrames);

    const QDomElement m_Root;
    ConfigState& m_State;
    QHash<QString, QDomElement> m_FirstConfigOfName;
    // Configurations being read, innermost last: references are followed with this explicit
    // stack, so a chain of thousands of configurations needs no deeper call stack. A
    // reference back into one of them is a cycle.
    std::vector<Frame> m_Stack;
    QSet<QString> m_Reading;
    int m_ListedModules = 0;
};

bool RootReader::Read()
{
    const QString where = QStringLiteral("ReadRootElement()");

    const QDomNodeList defaults = m_Root.elementsByTagName(DEFAULTCONFIG_TAG);
    if (defaults.count() != 1)
        return Fail(where, QStringLiteral("Need to have at least and not more than one default configuration."));
    const QDomElement defaultConfig = defaults.at(0).toElement();
    if (!defaultConfig.hasAttribute(NAME_ATTRIBUTE))
        return Fail(where, QStringLiteral("Default configuration must have a NAME attribute."));
    m_State.defaultConfig = defaultConfig.attribute(NAME_ATTRIBUTE);

    const QDomNodeList modules = m_Root.elementsByTagName(MODULE_TAG);
    for (int i = 0; i < modules.count(); ++i) {
        if (!modules.at(i).isElement())
            return Fail(where, QStringLiteral("MODULE tags must be elements."));
        if (!ReadModule(modules.at(i).toElement()))
            return Fail(where, QStringLiteral("Failed to load MODULE tag."));
    }

    if (!IndexConfigs())
        return false;
    const QDomNodeList configs = m_Root.elementsByTagName(CONFIG_TAG);
    for (int i = 0; i < configs.count(); ++i) {
        const QString name = configs.at(i).toElement().attribute(NAME_ATTRIBUTE);
        // Read already through an earlier CONFIG_REF or an earlier CONFIG of that name.
        if (m_State.configs.contains(name))
            continue;
        if (!ResolveConfig(name))
            return Fail(QStringLiteral("ReadConfig()"), QStringLiteral("Failed to resolve configuration %1.").arg(name));
    }
    return true;
}

bool RootReader::ReadModule(const QDomElement& module)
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

    DorvanAssert(!m_State.modules.contains(entry.name), where,
                 QStringLiteral("KELCFG: Multiple declaration of module %1.").arg(entry.name));
    m_State.modules.insert(entry.name, entry);
    Debug(QStringLiteral("KELCFG: module %1 declared.").arg(entry.name));
    return true;
}

// One pass over the CONFIG elements instead of one per reference: looking each reference up
// by walking the document made a chain of configurations quadratic in the file.
bool RootReader::IndexConfigs()
{
    const QDomNodeList configs = m_Root.elementsByTagName(CONFIG_TAG);
    for (int i = 0; i < configs.count(); ++i) {
        const QDomElement config = configs.at(i).toElement();
        if (!config.hasAttribute(NAME_ATTRIBUTE))
            return Fail(QStringLiteral("ReadRootElement()"), QStringLiteral("CONFIG tags must have NAME attribute."));
        const QString name = config.attribute(NAME_ATTRIBUTE);
        if (!m_FirstConfigOfName.contains(name))
            m_FirstConfigOfName.insert(name, config);
    }
    return true;
}

bool RootReader::FindConfig(const QDomElement& kelcfgElement, const QString& name, QDomElement& config) const
{
    // Only the root resolves references: a CONFIG_REF belongs in a CONFIG directly below it.
    if (kelcfgElement != m_Root)
        return Fail(QStringLiteral("ResolveConfig()"), QStringLiteral("Invalid _kelcfgElement specified."));
    config = m_FirstConfigOfName.value(name);
    return !config.isNull();
}

bool RootReader::ResolveConfig(const QString& name)
{
    QDomElement config;
    if (!FindConfig(m_Root, name, config) || !BeginConfig(config))
        return false;

    const QString where = QStringLiteral("ReadConfig()");
    while (!m_Stack.empty()) {
        Frame& top = m_Stack.back();
        if (top.next == top.configRefs.count()) {
            if (!EndConfig())
                return Unwind(int(m_Stack.size()) - 1);
            continue;
        }
        const QDomElement configRef = top.configRefs.at(top.next).toElement();
        if (!configRef.hasAttribute(NAME_ATTRIBUTE)) {
            Fail(where, QStringLiteral("CONFIG_REF tags must have NAME attribute."));
            return Unwind(int(m_Stack.size()) - 1);
        }
        const QString referenced = configRef.attribute(NAME_ATTRIBUTE);
        const auto known = m_State.configs.constFind(referenced);
        if (known != m_State.configs.constEnd()) {
            Append(top, *known);
            ++top.next;
            continue;
        }
        QDomElement next;
        if (!FindConfig(top.config.parentNode().toElement(), referenced, next) || !BeginConfig(next))
            return Unwind(int(m_Stack.size()));
    }
    return true;
}

bool RootReader::BeginConfig(const QDomElement& config)
{
    const QString where = QStringLiteral("ReadConfig()");
    if (!config.hasAttribute(NAME_ATTRIBUTE))
        return Fail(where, QStringLiteral("CONFIG tags must have NAME attribute."));
    Frame frame;
    frame.config = config;
    frame.name = config.attribute(NAME_ATTRIBUTE);

    if (m_Reading.contains(frame.name)) {
        QStringList path;
        for (const Frame& reading : m_Stack)
            path.append(reading.name);
        return Fail(where, QStringLiteral("Configuration %1 refers to itself through %2.")
                               .arg(frame.name, path.join(QStringLiteral(" -> "))));
    }

    const QDomNodeList moduleRefs = config.elementsByTagName(MODULE_REF_TAG);
    for (int i = 0; i < moduleRefs.count(); ++i) {
        const QDomElement moduleRef = moduleRefs.at(i).toElement();
        if (!moduleRef.hasAttribute(NAME_ATTRIBUTE))
            return Fail(where, QStringLiteral("MODULE_REF tags must have NAME attribute."));
        const QString module = moduleRef.attribute(NAME_ATTRIBUTE);
        DorvanAssert(!frame.listed.contains(module), where,
                     QStringLiteral("Duplicate MODULE_REF tag in CONFIG element tag."));
        if (!m_State.modules.contains(module)) {
            return Fail(where,
                        QStringLiteral("Invalid module name %1 specified in %2 configuration.").arg(module, frame.name));
        }
        Append(frame, {module});
    }
    frame.configRefs = config.elementsByTagName(CONFIG_REF_TAG);
    m_Reading.insert(frame.name);
    m_Stack.push_back(std::move(frame));
    return true;
}

void RootReader::Append(Frame& frame, const QStringList& modules)
{
    for (const QString& module : modules) {
        if (!frame.listed.contains(module)) {
            frame.listed.insert(module);
            frame.modules.append(module);
        }
    }
}

bool RootReader::EndConfig()
{
    Frame& frame = m_Stack.back();
    m_ListedModules += frame.modules.size();
    if (m_ListedModules > MAX_LISTED_MODULES) {
        return Fail(QStringLiteral("ReadConfig()"),
                    QStringLiteral("The configurations list more than %1 modules in all.").arg(MAX_LISTED_MODULES));
    }
    m_State.configs.insert(frame.name, frame.modules);
    Debug(QStringLiteral("KELCFG: Configuration %1 declared with:").arg(frame.name));
    for (const QString& module : qAsConst(frame.modules))
        Debug(QStringLiteral("KELCFG:  - %1").arg(module));

    const QStringList modules = frame.modules;
    m_Reading.remove(frame.name);
    m_Stack.pop_back();
    if (!m_Stack.empty()) {
        Append(m_Stack.back(), modules);
        ++m_Stack.back().next;
    }
    return true;
}

bool RootReader::Unwind(int failedFrames)
{
    const QString where = QStringLiteral("ReadConfig()");
    for (int i = failedFrames - 1; i >= 0; --i) {
        const Frame& frame = m_Stack[std::size_t(i)];
        const QString referenced = frame.configRefs.at(frame.next).toElement().attribute(NAME_ATTRIBUTE);
        Fail(where, QStringLiteral("Failed to resolve sub-configuration %1.").arg(referenced));
    }
    m_Stack.clear();
    m_Reading.clear();
    return false;
}

} // namespace

class SystemConfigImpl
{
public:
    ConfigState m_State;
    bool m_Loaded = false;
};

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

    // A named pipe or a device given with -f would hold the start for ever.
    const QString problem = utils::FileToReadProblem(path);
    if (!problem.isEmpty())
        return Fail(QStringLiteral("Load()"), QStringLiteral("Failed to open configuration file: %1").arg(problem));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Load()"), QStringLiteral("Failed to open configuration file."));

    QDomDocument document;
    QString error;
    if (!xmlTools::SetContent(document, file.readAll(), &error))
        return Fail(QStringLiteral("SetContent()"), QStringLiteral("Failed to set XML content: %1").arg(error));

    const QDomElement root = document.documentElement();
    if (root.tagName() != ROOT_TAG)
        return Fail(QStringLiteral("Load()"), QStringLiteral("File is not a system configuration file (KELCFG)."));

    ConfigState state = m_Impl->m_State;
    if (!RootReader(root, state).Read())
        return Fail(QStringLiteral("Load()"), QStringLiteral("Failed to read configuration file."));

    m_Impl->m_State = state;
    Debug(QStringLiteral("KELCFG: Done."));
    m_Impl->m_Loaded = true;
    return true;
}

bool SystemConfig::IsLoaded() const { return m_Impl->m_Loaded; }

QString SystemConfig::GetDefaultConfig() const { return m_Impl->m_State.defaultConfig; }

QStringList SystemConfig::GetConfigNames() const { return m_Impl->m_State.configs.keys(); }

bool SystemConfig::IsValidConfigName(const QString& name) const { return m_Impl->m_State.configs.contains(name); }

bool SystemConfig::IsValidModuleName(const QString& name) const { return m_Impl->m_State.modules.contains(name); }

QStringList SystemConfig::GetConfigModules(const QString& config) const
{
    if (!m_Impl->m_State.configs.contains(config)) {
        Fail(QStringLiteral("GetConfigModules()"), QStringLiteral("Invalid config specified."));
        return QStringList();
    }
    return m_Impl->m_State.configs.value(config);
}

QStringList SystemConfig::GetConfigModuleFiles(const QString& config) const
{
    if (!m_Impl->m_State.configs.contains(config)) {
        Fail(QStringLiteral("GetConfigModuleFiles()"), QStringLiteral("Invalid config specified."));
        return QStringList();
    }
    QStringList files;
    for (const QString& module : m_Impl->m_State.configs.value(config)) {
        const QString file = GetModuleFile(module);
        if (!file.isEmpty())
            files.append(file);
    }
    return files;
}

QString SystemConfig::GetModuleFile(const QString& module) const
{
    if (!m_Impl->m_State.modules.contains(module)) {
        Fail(QStringLiteral("GetConfigModuleFiles()"), QStringLiteral("Invalid module found in configuration."));
        return QString();
    }
    return m_Impl->m_State.modules.value(module).file;
}

QStringList SystemConfig::GetModuleList(const QString& typeFilter) const
{
    static const QStringList acceptedFilters = {QString(), QStringLiteral("Service"), QStringLiteral("Plugin"),
                                                QStringLiteral("Extension")};
    DorvanAssert(acceptedFilters.contains(typeFilter), QStringLiteral("GetModuleList()"),
                 QStringLiteral("Invalid module type filter specified."));
    QStringList modules;
    for (const ModuleEntry& entry : m_Impl->m_State.modules)
        if (typeFilter.isEmpty() || entry.type == typeFilter)
            modules.append(entry.name);
    return modules;
}

} // namespace system
} // namespace kel
} // namespace dorvan
