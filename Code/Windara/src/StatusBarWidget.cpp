#include <Windara/MainWindow.h>
#include <Windara/StatusBarWidget.h>

#include <QStatusBar>

namespace dorvan {
namespace kel {
namespace windara {

StatusBarWidget::StatusBarWidget(MainWindow* window)
    : m_MainWindow(window)
{
}

void StatusBarWidget::PushMessage(const QString& message)
{
    m_Messages.append(message);
    ShowMessage();
}

void StatusBarWidget::PushMessages(const QStringList& messages)
{
    for (const QString& message : messages)
        m_Messages.append(message);
    ShowMessage();
}

void StatusBarWidget::PushMessagesReverse(const QStringList& messages)
{
    for (int i = messages.size() - 1; i >= 0; --i)
        m_Messages.append(messages.at(i));
    ShowMessage();
}

void StatusBarWidget::PopMessage(int count)
{
    for (int i = 0; i < count && !m_Messages.isEmpty(); ++i)
        m_Messages.removeLast();
    ShowMessage();
}

void StatusBarWidget::SwitchMessage(const QString& message)
{
    if (!m_Messages.isEmpty())
        m_Messages.removeLast();
    PushMessage(message);
}

void StatusBarWidget::SetHoverMessage(const QString& text)
{
    m_HoverText = text.isEmpty() ? QString() : QStringLiteral("Object: ") + text + QStringLiteral(" ");
}

void StatusBarWidget::SetMeasurementMessage(const QString& text)
{
    m_MeasurementText = text.isEmpty() ? QString() : QStringLiteral("Measurement: ") + text + QStringLiteral(" ");
}

void StatusBarWidget::ShowMessage()
{
    const QString top = m_Messages.isEmpty() ? QString() : m_Messages.last();
    m_MainWindow->statusBar()->showMessage(top + QStringLiteral("\n") + m_LocationLine, 0);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
