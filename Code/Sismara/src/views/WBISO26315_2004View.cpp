#include <Sismara/views/WBISO26315_2004View.h>

#include "views/NoticeLine.h"
#include "views/TypedNumber.h"
#include "views/plots/PlotRoom.h"
#include "views/plots/ReadableScales.h"
#include "views/plots/SampledCurve.h"
#include "views/plots/SampledSeries.h"
#include "views/progress/BusyCursor.h"

#include <Sismara/lumbar2004/LumbarSpineModel2004.h>
#include <Sismara/recording/RawData.h>
#include <Sismara/lumbar2004/WBISO26315_2004.h>
#include <Sismara/views/ISO263152004PropertiesWidgets.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// A result label holds the value it shows, which a report writes in its own form.
const char* const SHOWN_VALUE = "shownValue";

// Shows `value` on `label` with two decimals, written the user's way.
void ShowValue(QLabel* label, double value)
{
    label->setText(TypedNumberText(value, 2));
    label->setProperty(SHOWN_VALUE, value);
}

// What `label` shows as a report writes it: with a point, whatever the user's locale.
QString Written(const QLabel* label)
{
    return label->text().isEmpty() ? QString() : NumberText(label->property(SHOWN_VALUE).toDouble(), 'f', 2, QLocale::c());
}

QFont Weight(QFont font, bool bold)
{
    font.setBold(bold);
    return font;
}

QGroupBox* BoldGroup(const QString& title)
{
    auto* group = new QGroupBox(title);
    group->setFont(Weight(group->font(), true));
    return group;
}

// A caption that wraps between words when its group is narrower than its line. The three
// groups of the view's first row, every caption on one line, were 1190 pixels wide, and the
// assessment stood behind a scroll bar in a window of 1024.
QLabel* WrappedCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// ISO 2631-5:2004 evaluates the response of the spine over the whole exposure the recording
// stands for: the models run over every sample, whatever the raw data view selects.
const QString WHOLE_RECORDING =
    QStringLiteral("This ISO 2631-5:2004 analysis covers the whole recording, not the selections.");

// Whether the user selected stretches of the recording in the raw data view.
bool HasSelections(const FileAnalysisDataSPtr& file)
{
    const RawDataSPtr raw = file ? file->GetRawData() : RawDataSPtr();
    for (int direction = 1; raw && direction <= 3; ++direction)
        if (const RawViewDataSPtr axis = raw->GetRawViewData(direction))
            if (!axis->GetSelections().isEmpty())
                return true;
    return false;
}

} // namespace

class WBISO26315_2004ViewImpl
{
public:
    explicit WBISO26315_2004ViewImpl(const FileAnalysisDataSPtr& data)
        : analysis(std::make_shared<WBISO26315_2004>(data ? data->GetAcquisitionData() : tremdex::AcquisitionDataSPtr()))
    {
    }

    QGroupBox* CreateSummaries();
    QGroupBox* CreateAssessment();
    QwtPlot* CreatePlot(SampledCurve** curve);
    // Empties results, summaries and graphs.
    void Clear();
    void Plot(const QMap<int, QVector<double>>& responses);

    QVBoxLayout* mainLayout = nullptr;
    // What shows the results: summaries, assessment, the plots' tabs.
    QList<QWidget*> results;
    // Of them, what depends on the exposure.
    QGroupBox* assessment = nullptr;
    // Why the view shows no results (a recording the models refuse), in red.
    QLabel* refusalLine = nullptr;
    // That the analysis covers the whole recording, while the raw data view holds selections.
    QLabel* wholeRecordingLine = nullptr;
    ISO263152004PropertiesWidgets exposure;
    QLabel* rFactor = nullptr;
    QLabel* dose = nullptr;
    SampledCurve* curves[4] = {nullptr, nullptr, nullptr, nullptr};
    QwtPlot* plots[4] = {nullptr, nullptr, nullptr, nullptr};
    QMap<int, QMap<int, QLabel*>> summaries;
    // The analysis whose results are on show; a computation off the window's thread works on
    // one of its own and hands it over when its results are shown.
    std::shared_ptr<WBISO26315_2004> analysis;
    // The exposure of the last calculation (hours, days, years, age): the results on show were
    // calculated for it, and the report names it beside them. Empty before the first one.
    QVector<double> calculated;
    // Why the last calculation gave nothing; empty after one that gave results.
    QString refusal;

    double Input(int index, double shown) const { return calculated.isEmpty() ? shown : calculated[index]; }
};

QGroupBox* WBISO26315_2004ViewImpl::CreateSummaries()
{
    QGroupBox* group = BoldGroup(QObject::tr("Lumbar Spine Acceleration Summaries"));
    auto* grid = new QGridLayout(group);
    // The headers are wider than the values: the columns stand apart without more.
    grid->setHorizontalSpacing(3);
    const QStringList headers{QObject::tr("RMS\n(m/s/s)"), QObject::tr("Peak\n(m/s/s)"), QObject::tr("Crest Factor"),
                              QObject::tr("Acceleration Dose\n(m/s/s)")};
    // The names of more than one word wrap; a unit stays on its line.
    for (int i = 0; i < headers.size(); ++i)
        grid->addWidget(headers[i].contains(QLatin1Char(' ')) ? WrappedCaption(headers[i]) : new QLabel(headers[i]),
                        0, i + 1, Qt::AlignBottom);
    const QStringList axes{QObject::tr("X-axis: "), QObject::tr("Y-axis: "), QObject::tr("Z-axis: ")};
    for (int direction = 1; direction <= 3; ++direction)
        grid->addWidget(new QLabel(axes[direction - 1]), direction, 0);
    const QFont normal = Weight(group->font(), false);
    for (int summary = lumbarspine2004::SUMMARY_RMS; summary <= lumbarspine2004::SUMMARY_DOSE; ++summary)
        for (int direction = 1; direction <= 3; ++direction) {
            auto* label = new QLabel;
            label->setFont(normal);
            grid->addWidget(label, direction, summary + 1);
            summaries[summary][direction] = label;
        }
    return group;
}

QGroupBox* WBISO26315_2004ViewImpl::CreateAssessment()
{
    QGroupBox* group = BoldGroup(QObject::tr("Assessment of adverse health effect"));
    auto* layout = new QVBoxLayout(group);
    auto* inner = new QWidget;
    inner->setFont(Weight(group->font(), false));
    auto* grid = new QGridLayout(inner);
    rFactor = new QLabel;
    dose = new QLabel;
    const QStringList captions{QObject::tr("R Factor"), QObject::tr("Static Compression Dose (Mpa)")};
    for (int row = 0; row < captions.size(); ++row) {
        grid->addWidget(WrappedCaption(captions[row]), row, 0);
        grid->addWidget(row == 0 ? rFactor : dose, row, 1);
    }
    grid->setAlignment(Qt::AlignTop);
    // The values keep their width; the captions wrap.
    grid->setColumnStretch(0, 1);
    layout->addWidget(inner);
    return group;
}

QwtPlot* WBISO26315_2004ViewImpl::CreatePlot(SampledCurve** curve)
{
    auto* plot = new QwtPlot;
    TakeRoomLeft(plot);
    plot->setAxisTitle(QwtPlot::xBottom, QObject::tr("Time (sec)"));
    plot->setAxisTitle(QwtPlot::yLeft, QObject::tr("Accelerometer (m/s²)"));
    TurnLabelsAlong(plot, QwtPlot::yLeft);
    plot->setCanvasBackground(QBrush(Qt::white));
    // A shift at 160 values per second is millions of points: drawn one pixel column at a time.
    *curve = new SampledCurve;
    (*curve)->attach(plot);
    return plot;
}

void WBISO26315_2004ViewImpl::Clear()
{
    rFactor->clear();
    dose->clear();
    for (const auto& byDirection : qAsConst(summaries))
        for (QLabel* label : byDirection)
            label->clear();
    Plot({});
}

void WBISO26315_2004ViewImpl::Plot(const QMap<int, QVector<double>>& responses)
{
    for (int direction = 1; direction <= 3; ++direction) {
        // Both response models give one value per 1/160 s, the first at 0 s.
        curves[direction]->SetSeries(new SampledSeries(responses.value(direction), lumbarspine2004::MODEL_RATE));
        plots[direction]->replot();
    }
}

WBISO26315_2004View::WBISO26315_2004View(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : BaseView(title, parent, data)
    , d(new WBISO26315_2004ViewImpl(data))
{
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    // Within the view's margins, with none of its own.
    rowLayout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* exposure = d->exposure.CreateWorkerExposureGroup(true);
    rowLayout->addWidget(exposure);
    // "Calculate": computes when the exposure typed differs from the one calculated; until then
    // the results of the one calculated are set aside.
    connect(&d->exposure, &ISO263152004PropertiesWidgets::PropertyChanged, this,
            &WBISO26315_2004View::UpdateInterface);
    FollowInputs(exposure);
    QGroupBox* summaries = d->CreateSummaries();
    QGroupBox* assessment = d->CreateAssessment();
    d->assessment = assessment;
    rowLayout->addWidget(summaries);
    rowLayout->addWidget(assessment);

    auto* tabs = new QTabWidget;
    d->results = {summaries, assessment, tabs};
    const QStringList names{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    for (int direction = 1; direction <= 3; ++direction) {
        d->plots[direction] = d->CreatePlot(&d->curves[direction]);
        tabs->addTab(d->plots[direction], names[direction - 1]);
    }

    d->refusalLine = noticeline::Create();
    d->wholeRecordingLine = new QLabel;
    d->wholeRecordingLine->setWordWrap(true);
    d->wholeRecordingLine->hide();

    d->mainLayout = new QVBoxLayout;
    d->mainLayout->addWidget(row);
    d->mainLayout->addWidget(d->wholeRecordingLine);
    d->mainLayout->addWidget(d->refusalLine);
    d->mainLayout->addWidget(tabs);
    Content()->setLayout(d->mainLayout);
    ShowWholeRecordingNote();
}

WBISO26315_2004View::~WBISO26315_2004View() = default;

void WBISO26315_2004View::OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData)
{
    d->analysis->SetAcquisitionData(_fileAnalysisData ? _fileAnalysisData->GetAcquisitionData()
                                                      : tremdex::AcquisitionDataSPtr());
    BaseView::OnNewFileOpened(_fileAnalysisData);
    ShowWholeRecordingNote();
}

void WBISO26315_2004View::ShowWholeRecordingNote()
{
    noticeline::Say(d->wholeRecordingLine, GetWholeRecordingNote());
}

void WBISO26315_2004View::OnRawDataChanged()
{
    ShowWholeRecordingNote();
    BaseView::OnRawDataChanged();
}

QString WBISO26315_2004View::GetWholeRecordingNote() const
{
    return HasSelections(GetFileAnalysisData()) ? WHOLE_RECORDING : QString();
}

ViewInputs WBISO26315_2004View::CurrentInputs() const
{
    // The analysis reads every sample of the recording: the selections do not matter.
    return ViewInputs::OfRecording(GetFileAnalysisData(), OwnInputs());
}

QVariantList WBISO26315_2004View::OwnInputs() const
{
    return {d->exposure.GetHourOfDailyExposure(), d->exposure.GetNumberOfDaysPerYear(), d->exposure.GetNumberOfYears(),
            d->exposure.GetAgeStart()};
}

BaseView::Work WBISO26315_2004View::PrepareWork()
{
    const QVector<double> exposure = TypedExposure();
    // A refusal is said in a message box, on the window's thread, and then in the view.
    const QString refusal = Refusal();
    if (!refusal.isEmpty())
        return [this, exposure, refusal](const ComputationProgress&) {
            return JobEnd::Nothing(refusal, [this, exposure, refusal] { Refuse(exposure, refusal); });
        };
    auto analysis = std::make_shared<WBISO26315_2004>(GetFileAnalysisData()->GetAcquisitionData());
    SetExposure(*analysis, exposure);
    return [this, analysis, exposure](const ComputationProgress& progress) {
        // Refused before it starts (IsRefused): it calculates nothing only without a recording.
        if (!analysis->Calculate(progress))
            return JobEnd::Nothing(QStringLiteral("No recording is open."));
        return JobEnd::Result([this, analysis, exposure] {
            d->analysis = analysis;
            d->calculated = exposure;
            ShowResults();
        });
    };
}

void WBISO26315_2004View::Refuse(const QVector<double>& exposure, const QString& refusal)
{
    // The recording the inputs name, also when the file took another one since it was handed over.
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    d->analysis->SetAcquisitionData(file ? file->GetAcquisitionData() : tremdex::AcquisitionDataSPtr());
    d->calculated = exposure;
    SetExposure(*d->analysis, exposure);
    {
        // Answered with the normal cursor rather than the wait cursor of the computation.
        const NormalCursor normal;
        d->analysis->Calculate();
    }
    // Said once (the same inputs are not computed again): nothing of an earlier recording may
    // stay on show, and the view says why it shows none.
    d->refusal = refusal;
    noticeline::Say(d->refusalLine, refusal);
    d->Clear();
}

QList<QWidget*> WBISO26315_2004View::ResultWidgets() const
{
    // Every calculation shown gives an R factor; a refusal clears the results.
    return d->rFactor->text().isEmpty() ? QList<QWidget*>() : d->results;
}

QList<QWidget*> WBISO26315_2004View::ResultWidgetsOfRefusedFields() const
{
    return ResultWidgets().isEmpty() ? QList<QWidget*>() : QList<QWidget*>{d->assessment};
}

QVector<double> WBISO26315_2004View::TypedExposure() const
{
    return {d->exposure.GetHourOfDailyExposure(), d->exposure.GetNumberOfDaysPerYear(), d->exposure.GetNumberOfYears(),
            d->exposure.GetAgeStart()};
}

void WBISO26315_2004View::SetExposure(WBISO26315_2004& analysis, const QVector<double>& exposure)
{
    analysis.SetHourOfDailyExposure(exposure[0]);
    analysis.SetNumberOfDaysPerYear(exposure[1]);
    analysis.SetNumberOfYears(exposure[2]);
    analysis.SetAgeStart(exposure[3]);
}

QString WBISO26315_2004View::Refusal() const
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    return WBISO26315_2004::Refusal(file ? file->GetAcquisitionData() : tremdex::AcquisitionDataSPtr());
}

void WBISO26315_2004View::ShowResults()
{
    d->refusal.clear();
    noticeline::Say(d->refusalLine, QString());
    ShowValue(d->rFactor, d->analysis->GetRFactor());
    ShowValue(d->dose, d->analysis->GetStaticCompressionDose());
    const QMap<int, QMap<int, double>> summaries = d->analysis->GetLumbarSpineAccelerationSummaries();
    for (auto direction = summaries.cbegin(); direction != summaries.cend(); ++direction)
        for (auto value = direction->cbegin(); value != direction->cend(); ++value)
            if (QLabel* label = d->summaries.value(value.key()).value(direction.key()))
                ShowValue(label, value.value());
    d->Plot(d->analysis->GetLumbarSpineAccelerations());
}

double WBISO26315_2004View::GetHoursOfDailyExposure() const
{
    return d->Input(0, d->exposure.GetHourOfDailyExposure());
}

double WBISO26315_2004View::GetNumberOfDaysPerYear() const { return d->Input(1, d->exposure.GetNumberOfDaysPerYear()); }

double WBISO26315_2004View::GetNumberOfYears() const { return d->Input(2, d->exposure.GetNumberOfYears()); }

double WBISO26315_2004View::GetAgeAtExposureStart() const { return d->Input(3, d->exposure.GetAgeStart()); }

QString WBISO26315_2004View::GetRefusal() const { return d->refusal; }

QString WBISO26315_2004View::GetRFactorText() const { return d->rFactor->text(); }

QString WBISO26315_2004View::GetStaticCompressionDoseText() const { return d->dose->text(); }

QString WBISO26315_2004View::GetWrittenRFactor() const { return Written(d->rFactor); }

QString WBISO26315_2004View::GetWrittenStaticCompressionDose() const { return Written(d->dose); }

QWidget* WBISO26315_2004View::GetDirectionGraph(int direction) const
{
    return direction >= 1 && direction <= 3 ? d->plots[direction] : nullptr;
}

QMap<int, QMap<int, QString>> WBISO26315_2004View::GetLumbarSpineAccelerationSummaries() const
{
    QMap<int, QMap<int, QString>> texts;
    for (auto summary = d->summaries.cbegin(); summary != d->summaries.cend(); ++summary)
        for (auto direction = summary->cbegin(); direction != summary->cend(); ++direction)
            texts[summary.key()][direction.key()] = direction.value()->text();
    return texts;
}

QMap<int, QMap<int, QString>> WBISO26315_2004View::GetWrittenLumbarSpineAccelerationSummaries() const
{
    QMap<int, QMap<int, QString>> texts;
    for (auto summary = d->summaries.cbegin(); summary != d->summaries.cend(); ++summary)
        for (auto direction = summary->cbegin(); direction != summary->cend(); ++direction)
            texts[summary.key()][direction.key()] = Written(direction.value());
    return texts;
}

const WBISO26315_2004& WBISO26315_2004View::GetAlgorithm() const { return *d->analysis; }

QwtPlot* WBISO26315_2004View::GetXGraph() const { return d->plots[1]; }

QwtPlot* WBISO26315_2004View::GetYGraph() const { return d->plots[2]; }

QwtPlot* WBISO26315_2004View::GetZGraph() const { return d->plots[3]; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
