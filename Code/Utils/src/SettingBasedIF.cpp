/*
 * Keeps named, typed settings behind one recursive mutex and changes them as whole sets.
 * SetSettings refuses read-only names and passes on to OverrideSettings, which checks every value
 * before anything is written, so one bad value leaves all settings as they were. The checked set
 * goes into a SettingRunnable that writes the values, calls the OnApply hooks and emits the
 * signals. With a queue set, this waits until the queue is run; without one it happens inside the
 * call. UpdateSetting and ResetSettings bypass this path and write directly.
 */
#include <Utils/DorvanException.h>
#include <Utils/RunnableQueue.h>
#include <Utils/SettingBasedIF.h>
#include <Utils/VariantRegistry.h>

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QRunnable>

#include <memory>
#include <stdexcept>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

struct Setting
{
    QString name;
    // A QVariant user type id. DeclareSetting refuses 0, so 0 can stand for an unknown name in
    // GetSettingType.
    int type = 0;
    // Stops SetSetting and SetSettings, but not the Override methods or UpdateSetting.
    bool readOnly = false;
    QVariant defaultValue;
    boost::shared_ptr<VariantValidatorIF> validator;
    QVariant value;
};

// Puts the name in place of %1 and throws. Being noreturn, it lets callers use a lookup result
// right after the failed case.
[[noreturn]] void Refuse(const QString& text, const QString& name)
{
    throw DorvanException<std::invalid_argument>(text.arg(name).toStdString());
}

} // namespace

struct SettingBasedIF::Impl
{
    QMap<QString, Setting> settings; // walked in ascending order of the names
    // Names that OverrideSettings refuses, and so SetSettings too; SetNoOverride maintains the
    // list.
    QStringList protectedNames;
    // Recursive because locked methods call each other: SetSettings holds it while
    // OverrideSettings and GetQueue lock it again, and OnApply hooks run under it and may read
    // settings.
    mutable QRecursiveMutex mutex;
    boost::shared_ptr<RunnableQueue> queue;

    // The reference points into the map, so the caller must hold the mutex for as long as it uses
    // it.
    const Setting& Declared(const QString& name, const char* text) const
    {
        const auto it = settings.constFind(name);
        if (it == settings.cend())
            Refuse(QString::fromLatin1(text), name);
        return it.value();
    }
};

// Applies one checked change set to its owner.
class SettingRunnable : public QRunnable
{
public:
    SettingRunnable(SettingBasedIF* owner, QRecursiveMutex* mutex, const QMap<QString, QVariant>& changes)
        : m_Owner(owner)
        , m_Mutex(mutex)
        , m_Changes(changes)
    {
    }

    void run() override
    {
        const QStringList names = m_Changes.keys();
        {
            QMutexLocker lock(m_Mutex);
            // All values are written before the first hook runs, so OnApply for one setting
            // already sees the new values of the others. For changes to a and b the calls are
            // OnApply(a), OnApply(b), then OnApply with both names. If a hook throws, the written
            // values stay and no signal is emitted.
            for (const QString& name : names)
                m_Owner->m_Impl->settings[name].value = m_Changes.value(name);
            for (const QString& name : names)
                m_Owner->OnApply(name);
            m_Owner->OnApply(names);
        }
        // Emitted after this lock is released, though SetSettings still holds its own when the
        // runnable runs directly. The values come from the change set, so they are the ones
        // applied here even if a setting has changed again since.
        for (const QString& name : names)
            emit m_Owner->SettingChanged(name, m_Changes.value(name));
        emit m_Owner->SettingsChanged(m_Changes);
    }

private:
    SettingBasedIF* m_Owner;
    QRecursiveMutex* m_Mutex;
    QMap<QString, QVariant> m_Changes;
};

SettingBasedIF::SettingBasedIF(boost::shared_ptr<RunnableQueue> queue)
    : QObject(nullptr)
    , m_Impl(new Impl)
{
    m_Impl->queue = queue;
}

SettingBasedIF::~SettingBasedIF() = default;

void SettingBasedIF::DeclareSetting(const QString& name, int type, const QVariant& defaultValue,
                                    boost::shared_ptr<VariantValidatorIF> validator, bool readOnly)
{
    QMutexLocker lock(&m_Impl->mutex);
    if (name.isEmpty())
        Refuse(QStringLiteral("Setting name cannot be empty."), name);
    if (m_Impl->settings.contains(name))
        Refuse(QStringLiteral("Setting %1 was declared twice: conflicting setting name."), name);
    if (type == 0)
        Refuse(QStringLiteral("Setting type cannot be invalid."), name);
    // The default also becomes the current value, as given: neither the converter check nor the
    // validator sees it.
    m_Impl->settings.insert(name, Setting{name, type, readOnly, defaultValue, validator, defaultValue});
}

QVariant SettingBasedIF::GetSetting(const QString& name) const
{
    QMutexLocker lock(&m_Impl->mutex);
    return m_Impl->Declared(name, "Invalid setting specified %1").value;
}

// Answers false for an unknown name and then leaves the caller's value untouched.
bool SettingBasedIF::GetSetting(const QString& name, QVariant& value) const
{
    try {
        value = GetSetting(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QMap<QString, QVariant> SettingBasedIF::GetSettings(const QStringList& names) const
{
    QMutexLocker lock(&m_Impl->mutex);
    // An empty list asks for all settings. One lock covers the whole read, so the values belong to
    // the same moment.
    const QStringList wanted = names.isEmpty() ? QStringList(m_Impl->settings.keys()) : names;
    QMap<QString, QVariant> values;
    for (const QString& name : wanted) {
        const auto it = m_Impl->settings.constFind(name);
        if (it == m_Impl->settings.cend())
            throw DorvanException<std::logic_error>(QStringLiteral("Invalid setting name %1").arg(name).toStdString());
        values.insert(name, it->value);
    }
    return values;
}

bool SettingBasedIF::GetSettings(QMap<QString, QVariant>& settings, const QStringList& names) const
{
    try {
        settings = GetSettings(names);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QStringList SettingBasedIF::GetSettingList() const
{
    QMutexLocker lock(&m_Impl->mutex);
    return m_Impl->settings.keys();
}

int SettingBasedIF::GetSettingType(const QString& name) const
{
    QMutexLocker lock(&m_Impl->mutex);
    // An unknown name yields a default-constructed Setting, hence type 0.
    return m_Impl->settings.value(name).type;
}

bool SettingBasedIF::HasSetting(const QString& name) const
{
    QMutexLocker lock(&m_Impl->mutex);
    return m_Impl->settings.contains(name);
}

bool SettingBasedIF::IsSettingReadOnly(const QString& name) const
{
    QMutexLocker lock(&m_Impl->mutex);
    const auto it = m_Impl->settings.constFind(name);
    // An unknown name counts as read-only.
    return it == m_Impl->settings.cend() || it->readOnly;
}

void SettingBasedIF::SetSetting(const QString& settingName, const QVariant& value)
{
    QVariantMap settings;
    settings.insert(settingName, value);
    SetSettings(settings);
}

void SettingBasedIF::SetSettings(const QVariantMap& settings)
{
    if (settings.isEmpty())
        return;
    // Held until OverrideSettings returns, so the read-only check and the value checks see the
    // same settings.
    QMutexLocker lock(&m_Impl->mutex);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const auto setting = m_Impl->settings.constFind(it.key());
        if (setting == m_Impl->settings.cend())
            Refuse(QStringLiteral("Invalid setting specified: %1"), it.key());
        if (setting->readOnly)
            Refuse(QStringLiteral("Cannot set read-only setting %1"), it.key());
    }
    OverrideSettings(settings);
}

void SettingBasedIF::OverrideSetting(const QString& name, const QVariant& value)
{
    QVariantMap settings;
    settings.insert(name, value);
    OverrideSettings(settings);
}

void SettingBasedIF::OverrideSettings(const QVariantMap& settings)
{
    // Filled with checked values only; a throw part way discards it with nothing applied.
    QMap<QString, QVariant> changes;
    {
        QMutexLocker lock(&m_Impl->mutex);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            const QString& name = it.key();
            const Setting& setting = m_Impl->Declared(name, "Invalid setting name: %1.");
            if (m_Impl->protectedNames.contains(name))
                Refuse(QStringLiteral("Cannot override %1."), name);
            // A copy, because Repair may change it. The caller's map keeps the original, while the
            // settings and signals get the repaired value.
            QVariant value = it.value();
            // Only asks whether a conversion exists; the value goes on in its own type.
            if (!IsVariantConverterRegistered(value.userType(), setting.type))
                Refuse(QStringLiteral("Cannot convert given value to setting's %1 type."), name);
            if (const boost::shared_ptr<VariantValidatorIF>& validator = setting.validator) {
                if (!validator->CanValidate(value))
                    Refuse(QStringLiteral("Cannot validate setting %1 value"), name);
                QString reason;
                if (!validator->IsValid(value, reason)) {
                    if (!validator->CanRepair(value))
                        Refuse(QStringLiteral("Setting %1 value is not valid and cannot be repaired"), name);
                    if (!validator->Repair(value))
                        Refuse(QStringLiteral("Setting %1 is invalid and could not be repaired"), name);
                    // Repair answering true is not enough: its result must pass the same test as
                    // any other value.
                    if (!validator->IsValid(value, reason))
                        Refuse(QStringLiteral("Setting %1 was repaired but is still invalid!"), name);
                }
            }
            changes.insert(name, value);
        }
    }
    auto* runnable = new SettingRunnable(this, &m_Impl->mutex, changes);
    if (const boost::shared_ptr<RunnableQueue> queue = GetQueue()) {
        // The queue deletes the runnable after running it, as QRunnable auto-deletes by default.
        // Until then GetSetting still returns the old value.
        queue->Push(runnable);
        return;
    }
    // Freed on every way out, an OnApply that throws included, as the queue frees the ones it runs.
    std::unique_ptr<SettingRunnable> owned(runnable);
    owned->run();
    if (!owned->autoDelete())
        owned.release();
}

// Goes through SetSetting, so validation, hooks, signals and the queue apply. An unknown name is
// ignored, and a refusal, such as for a read-only setting, is swallowed and leaves the value as it
// was.
void SettingBasedIF::ResetSetting(const QString& name)
{
    QVariant defaultValue;
    {
        QMutexLocker lock(&m_Impl->mutex);
        const auto it = m_Impl->settings.constFind(name);
        if (it == m_Impl->settings.cend())
            return;
        defaultValue = it->defaultValue;
    }
    try {
        SetSetting(name, defaultValue);
    } catch (const std::exception&) {
    }
}

// Writes the defaults straight into the map, without validator, hooks, signals or queue; read-only
// settings keep their values.
void SettingBasedIF::ResetSettings()
{
    QMutexLocker lock(&m_Impl->mutex);
    for (Setting& setting : m_Impl->settings) {
        if (!setting.readOnly)
            setting.value = setting.defaultValue;
    }
}

void SettingBasedIF::SetSettingDefaultValue(const QString& settingName, const QVariant& defaultValue)
{
    QMutexLocker lock(&m_Impl->mutex);
    // Called for its throw: without it, operator[] below would quietly add an undeclared setting.
    // The current value is not changed, only what a later reset restores.
    m_Impl->Declared(settingName, "Invalid setting name %1");
    m_Impl->settings[settingName].defaultValue = defaultValue;
}

// Stores the value at once, even for read-only or protected settings, with no checks beyond the
// name and no hooks or signals.
void SettingBasedIF::UpdateSetting(const QString& name, const QVariant& value)
{
    QMutexLocker lock(&m_Impl->mutex);
    m_Impl->Declared(name, "Invalid setting name %1");
    m_Impl->settings[name].value = value;
}

// Passing false protects the setting from overriding; true lifts the protection. The list holds a
// name at most once.
void SettingBasedIF::SetNoOverride(const QString& name, bool allow)
{
    QMutexLocker lock(&m_Impl->mutex);
    if (name.isEmpty())
        Refuse(QStringLiteral("Setting name cannot be empty."), name);
    m_Impl->Declared(name, "Invalid setting specified: %1.");
    if (allow)
        m_Impl->protectedNames.removeAll(name);
    else if (!m_Impl->protectedNames.contains(name))
        m_Impl->protectedNames.append(name);
}

// Returns a shared pointer by value, so the queue stays alive for the caller even if SetQueue
// replaces it meanwhile.
boost::shared_ptr<RunnableQueue> SettingBasedIF::GetQueue() const
{
    QMutexLocker lock(&m_Impl->mutex);
    return m_Impl->queue;
}

void SettingBasedIF::SetQueue(boost::shared_ptr<RunnableQueue> queue)
{
    QMutexLocker lock(&m_Impl->mutex);
    m_Impl->queue = queue;
}

// Both hooks do nothing by default. Overrides run with the settings mutex held, after the whole
// change set is written.
void SettingBasedIF::OnApply(const QStringList&)
{
}

void SettingBasedIF::OnApply(const QString&)
{
}

} // namespace utils
} // namespace kel
} // namespace dorvan
