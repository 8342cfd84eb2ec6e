#pragma once

#include <Sismara/SismaraExport.h>

#include <QDialog>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class SystemPropertiesDialogImpl;

// The stored defaults of every analysis view, one tab per view type. OK writes every tab's
// values (also of tabs never shown) to the settings; Cancel writes nothing. OK writes nothing
// either while a number field refuses its text: a box says which field and why, and the
// dialog stays open on its tab. Views already open keep what they show.
class SISMARA_EXPORT SystemPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    SystemPropertiesDialog(QWidget* parent, Qt::WindowFlags flags);
    ~SystemPropertiesDialog() override;

private slots:
    void OnSaveProperties();

private:
    std::unique_ptr<SystemPropertiesDialogImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
