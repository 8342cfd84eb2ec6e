/*
 * Frames a caller's widget and its title as one entry of a ribbon page. The constructors create
 * label and frame once through Build and leave the group hidden; SetWidget then moves the content
 * into the frame, rebuilds the outer layout and shows the group, or hides it for null.
 */
#include "RibbonGroupWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace dorvan {
namespace kel {
namespace windara {

RibbonGroupWidget::RibbonGroupWidget(const QString& title, int priority, QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    Build(title, priority);
}

RibbonGroupWidget::RibbonGroupWidget(int priority, QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    Build(QString(), priority);
}

RibbonGroupWidget::~RibbonGroupWidget() = default;

void RibbonGroupWidget::Build(const QString& title, int priority)
{
    m_Title = new QLabel(title, this);
    m_Title->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid silver; border-radius: 4px; padding: 3px; color: #505050; }"));
    m_Title->setAlignment(Qt::AlignHCenter);
    m_Frame = new QFrame(this);
    m_Priority = priority;
    // An explicit hide keeps the group hidden when Qt shows the page's children along with the
    // page.
    hide();
}

QWidget* RibbonGroupWidget::GetWidget() const { return m_Widget; }

void RibbonGroupWidget::SetWidget(QWidget* content)
{
    // Qt keeps a widget's first layout, so the old one must go before setLayout below can take
    // effect. Deleting a layout leaves its widgets alive, and on the first call this deletes null,
    // which does nothing.
    delete layout();

    m_Widget = content;
    if (content != nullptr && content->parentWidget() != this)
        content->setParent(m_Frame);

    // A frame that already has a layout keeps it: Qt refuses a second one.
    if (m_Frame->layout() == nullptr) {
        auto* inner = new QVBoxLayout;
        if (content != nullptr)
            inner->addWidget(content);
        inner->setSpacing(0);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setAlignment(Qt::AlignCenter);
        m_Frame->setLayout(inner);
    } else if (content != nullptr) {
        m_Frame->layout()->addWidget(content);
    }

    if (content == nullptr) {
        hide();
        return;
    }

    auto* outer = new QVBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Only the frame has a stretch factor, so it takes the spare height while the title keeps its
    // own.
    outer->addWidget(m_Frame, 1);
    outer->addWidget(m_Title, 0);
    setLayout(outer);
    show();
}

QString RibbonGroupWidget::GetTitle() const { return m_Title->text(); }
void RibbonGroupWidget::SetTitle(const QString& title) { m_Title->setText(title); }
int RibbonGroupWidget::GetPriority() const { return m_Priority; }
void RibbonGroupWidget::SetPriority(int priority) { m_Priority = priority; }

} // namespace windara
} // namespace kel
} // namespace dorvan
