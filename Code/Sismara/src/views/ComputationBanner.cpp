/*
 * Shows progress and a cancel button in a strip that borrows room from its parent view's bottom
 * margin. Start saves the margins and widens them, SetPercent moves the bar, and Stop hides the
 * strip and restores the margins. An event filter on the view keeps the strip in place on resizes.
 */
#include "ComputationBanner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace dorvan {
namespace quor {
namespace sismara {

ComputationBanner::ComputationBanner(QWidget* view)
    : QFrame(view)
{
    setObjectName(QStringLiteral("ComputationBanner"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    m_Text = new QLabel(tr("Calculating..."), this);
    m_Bar = new QProgressBar(this);
    m_Bar->setRange(0, 100);
    m_Cancel = new QPushButton(tr("Cancel"), this);
    row->addWidget(m_Text);
    row->addWidget(m_Bar, 1);
    row->addWidget(m_Cancel);
    connect(m_Cancel, &QPushButton::clicked, this, &ComputationBanner::CancelClicked);
    view->installEventFilter(this);
    hide();
}

void ComputationBanner::Start()
{
    // Busy until the computation says how far it is.
    m_Bar->setRange(0, 0);
    auto* view = parentWidget();
    // A second Start without a Stop must not save the widened margins as the view's own, or the
    // room would grow each time.
    if (!m_Holding) {
        m_ViewMargins = view->contentsMargins();
        m_Holding = true;
        QMargins margins = m_ViewMargins;
        margins.setBottom(margins.bottom() + sizeHint().height());
        view->setContentsMargins(margins);
    }
    Place();
    show();
    raise();
}

void ComputationBanner::SetPercent(int percent)
{
    // Zero or less leaves the bar busy; the first positive percent switches it to 0 to 100.
    if (percent <= 0)
        return;
    if (m_Bar->maximum() == 0)
        m_Bar->setRange(0, 100);
    if (m_Bar->value() != percent)
        m_Bar->setValue(percent);
}

void ComputationBanner::Stop()
{
    hide();
    Release();
}

void ComputationBanner::Release()
{
    // Stop without a Start has no saved margins to restore.
    if (!m_Holding)
        return;
    m_Holding = false;
    parentWidget()->setContentsMargins(m_ViewMargins);
}

bool ComputationBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        Place();
    return QFrame::eventFilter(watched, event);
}

void ComputationBanner::Place()
{
    // In the room the view's bottom margin gives it, below everything the view lays out.
    const QWidget* view = parentWidget();
    const int height = sizeHint().height();
    // With a view 400 high, a saved margin of 5 and a strip of 30, the top is at 365, where the
    // widened margin of 35 begins.
    setGeometry(0, view->height() - m_ViewMargins.bottom() - height, view->width(), height);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
