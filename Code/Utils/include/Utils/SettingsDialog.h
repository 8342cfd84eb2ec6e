#pragma once

#include <Utils/UtilsExport.h>

#include <QDialog>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class SettingBasedIF;
class SettingsDialogImpl;
class SettingsWidgetIF;

// Puts a settings editor above OK, Cancel and Apply and writes the edited values into a
// setting-based object. Apply is offered once the editor reports an edit and withdrawn after
// a successful apply; OK applies and closes. A change set the object refuses is shown in a
// critical box "Failed to apply setting: <reason>", and the dialog stays as it was. While a
// number field of the editor (TypedNumberBox) refuses its text, OK and Apply write nothing: a
// box says which field and why (the field's own Problem()), the field comes to the front, and
// the dialog stays open. Cancel writes nothing; what Apply wrote stays.
//
// The dialog keeps the object alive and owns the editor. It does not fill the editor: the
// caller does, before showing the dialog. Throws DorvanException<std::invalid_argument> for
// a null object or editor, the object checked first.
class UTILS_EXPORT SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(boost::shared_ptr<SettingBasedIF> object, SettingsWidgetIF* widget, QWidget* parent = nullptr);
    ~SettingsDialog() override;

private:
    std::unique_ptr<SettingsDialogImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
