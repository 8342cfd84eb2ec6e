#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace windara {

// A preference as an editor takes it: the stored value (the default when none is stored) as T
// when it has that type, converted otherwise; a value that does not convert reads as T()
// (false, 0, 0.0, an invalid colour, a null vector). Each access opens the settings afresh.
template <class T>
T ReadPreference(const QString& key, const T& defaultValue)
{
    QVariant value = QSettings().value(key, QVariant::fromValue(defaultValue));
    if (value.userType() == qMetaTypeId<T>())
        return value.value<T>();
    if (value.convert(qMetaTypeId<T>()))
        return value.value<T>();
    return T();
}

// Writes one preference through a settings object of its own, as every preference is written;
// false when the store could not take it (a settings file that cannot be written, a full disk).
inline bool WritePreference(const QString& key, const QVariant& value)
{
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace windara
} // namespace kel
} // namespace dorvan
