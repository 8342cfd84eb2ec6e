#pragma once

#include <System/SystemExport.h>

#include <QProgressDialog>

namespace dorvan {
namespace kel {
namespace system {

// A progress dialog that the user cannot close: shown while a crash dump is written and
// while a file is uploaded, work that must not be abandoned halfway.
class SYSTEM_EXPORT NoCloseProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    NoCloseProgressDialog(const QString& labelText, const QString& cancelButtonText, int minimum, int maximum,
                          QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace system
} // namespace kel
} // namespace dorvan
