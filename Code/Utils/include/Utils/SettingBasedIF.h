#pragma once

#include <Utils/UtilsExport.h>
#include <Utils/VariantValidatorIF.h>

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class RunnableQueue;
class SettingRunnable;

// An object with a fixed table of named, typed settings, in memory only. The subclass
// declares each setting once (type, default, optional validator, read-only mark); users read
// the values, change them through checked and validated change sets, and listen to the
// signals.
//
// A change set is checked whole, in ascending order of the names, and then applied whole
// or not at all; the first offending name decides the error. It is applied by a runnable put
// on the object's queue, or run at once when the object has none: values are written and
// OnApply runs under the object's recursive lock, and the signals follow after the lock is
// released, one SettingChanged per setting in name order, then SettingsChanged. Values are
// not compared with the old ones.
//
// Refusals throw DorvanException<std::invalid_argument> (GetSettings:
// DorvanException<std::logic_error>); the bool variants of the readers catch them.
class UTILS_EXPORT SettingBasedIF : public QObject
{
    Q_OBJECT

public:
    explicit SettingBasedIF(boost::shared_ptr<RunnableQueue> queue = boost::shared_ptr<RunnableQueue>());
    ~SettingBasedIF() override;

    QVariant GetSetting(const QString& name) const;
    bool GetSetting(const QString& name, QVariant& value) const;
    // An empty list asks for every setting.
    QMap<QString, QVariant> GetSettings(const QStringList& names = QStringList()) const;
    bool GetSettings(QMap<QString, QVariant>& settings, const QStringList& names = QStringList()) const;
    // In ascending order.
    QStringList GetSettingList() const;
    // 0 for an undeclared name.
    int GetSettingType(const QString& name) const;
    bool HasSetting(const QString& name) const;
    // True for an undeclared name.
    bool IsSettingReadOnly(const QString& name) const;
    // SetSetting with the default value; every refusal is swallowed, undeclared names ignored.
    void ResetSetting(const QString& name);

    boost::shared_ptr<RunnableQueue> GetQueue() const;
    void SetQueue(boost::shared_ptr<RunnableQueue> queue);

public slots:
    void SetSetting(const QString& settingName, const QVariant& value);
    // Refuses undeclared and read-only settings, then overrides; an empty map does nothing.
    void SetSettings(const QVariantMap& settings);
    // Every setting that is not read-only takes its default directly: no validation, no
    // OnApply, no signal, no queue.
    void ResetSettings();
    // The default only; the current value stays.
    void SetSettingDefaultValue(const QString& settingName, const QVariant& defaultValue);

signals:
    void SettingChanged(const QString& name, const QVariant& value);
    void SettingsChanged(const QVariantMap& changedSettings);

protected:
    // Default and current value are both `defaultValue`, unchecked.
    void DeclareSetting(const QString& name, int type, const QVariant& defaultValue,
                        boost::shared_ptr<VariantValidatorIF> validator = boost::shared_ptr<VariantValidatorIF>(),
                        bool readOnly = false);
    void OverrideSetting(const QString& name, const QVariant& value);
    // Ignores the read-only mark but refuses protected names (SetNoOverride); checks that
    // each value converts to its setting's type (it is kept in the type it was given in)
    // and passes the validator, repaired when the validator can.
    void OverrideSettings(const QVariantMap& settings);
    // Replaces the current value directly: no check, no OnApply, no signal.
    void UpdateSetting(const QString& name, const QVariant& value);
    // `allow` false protects the name from overrides (and so from sets), true lifts that.
    void SetNoOverride(const QString& name, bool allow);

    // Once per applied change set, with its names, under the lock.
    virtual void OnApply(const QStringList& names);
    // Once per setting of an applied change set, under the lock.
    virtual void OnApply(const QString& name);

private:
    friend class SettingRunnable;

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
