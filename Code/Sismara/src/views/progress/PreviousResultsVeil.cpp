#include "views/progress/PreviousResultsVeil.h"

#include <Utils/DorvanAssert.h>

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;

namespace {

// How much of the window's colour lies over the results: they show at 35 %, dim enough to read
// as set aside, light enough to be read.
const qreal VEIL_ALPHA = 0.65;

} // namespace

void PreviousResultsVeil::Cover(QWidget* covered)
{
    if (covered == nullptr || Of(covered) != nullptr)
        return;
    if (!DorvanAssert(covered->parentWidget() != nullptr && !covered->isWindow(), QLatin1String(Q_FUNC_INFO),
                      QStringLiteral("a window has no parent to lay a veil in")))
        return;
    new PreviousResultsVeil(covered);
}

void PreviousResultsVeil::Uncover(QWidget* covered)
{
    // Deleted at once: a veil about to go must not be taken for the one over the widget.
    delete Of(covered);
}

PreviousResultsVeil* PreviousResultsVeil::Of(const QWidget* covered)
{
    if (covered == nullptr || covered->parentWidget() == nullptr)
        return nullptr;
    const auto veils = covered->parentWidget()->findChildren<PreviousResultsVeil*>(QString(), Qt::FindDirectChildrenOnly);
    for (PreviousResultsVeil* veil : veils)
        if (veil->m_Covered == covered)
            return veil;
    return nullptr;
}

PreviousResultsVeil::PreviousResultsVeil(QWidget* covered)
    : QWidget(covered->parentWidget())
    , m_Covered(covered)
{
    setObjectName(QStringLiteral("PreviousResultsVeil"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    covered->installEventFilter(this);
    connect(covered, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    Follow();
    raise();
}

void PreviousResultsVeil::Follow()
{
    QWidget* covered = m_Covered;
    if (covered == nullptr)
        return;
    QWidget* parent = covered->parentWidget();
    if (parent == nullptr || covered->isWindow()) {
        // Taken out of its window: nothing of it to dim there.
        hide();
        return;
    }
    if (parent != parentWidget()) {
        setParent(parent);
        raise();
    }
    if (geometry() != covered->geometry())
        setGeometry(covered->geometry());
    const bool shown = covered->isVisibleTo(parent);
    if (isVisibleTo(parent) != shown)
        setVisible(shown);
}

bool PreviousResultsVeil::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_Covered) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ParentChange:
            Follow();
            break;
        case QEvent::ZOrderChange:
            // Raised over the veil: the veil goes back over it.
            raise();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PreviousResultsVeil::paintEvent(QPaintEvent* event)
{
    QColor veil = palette().color(QPalette::Window);
    veil.setAlphaF(VEIL_ALPHA);
    QPainter painter(this);
    painter.fillRect(event->rect(), veil);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
