#include <Sismara/views/FFTDataView.h>

#include "jobs/ComputationCopy.h"
#include "views/SpectrumViewFrame.h"
#include "views/plots/EmptyPlotFrame.h"
#include "views/plots/PlotTitles.h"

#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Utils/TypedNumberBox.h>

#include <QGroupBox>
#include <QPushButton>

#include <qwt_plot.h>

#include <boost/make_shared.hpp>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::TypedNumberBox;

class FFTDataViewImpl
{
public:
    explicit FFTDataViewImpl(QWidget* view)
        : panel(view)
    {
    }

    FFTSpectrumPropertiesWidgets panel;
    SpectrumViewFrame frame;
    // The spectra on show, directions 1 to 3 at indexes 0 to 2.
    QVector<QVector<QPointF>> spectra{3};

    void Draw(SpectrumPlot& plot, const QVector<QPointF>& spectrum, int style, double samplingRate)
    {
        plot.Clear();
        if (spectrum.isEmpty())
            return; // the plot keeps its titles and is not redrawn
        if (style == 0) {
            if (!plot.DrawBands(spectrum, samplingRate))
                return; // fewer than three bands have no outer edges
        } else if (style == 1) {
            plot.DrawCurve(spectrum, QString());
        }
        plot.Plot()->replot();
        plot.Plot()->setAxisTitle(QwtPlot::xBottom, plottitles::FFTFrequency(style));
    }
};

FFTDataView::FFTDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : BaseView(title, parent, data)
    , d(new FFTDataViewImpl(this))
{
    const QList<QGroupBox*> groups{d->panel.CreateButterworthGroup(), d->panel.CreateFFTParametersGroup()};
    d->frame.Build(this, groups, plottitles::Amplitude(nullptr));
    connect(&d->panel, &FFTSpectrumPropertiesWidgets::PropertyChanged, this, &FFTDataView::NeedToUpdateGraphs);
    connect(d->frame.Calculate(), &QPushButton::clicked, this, &FFTDataView::UpdateGraphs);
    // A value edited and not yet calculated sets the spectra on show aside.
    for (QGroupBox* group : groups)
        FollowInputs(group);
    // A band-limit field that refuses its text, or takes one again, is said to the weighted
    // analyses too, which band-limit with the file's FFT data.
    for (TypedNumberBox* field : groups.first()->findChildren<TypedNumberBox*>())
        connect(field, &TypedNumberBox::ProblemChanged, this, [this] { PushBandLimitRefusal(); });
}

FFTDataView::~FFTDataView() = default;

void FFTDataView::NeedToUpdateGraphs()
{
    d->frame.Calculate()->setEnabled(true);
    // The file's FFT data hold the panel's values as they stand: the weighted analyses read the
    // band limit on show, as a report does, and say that their results are not of it (or, for a
    // band limit that passes nothing, that they have none).
    PushSettings();
}

void FFTDataView::UpdateGraphs()
{
    // Calculate computes the settings on show, also after their computation failed.
    ComputeAgain();
}

QVector<QPointF> FFTDataView::GetSpectrum(int direction)
{
    UpdateInterface();
    return direction >= 1 && direction <= 3 ? d->spectra[direction - 1] : QVector<QPointF>();
}

BaseView::Work FFTDataView::PrepareWork()
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    if (!fft)
        return [this](const ComputationProgress&) {
            return JobEnd::Result([this] { d->spectra = QVector<QVector<QPointF>>(3); });
        };
    PushParameters();
    const int style = fft->GetGraphStyle();
    // Cut-offs that pass nothing are said, not computed into a flat zero line.
    const QString problem = d->panel.GetCutoffProblem();
    if (!problem.isEmpty()) {
        const auto say = [](const QString& problem) {
            return QStringLiteral("No spectrum to show: ") + problem.left(1).toLower() + problem.mid(1);
        };
        const QString nothing = say(problem);
        const QString written = say(d->panel.GetCutoffProblem(QLocale::c()));
        return [this, style, nothing, written](const ComputationProgress&) {
            return JobEnd::Nothing(
                nothing, [this, style, nothing] { ShowSpectra(QVector<QVector<QPointF>>(3), style, nothing); }, written);
        };
    }
    const FFTDataSPtr settings = CopyForComputation(file)->GetFFTData();
    return [this, settings, style](const ComputationProgress& progress) {
        QVector<QVector<QPointF>> spectra = settings->GetSpectra(progress);
        return JobEnd::Result([this, spectra = std::move(spectra), style] { ShowSpectra(spectra, style); });
    };
}

void FFTDataView::ShowSpectra(const QVector<QVector<QPointF>>& spectra, int style, const QString& nothing)
{
    d->frame.SetNotice(nothing);
    d->spectra = nothing.isEmpty() ? spectra : QVector<QVector<QPointF>>(3);
    const double rate = SamplingRateOf(GetFileAnalysisData());
    for (int direction = 1; direction <= 3; ++direction)
        d->Draw(d->frame.Plot(direction), d->spectra[direction - 1], style, rate);
    d->frame.TakeAmplitudeTitles(GetFileAnalysisData(), [](const QString& amplitude) { return amplitude; });
}

QList<QWidget*> FFTDataView::ResultWidgets() const { return d->frame.Results(); }

ButterworthParameters FFTDataView::GetBandOnShow() const { return BandOf(d->panel); }

QVariantList FFTDataView::OwnInputs() const
{
    return CommonParameters(d->panel);
}

QString FFTDataView::InputProblem() const
{
    const QString own = BaseView::InputProblem();
    return own.isEmpty() ? OffsetRefusal() : own;
}

QString FFTDataView::ValuesInUse() const { return OffsetInUse(); }

void FFTDataView::OnNewFileOpened(FileAnalysisDataSPtr _data)
{
    SetFileAnalysisData(_data);
    if (!_data)
        return;
    if (const tremdex::AcquisitionDataSPtr recording = _data->GetAcquisitionData())
        d->panel.SetHighCutoffMaximum(recording->GetSamplingFrequency() * 0.5);
    _data->SetFFTData(boost::make_shared<FFTData>());
    // Its bands span the axes as in a fresh view, whatever the recording before left there.
    d->frame.ForgetBandSpans();
    // The weighted analyses band-limit with these parameters, also before this tab is shown.
    PushParameters();
    UpdateIfShown();
}

void FFTDataView::PushParameters()
{
    PushSettings();
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    // The empty plots keep spanning the last band limit that passes a band.
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    if (fft && d->panel.GetCutoffProblem().isEmpty())
        d->frame.SetEmptyBand(fft->GetButterworthParameters(), SamplingRateOf(file));
}

void FFTDataView::PushSettings()
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    if (!fft)
        return;
    PushCommonParameters(*fft, d->panel);
    PushBandLimitRefusal();
}

void FFTDataView::PushBandLimitRefusal()
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    if (!fft)
        return;
    fft->SetBandLimitRefusal(d->panel.GetBandLimitRefusal());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
