/*
 * Keeps a stack of messages and writes the top one, above a line about the cursor, to the main
 * window's status bar. Every change of the stack ends in ShowMessage(), which writes both parts
 * anew. The hover and measurement texts are only stored when set and reach the bar with the next
 * OnMouseMoved(), which builds the cursor line from them.
 */
#include <Windara/MainWindow.h>
#include <Windara/StatusBarWidget.h>

#include <Utils/FrameworkConstants.h>
#include <Utils/UnitValue.h>

#include <QSettings>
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

// Appending from the back leaves the first entry on top: for "a", "b" the stack ends in "b", "a"
// and "a" is shown.
void StatusBarWidget::PushMessagesReverse(const QStringList& messages)
{
    for (int i = messages.size() - 1; i >= 0; --i)
        m_Messages.append(messages.at(i));
    ShowMessage();
}

// A count above the stack's size just empties it, and a count of zero or less removes nothing.
void StatusBarWidget::PopMessage(int count)
{
    for (int i = 0; i < count && !m_Messages.isEmpty(); ++i)
        m_Messages.removeLast();
    ShowMessage();
}

// On an empty stack this is the same as a push.
void StatusBarWidget::SwitchMessage(const QString& message)
{
    if (!m_Messages.isEmpty())
        m_Messages.removeLast();
    PushMessage(message);
}

void StatusBarWidget::SetHoverMessage(const QString& text)
{
    // The trailing space separates this text from the part that follows it in the cursor line.
    m_HoverText = text.isEmpty() ? QString() : QStringLiteral("Object: ") + text + QStringLiteral(" ");
}

void StatusBarWidget::SetMeasurementMessage(const QString& text)
{
    m_MeasurementText = text.isEmpty() ? QString() : QStringLiteral("Measurement: ") + text + QStringLiteral(" ");
}

void StatusBarWidget::OnMouseMoved(const QVector3D& position)
{
    // A setting that is no number reads as 0; a negative one is taken as 0 as well, where
    // printf would otherwise fall back to its default of six decimals.
    const int decimals = qMax(0, QSettings().value(utils::KEY_SYSTEM_DECIMALPLACES, 3).toInt());
    // With 3 decimals the format is "%1.3f": a minimum width of one, so 1.5 is printed as "1.500".
    const QByteArray format = "%1." + QByteArray::number(decimals) + "f";
    auto coordinate = [&format](float meters) {
        const utils::UnitValue length =
            utils::UnitValue(meters, utils::UnitValue::METER).As(utils::UnitValue::USER_UNIT);
        return QString::asprintf(format.constData(), length.Get(utils::UnitValue::INVALID_UNIT));
    };
    const QString cursor = QStringLiteral("Cursor: (") + coordinate(position.x()) + QStringLiteral(", ")
                           + coordinate(position.y()) + QStringLiteral(", ") + coordinate(position.z())
                           + QStringLiteral(")");
    m_LocationLine = m_HoverText + m_MeasurementText + cursor;
    ShowMessage();
}

void StatusBarWidget::ShowMessage()
{
    // An empty stack leaves the first line blank, so the cursor stays on the second one. The
    // timeout of 0 keeps the text until it is replaced.
    const QString top = m_Messages.isEmpty() ? QString() : m_Messages.last();
    m_MainWindow->statusBar()->showMessage(top + QStringLiteral("\n") + m_LocationLine, 0);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
