#pragma once

#include <System/SystemExport.h>

#include <QDialog>

class QTextEdit;

namespace dorvan {
namespace kel {
namespace system {

// The dialog shown after a crash: tells the user that the program must close, asks what they
// were doing, and lets them send the dump ("Send", exec() returns 1) or not ("Don't send",
// or closing the window: 0).
class SYSTEM_EXPORT CrashReport : public QDialog
{
    Q_OBJECT

public:
    explicit CrashReport(QWidget* parent = nullptr);

    // The comments box as plain text.
    QString GetComments() const;

private:
    QTextEdit* m_Comments;
};

} // namespace system
} // namespace kel
} // namespace dorvan
