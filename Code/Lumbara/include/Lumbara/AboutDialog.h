#pragma once

#include <Lumbara/LumbaraExport.h>

#include <QDialog>

#include <memory>

class QPushButton;

namespace dorvan {
namespace quor {
namespace lumbara {

class AboutDialogImpl;

// A trial About box of this library, kept to check the layout of the "What's new" button:
// logo, application name and version, build date, an empty tree of modules, and a row with
// the version, a red "WHAT'S NEW - DEBUG VISIBLE" button and OK.
class LUMBARA_EXPORT AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AboutDialog() override;

private:
    void ShowWhatsNew();

    std::unique_ptr<AboutDialogImpl> d;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
