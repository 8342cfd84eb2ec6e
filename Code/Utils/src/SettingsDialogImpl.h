#pragma once

#include <Utils/SettingBasedIF.h>
#include <Utils/SettingsDialog.h>
#include <Utils/SettingsWidgetIF.h>

#include <QObject>

class QAbstractButton;
class QDialogButtonBox;

namespace dorvan {
namespace kel {
namespace utils {

class SettingsDialogImpl : public QObject
{
    Q_OBJECT

public:
    SettingsDialogImpl(SettingsDialog* dialog, boost::shared_ptr<SettingBasedIF> object, SettingsWidgetIF* widget);

    boost::shared_ptr<SettingBasedIF> m_Object;
    SettingsWidgetIF* m_Widget;
    QDialogButtonBox* m_Buttons = nullptr;
    SettingsDialog* m_Dialog;

public slots:
    void OnClicked(QAbstractButton* button);
    void OnModified();
    void OnAccepted();

private:
    // Writes the editor's values into the object; on a refusal shows why and answers false.
    bool Apply();
};

} // namespace utils
} // namespace kel
} // namespace dorvan
