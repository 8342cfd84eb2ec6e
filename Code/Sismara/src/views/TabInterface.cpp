#include <Sismara/views/TabInterface.h>

#include "jobs/RawPageComputation.h"
#include "views/SelectionFile.h"
#include "views/TypedNumber.h"
#include "views/dialogs/SavePath.h"
#include "views/plots/PlotRoom.h"
#include "views/plots/ReadableScales.h"
#include "views/plots/SampledCurve.h"
#include "views/plots/SampledSeries.h"
#include "views/tables/DeleteButtonDelegate.h"
#include "views/tables/SectionsTableModel.h"
#include "views/tables/SelectAllOnFocus.h"

#include <Sismara/recording/SelectedSampleTimes.h>
#include <Sismara/recording/SelectionRule.h>
#include <Sismara/views/MouseMoveGrabber.h>
#include <Sismara/views/PlotSelector.h>
#include <Sismara/views/WheelZoomer.h>
#include <Utils/DorvanAssert.h>
#include <Utils/TypedNumberBox.h>

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using kel::utils::TypedNumberBox;

const QString TabInterface::NUMBER_OF_AVERAGES_KEY = QStringLiteral("/Properties/RawDataView/NumberOfAverages");
const QString TabInterface::AUTO_OFFSET_KEY = QStringLiteral("/Properties/RawDataView/AutoOffset");
const QString TabInterface::OVERLAY_DIGITAL_KEY = QStringLiteral("/Properties/RawDataView/OverlayDigital");
const QString TabInterface::OVERLAY_DIGITAL_COLOR_KEY = QStringLiteral("/Properties/RawDataView/OverlayDigitalColor");
const QString TabInterface::LAST_SELECTION_DIR_KEY = QStringLiteral("/Properties/RawDataView/LastSelectionDirPath");

namespace {

const QString AMPLITUDE_TITLE = QStringLiteral("Accelerometer (%1)");
// The range of the averages box.
const int MINIMUM_AVERAGES = 1;
const int MAXIMUM_AVERAGES = 20000;
// The range of the offset box.
const double MINIMUM_OFFSET = -1000.0;
const double MAXIMUM_OFFSET = 1000.0;
const QString SELECTION_FILTER = QStringLiteral("*.quor_sel");

// The value in use of a whole-number field.
int WholeValue(const TypedNumberBox* box) { return static_cast<int>(std::lround(box->value())); }

// Two decimals; a value that rounds to zero reads 0.00, whatever its sign.
QString Fixed(double value)
{
    const QString text = QString::number(value, 'f', 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

// |a - b| x 10^12 at most the smaller magnitude, as qFuzzyCompare for doubles.
bool FuzzyEqual(double a, double b) { return qFuzzyCompare(a, b) || (a == 0.0 && b == 0.0); }

// A plot that is not shown is replotted once it is (TabInterface::showEvent): a page behind
// another costs no pass over its samples.
void Replot(QwtPlot* plot)
{
    if (plot->isVisible())
        plot->replot();
}

QwtPlot* NewPlot(const QString& title, QWidget* parent)
{
    auto* plot = new QwtPlot(title, parent);
    plot->setCanvasBackground(Qt::white);
    plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Time (sec)"));
    plot->setAxisTitle(QwtPlot::yLeft, AMPLITUDE_TITLE.arg(QStringLiteral("m/s²")));
    TurnLabelsAlong(plot, QwtPlot::yLeft);
    TakeRoomLeft(plot);
    plot->canvas()->setMouseTracking(true);
    return plot;
}

QGroupBox* StatisticsBox(QWidget* parent, QGridLayout*& grid)
{
    auto* box = new QGroupBox(QStringLiteral("Graph/Selection Statistics"), parent);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    auto* inner = new QWidget(box);
    QFont normal = inner->font();
    normal.setBold(false);
    inner->setFont(normal);
    grid = new QGridLayout(inner);
    grid->setAlignment(Qt::AlignTop);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(inner);
    return box;
}

} // namespace

// One selection as the page shows it: the clamped rectangle and its shape on the signal plot.
struct SelectionItem
{
    int id;
    QRectF rect;
    QwtPlotShapeItem* shape;
};

class TabInterfaceImpl
{
public:
    RawViewDataSPtr data;
    quint32 samplingFrequency = 0;
    QVector<short> digitalSamples;
    quint32 digitalFrequency = 0;
    // Runs of equal digital samples: first index and value, one entry per run.
    QVector<QPair<int, short>> digitalRuns;

    QwtPlot* signalPlot = nullptr;
    QwtPlot* rmsPlot = nullptr;
    SampledCurve* signalCurve = nullptr;
    SampledCurve* rmsCurve = nullptr;
    QwtPlotCurve* overlayCurve = nullptr;
    std::unique_ptr<MouseMoveGrabber> signalReadOut;
    std::unique_ptr<MouseMoveGrabber> rmsReadOut;
    PlotSelector* selector = nullptr;
    WheelZoomer* zoomer = nullptr;

    QLabel* minimum = nullptr;
    QLabel* maximum = nullptr;
    QLabel* average = nullptr;
    QLabel* length = nullptr;
    QLabel* start = nullptr;
    QLabel* end = nullptr;
    QPushButton* sectionsButton = nullptr;
    TypedNumberBox* offset = nullptr;
    QToolButton* autoOffset = nullptr;
    TypedNumberBox* averages = nullptr;
    QLabel* rms = nullptr;
    QLabel* rmsMinimum = nullptr;
    QLabel* rmsMaximum = nullptr;
    QLabel* rmsDeviation = nullptr;
    QLabel* averagesWarning = nullptr;

    QVector<SelectionItem> selections;
    int nextItemId = 0;
    QString selectionFile;

    QDialog* sectionsDialog = nullptr;
    QTableView* sectionsTable = nullptr;
    SectionsTableModel* sectionsModel = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* closeButton = nullptr;

    // The envelope of the signal given at construction, for the series made on the first drawing.
    std::shared_ptr<const SampledEnvelope> signalEnvelope;

    // While the page is being built, changes do not refresh: it refreshes once at the end.
    bool building = true;
    // Built on data whose statistics are current for the stored number of averages and no
    // selection: the first refresh only shows them, and the signal's extremes are theirs.
    bool statisticsReady = false;

    qint64 SampleCount() const
    {
        const SampledSeries* series = signalCurve != nullptr ? signalCurve->Series() : nullptr;
        return series != nullptr ? qint64(series->size()) : 0;
    }

    int IndexOf(int id) const
    {
        for (int i = 0; i < selections.size(); ++i)
            if (selections[i].id == id)
                return i;
        return -1;
    }

    // A selection's shading spans the signal's height, which an offset moves: each shape is
    // fitted again, or it would shade (and keep the amplitude axis over) where the signal was.
    void FitSelectionShapes()
    {
        const QRectF bounds = signalCurve->boundingRect();
        for (const SelectionItem& item : qAsConst(selections))
            item.shape->setRect(QRectF(item.rect.left(), bounds.top(), item.rect.width(), bounds.height()));
    }
};

int TabInterface::StoredNumberOfAverages()
{
    // As the averages box shows it: the RMS series of a new recording's axes is computed with
    // this number before the box exists.
    return std::clamp(QSettings().value(NUMBER_OF_AVERAGES_KEY, 512).toInt(), MINIMUM_AVERAGES, MAXIMUM_AVERAGES);
}

bool TabInterface::StoredAutoOffset() { return QSettings().value(AUTO_OFFSET_KEY, false).toBool(); }

TabInterface::TabInterface(RawViewDataSPtr data, bool statisticsReady, std::shared_ptr<const SampledEnvelope> envelope)
    : QWidget(nullptr)
    , d(new TabInterfaceImpl)
{
    d->data = std::move(data);
    d->statisticsReady = statisticsReady;
    d->signalEnvelope = std::move(envelope);
    const tremdex::AcquisitionDataSPtr recording = d->data ? d->data->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
    if (recording) {
        d->samplingFrequency = SelectionRule::WholeFrequency(recording->GetSamplingFrequency());
        d->digitalSamples = recording->GetDigitalChannelData();
        d->digitalFrequency = recording->GetDigitalChannelFrenquency();
        for (int i = 0; i < d->digitalSamples.size(); ++i)
            if (i == 0 || d->digitalSamples[i] != d->digitalSamples[i - 1])
                d->digitalRuns.append(qMakePair(i, d->digitalSamples[i]));
    }

    auto* grid = new QGridLayout(this);
    BuildSignalPlot();
    grid->addWidget(d->signalPlot, 0, 0);
    BuildStatistics();
    BuildRmsPlot();
    grid->addWidget(d->rmsPlot, 1, 0);
    BuildRmsStatistics();
    // The selections the data hold are the user's: shown as they are, the data left alone.
    for (const QRectF& rect : d->data->GetSelections())
        AppendSelection(rect);
    d->sectionsModel->SelectionsChanged();

    d->averages->setValue(StoredNumberOfAverages());
    if (StoredAutoOffset())
        d->autoOffset->click();
    // Data prepared by the view are computed for the stored number of averages already; others
    // are computed here, with the number the box shows (a stored 1 is the box's own value and
    // raises no change: the data must follow the box all the same).
    if (!d->statisticsReady || !d->data->StatisticsCurrent() ||
        d->data->GetNumberOfAverages() != WholeValue(d->averages)) {
        d->data->SetNumberOfAverages(WholeValue(d->averages));
        d->data->ComputeRMS();
        d->data->UpdateStatistics();
    }
    d->building = false;
    ShowStatistics();
    d->statisticsReady = false;
}

TabInterface::~TabInterface()
{
    // The read-outs are installed on canvases that the plots delete after this body.
    if (d->signalPlot != nullptr && d->signalReadOut)
        d->signalPlot->canvas()->removeEventFilter(d->signalReadOut.get());
    if (d->rmsPlot != nullptr && d->rmsReadOut)
        d->rmsPlot->canvas()->removeEventFilter(d->rmsReadOut.get());
}

void TabInterface::BuildSignalPlot()
{
    d->signalPlot = NewPlot(QStringLiteral("Raw Data"), this);
    QwtPlot* plot = d->signalPlot;
    d->signalCurve = new SampledCurve;
    d->signalCurve->attach(plot);
    d->signalReadOut.reset(new MouseMoveGrabber(plot, d->signalCurve, QString(), d->samplingFrequency));
    plot->canvas()->installEventFilter(d->signalReadOut.get());

    QSettings settings;
    if (!d->digitalSamples.isEmpty() && settings.value(OVERLAY_DIGITAL_KEY, false).toBool()) {
        QColor colour(settings.value(OVERLAY_DIGITAL_COLOR_KEY).toString());
        if (!colour.isValid())
            colour = Qt::green;
        d->overlayCurve = new QwtPlotCurve;
        d->overlayCurve->setPen(QPen(colour, 0, Qt::SolidLine));
        d->overlayCurve->attach(plot);
    }

    // Plot tools: the rectangle picker, wheel zoom, reset key, context menu.
    d->selector = new PlotSelector(plot->canvas(), int(d->samplingFrequency));
    d->selector->setStateMachine(new QwtPickerDragRectMachine);
    d->selector->setRubberBand(QwtPicker::RectRubberBand);
    // A click without a drag picks a rectangle of no width: no attempt at a selection, and no
    // box telling the user it is too short.
    connect(d->selector, qOverload<const QRectF&>(&QwtPlotPicker::selected), this, [this](const QRectF& rect) {
        if (rect.width() != 0.0)
            RawDataWasPicked(rect);
    });
    d->zoomer = new WheelZoomer(plot, Duration(), this);
    plot->canvas()->installEventFilter(d->zoomer);
    plot->canvas()->setFocusPolicy(Qt::WheelFocus);
    auto* reset = new QAction(plot);
    reset->setShortcut(QKeySequence(Qt::Key_H));
    plot->addAction(reset);
    connect(reset, &QAction::triggered, this, &TabInterface::ResetZoom);
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot, &QWidget::customContextMenuRequested, this, &TabInterface::OnContextMenuRequested);

    // The time axis spans the recording, as H shows it; autoscaled, it would end at the tick
    // after the recording's end (35 s for a recording of 30.8 s).
    plot->setAxisScale(QwtPlot::xBottom, 0.0, Duration());
    UpdateSignalPlot();
}

void TabInterface::BuildStatistics()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = StatisticsBox(this, grid);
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
        connect(tool, &QToolButton::clicked, this, button.slot);
        barLayout->addWidget(tool);
    }
    barLayout->addStretch();
    grid->addWidget(bar, 0, 1, 1, 3);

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

    d->offset = new TypedNumberBox(inner);
    d->offset->SetName(QStringLiteral("offset"));
    d->offset->setDecimals(2);
    d->offset->setRange(MINIMUM_OFFSET, MAXIMUM_OFFSET);
    d->offset->setValue(0.0);
    // A typed offset is taken once it is entered (Return, or the focus leaving the box), not at
    // every key: each value taken is computed, off the window's thread for a long recording.
    connect(d->offset, &TypedNumberBox::valueChanged, this, &TabInterface::OnOffsetChanged);
    grid->addWidget(label(QStringLiteral("Offset ")), 4, 0);
    grid->addWidget(d->offset, 4, 1);
    d->sectionsModel = new SectionsTableModel(
        [this] {
            QVector<SectionsTableModel::Section> sections;
            sections.reserve(d->selections.size());
            for (const SelectionItem& item : qAsConst(d->selections))
                sections.append({item.id, item.rect.left(), item.rect.right()});
            return sections;
        },
        this);
    d->sectionsButton = new QPushButton(QStringLiteral("Manage Data Sections"), inner);
    d->sectionsButton->setMinimumWidth(120);
    connect(d->sectionsButton, &QPushButton::clicked, this, &TabInterface::OpenSectionsDialog);
    grid->addWidget(d->sectionsButton, 4, 2, 1, 2);

    d->autoOffset = new QToolButton(inner);
    auto* action = new QAction(QStringLiteral("Auto offset"), d->autoOffset);
    action->setCheckable(true);
    d->autoOffset->setDefaultAction(action);
    DorvanAssert(bool(connect(action, &QAction::toggled, this, &TabInterface::OnAutoOffset)),
                 QStringLiteral("TabInterface::TabInterface()"), QStringLiteral("Failed to connect"));
    grid->addWidget(d->autoOffset, 5, 1);

    static_cast<QGridLayout*>(layout())->addWidget(box, 0, 1);
}

void TabInterface::BuildRmsPlot()
{
    d->rmsPlot = NewPlot(QStringLiteral("RMS"), this);
    d->rmsCurve = new SampledCurve;
    d->rmsCurve->attach(d->rmsPlot);
    // The time axis of the signal above.
    d->rmsPlot->setAxisScale(QwtPlot::xBottom, 0.0, Duration());
    // The block nearest the cursor: blocks lie at their times in the recording, with the gaps
    // between the selection's sections, so no factor turns a time into a block.
    d->rmsReadOut.reset(new MouseMoveGrabber(d->rmsPlot, d->rmsCurve, QString(), 0.0));
    d->rmsPlot->canvas()->installEventFilter(d->rmsReadOut.get());
}

void TabInterface::BuildRmsStatistics()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = StatisticsBox(this, grid);
    QWidget* inner = grid->parentWidget();
    d->averages = new TypedNumberBox(inner);
    d->averages->SetName(QStringLiteral("number of averages"));
    d->averages->SetWholeNumber(true);
    d->averages->setRange(MINIMUM_AVERAGES, MAXIMUM_AVERAGES);
    d->averages->setFixedWidth(100);
    // As the offset: a typed number is taken once it is entered.
    connect(d->averages, &TypedNumberBox::valueChanged, this, [this] { OnNumberAvgChanged(WholeValue(d->averages)); });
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
    d->averagesWarning = new QLabel(inner);
    QPalette palette = d->averagesWarning->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    d->averagesWarning->setPalette(palette);
    d->averagesWarning->setWordWrap(true);
    grid->addWidget(d->averagesWarning, row, 0, 1, 2);
    static_cast<QGridLayout*>(layout())->addWidget(box, 1, 1);

    // Both boxes 325 pixels wide, or as wide as their captions need in the fonts in use.
    QList<QGroupBox*> boxes = findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
    int width = 325;
    for (QGroupBox* statistics : boxes)
        width = std::max(width, statistics->sizeHint().width());
    for (QGroupBox* statistics : boxes)
        statistics->setFixedWidth(width);
}

RawViewDataSPtr TabInterface::GetRawViewData() const { return d->data; }

void TabInterface::SetSignalEnvelope(std::shared_ptr<const SampledEnvelope> envelope)
{
    if (SampledSeries* series = d->signalCurve->Series())
        series->SetEnvelope(std::move(envelope));
}

QwtPlot* TabInterface::GetSignalPlot() const { return d->signalPlot; }

QwtPlot* TabInterface::GetRmsPlot() const { return d->rmsPlot; }

QVector<QRectF> TabInterface::GetSelections() const
{
    QVector<QRectF> rects;
    for (const SelectionItem& item : d->selections)
        rects.append(item.rect);
    return rects;
}

QString TabInterface::GetSelectionFile() const { return d->selectionFile; }

double TabInterface::Duration() const
{
    return d->samplingFrequency > 0 ? double(d->data->GetData().size()) / d->samplingFrequency : 0.0;
}

qint64 TabInterface::SelectedSampleCount() const
{
    // The length of the selected data is their count over the sampling frequency: read back
    // without copying the samples.
    const tremdex::AcquisitionDataSPtr recording = d->data->GetAcquisitionData();
    const double frequency = recording ? recording->GetSamplingFrequency() : 0.0;
    return qint64(std::llround(d->data->GetLength() * frequency));
}

QString TabInterface::UpdateAxisTitles(RawViewDataSPtr data)
{
    const QString title = data ? data->GetAmplitudeTitle() : AMPLITUDE_TITLE.arg(QStringLiteral("m/s²"));
    for (QwtPlot* plot : {d->signalPlot, d->rmsPlot}) {
        // Redrawn only when the title changes: every refresh sets it, and a plot drawn again for
        // nothing costs the window a drawing of its shapes and curves.
        if (plot == nullptr || plot->axisTitle(QwtPlot::yLeft).text() == title)
            continue;
        plot->setAxisTitle(QwtPlot::yLeft, title);
        Replot(plot);
    }
    return title;
}

// ------------------------------------------------------------------ refresh

void TabInterface::Refresh()
{
    if (d->building)
        return;
    UpdateSignalPlot();
    // Data whose values are those of the page's settings (computed elsewhere, or unchanged) are
    // shown as they are.
    if (!RawPageNeedsComputing(*d->data, ComputationSettings()))
        ShowStatistics();
    // The view computes what is no longer current, on the window's thread or off it, and shows it
    // through ShowStatistics. A page that mirrors another's change has its signals blocked: the
    // page that made the change asks once for every page.
    emit StatisticsWanted();
}

RawPageSettings TabInterface::ComputationSettings() const
{
    RawPageSettings settings;
    settings.averages = WholeValue(d->averages);
    settings.autoOffset = d->autoOffset->isChecked();
    settings.offsetDecimals = d->offset->decimals();
    settings.offsetMinimum = d->offset->minimum();
    settings.offsetMaximum = d->offset->maximum();
    return settings;
}

void TabInterface::ShowStatistics(std::shared_ptr<const SampledEnvelope> rmsEnvelope)
{
    // The offset the computation found (the automatic one), as the box holds it: set without a
    // change of the box, which is the user's.
    if (d->offset->value() != d->data->GetOffset()) {
        const QSignalBlocker blocker(d->offset);
        d->offset->setValue(d->data->GetOffset());
    }
    if (SampledSeries* series = d->signalCurve->Series(); series != nullptr && series->Offset() != d->data->GetOffset()) {
        series->SetOffset(d->data->GetOffset());
        d->signalCurve->itemChanged();
        d->FitSelectionShapes();
        Replot(d->signalPlot);
    }
    UpdateRmsGraph(std::move(rmsEnvelope));
    UpdateSelectionStatistics();
}

QList<QWidget*> TabInterface::ResultWidgets() const
{
    QList<QWidget*> results{d->minimum, d->maximum,    d->average,    d->start,      d->end,
                            d->length,  d->rmsPlot,    d->rms,        d->rmsMinimum, d->rmsMaximum,
                            d->rmsDeviation};
    // A veil over no warning would only grey the room it keeps.
    if (!d->averagesWarning->text().isEmpty())
        results << d->averagesWarning;
    return results;
}

void TabInterface::UpdateSignalPlot()
{
    // The series keeps the recording's own vector and its block extremes; an offset only
    // moves it.
    SampledSeries* series = d->signalCurve->Series();
    if (series == nullptr && d->samplingFrequency > 0) {
        series = new SampledSeries(d->data->GetData(), d->samplingFrequency, d->data->GetOffset());
        // Without a selection the statistics' extremes are the signal's: a page behind
        // another then scales its plot without a pass over its samples.
        if (d->statisticsReady && d->data->GetSelections().isEmpty())
            series->SetExtremes(d->data->GetMinimum() - d->data->GetOffset(), d->data->GetMaximum() - d->data->GetOffset());
        if (d->signalEnvelope)
            series->SetEnvelope(std::move(d->signalEnvelope));
        d->signalCurve->SetSeries(series);
    }
    else if (series != nullptr && series->Offset() != d->data->GetOffset()) {
        series->SetOffset(d->data->GetOffset());
        d->signalCurve->itemChanged();
        d->FitSelectionShapes();
    }

    if (d->overlayCurve != nullptr) {
        // The height of the shown maximum, as the statistics showed it before this refresh.
        const double shownMaximum = d->maximum != nullptr ? d->maximum->text().toDouble() : 0.0;
        const short first = d->digitalSamples.isEmpty() ? 0 : d->digitalSamples.first();
        const double period = d->digitalFrequency > 0 ? 1.0 / d->digitalFrequency : 0.0;
        QVector<QPointF> points;
        points.reserve(2 * d->digitalRuns.size());
        for (int run = 0; run < d->digitalRuns.size(); ++run) {
            // Clamped to 16 bits: a large maximum must not wrap the overlay round.
            const double height = std::trunc(std::abs(double(d->digitalRuns[run].second) - first) * shownMaximum);
            const double y = std::max(-32768.0, std::min(32767.0, height));
            const int begin = d->digitalRuns[run].first;
            const int end = run + 1 < d->digitalRuns.size() ? d->digitalRuns[run + 1].first - 1 : d->digitalSamples.size() - 1;
            // The first and last sample of a run: the lines between equal samples are one line.
            points.append(QPointF(begin * period, y));
            if (end != begin)
                points.append(QPointF(end * period, y));
        }
        d->overlayCurve->setSamples(points);
    }
    UpdateAxisTitles(d->data);
    Replot(d->signalPlot);
}

void TabInterface::UpdateRmsGraph(std::shared_ptr<const SampledEnvelope> envelope)
{
    if (d->rmsPlot == nullptr)
        return;
    d->averagesWarning->clear();
    const int blockSize = d->data->GetRMSBlockSize();
    const QVector<QVector<double>> series = d->data->GetRMSData();
    // The series on show is kept when it is this one (a refresh that changed nothing of it): it
    // keeps its envelope. A new series is computed for every change of the selections.
    SampledSeries* shown = d->rmsCurve->Series();
    const bool same = shown != nullptr && !series.isEmpty() && shown->Values().constData() == series.first().constData() &&
                      shown->Values().size() == series.first().size() && shown->Step() == blockSize;
    if (same && envelope) {
        shown->SetEnvelope(std::move(envelope));
    } else if (!same) {
        SampledSeries* rms = nullptr;
        if (d->samplingFrequency > 0 && !series.isEmpty()) {
            // Each block where its first sample was taken, on the time axis of the signal plot
            // above (the page's whole-number sampling frequency).
            const SelectedSampleTimes times(d->samplingFrequency, d->data->GetSelectionSampleStarts(),
                                            d->data->GetSelectionSampleCounts());
            rms = new SampledSeries(series.first(), times, blockSize);
            // Found with the series off the window's thread: the graph of a series as long as
            // the recording (one average) then draws without a pass over it.
            rms->SetEnvelope(std::move(envelope));
        }
        d->rmsCurve->SetSeries(rms);
    }
    Replot(d->rmsPlot);
    d->rms->setText(Fixed(d->data->GetRMS()));
    d->rmsMinimum->setText(Fixed(d->data->GetRMSMinimum()));
    d->rmsMaximum->setText(Fixed(d->data->GetRMSMaximum()));
    d->rmsDeviation->setText(Fixed(d->data->GetRMSStandardDeviation()));
    const qint64 selected = SelectedSampleCount();
    if (blockSize >= selected)
        d->averagesWarning->setText(
            QStringLiteral("The number of samples (%1) needs to be greater than the number of averages (%2). Change "
                           "the number of averages or select more data.")
                .arg(selected)
                .arg(blockSize));
    UpdateAxisTitles(d->data);
}

void TabInterface::UpdateSelectionStatistics()
{
    if (!d->data)
        return;
    d->minimum->setText(Fixed(d->data->GetMinimum()));
    d->maximum->setText(Fixed(d->data->GetMaximum()));
    d->average->setText(Fixed(d->data->GetAverage()));
    d->start->setText(Fixed(d->data->GetStart()));
    d->end->setText(Fixed(d->data->GetEnd()));
    d->length->setText(Fixed(d->data->GetLength()));
}

void TabInterface::OnOffsetChanged(double _value)
{
    // Every analysis reads the new offset at once; the page's statistics follow (Refresh).
    d->data->SetOffset(_value, RawViewData::Recompute::LATER);
    Refresh();
}

void TabInterface::OnNumberAvgChanged(int)
{
    // The box holds the number asked for; the data take it with the RMS series computed for it.
    Refresh();
}

void TabInterface::OnAutoOffset(bool)
{
    // On, the selected samples are centred; off, the offset stays as it is. Either way the view
    // hears of it: a computation that centres them is no longer wanted once it is off.
    Refresh();
}

// ------------------------------------------------------------------ selections

TabInterface::Fit TabInterface::ClampToRecording(QRectF& rect) const
{
    const double duration = Duration();
    rect = rect.normalized();
    // A rectangle without finite edges bounds no stretch of the recording.
    if (!std::isfinite(rect.left()) || !std::isfinite(rect.right()) || rect.right() < 0.0 || rect.left() > duration)
        return Fit::OUTSIDE;
    if (rect.left() < 0.0)
        rect.setLeft(0.0);
    if (rect.right() > duration)
        rect.setRight(duration);
    if (SelectionRule::SampleCount(rect.left(), rect.right(), d->samplingFrequency) < SelectionRule::MINIMUM_SAMPLES)
        return Fit::TOO_SHORT;
    return Fit::INSIDE;
}

void TabInterface::AppendSelection(const QRectF& rect)
{
    const QRectF bounds = d->signalCurve->boundingRect();
    auto* shape = new QwtPlotShapeItem;
    shape->setRect(QRectF(rect.left(), bounds.top(), rect.width(), bounds.height()));
    // Over the signal and see-through: on a dense signal an outline alone cannot be seen.
    shape->setBrush(QColor(40, 110, 220, 70));
    shape->setZ(d->signalCurve->z() + 1.0);
    shape->attach(d->signalPlot);
    const int id = d->nextItemId++;
    d->selections.append(SelectionItem{id, rect, shape});
}

void TabInterface::RawDataWasPicked(QRectF _pickedRect)
{
    if (!d->data || d->signalPlot == nullptr) {
        qWarning("Essential components not initialized");
        return;
    }
    QRectF rect = _pickedRect;
    const Fit fit = ClampToRecording(rect);
    if (fit == Fit::OUTSIDE)
        return;
    if (fit == Fit::TOO_SHORT) {
        QMessageBox::warning(this, QStringLiteral("Selection error"),
                             QStringLiteral("Selection must contain at least %1 samples").arg(PlotSelector::MINIMUM_SAMPLES));
        return;
    }
    AppendSelection(rect);
    if (d->sectionsModel != nullptr)
        d->sectionsModel->SelectionsChanged();
    const QVector<QRectF> before = d->data->GetSelections();
    {
        // Announced below, once the other pages hold it too.
        const QSignalBlocker blocker(d->data->Announcer());
        d->data->AddSelection(rect, RawViewData::Recompute::LATER);
    }
    const bool changed = d->data->GetSelections() != before;
    // The other pages take it first: the statistics of every page are then computed in one go.
    emit RawDataSelectionChanged(rect);
    Refresh();
    if (changed)
        AnnounceChange();
}

QVector<QRectF> TabInterface::AddSelections(const QVector<QRectF>& rects)
{
    if (!d->data || d->signalPlot == nullptr) {
        qWarning("Essential components not initialized");
        return {};
    }
    // Each selection added alone would merge all of them and compute the statistics of all
    // selected samples again, on every page: a file of a thousand selections froze the window
    // for seconds. Here that happens once.
    QVector<QRectF> added;
    QVector<QRectF> tooShort;
    for (QRectF rect : rects) {
        const Fit fit = ClampToRecording(rect);
        if (fit == Fit::TOO_SHORT)
            tooShort.append(rect);
        else if (fit == Fit::INSIDE)
            added.append(rect);
    }
    if (added.isEmpty())
        return tooShort;
    for (const QRectF& rect : qAsConst(added))
        AppendSelection(rect);
    // The table's rows once for all of them: a row at a time rebuilt the whole table for each
    // selection of a file.
    if (d->sectionsModel != nullptr)
        d->sectionsModel->SelectionsChanged();
    const QVector<QRectF> before = d->data->GetSelections();
    {
        const QSignalBlocker blocker(d->data->Announcer());
        d->data->AddSelections(added, RawViewData::Recompute::LATER);
    }
    const bool changed = d->data->GetSelections() != before;
    emit RawDataSelectionsAdded(added);
    Refresh();
    if (changed)
        AnnounceChange();
    return tooShort;
}

void TabInterface::RemoveSelectionItem(int index, bool updatePlot)
{
    const SelectionItem item = d->selections.at(index);
    d->selections.removeAt(index);
    if (d->sectionsModel != nullptr)
        d->sectionsModel->SelectionsChanged();
    item.shape->detach();
    delete item.shape;
    if (updatePlot)
        UpdateSignalPlot();
}

void TabInterface::OnSelectionRemoved(QRectF _pickedRect)
{
    for (int i = 0; i < d->selections.size(); ++i) {
        const QRectF rect = d->selections[i].rect;
        if (rect.left() == _pickedRect.left() && rect.right() == _pickedRect.right()) {
            RemoveSelectionAt(i);
            return;
        }
    }
    Refresh();
}

void TabInterface::RemoveSelectionAt(int index)
{
    const QRectF rect = d->selections[index].rect;
    const QVector<QRectF> before = d->data->GetSelections();
    {
        // Announced below, once the other pages removed it too: a listener that recomputed
        // at once would find the axes disagreeing.
        const QSignalBlocker blocker(d->data->Announcer());
        RemoveFromData(rect, index);
    }
    const bool changed = d->data->GetSelections() != before;
    // Every page analyses the same stretches: the others remove it as well, or the "Sum" of
    // the axes would add up different spans.
    emit SelectionRemoved(rect);
    RemoveSelectionItem(index, false);
    Refresh();
    if (changed)
        AnnounceChange();
}

void TabInterface::RemoveFromData(const QRectF& rect, int removedIndex)
{
    // The page keeps its selections as added, the data keep them merged: removing one
    // selection's stretch from the data must give back what the page's other selections
    // still cover (one that overlaps it, or the same stretch added twice), or the analyses
    // would read less than the page shows as selected.
    QVector<QRectF> stillCovered;
    for (int i = 0; i < d->selections.size(); ++i) {
        const QRectF& other = d->selections[i].rect;
        if (i != removedIndex && other.left() <= rect.right() && rect.left() <= other.right())
            stillCovered.append(other);
    }
    if (stillCovered.isEmpty()) {
        d->data->RemoveSelection(rect, RawViewData::Recompute::LATER);
        return;
    }
    const QVector<QRectF> before = d->data->GetSelections();
    {
        const QSignalBlocker blocker(d->data->Announcer());
        d->data->RemoveSelection(rect, RawViewData::Recompute::LATER);
        d->data->AddSelections(stillCovered, RawViewData::Recompute::LATER);
    }
    // One change for the two steps (nothing while the caller holds the data's signals).
    if (d->data->GetSelections() != before)
        emit d->data->Announcer()->PropertyChanged();
}

void TabInterface::OnRemoveAllSelection()
{
    if (d->selections.isEmpty()) {
        Refresh();
        return;
    }
    for (const SelectionItem& item : qAsConst(d->selections)) {
        item.shape->detach();
        delete item.shape;
    }
    d->selections.clear();
    if (d->sectionsModel != nullptr)
        d->sectionsModel->SelectionsChanged();
    // The data hold the selections merged and in order: one removal of their whole span is
    // one computation of the statistics, where one per selection cost a pass each.
    const QVector<QRectF> held = d->data->GetSelections();
    if (!held.isEmpty()) {
        const QSignalBlocker blocker(d->data->Announcer());
        d->data->RemoveSelection(QRectF(QPointF(held.first().left(), 0.0), QPointF(held.last().right(), 1.0)),
                                 RawViewData::Recompute::LATER);
    }
    emit AllSelectionsRemoved();
    Refresh();
    AnnounceChange();
}

void TabInterface::AnnounceChange()
{
    // One change for the addition or removal this page was asked for, once every page made it;
    // the pages that mirror it are called with their signals blocked and stay silent.
    if (!signalsBlocked())
        emit d->data->Announcer()->PropertyChanged();
}

// ------------------------------------------------------------------ plot tools

void TabInterface::ResetZoom()
{
    d->signalPlot->setAxisScale(QwtPlot::xBottom, 0.0, Duration());
    d->signalPlot->setAxisAutoScale(QwtPlot::yLeft, true);
    Replot(d->signalPlot);
}

void TabInterface::OnContextMenuRequested()
{
    QWidget* canvas = d->signalPlot->canvas();
    const QPoint pixel = canvas->mapFromGlobal(QCursor::pos());
    const double x = d->signalPlot->invTransform(QwtPlot::xBottom, pixel.x());
    int found = -1;
    for (int i = 0; i < d->selections.size(); ++i) {
        const QRectF& rect = d->selections[i].rect;
        if (rect.left() < x && x < rect.right() && (found < 0 || rect.left() > d->selections[found].rect.left()))
            found = i;
    }
    if (found >= 0) {
        QMenu menu(this);
        QAction* remove = menu.addAction(QStringLiteral("Remove Selection"));
        const int id = d->selections[found].id;
        if (menu.exec(QCursor::pos()) == remove) {
            const int index = d->IndexOf(id);
            if (index >= 0) {
                RemoveSelectionAt(index);
                return;
            }
        }
    }
    Refresh();
}

// ------------------------------------------------------------------ sections table

void TabInterface::OpenSectionsDialog()
{
    if (d->sectionsDialog == nullptr) {
        auto* dialog = new QDialog(this);
        dialog->setWindowTitle(QStringLiteral("Manage Data Sections"));
        dialog->resize(500, 300);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(dialog);
        auto* table = new QTableView(dialog);
        table->setModel(d->sectionsModel);
        table->horizontalHeader()->setStretchLastSection(true);
        auto* deleteButtons = new DeleteButtonDelegate(table);
        table->setItemDelegateForColumn(3, deleteButtons);
        connect(deleteButtons, &DeleteButtonDelegate::Clicked, this, &TabInterface::OnDeleteSectionClicked);
        layout->addWidget(table);
        auto* buttons = new QHBoxLayout;
        d->addButton = new QPushButton(QStringLiteral("Add Section"), dialog);
        d->closeButton = new QPushButton(QStringLiteral("Close"), dialog);
        buttons->addWidget(d->addButton);
        buttons->addStretch();
        buttons->addWidget(d->closeButton);
        layout->addLayout(buttons);
        connect(d->addButton, &QPushButton::clicked, this, &TabInterface::OnAddClicked);
        connect(d->closeButton, &QPushButton::clicked, dialog, &QDialog::accept);
        connect(dialog, &QDialog::finished, this, [this] {
            d->sectionsDialog = nullptr;
            d->sectionsTable = nullptr;
            d->addButton = nullptr;
            d->closeButton = nullptr;
        });
        d->sectionsDialog = dialog;
        d->sectionsTable = table;
        FillSectionsTable();
    }
    d->sectionsDialog->show();
    d->sectionsDialog->raise();
    d->sectionsDialog->activateWindow();
}

void TabInterface::FillSectionsTable()
{
    if (d->sectionsTable == nullptr)
        return;
    d->sectionsModel->SelectionsChanged();
}

void TabInterface::OnDeleteSectionClicked(const QModelIndex& index)
{
    if (d->sectionsTable == nullptr)
        return;
    if (!index.isValid()) {
        qDebug("Delete button not found in any row");
        return;
    }
    RemoveSectionRow(index.row());
}

void TabInterface::RemoveSectionRow(int row)
{
    if (d->sectionsTable == nullptr) {
        qWarning("Selection table is null");
        return;
    }
    const SectionsTableModel* model = d->sectionsModel;
    if (row < 0 || row >= model->rowCount()) {
        qWarning() << "Invalid row index:" << row;
        return;
    }
    const double start = model->index(row, 1).data(Qt::UserRole).toDouble();
    const double end = model->index(row, 2).data(Qt::UserRole).toDouble();
    int index = d->IndexOf(model->index(row, 0).data(Qt::UserRole).toInt());
    if (index < 0) {
        for (int i = 0; i < d->selections.size() && index < 0; ++i)
            if (FuzzyEqual(d->selections[i].rect.left(), start) && FuzzyEqual(d->selections[i].rect.right(), end))
                index = i;
    }
    if (index >= 0) {
        RemoveSelectionAt(index);
        return;
    }
    // The rows are the page's selections: one without a selection cannot be.
    qWarning() << "No selection for row" << row;
}

void TabInterface::OnAddClicked()
{
    qDebug("OnAddClicked - Start");
    try {
        if (d->sectionsTable == nullptr)
            throw std::runtime_error("Selections table not initialized");
    } catch (const std::exception& error) {
        qCritical() << "Exception in OnAddClicked:" << error.what();
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("Failed to add section: %1").arg(QString::fromLocal8Bit(error.what())));
        return;
    }
    const double duration = Duration();
    QDialog dialog(this);
    auto* form = new QFormLayout(&dialog);
    // Read as every number field of the program reads what is typed (the locale's decimal
    // separator or a point) and refused with a word when it is no number: a spin box took
    // "30,5" as 30, and held an end past the recording at the recording's end.
    auto* start = new QLineEdit(TypedNumberText(0.0, 3), &dialog);
    auto* end = new QLineEdit(TypedNumberText(std::min(1.0, duration), 3), &dialog);
    // The start field has the focus when the dialog opens: without its text selected, "5"
    // typed before "0.000" would give 50 s.
    auto* selectAll = new SelectAllOnFocus(&dialog);
    selectAll->Watch(start);
    selectAll->Watch(end);
    form->addRow(QStringLiteral("Start time (s):"), start);
    form->addRow(QStringLiteral("End time (s):"), end);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto refuse = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Invalid Input"), text);
    };
    double first = 0.0;
    double last = 0.0;
    if (!ReadTypedNumber(start->text(), &first)) {
        refuse(QStringLiteral("The start time \"%1\" is not a number.").arg(start->text()));
        return;
    }
    if (!ReadTypedNumber(end->text(), &last)) {
        refuse(QStringLiteral("The end time \"%1\" is not a number.").arg(end->text()));
        return;
    }
    if (first < 0.0) {
        refuse(QStringLiteral("The start time must not be negative."));
        return;
    }
    if (last > duration) {
        refuse(QStringLiteral("The section ends after the recording, which ends at %1 s.")
                   .arg(TypedNumberText(duration, 3)));
        return;
    }
    if (first >= last) {
        refuse(QStringLiteral("End time must be greater than start time"));
        return;
    }
    const QRectF rect(first, 0.0, last - first, 1.0);
    // Counted as a drag's selection is (ClampToRecording): 0.102 s to 1.126 s holds 1024 samples
    // at 1000 Hz, as 0 s to 1.024 s does.
    if (SelectionRule::SampleCount(first, last, d->samplingFrequency) < SelectionRule::MINIMUM_SAMPLES) {
        QMessageBox::warning(this, QStringLiteral("Selection error"),
                             QStringLiteral("A wider selection of data with more samples is required."));
        return;
    }
    RawDataWasPicked(rect);
}

// ------------------------------------------------------------------ selection files

void TabInterface::OnOpenSelection()
{
    QSettings settings;
    const QString folder = settings.value(LAST_SELECTION_DIR_KEY, QString()).toString();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open File"), folder, SELECTION_FILTER);
    // A cancelled dialog forgets the current file too: the next save asks for a name.
    if (path.isEmpty()) {
        d->selectionFile.clear();
        return;
    }
    settings.setValue(LAST_SELECTION_DIR_KEY, QFileInfo(path).absolutePath());
    OpenSelectionFile(path);
}

bool TabInterface::OpenSelectionFile(const QString& path)
{
    bool readable = false;
    const selectionfile::Contents contents = selectionfile::Read(path, &readable);
    const tremdex::AcquisitionDataSPtr recording = d->data ? d->data->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
    if (!readable || !recording) {
        d->selectionFile = path;
        QMessageBox::critical(this, QStringLiteral("Error"), QStringLiteral("Could not open file."));
        return false;
    }
    // A wrong file chosen must not cost the user the selections on show: a file that gives this
    // recording no selection replaces none. Nor does it become the current file, or the next
    // Save would write the selections over what the user chose by mistake: Save goes on writing
    // to the file it wrote before.
    const QString name = QFileInfo(path).fileName();
    if (contents.selections.isEmpty() && contents.backwardLines.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("The file %1 holds no selection: none of its lines reads as one. The "
                                             "selections on show are kept.")
                                  .arg(name));
        return false;
    }
    const SelectionRule::Fitted fitted = SelectionRule::Fit(contents.selections, *recording);
    if (fitted.kept.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("The file %1 holds no selection of this recording. %2 The selections on "
                                             "show are kept.")
                                  .arg(name, SelectionRule::Describe(fitted, name, contents.skippedLines,
                                                                     contents.backwardLines)));
        return false;
    }
    d->selectionFile = path;
    OnRemoveAllSelection();
    AddSelections(fitted.kept);
    // What was not taken as the file gives it (lines skipped, selections cut or dropped at the
    // recording's end) is said above the pages, as for selections carried to a new recording,
    // until the selections change.
    d->data->SetSelectionsNote(SelectionRule::Describe(fitted, name, contents.skippedLines, contents.backwardLines));
    return true;
}

void TabInterface::OnSaveSelection()
{
    if (d->selectionFile.isEmpty())
        OnSaveAsSelection();
    else
        WriteSelectionFile(d->selectionFile);
}

void TabInterface::OnSaveAsSelection()
{
    QSettings settings;
    const QString folder = settings.value(LAST_SELECTION_DIR_KEY, QString()).toString();
    const QString path = CompletedSavePath(
        this, QStringLiteral("Save file"),
        QFileDialog::getSaveFileName(this, QStringLiteral("Save file"), folder, SELECTION_FILTER),
        QStringLiteral(".quor_sel"));
    if (path.isEmpty())
        return;
    settings.setValue(LAST_SELECTION_DIR_KEY, QFileInfo(path).absolutePath());
    if (WriteSelectionFile(path))
        d->selectionFile = path;
}

bool TabInterface::WriteSelectionFile(const QString& path)
{
    QString error;
    if (selectionfile::Write(path, GetSelections(), &error))
        return true;
    ReportSaveFailure(this, QStringLiteral("Error"), path, error);
    return false;
}

// ------------------------------------------------------------------ events

void TabInterface::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    d->signalPlot->replot();
    d->rmsPlot->replot();
}

void TabInterface::keyPressEvent(QKeyEvent* event) { event->accept(); }

void TabInterface::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void TabInterface::wheelEvent(QWheelEvent* event) { event->accept(); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
