#include <Windara/WindowLogger.h>

#include "WindowLoggerImpl.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace dorvan {
namespace kel {
namespace windara {

WindowLoggerImpl::WindowLoggerImpl()
    : m_Window(new QFrame(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                                       | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint))
    , m_Text(new QPlainTextEdit(m_Window))
{
    m_Text->setReadOnly(true);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_Text, 1);
    layout->setContentsMargins(0, 0, 0, 0);
    m_Window->setLayout(layout);
    // A side window: closing the main window must still end the event loop while this
    // one is open (Qt quits when the last window with this attribute closes).
    m_Window->setAttribute(Qt::WA_QuitOnClose, false);
    m_Window->show();
    // Automatic connection: a direct call on the GUI thread, a queued one from any other.
    connect(this, SIGNAL(AppendText(const QString&)), m_Text, SLOT(appendPlainText(const QString&)));
}

WindowLoggerImpl::~WindowLoggerImpl() { delete m_Window; }

WindowLogger::WindowLogger()
    : WindowLogger(50, 50, 800, 600)
{
}

WindowLogger::WindowLogger(int x, int y, int width, int height)
    : m_Impl(new WindowLoggerImpl)
{
    SetWindowGeometry(x, y, width, height);
}

WindowLogger::~WindowLogger() = default;

void WindowLogger::HandleMessage(QtMsgType type, const QString& message)
{
    // The file log writes "CRITICAL: "; this window has always said "CRITICAL ERROR: ".
    QString prefix;
    switch (type) {
    case QtDebugMsg:
        prefix = QStringLiteral("INFO: ");
        break;
    case QtWarningMsg:
        prefix = QStringLiteral("WARNING: ");
        break;
    case QtCriticalMsg:
        prefix = QStringLiteral("CRITICAL ERROR: ");
        break;
    case QtFatalMsg:
        prefix = QStringLiteral("FATAL ERROR: ");
        break;
    default:
        break;
    }
    emit m_Impl->AppendText(prefix + message);
}

void WindowLogger::SetWindowGeometry(int x, int y, int width, int height)
{
    m_Impl->m_Window->setGeometry(x, y, width, height);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
