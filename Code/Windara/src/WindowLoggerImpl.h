/*
 * Holds the log window and its text area, and passes lines to that area through a signal instead
 * of a direct call.
 */
#pragma once

#include <QObject>
#include <QString>

class QFrame;
class QPlainTextEdit;

namespace dorvan {
namespace kel {
namespace windara {

class WindowLoggerImpl : public QObject
{
    Q_OBJECT

public:
    WindowLoggerImpl();
    ~WindowLoggerImpl() override;

    QFrame* m_Window;
    QPlainTextEdit* m_Text;

signals:
    void AppendText(const QString& text);
};

} // namespace windara
} // namespace kel
} // namespace dorvan
