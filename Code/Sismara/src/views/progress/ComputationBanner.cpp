#include "views/progress/ComputationBanner.h"

#include "views/NoteArea.h"
#include "views/WrappedLabel.h"
#include "views/WrappedToolTip.h"
#include "views/progress/PreviousResultsVeil.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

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
    // A thin strip: every line it takes is a line the plots above it give up.
    row->setContentsMargins(6, 2, 6, 2);
    // A narrow view gets the whole sentence on two lines rather than half of it.
    m_Text = new WrappedLabel;
    m_Text->setText(tr("Calculating..."));
    new WrappedToolTip(m_Text);
    m_TextArea = new NoteArea(m_Text, this);
    // As wide as the text asks while the bar shows beside it, the whole row's width else; as high
    // as its lines at that width (not at the width it had when last asked).
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_TextArea->setSizePolicy(policy);
    m_Bar = new QProgressBar(this);
    // In thousandths: a full shift's computation of tens of seconds moves the bar every few
    // tenths of a second, where a percent would stand still for half a second and more. The
    // text still says the percent.
    m_Bar->setRange(0, BarSteps);
    m_Cancel = new QPushButton(tr("Cancel"), this);
    m_Compute = new QPushButton(tr("Compute"), this);
    m_Compute->hide();
    // Level with the bar and the buttons beside a line or two.
    row->addWidget(m_TextArea, 0, Qt::AlignVCenter);
    row->addWidget(m_Bar, 1);
    row->addWidget(m_Cancel);
    row->addWidget(m_Compute);
    connect(m_Cancel, &QPushButton::clicked, this, &ComputationBanner::CancelClicked);
    connect(m_Compute, &QPushButton::clicked, this, &ComputationBanner::ComputeClicked);
    view->installEventFilter(this);
    hide();
}

void ComputationBanner::Start()
{
    // Busy until the computation says how far it is.
    m_Bar->setRange(0, 0);
    m_Running = true;
    Hold();
}

void ComputationBanner::ShowFraction(double fraction)
{
    const int steps = std::clamp(int(fraction * BarSteps), 0, BarSteps);
    if (steps <= 0)
        return;
    if (m_Bar->maximum() == 0)
        m_Bar->setRange(0, BarSteps);
    if (m_Bar->value() != steps)
        m_Bar->setValue(steps);
}

void ComputationBanner::Stop()
{
    m_Running = false;
    if (m_Standing != Standing::None) {
        Hold();
        return;
    }
    hide();
    Release();
}

void ComputationBanner::SetStanding(Standing standing, const QString& cause, const QString& valuesOf)
{
    if (standing == m_Standing && cause == m_Cause && valuesOf == m_ValuesOf)
        return;
    m_Standing = standing;
    m_Cause = cause;
    m_ValuesOf = valuesOf;
    if (m_Running || m_Standing != Standing::None) {
        Hold();
    } else {
        hide();
        Release();
    }
}

void ComputationBanner::ShowText()
{
    const bool explained = !m_Running && (m_Standing == Standing::Failed || m_Standing == Standing::Refused);
    QString text = m_Running                       ? tr("Calculating...")
                   : m_Standing == Standing::Failed ? tr("The calculation for the current settings failed")
                   : explained                      ? tr("Not computed for the current settings")
                                                    : tr("Not computed for the current settings.");
    if (explained) {
        QString cause = m_Cause;
        while (cause.endsWith(QLatin1Char('.')))
            cause.chop(1);
        // The cause goes on the sentence: "...settings: the window length...".
        if (!cause.isEmpty() && m_Standing == Standing::Refused)
            cause = cause.left(1).toLower() + cause.mid(1);
        text += cause.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1.").arg(cause);
    }
    if (!m_ValuesOf.isEmpty())
        text += QLatin1Char(' ') + tr("The values shown are those of %1.").arg(m_ValuesOf);
    m_Text->setText(text);
    // The bar takes the width while it shows, else the text: "Compute" keeps its own.
    if (auto* row = qobject_cast<QBoxLayout*>(layout()))
        row->setStretchFactor(m_TextArea, m_Running ? 0 : 1);
    m_Bar->setVisible(m_Running);
    m_Cancel->setVisible(m_Running);
    // A refused setting computes nothing: only mending it does.
    m_Compute->setVisible(!m_Running && m_Standing != Standing::Refused);
}

void ComputationBanner::Hold()
{
    ShowText();
    auto* view = parentWidget();
    if (!m_Holding) {
        m_ViewMargins = view->contentsMargins();
        m_Holding = true;
    }
    Place();
    show();
    raise();
}

void ComputationBanner::SetContentsLeast(std::function<int(int)> least) { m_ContentsLeast = std::move(least); }

int ComputationBanner::HeightOfRow(int width) const
{
    // The text wraps in a narrow view: as high as it needs at the view's width.
    return hasHeightForWidth() ? std::max(heightForWidth(width), minimumSizeHint().height()) : sizeHint().height();
}

int ComputationBanner::Height()
{
    const QWidget* view = parentWidget();
    const int width = view->width();
    const auto linesAt = [this, width](int lines) {
        m_TextArea->SetMostLines(lines);
        // Asked again at once, also while the strip is hidden, and for a text set since: the
        // layouts keep a widget's height for a width.
        m_TextArea->updateGeometry();
        layout()->invalidate();
        return HeightOfRow(width);
    };
    // All of the text's lines, where the view has room for them.
    const int every = 1000;
    const int whole = linesAt(every);
    const int room = m_ContentsLeast ? view->height() - m_ViewMargins.top() - m_ViewMargins.bottom() -
                                           m_ContentsLeast(width - m_ViewMargins.left() - m_ViewMargins.right())
                                     : whole;
    int height = whole;
    if (whole > room) {
        int lines = LEAST_LINES;
        height = linesAt(lines);
        for (int more = linesAt(lines + 1); more <= room && more > height; more = linesAt(lines + 1)) {
            ++lines;
            height = more;
        }
        linesAt(lines);
    }
    // The text cut to the lines shown reads whole in the tooltip.
    m_Text->setToolTip(height < whole ? m_Text->text() : QString());
    return height;
}

void ComputationBanner::Release()
{
    if (!m_Holding)
        return;
    m_Holding = false;
    parentWidget()->setContentsMargins(m_ViewMargins);
}

bool ComputationBanner::eventFilter(QObject* watched, QEvent* event)
{
    // Also while the view is hidden behind another tab: it is shown again at its new size.
    if (watched == parent() && event->type() == QEvent::Resize && !isHidden())
        Place();
    return QFrame::eventFilter(watched, event);
}

void ComputationBanner::Place()
{
    // In the room the view's bottom margin gives it, below everything the view lays out.
    // Taken again each time: the text, the bar and "Compute" need not be of one height.
    QWidget* view = parentWidget();
    const int height = Height();
    QMargins margins = m_ViewMargins;
    margins.setBottom(margins.bottom() + height);
    if (view->contentsMargins() != margins)
        view->setContentsMargins(margins);
    setGeometry(0, view->height() - m_ViewMargins.bottom() - height, view->width(), height);
}

void ComputationBanner::MarkAsPrevious(const QList<QWidget*>& results, bool marked)
{
    for (QWidget* widget : results) {
        if (marked)
            PreviousResultsVeil::Cover(widget);
        else
            PreviousResultsVeil::Uncover(widget);
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
