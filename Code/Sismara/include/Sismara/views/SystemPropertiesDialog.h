#pragma once

#include <Sismara/SismaraExport.h>

#include <QDialog>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class SystemPropertiesDialogImpl;

// The stored defaults of every analysis view, one tab per view type. OK writes every tab's
// values (also of tabs never shown) to the settings; Cancel writes nothing. Views already
// open keep what they show.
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
