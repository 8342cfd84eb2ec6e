#pragma once

#include <Utils/UtilsExport.h>

#include <QVariantMap>
#include <QWidget>

namespace dorvan {
namespace kel {
namespace utils {

// The base of editors that show a set of named values and hand back the edited set. An
// editor emits Modified when the user changes a value, so that a dialog around it can offer
// to apply the change.
class UTILS_EXPORT SettingsWidgetIF : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWidgetIF(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SettingsWidgetIF() override;

    SettingsWidgetIF(const SettingsWidgetIF&) = delete;
    SettingsWidgetIF& operator=(const SettingsWidgetIF&) = delete;

    // The values the editor shows now, by setting name.
    QVariantMap GetSettings() const;
    // Shows the values.
    void SetSettings(const QVariantMap& settings);

signals:
    void Modified();

protected:
    virtual QVariantMap OnGetSettings() const = 0;
    virtual void OnSetSettings(const QVariantMap& settings) = 0;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
