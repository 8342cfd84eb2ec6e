#pragma once

#include <Windara/WindaraExport.h>

#include <QDialog>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class AboutDialogImpl;

// Names the running program, its version and build date, and lists the started
// modules (feature, name, version) sorted by name. Closes with its OK button.
class WINDARA_EXPORT AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AboutDialog() override;

private:
    std::unique_ptr<AboutDialogImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
