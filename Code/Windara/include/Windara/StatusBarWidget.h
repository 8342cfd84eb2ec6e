#pragma once

#include <Windara/WindaraExport.h>

#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector>

namespace dorvan {
namespace kel {
namespace windara {

class MainWindow;

// Composes the main window's status-bar text: the top of a message stack, a line
// break, and the location line (hovered object, measurement, cursor position).
// A plain copyable value; every operation that shows needs a window.
class WINDARA_EXPORT StatusBarWidget
{
public:
    explicit StatusBarWidget(MainWindow* window = nullptr);

    void PushMessage(const QString& message);
    // The last message ends on top.
    void PushMessages(const QStringList& messages);
    // The first message ends on top.
    void PushMessagesReverse(const QStringList& messages);
    // Removes up to `count` messages from the top; shows even when nothing was removed.
    void PopMessage(int count);
    // Replaces the top message (pushes when the stack is empty).
    void SwitchMessage(const QString& message);

    // Both take effect at the next cursor move.
    void SetHoverMessage(const QString& text);
    void SetMeasurementMessage(const QString& text);

    // Rebuilds the location line for a cursor at `position` (meters), shown in the
    // user's unit of length with the user's number of decimals.
    void OnMouseMoved(const QVector3D& position);

private:
    void ShowMessage();

    MainWindow* m_MainWindow;
    QString m_LocationLine;
    QString m_HoverText;
    QString m_MeasurementText;
    QVector<QString> m_Messages;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
