#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include "jobs/ComputationCopy.h"
#include "views/NoticeLine.h"
#include "views/TypedNumber.h"
#include "views/tables/HistoryColumnWidths.h"
#include "views/plots/EmptyPlotFrame.h"
#include "views/plots/PlotRoom.h"
#include "views/plots/ReadableScales.h"

#include <Sismara/weighted/SummaryText.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/views/BandBars.h>
#include <Sismara/views/HistogramMouseMoveGrabber.h>
#include <Sismara/views/RMSTimeHistoryModel.h>
#include <Utils/DorvanAssert.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_histogram.h>
#include <qwt_scale_engine.h>

#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace dorvan {
namespace quor {
namespace sismara {

const int WeightedAccelerometerBasedView::TYPING_PAUSE_MS;

using kel::utils::DorvanAssert;

namespace {

const int SumDirection = WeightedAccelerationSummaries::SumDirection;

// What the plot of a direction says where the application does not weight it: an empty plot
// would read as no vibration.
const QString NOT_ASSESSED = QStringLiteral("Not assessed: the application does not weight this axis");

// The window when none is typed, seconds (or one sample, for a recording sampled more slowly).
const double DefaultWindowLength = 0.1;

// What the view says in place of its values when the FFT view's band limit passes no band.
QString NothingWithBand(const QString& problem)
{
    return QStringLiteral("No values to show with the FFT view's band limit: ") + problem.left(1).toLower() +
           problem.mid(1);
}

// The band limit of the FFT view's panel in use, as this view names it: "the FFT Data View's band
// limit in use, order 2 from 0,1 Hz to 500 Hz".
QString BandInUse(const ButterworthParameters& band)
{
    return QStringLiteral("the %1's band limit in use, order %2 from %3 Hz to %4 Hz")
        .arg(BaseView::FFT_DATA_VIEW, TypedNumberText(band.order), TypedNumberText(band.lowCutOff),
             TypedNumberText(band.highCutOff));
}

// Why a band-limit field of the FFT view refuses its text, as this view says it, naming that
// view's field ('The FFT Data View's low cut-off "1,5" is not a number.'); empty while none does.
QString BandLimitRefusal(const FileAnalysisDataSPtr& file)
{
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    const QString refusal = fft ? fft->GetBandLimitRefusal() : QString();
    // A field's refusal names the field first: "The low cut-off ...".
    const QString the = QStringLiteral("The ");
    if (!refusal.startsWith(the))
        return refusal;
    return QStringLiteral("The %1's %2").arg(BaseView::FFT_DATA_VIEW, refusal.mid(the.size()));
}

} // namespace

class WeightedAccelerometerBasedViewImpl
{
public:
    QVBoxLayout* leftLayout = nullptr;
    QTabWidget* directionTabs = nullptr;
    QGroupBox* summaryGroup = nullptr;
    QLineEdit* windowLength = nullptr;
    // Above the panels: why the view shows no values.
    QLabel* notice = nullptr;
    QMap<int, QwtPlot*> plots;
    QMap<int, QwtPlotHistogram*> bars;
    QMap<int, HistogramMouseMoveGrabber*> readOuts;
    QMap<int, EmptyPlotFrame*> frames;
    QMap<QString, QMap<int, QLabel*>> summaryLabels;
    // Under the summaries: what the recording's rate leaves out of the standard's range.
    QLabel* rateNote = nullptr;
    QStringList columnTitles;
    QTabWidget* rightTabs = nullptr;
    QTableView* historyTable = nullptr;
    RMSTimeHistoryModel* historyModel = nullptr;
    // The analysis on show, which the reports read and the selectors set: no computation
    // touches it. It takes the results of `computing` once they are shown.
    std::unique_ptr<WeightedAccelerationSummaries> analysis;
    // The analysis the computations run on, one at a time, whether on the window's thread or off
    // it: the window never reads or writes it while one runs. Shared with a computation off
    // the window's thread, which may outlive the view.
    std::shared_ptr<WeightedAccelerationSummaries> computing;
    // What the computations read: kept while the selections stay, so that `computing` keeps
    // what it computed per axis (a new window length computes neither the band spectra nor an
    // axis that is not evaluated again).
    FileAnalysisDataSPtr copy;
    RawDataCopy rawCopy;
    QTimer typingPause;
    // The file's FFT data whose band limit the analysis reads, and the following of its changes.
    boost::weak_ptr<FFTData> followed;
    QMetaObject::Connection bandLimitChanged;
    double duration = 0.0; // s
    double fs = 0.0; // samples per second
    int samplingRate = 0; // whole samples per second
    // The file whose selected samples the analysis reads.
    boost::weak_ptr<FileAnalysisData> file;
    // The band limit of which the line above the panels says that it passes no band, while it
    // says so.
    std::optional<ButterworthParameters> nothingBand;

    void TakeRecording(const FileAnalysisDataSPtr& data)
    {
        const tremdex::AcquisitionDataSPtr recording = data ? data->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
        fs = recording ? recording->GetSamplingFrequency() : 0.0;
        duration = fs > 0.0 ? recording->GetDataSize() / fs : 0.0;
        samplingRate = static_cast<int>(std::trunc(fs));
        file = data;
        // An empty field reads as the default, which it shows.
        windowLength->setPlaceholderText(TypedNumberText(DefaultLength()));
    }

    // The shortest window that holds a sample, as the analysis counts a window's samples
    // (trunc(trunc(fs) x length)); 0 without a recording.
    double OneSample() const
    {
        if (samplingRate <= 0)
            return 0.0;
        double seconds = 1.0 / samplingRate;
        if (std::trunc(samplingRate * seconds) < 1.0)
            seconds = std::nextafter(seconds, 1.0);
        return seconds;
    }

    double DefaultLength() const { return std::max(DefaultWindowLength, OneSample()); }

    // Whether the analysis can form windows of `seconds`: positive, at least one sample.
    bool Usable(double seconds) const
    {
        return seconds > 0.0 && (samplingRate <= 0 || std::trunc(samplingRate * seconds) >= 1.0);
    }

    // The duration of the samples the analysis reads: the selected ones (of the axis with the
    // fewest, whose count of windows the running RMS keeps to), else the whole recording's.
    double AnalysedDuration() const
    {
        const RawViewDataSPtr axis = WeightedAccelerationSummaries::HistoryAxis(file.lock());
        return axis && fs > 0.0 ? axis->GetSelectedSampleCount() / fs : duration;
    }

    // The length typed, at most the duration of the samples analysed (a longer window would
    // leave the running RMS without a row); false for a text that is no number.
    bool Typed(double* seconds) const
    {
        if (!ReadTypedNumber(windowLength->text(), seconds))
            return false;
        const double longest = AnalysedDuration();
        if (longest > 0.0 && *seconds > longest)
            *seconds = longest;
        return true;
    }

    // Why the field's text is no length the analysis can use; empty when it is one (an empty
    // field is the default length).
    QString WindowLengthProblem() const
    {
        const QString text = windowLength->text();
        double seconds = 0.0;
        if (text.trimmed().isEmpty() || (Typed(&seconds) && Usable(seconds)))
            return QString();
        // "1.000" under German could be 1 or 1000 s: both readings and what to type.
        const double least = OneSample();
        if (!GroupedNumberProblem(text).isEmpty())
            return TypedNumberProblem(QStringLiteral("window length"), text,
                                      TypedNumberRange{least > 0.0 ? least : 0.0});
        return least > 0.0 ? QStringLiteral("The window length \"%1\" is not valid: it must be a number of seconds, "
                                            "at least %2 (one sample).")
                                 .arg(text, TypedNumberText(least))
                           : QStringLiteral("The window length \"%1\" is not valid: it must be a positive number of "
                                            "seconds.")
                                 .arg(text);
    }

    // The field says the length the analysis takes: a longer one than the samples analysed
    // becomes their duration, and one it cannot take is marked.
    void ShowWindowLength()
    {
        double seconds = 0.0;
        double typed = 0.0;
        if (Typed(&seconds) && ReadTypedNumber(windowLength->text(), &typed) && typed > seconds) {
            // The same length as before: nothing to compute again, nor to type.
            const QSignalBlocker quiet(windowLength);
            windowLength->setText(TypedNumberText(seconds));
        }
        const QString problem = WindowLengthProblem();
        windowLength->setStyleSheet(problem.isEmpty() ? QString()
                                                      : QStringLiteral("QLineEdit { background-color: #ffd6d6; }"));
        windowLength->setToolTip(problem);
    }

    // The window-length field as wide as what it shows, and at least as wide as a length of a
    // few digits: a text typed shows whole ("1.000.000", not its last digits), up to a length no
    // window needs, past which the field scrolls as any field does.
    void FitWindowLengthToText()
    {
        const QFontMetrics metrics(windowLength->font());
        const QString shown = windowLength->text().isEmpty() ? windowLength->placeholderText() : windowLength->text();
        const int least = metrics.horizontalAdvance(QStringLiteral("000000"));
        const int most = metrics.horizontalAdvance(QString(24, QLatin1Char('0')));
        // A character's room to spare, so that the next one typed does not scroll it.
        const int text = std::min(std::max(metrics.horizontalAdvance(shown), least), most) +
                         metrics.horizontalAdvance(QLatin1Char('0'));
        // QLineEdit's own margins: two pixels either side of the text and one for the cursor.
        const QMargins margins = windowLength->textMargins() + windowLength->contentsMargins();
        QStyleOptionFrame option;
        option.initFrom(windowLength);
        option.lineWidth = windowLength->hasFrame()
                               ? windowLength->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, windowLength)
                               : 0;
        const QSize contents(text + 2 * 2 + 1 + margins.left() + margins.right(), windowLength->sizeHint().height());
        windowLength->setFixedWidth(
            windowLength->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, windowLength).width());
    }

    // The line above the panels, while it says that a band limit passes no band, speaks of the
    // band limit in use, set in the FFT view's panel since, not computed yet: one that passes no
    // band either, with why; one that passes a band, as not computed yet. Never of a band limit
    // that is no longer in use (dimmed, the line stands for the values of the settings before).
    void SayOfBandInUse(const FFTDataSPtr& fft)
    {
        if (!nothingBand || !fft)
            return;
        const ButterworthParameters band = fft->GetButterworthParameters();
        if (band == *nothingBand)
            return;
        nothingBand = band;
        const QString problem = CutoffProblem(band);
        noticeline::Say(notice, problem.isEmpty()
                                    ? QStringLiteral("No values computed yet with %1.").arg(BandInUse(band))
                                    : NothingWithBand(problem));
    }

    // The view has no values to show: why, in place of them.
    void ShowNothing(const QString& why)
    {
        nothingBand.reset();
        noticeline::Say(notice, why);
        for (const QMap<int, QLabel*>& column : qAsConst(summaryLabels))
            for (QLabel* label : column)
                label->clear();
        rateNote->hide();
        historyModel->Clear();
        for (int direction = 1; direction <= 3; ++direction) {
            readOuts[direction]->SetSamples({});
            bars[direction]->setSamples(QVector<QwtIntervalSample>());
            frames[direction]->SetNote(QString());
            plots[direction]->replot();
        }
    }

    QwtPlot* CreateDirectionPlot(QWidget* parent, int direction)
    {
        auto* plot = new QwtPlot(parent);
        TakeRoomLeft(plot);
        plot->canvas()->setMouseTracking(true);
        auto* readOut = new HistogramMouseMoveGrabber(plot);
        readOut->setParent(plot);
        plot->canvas()->installEventFilter(readOut);
        plot->setCanvasBackground(Qt::white);
        plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("1/3 Octave Band Frequency (Hz)"));
        plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("aRMS (Frequency weighted)"));
        TurnLabelsAlong(plot, QwtPlot::yLeft);
        auto* histogram = new QwtPlotHistogram(QString());
        histogram->setZ(100);
        histogram->attach(plot);
        plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
        frames.insert(direction, EmptyPlotFrame::Attach(plot));
        plots.insert(direction, plot);
        bars.insert(direction, histogram);
        readOuts.insert(direction, readOut);
        return plot;
    }

    // The empty plots span the band limit the analysis is about to compute in.
    void FrameEmptyPlots(const FileAnalysisDataSPtr& file)
    {
        const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
        if (!fft)
            return;
        for (int direction = 1; direction <= 3; ++direction) {
            frames[direction]->SetBand(fft->GetButterworthParameters(), SamplingRateOf(file));
            plots[direction]->replot();
        }
    }

    QGroupBox* CreateSummaryGroup(QWidget* parent)
    {
        auto* group = new QGroupBox(QStringLiteral("Weighted Acceleration Summaries"), parent);
        QFont bold = group->font();
        bold.setBold(true);
        group->setFont(bold);
        QFont normal = bold;
        normal.setBold(false);
        auto* grid = new QGridLayout(group);
        // The titles are wider than the values: the columns stand apart without more.
        grid->setHorizontalSpacing(3);
        for (int c = 0; c < columnTitles.size(); ++c)
            grid->addWidget(new QLabel(columnTitles[c], group), 0, c + 1);
        const QStringList rows{QStringLiteral("X-axis: "), QStringLiteral("Y-axis: "), QStringLiteral("Z-axis: "),
                               QStringLiteral("Sum: ")};
        for (int r = 0; r < rows.size(); ++r)
            grid->addWidget(new QLabel(rows[r], group), r + 1, 0);
        for (int c = 0; c < columnTitles.size(); ++c) {
            for (int direction = 1; direction <= SumDirection; ++direction) {
                auto* value = new QLabel(group);
                value->setFont(normal);
                grid->addWidget(value, direction, c + 1);
                summaryLabels[columnTitles[c]].insert(direction, value);
            }
        }
        return group;
    }

    QWidget* CreateHistoryPage(QWidget* parent)
    {
        auto* page = new QWidget(parent);
        auto* layout = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(new QLabel(QStringLiteral("Window length in seconds:"), page));
        windowLength = new QLineEdit(page);
        windowLength->setAlignment(Qt::AlignCenter);
        FitWindowLengthToText();
        QObject::connect(windowLength, &QLineEdit::textChanged, windowLength, [this] { FitWindowLengthToText(); });
        row->addWidget(windowLength);
        row->addStretch();
        layout->addLayout(row);
        auto* sumNote = new QLabel(RMSTimeHistoryModel::SumNote(), page);
        sumNote->setObjectName(QStringLiteral("HistorySumNote"));
        sumNote->setWordWrap(true);
        layout->addWidget(sumNote);
        // A model gives the cells' texts when they are shown: an eight-hour shift at 0.1 s
        // has 288,000 rows.
        historyModel = new RMSTimeHistoryModel(page);
        historyTable = new QTableView(page);
        historyTable->setModel(historyModel);
        historyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        historyTable->verticalHeader()->hide();
        QFont bold = historyTable->horizontalHeader()->font();
        bold.setBold(true);
        historyTable->horizontalHeader()->setFont(bold);
        historyTable->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; }"));
        historyTable->horizontalHeader()->setFixedHeight(50);
        // Two lines of the fixed height: the unit goes under the name rather than be cut.
        historyTable->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
        // Rows of one height need no measuring of 288,000 rows.
        historyTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        new HistoryColumnWidths(historyTable);
        layout->addWidget(historyTable);
        return page;
    }
};

WeightedAccelerometerBasedView::WeightedAccelerometerBasedView(const QString& title, FileAnalysisDataSPtr data,
                                                               const QStringList& columnTitles, QWidget* parent)
    : BaseView(title, parent, data)
    , d(new WeightedAccelerometerBasedViewImpl)
{
    d->columnTitles = columnTitles;
    auto* contentLayout = new QVBoxLayout(Content());
    d->notice = noticeline::Create(this);
    contentLayout->addWidget(d->notice);
    auto* mainLayout = new QHBoxLayout;
    contentLayout->addLayout(mainLayout);

    // The panels lie within the view's margins, with none of their own.
    auto* left = new QWidget(this);
    d->leftLayout = new QVBoxLayout(left);
    d->leftLayout->setContentsMargins(0, 0, 0, 0);
    d->directionTabs = new QTabWidget(left);
    const QStringList names{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    for (int direction = 1; direction <= 3; ++direction)
        d->directionTabs->addTab(d->CreateDirectionPlot(d->directionTabs, direction), names[direction - 1]);
    d->leftLayout->addWidget(d->directionTabs);
    mainLayout->addWidget(left);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    d->summaryGroup = d->CreateSummaryGroup(right);
    rightLayout->addWidget(d->summaryGroup);
    d->rateNote = new QLabel(right);
    d->rateNote->setWordWrap(true);
    d->rateNote->hide();
    rightLayout->addWidget(d->rateNote);
    d->rightTabs = new QTabWidget(right);
    d->rightTabs->addTab(d->CreateHistoryPage(d->rightTabs), QStringLiteral("aRMS Time History"));
    rightLayout->addWidget(d->rightTabs);
    // The results keep the width their table needs to show every column (HistoryColumnWidths);
    // the plots take what the window has besides.
    mainLayout->addWidget(right);
    mainLayout->setStretch(0, 1);

    connect(d->windowLength, &QLineEdit::textChanged, this, &WeightedAccelerometerBasedView::OnValueChanged);
    d->typingPause.setSingleShot(true);
    d->typingPause.setInterval(TYPING_PAUSE_MS);
    connect(&d->typingPause, &QTimer::timeout, this, [this] {
        d->ShowWindowLength();
        UpdateIfShown();
    });
    d->TakeRecording(data);
    FollowFFTData();
}

WeightedAccelerometerBasedView::~WeightedAccelerometerBasedView() = default;

void WeightedAccelerometerBasedView::SetAlgorithm(WeightedAccelerationSummaries* analysis,
                                                  WeightedAccelerationSummaries* computing)
{
    if (d->analysis)
        disconnect(d->analysis.get(), &WeightedAccelerationSummaries::DoneCalculatingWeightedValues, this,
                   &WeightedAccelerometerBasedView::OnCalculationDone);
    d->analysis.reset(analysis);
    // Lent to the computations off the window's thread, which may hold it last: it goes on the
    // thread it was made on (the window's), never on theirs.
    d->computing.reset(computing, &WeightedAccelerationSummaries::DeleteOnItsThread);
    // Its per-axis results are of a file the new analysis has not seen.
    d->copy.reset();
    d->rawCopy = RawDataCopy();
    if (analysis)
        connect(analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues, this,
                &WeightedAccelerometerBasedView::OnCalculationDone);
}

double WeightedAccelerometerBasedView::GetWindowLength() const
{
    if (d->windowLength->text().trimmed().isEmpty())
        return d->DefaultLength();
    double seconds = 0.0;
    return d->Typed(&seconds) && d->Usable(seconds) ? seconds : 0.0;
}

QString WeightedAccelerometerBasedView::InputProblem() const
{
    const QString problem = d->WindowLengthProblem();
    const QString own = problem.isEmpty() ? BaseView::InputProblem() : problem;
    // Then the FFT view's band limit, which the analysis computes with: a field there that
    // refuses its text leaves the band limit before it in use, and the view waits on the field
    // as on one of its own rather than compute anything new.
    const QString band = own.isEmpty() ? BandLimitRefusal(GetFileAnalysisData()) : own;
    // Then the raw view's offsets, with which the samples analysed are selected.
    return band.isEmpty() ? OffsetRefusal() : band;
}

QString WeightedAccelerometerBasedView::InputProblemNamed() const
{
    const QString problem = InputProblem();
    if (!problem.isEmpty() && problem == BandLimitRefusal(GetFileAnalysisData()))
        return problem;
    return BaseView::InputProblemNamed();
}

QString WeightedAccelerometerBasedView::RefusedFieldNamedOf(bool history) const
{
    if (history || d->WindowLengthProblem().isEmpty())
        return RefusedFieldNamed();
    if (IsClosing())
        return QString();
    // The window length aside, in the order InputProblem takes them.
    const QString own = BaseView::InputProblem();
    if (!own.isEmpty())
        return NamedAsFieldOf(GetTitle(), own);
    const QString band = BandLimitRefusal(GetFileAnalysisData());
    return band.isEmpty() ? OffsetRefusal() : band;
}

QString WeightedAccelerometerBasedView::ValuesInUse() const
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const QString refusal = BandLimitRefusal(file);
    if (refusal.isEmpty() || InputProblem() != refusal)
        return OffsetInUse();
    return BandInUse(file->GetFFTData()->GetButterworthParameters());
}

QWidget* WeightedAccelerometerBasedView::GetDirectionGraph(int direction) const
{
    return GetDirectionPlot(direction);
}

QwtPlot* WeightedAccelerometerBasedView::GetDirectionPlot(int direction) const
{
    return d->plots.value(direction, nullptr);
}

WeightedAccelerationSummaries* WeightedAccelerometerBasedView::GetWeightedAccelerationSummaries() const
{
    return d->analysis.get();
}

QStringList WeightedAccelerometerBasedView::GetColumnTitles() const
{
    return d->columnTitles;
}

void WeightedAccelerometerBasedView::OnNewFileOpened(FileAnalysisDataSPtr _data)
{
    SetFileAnalysisData(_data);
    d->TakeRecording(_data);
    d->ShowWindowLength();
    // The computations read copies of the file, made when they are prepared.
    if (d->analysis)
        d->analysis->SetFileAnalysisData(_data);
    FollowFFTData();
    UpdateIfShown();
}

void WeightedAccelerometerBasedView::FollowFFTData()
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    if (fft == d->followed.lock())
        return;
    disconnect(d->bandLimitChanged);
    d->followed = fft;
    // A band limit set in the FFT view's panel is one the analysis computes with from now on:
    // the results on show are set aside until they are computed with it.
    if (fft)
        d->bandLimitChanged = connect(fft->Announcer(), &ChangeAnnouncer::PropertyChanged, this, [this] {
            d->SayOfBandInUse(d->followed.lock());
            ShowResultsStanding();
        });
    d->SayOfBandInUse(fft);
}

QVariantList WeightedAccelerometerBasedView::OwnInputs() const
{
    // Everything the analysis reads besides the selected samples: its window length and
    // application, whether the PSD data are there, and of the FFT data the band limit (for the
    // weighted signal and the band spectrum). Not the FFT view's window: the band spectrum that
    // the weighted spectrum is made of takes none.
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    const bool psd = file && file->GetPSDData();
    // A window length whose text is refused is not one the view computes with: the length in use
    // is that of the values on show, as a number field keeps the value before a refused text.
    const double window =
        d->WindowLengthProblem().isEmpty() || !d->analysis ? GetWindowLength() : d->analysis->GetWindowLength();
    QVariantList inputs{window, d->analysis ? d->analysis->GetApplication() : -1, psd};
    if (fft) {
        const ButterworthParameters band = fft->GetButterworthParameters();
        inputs << band.order << band.lowCutOff << band.highCutOff;
    }
    return inputs;
}

BaseView::Work WeightedAccelerometerBasedView::PrepareWork()
{
    if (!DorvanAssert(d->analysis != nullptr && d->computing != nullptr,
                      QStringLiteral("WeightedAccelerometerBasedView::UpdateInterface"),
                      QStringLiteral("The ISO algorithm is NULL.")))
        return Work();
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    // The FFT data it computes with, also when the FFT view gave the file new ones after this
    // view received it.
    FollowFFTData();
    d->FrameEmptyPlots(file);
    // A band limit that passes nothing leaves nothing to weigh: said, as the FFT view says it,
    // not computed into the values of no band limit at all.
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    const QString problem = fft ? CutoffProblem(fft->GetButterworthParameters()) : QString();
    if (!problem.isEmpty()) {
        const QString nothing = NothingWithBand(problem);
        const ButterworthParameters band = fft->GetButterworthParameters();
        const QString written = NothingWithBand(CutoffProblem(band, QLocale::c()));
        return [this, nothing, written, band](const ComputationProgress&) {
            return JobEnd::Nothing(nothing,
                                   [this, nothing, band] {
                                       d->ShowNothing(nothing);
                                       d->nothingBand = band;
                                   },
                                   written);
        };
    }
    // What the computation reads: a copy of the selections and settings, the application
    // chosen on show, the window length typed.
    WeightedAccelerationSummaries& computing = *d->computing;
    const RawDataSPtr copiedBefore = d->rawCopy.copy;
    const FileAnalysisDataSPtr fresh = CopyForComputation(file, &d->rawCopy);
    if (d->copy && fresh && d->rawCopy.copy == copiedBefore &&
        d->copy->GetAcquisitionData() == fresh->GetAcquisitionData() && computing.GetFileAnalysisData() == d->copy) {
        // The same samples: only the settings are new.
        d->copy->SetFFTData(fresh->GetFFTData());
        d->copy->SetPSDData(fresh->GetPSDData());
    } else {
        d->copy = fresh;
        computing.SetFileAnalysisData(d->copy);
    }
    computing.SetApplication(d->analysis->GetApplication());
    const double length = GetWindowLength();
    computing.SetWindowLength(length);
    const std::shared_ptr<WeightedAccelerationSummaries> lent = d->computing;
    return [this, lent, length](const ComputationProgress& progress) {
        // Its signals are given on the window's thread, by the analysis on show once it has
        // taken the results.
        lent->CalculateQuietly(progress);
        return JobEnd::Result([this, lent, length] {
            if (lent != d->computing)
                return; // of an analysis replaced meanwhile
            d->analysis->TakeResults(*lent);
            // The length its results are of, which a report writes with them.
            d->analysis->SetWindowLength(length);
            emit d->analysis->DoneCalculatingWeightedValues();
        });
    };
}

void WeightedAccelerometerBasedView::OnRawDataChanged()
{
    d->ShowWindowLength();
    BaseView::OnRawDataChanged();
}

QList<QWidget*> WeightedAccelerometerBasedView::ResultWidgets() const
{
    // Every computation shown leaves a running-RMS history, or says why it has none.
    if (d->historyModel->rowCount() == 0 && d->notice->isHidden())
        return {};
    return {d->directionTabs, d->summaryGroup, d->rateNote, d->historyTable, d->notice};
}

QList<QWidget*> WeightedAccelerometerBasedView::ResultWidgetsOfRefusedFields() const
{
    const QList<QWidget*> all = ResultWidgets();
    const bool windowOnly = !all.isEmpty() && !d->WindowLengthProblem().isEmpty() && BaseView::InputProblem().isEmpty() &&
                            BandLimitRefusal(GetFileAnalysisData()).isEmpty() && OffsetRefusal().isEmpty();
    if (!windowOnly)
        return all;
    return {d->historyTable};
}

void WeightedAccelerometerBasedView::OnCalculationDone()
{
    if (!d->analysis)
        return;
    noticeline::Say(d->notice, QString());
    d->nothingBand.reset();
    const QMap<QString, QMap<int, double>> summaries = d->analysis->GetSummaries();
    for (auto title = summaries.cbegin(); title != summaries.cend(); ++title) {
        const QMap<int, QLabel*> labels = d->summaryLabels.value(title.key());
        for (auto label = labels.cbegin(); label != labels.cend(); ++label)
            label.value()->setText(SummaryText(title.value().value(label.key(), 0.0), QLocale()));
    }

    const QString note = d->analysis->GetSamplingRateNote(QLocale());
    d->rateNote->setText(note);
    d->rateNote->setVisible(!note.isEmpty());

    d->historyModel->SetHistory(d->analysis->GetRMSTimeHistory());

    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<QwtIntervalSample> bars = DirectionBars(direction);
        d->readOuts[direction]->SetSamples(bars);
        d->bars[direction]->setSamples(bars);
        d->frames[direction]->SetNote(d->analysis->IsAxisWeighted(direction) ? QString() : NOT_ASSESSED);
    }
    for (QwtPlot* plot : qAsConst(d->plots))
        plot->replot();
}

QVector<QwtIntervalSample> WeightedAccelerometerBasedView::DirectionBars(int direction) const
{
    return d->analysis ? BandBars::FromInnerPoints(d->analysis->GetWeightedSpectrum().value(direction))
                       : QVector<QwtIntervalSample>();
}

void WeightedAccelerometerBasedView::OnValueChanged()
{
    d->typingPause.start();
}

void WeightedAccelerometerBasedView::OnActivatedChild()
{
    // Made active out of sight (the view manager adds the views of an analysis hidden), it
    // computes once it is shown.
    UpdateIfShown();
}

void WeightedAccelerometerBasedView::InsertSelector(QWidget* selector)
{
    d->leftLayout->insertWidget(0, selector);
}

void WeightedAccelerometerBasedView::InsertSelector(const QList<QGroupBox*>& boxes)
{
    // The groups one above the other in a column beside the direction tabs, which keep the
    // panel's whole height. Above the tabs (the first group beside the others) the eight
    // postures of BS 6841 left the plot too little height for its lower axis in a window of
    // 1024 x 700, and none once the strip showed; in one row the three groups held the left
    // panel at 665 pixels.
    auto* selector = new QWidget;
    auto* column = new QVBoxLayout(selector);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    for (QGroupBox* box : boxes)
        column->addWidget(box);
    column->addStretch();
    const int tabs = d->leftLayout->indexOf(d->directionTabs);
    d->leftLayout->removeWidget(d->directionTabs);
    auto* row = new QHBoxLayout;
    row->addWidget(selector);
    row->addWidget(d->directionTabs, 1);
    d->leftLayout->insertLayout(tabs, row);
}

QTabWidget* WeightedAccelerometerBasedView::GetRightTabWidget() const
{
    return d->rightTabs;
}

void WeightedAccelerometerBasedView::SetColumnText(const QString& columnTitle, const QString& text)
{
    for (QLabel* label : d->summaryLabels.value(columnTitle))
        label->setText(text);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
