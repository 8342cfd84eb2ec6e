/*
 * A dock widget that stores a title and an icon of its own and hands its content widget straight
 * to QDockWidget.
 */
#include <Windara/ToolWidget.h>

namespace dorvan {
namespace kel {
namespace windara {

class ToolWidgetImpl
{
public:
    QString m_Title;
    QIcon m_Icon;
};

ToolWidget::ToolWidget(const QString& title, const QIcon& icon, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
    , m_Impl(new ToolWidgetImpl{title, icon})
{
    // QMainWindow's saveState() and restoreState() recognise docks by object name, so titles must
    // differ between the docks of one window. SetTitle() leaves this name as it is.
    setObjectName(title);
}

ToolWidget::ToolWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : ToolWidget(title, QIcon(), parent, flags)
{
}

ToolWidget::~ToolWidget() = default;

QString ToolWidget::GetTitle() const { return m_Impl->m_Title; }
void ToolWidget::SetTitle(const QString& title) { m_Impl->m_Title = title; }
QIcon ToolWidget::GetIcon() const { return m_Impl->m_Icon; }
void ToolWidget::SetIcon(const QIcon& icon) { m_Impl->m_Icon = icon; }
QWidget* ToolWidget::GetWidget() const { return widget(); }
void ToolWidget::SetWidget(QWidget* widget) { setWidget(widget); }

} // namespace windara
} // namespace kel
} // namespace dorvan
