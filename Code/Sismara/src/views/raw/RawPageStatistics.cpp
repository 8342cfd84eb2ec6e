/*
 * Lays out two framed groups of labels and number boxes at the right of a page's grid, and later
 * fills them from the page's data. The builders store the widgets in the shared `d`, so they must
 * run before ShowStatistics or UpdateSelectionStatistics, which write into them; the signal's
 * group comes before the RMS one, whose builder evens out the widths. User input goes out through
 * signals to the page's slots and to the data. Results come back through ShowStatistics, which
 * first brings the offset box and the signal curve into line with the data, then passes on the RMS
 * envelope and refreshes the labels.
 */
#include "views/raw/RawPageStatistics.h"

#include "views/raw/RawPagePlots.h"
#include "views/raw/TabInterfaceImpl.h"
#include "views/tables/SectionsTableModel.h"

#include <Sismara/views/TabInterface.h>
#include <Utils/DorvanAssert.h>

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using kel::utils::TypedNumberBox;

namespace {

// The range of the offset box.
const double MINIMUM_OFFSET = -1000.0;
const double MAXIMUM_OFFSET = 1000.0;

// Returns the framed box and, through `grid`, the layout its rows go into. That layout sits on an
// inner widget, not on the box, so callers take grid->parentWidget() as the parent of what they
// add.
QGroupBox* StatisticsBox(QWidget* parent, QGridLayout*& grid)
{
    auto* box = new QGroupBox(QStringLiteral("Graph/Selection Statistics"), parent);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    // A child inherits its parent's font, so the bold set for the caption would reach every label.
    // The inner widget sets its own non-bold font, and what is put inside it inherits that one.
    auto* inner = new QWidget(box);
    QFont normal = inner->font();
    normal.setBold(false);
    inner->setFont(normal);
    grid = new QGridLayout(inner);
    // Keeps the rows together at the top when the page's layout makes the box taller than they
    // need.
    grid->setAlignment(Qt::AlignTop);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(inner);
    return box;
}

} // namespace

// The page must already have a QGridLayout as its layout: the cast at the end is not checked. The
// rows take four columns, a caption and its value twice over, with the offset and the buttons
// below.
void RawPageStatistics::BuildStatistics()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = StatisticsBox(q, grid);
    QWidget* inner = grid->parentWidget();
    auto label = [inner](const QString& text) { return new QLabel(text, inner); };

    auto* selectionsLabel = label(QStringLiteral("Selections: "));
    selectionsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(selectionsLabel, 0, 0);
    auto* bar = new QWidget(inner);
    bar->setMinimumHeight(25);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    struct Button
    {
        const char* icon;
        const char* tip;
        // A pointer to a page slot without arguments; the checked flag that clicked carries is
        // dropped by the connection.
        void (TabInterface::*slot)();
    };
    const Button buttons[] = {
        {":/Actions/OpenFile.png", "Open a selection document", &TabInterface::OnOpenSelection},
        {":/Actions/SaveFile.png", "Save the current selection.", &TabInterface::OnSaveSelection},
        {":/Actions/SaveAsFile.png", "Save as a new document the current selection.", &TabInterface::OnSaveAsSelection},
        {":/Actions/Delete.png", "Remove all the current selections", &TabInterface::OnRemoveAllSelection}};
    for (const Button& button : buttons) {
        auto* tool = new QToolButton(bar);
        tool->setIcon(QIcon(QString::fromLatin1(button.icon)));
        tool->setToolTip(QString::fromLatin1(button.tip));
        tool->setMinimumHeight(25);
        QObject::connect(tool, &QToolButton::clicked, q, button.slot);
        barLayout->addWidget(tool);
    }
    barLayout->addStretch();
    // One row high and three columns wide, so the buttons run over columns 1 to 3, beside their
    // caption.
    grid->addWidget(bar, 0, 1, 1, 3);

    // Empty until UpdateSelectionStatistics first writes the data's values into them.
    d->minimum = label(QString());
    d->maximum = label(QString());
    d->average = label(QString());
    d->start = label(QString());
    d->end = label(QString());
    d->length = label(QString());
    // 50 pixels at least: the times of a long recording need more.
    d->start->setMinimumWidth(50);
    d->end->setMinimumWidth(50);
    grid->addWidget(label(QStringLiteral("Minimum Value: ")), 1, 0);
    grid->addWidget(d->minimum, 1, 1);
    grid->addWidget(label(QStringLiteral("Start: ")), 1, 2);
    grid->addWidget(d->start, 1, 3);
    grid->addWidget(label(QStringLiteral("Maximum Value: ")), 2, 0);
    grid->addWidget(d->maximum, 2, 1);
    grid->addWidget(label(QStringLiteral("End: ")), 2, 2);
    grid->addWidget(d->end, 2, 3);
    grid->addWidget(label(QStringLiteral("Average Value: ")), 3, 0);
    grid->addWidget(d->average, 3, 1);
    grid->addWidget(label(QStringLiteral("Length: ")), 3, 2);
    grid->addWidget(d->length, 3, 3);

    // The range and the starting 0 are set before anything is connected, so building the box does
    // not reach OnOffsetChanged as if the user had entered a value.
    d->offset = new TypedNumberBox(inner);
    d->offset->SetName(QStringLiteral("offset"));
    d->offset->setDecimals(2);
    d->offset->setRange(MINIMUM_OFFSET, MAXIMUM_OFFSET);
    d->offset->setValue(0.0);
    // A typed offset is taken once it is entered (Return, or the focus leaving the box), not at
    // every key: each value taken is computed, off the window's thread for a long recording.
    QObject::connect(d->offset, &TypedNumberBox::valueChanged, q, &TabInterface::OnOffsetChanged);
    // A text the box refuses leaves the offset before it in use, which every view that reads the
    // selected samples computes with: they hear why from the data, and wait on the box.
    QObject::connect(d->offset, &TypedNumberBox::ProblemChanged, q,
                     [this](const QString& problem) { d->data->SetOffsetRefusal(problem); });
    grid->addWidget(label(QStringLiteral("Offset ")), 4, 0);
    grid->addWidget(d->offset, 4, 1);
    // The model is given a function, not a list: each call builds the rows afresh from the page's
    // selections, so there is no second copy here to keep in step. A row holds the selection's id
    // and the left and right edges of its rectangle, which are its start and end.
    d->sectionsModel = new SectionsTableModel(
        [this] {
            QVector<SectionsTableModel::Section> sections;
            sections.reserve(d->selections.size());
            // qAsConst makes the loop use const iterators, so that a shared Qt container is not
            // detached, and so copied, just to be read.
            for (const SelectionItem& item : qAsConst(d->selections))
                sections.append({item.id, item.rect.left(), item.rect.right()});
            return sections;
        },
        q);
    d->sectionsButton = new QPushButton(QStringLiteral("Manage Data Sections"), inner);
    d->sectionsButton->setMinimumWidth(120);
    QObject::connect(d->sectionsButton, &QPushButton::clicked, q, &TabInterface::OpenSectionsDialog);
    grid->addWidget(d->sectionsButton, 4, 2, 1, 2);

    d->autoOffset = new QToolButton(inner);
    auto* action = new QAction(QStringLiteral("Auto offset"), d->autoOffset);
    action->setCheckable(true);
    // The button takes its text and checked state from the action, and a click on it toggles the
    // action.
    d->autoOffset->setDefaultAction(action);
    // DorvanAssert is a function, so its argument, and with it the connection, is evaluated in any
    // build. toggled fires on switching on and on switching off.
    DorvanAssert(bool(QObject::connect(action, &QAction::toggled, q, &TabInterface::OnAutoOffset)),
                 QStringLiteral("TabInterface::TabInterface()"), QStringLiteral("Failed to connect"));
    grid->addWidget(d->autoOffset, 5, 1);

    static_cast<QGridLayout*>(q->layout())->addWidget(box, 0, 1);
}

// Call it after BuildStatistics: the width set at the end reaches only the group boxes that are
// already children of the page.
void RawPageStatistics::BuildRmsStatistics()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = StatisticsBox(q, grid);
    QWidget* inner = grid->parentWidget();
    d->averages = new TypedNumberBox(inner);
    d->averages->SetName(QStringLiteral("number of averages"));
    d->averages->SetWholeNumber(true);
    // Set before the connection below, so a value moved into the range here, such as 0 raised to
    // 1, does not call OnNumberAvgChanged.
    d->averages->setRange(MINIMUM_AVERAGES, MAXIMUM_AVERAGES);
    d->averages->setFixedWidth(100);
    // As the offset: a typed number is taken once it is entered.
    QObject::connect(d->averages, &TypedNumberBox::valueChanged, q,
                     [this] { q->OnNumberAvgChanged(rawpage::WholeValue(d->averages)); });
    d->rms = new QLabel(inner);
    d->rmsDeviation = new QLabel(inner);
    d->rmsMinimum = new QLabel(inner);
    d->rmsMaximum = new QLabel(inner);
    const QPair<QString, QWidget*> rows[] = {{QStringLiteral("Number of Averages: "), d->averages},
                                             {QStringLiteral("RMS: "), d->rms},
                                             {QStringLiteral("SD: "), d->rmsDeviation},
                                             {QStringLiteral("Minimum Value: "), d->rmsMinimum},
                                             {QStringLiteral("Maximum Value: "), d->rmsMaximum}};
    int row = 0;
    for (const auto& entry : rows) {
        grid->addWidget(new QLabel(entry.first, inner), row, 0);
        grid->addWidget(entry.second, row, 1);
        ++row;
    }
    // Placed after the loop, when `row` has reached 5, across both columns. WindowText is the
    // colour a label draws its text in; the rest of its palette is kept.
    d->averagesWarning = new QLabel(inner);
    QPalette palette = d->averagesWarning->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    d->averagesWarning->setPalette(palette);
    // The box gets a fixed width below, so a long warning has to grow downwards.
    d->averagesWarning->setWordWrap(true);
    grid->addWidget(d->averagesWarning, row, 0, 1, 2);
    static_cast<QGridLayout*>(q->layout())->addWidget(box, 1, 1);

    // Both boxes 325 pixels wide, or as wide as their captions need in the fonts in use.
    QList<QGroupBox*> boxes = q->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
    // The widest size hint wins, with 325 as the floor: hints of 310 and 362 make each box 362
    // wide, while 290 and 310 leave them at 325. The hints are read in a first pass, before any
    // width is fixed.
    int width = 325;
    for (QGroupBox* statistics : boxes)
        width = std::max(width, statistics->sizeHint().width());
    for (QGroupBox* statistics : boxes)
        statistics->setFixedWidth(width);
}

// Needs the page's data to be set, since the offset is read from it at once.
void RawPageStatistics::ShowStatistics(std::shared_ptr<const SampledEnvelope> rmsEnvelope)
{
    // The offset the computation found (the automatic one), as the box holds it: set without a
    // change of the box, which is the user's.
    if (d->offset->value() != d->data->GetOffset()) {
        {
            // Without the blocker, setValue would reach OnOffsetChanged as if the user had typed
            // the number. It silences ProblemChanged as well, which is why the box's problem is
            // handed to the data explicitly once the block ends.
            const QSignalBlocker blocker(d->offset);
            d->offset->setValue(d->data->GetOffset());
        }
        // A refused text it replaced is no longer waited on.
        d->data->SetOffsetRefusal(d->offset->Problem());
    }
    // A curve without a series, or one already drawn with this offset, is left alone, which spares
    // a redraw. Otherwise the order counts: the series takes the offset, the curve is told its
    // data changed, the selection shapes are fitted to the moved curve, and only then is the plot
    // redrawn.
    if (SampledSeries* series = d->signalCurve->Series(); series != nullptr && series->Offset() != d->data->GetOffset()) {
        series->SetOffset(d->data->GetOffset());
        d->signalCurve->itemChanged();
        d->FitSelectionShapes();
        rawpage::Replot(d->signalPlot);
    }
    // The envelope's ownership is handed on here, so `rmsEnvelope` is empty afterwards and must
    // not be used below.
    d->plots->UpdateRmsGraph(std::move(rmsEnvelope));
    UpdateSelectionStatistics();
}

// Computes nothing: it copies the values the data holds at this moment, so it has to be called
// again whenever they change.
void RawPageStatistics::UpdateSelectionStatistics()
{
    // With no data the labels keep the text they had.
    if (!d->data)
        return;
    d->minimum->setText(rawpage::Fixed(d->data->GetMinimum()));
    d->maximum->setText(rawpage::Fixed(d->data->GetMaximum()));
    d->average->setText(rawpage::Fixed(d->data->GetAverage()));
    d->start->setText(rawpage::Fixed(d->data->GetStart()));
    d->end->setText(rawpage::Fixed(d->data->GetEnd()));
    d->length->setText(rawpage::Fixed(d->data->GetLength()));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
