#include <Sismara/views/PSDDataView.h>

#include "jobs/ComputationCopy.h"
#include "views/SpectrumViewFrame.h"
#include "views/plots/EmptyPlotFrame.h"
#include "views/plots/PlotTitles.h"
#include "views/plots/SpectrumAxes.h"

#include <Sismara/spectra/SpectrumGraphStyle.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Utils/TypedNumberBox.h>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSet>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_histogram.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>
#include <qwt_text.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace spectrumaxes;
using kel::utils::TypedNumberBox;

namespace {

const QString METRES_PER_SECOND_SQUARED = QStringLiteral("m/s²");

// The left title of a plot drawn in `style` (0 bands, 1 curve), in decibels or not, of samples
// in `unit` ("m/s²" or "g"); empty for any other style or unit. A bar holds its band's mean
// square, the density summed over the band's width: its unit is the square of the samples',
// without "per Hz", and it is as many times the density there as the band is hertz wide. The
// curve is the density itself.
QString AmplitudeTitle(int style, bool decibel, const QString& unit)
{
    const QString square = unit == METRES_PER_SECOND_SQUARED ? QStringLiteral("m²/s⁴")
                           : unit == QLatin1String("g")      ? QStringLiteral("g²")
                                                             : QString();
    if (square.isEmpty())
        return QString();
    if (style == 0)
        return QStringLiteral("Band mean square (%1)").arg(square);
    if (style == 1)
        return decibel ? QStringLiteral("Accelerometer PSD (dB re 1 %1/Hz)").arg(square)
                       : QStringLiteral("Accelerometer PSD (%1/Hz)").arg(square);
    return QString();
}

const QString BAND_TITLE = AmplitudeTitle(0, false, METRES_PER_SECOND_SQUARED);

bool LogarithmicFrequencies(const QwtPlot* plot)
{
    return dynamic_cast<const QwtLogScaleEngine*>(plot->axisScaleEngine(QwtPlot::xBottom)) != nullptr;
}

// Fits the axes to the spectrum as computed: a tenth of each span beyond it, a frequency of
// at least 0.01 Hz on a logarithmic axis (the dB display's, the bands') and a PSD of at least
// 0 on the linear one; on the dB display the PSD axis fits the curve's decibels.
void ResetZoom(QwtPlot* plot, const QVector<QPointF>& spectrum, bool decibelDisplay)
{
    if (spectrum.isEmpty())
        return;
    const Range x = Widened(XRange(spectrum));
    // Below its lowest band the span reaches under 0 Hz, which a logarithmic axis would take
    // as a scale of a hundred decades with the bands squeezed into its last one.
    const bool logarithmic = decibelDisplay || LogarithmicFrequencies(plot);
    plot->setAxisScale(QwtPlot::xBottom, logarithmic && x.low <= 0.01 ? 0.01 : x.low, x.high);
    if (!decibelDisplay) {
        const Range y = Widened(YRange(spectrum));
        plot->setAxisScale(QwtPlot::yLeft, y.low > 0.0 ? y.low : 0.0, y.high);
    } else {
        const QVector<QPointF> points = Decibels(spectrum);
        if (!points.isEmpty()) {
            const Range y = YRange(points);
            const double margin = std::max(1.0, (y.high - y.low) * 0.1);
            plot->setAxisScale(QwtPlot::yLeft, y.low - margin, y.high + margin);
        }
    }
    plot->replot();
}

struct AxisTitles
{
    QString bottom;
    QString left;
};

// The titles of a plot drawn in this style (0 bands, 1 curve) and scale, of samples in m/s²
// (the raw view's unit then follows, ShowSpectra).
AxisTitles TitlesOf(int style, bool decibel)
{
    const QString left = AmplitudeTitle(style, decibel, METRES_PER_SECOND_SQUARED);
    // The bars stand on the third-octave bands' centre frequencies, as the FFT view's do, and
    // their axis says so in the same words, unit and all.
    if (style == 0)
        return {plottitles::FFTFrequency(OCTAVE_BAND_GRAPH), left};
    if (style == 1)
        return {decibel ? QStringLiteral("Frequency (Hz) - Log X / dB Y") : QStringLiteral("Frequency (Hz) - Linear"),
                left};
    return {};
}

// How many samples each direction 1 to 3 has selected (at index direction - 1), -1 for a
// direction without raw data.
QVector<qint64> SelectedSampleCounts(const FileAnalysisDataSPtr& file)
{
    const RawDataSPtr raw = file ? file->GetRawData() : RawDataSPtr();
    QVector<qint64> counts(3, -1);
    for (int direction = 1; direction <= 3; ++direction)
        if (const RawViewDataSPtr axis = raw ? raw->GetRawViewData(direction) : RawViewDataSPtr())
            counts[direction - 1] = axis->GetSelectedSampleCount();
    return counts;
}

// Welch averages segments of the selected samples: a segment longer than they are gives no
// spectrum at all, and without a word the user would only see blank plots. Empty when every
// direction without a spectrum has enough samples (or there is none).
QString SegmentNotice(const QVector<qint64>& selectedCounts, const QVector<QVector<QPointF>>& spectra, int segment)
{
    qint64 fewest = -1;
    for (int direction = 1; direction <= spectra.size() && direction <= selectedCounts.size(); ++direction) {
        const qint64 selected = selectedCounts[direction - 1];
        if (selected < 0 || !spectra[direction - 1].isEmpty())
            continue;
        if (selected < segment && (fewest < 0 || selected < fewest))
            fewest = selected;
    }
    if (fewest < 0)
        return QString();
    return QStringLiteral("No PSD to show: the Welch segment of %1 samples is longer than the %2 selected samples. "
                          "Choose a shorter segment length or select more data.")
        .arg(segment)
        .arg(fewest);
}

QComboBox* ListOf(QWidget* group, const QString& key)
{
    for (QComboBox* list : group->findChildren<QComboBox*>())
        if (list->property("SETTING_PATH").toString() == key)
            return list;
    return nullptr;
}

} // namespace

class PSDDataViewImpl
{
public:
    explicit PSDDataViewImpl(QWidget* view)
        : panel(view)
    {
    }

    PSDSpectrumPropertiesWidgets panel;
    SpectrumViewFrame frame;
    // The panel's groups before the PSD parameters: their fields come first on the panel.
    QList<QGroupBox*> bandAndWindow;
    QComboBox* scalingList = nullptr;
    PSDDataView* view = nullptr;
    // The plots whose frequency axis a curve has fitted (and made linear or from 1 Hz), or an
    // empty plot has set: the bands drawn next fit it to themselves.
    QSet<QwtPlot*> curveAxes;

    // An empty plot keeps its frequency range as far as it can, but on an axis of the kind its
    // title names: logarithmic for the bands and the dB curve, linear for the linear curve. A
    // logarithmic axis starts where their spectra do, 0.01 Hz for bands and 1 Hz for the dB
    // curve: from a linear curve's range below 0 Hz it would span a hundred decades.
    void MatchFrequencyAxis(QwtPlot* plot, int style, bool decibel)
    {
        if (style != 0 && style != 1)
            return;
        const bool logarithmic = style == 0 || decibel;
        if (plot->axisAutoScale(QwtPlot::xBottom)) {
            // Neither fitted nor zoomed yet: the empty plot's frame spans the band limit.
            if (logarithmic != LogarithmicFrequencies(plot))
                plot->setAxisScaleEngine(QwtPlot::xBottom, logarithmic ? static_cast<QwtScaleEngine*>(new QwtLogScaleEngine(10))
                                                                       : new QwtLinearScaleEngine(10));
            return;
        }
        const QwtInterval shown = plot->axisScaleDiv(QwtPlot::xBottom).interval().normalized();
        if (logarithmic == LogarithmicFrequencies(plot) && (!logarithmic || shown.minValue() > 0.0))
            return;
        double low = shown.minValue();
        double high = shown.maxValue();
        if (logarithmic) {
            low = std::max(low, style == 0 ? 0.01 : 1.0);
            high = std::max(high, low * 10.0);
            plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
        } else {
            plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine(10));
        }
        plot->setAxisScale(QwtPlot::xBottom, low, high);
        curveAxes.insert(plot);
    }

    // One direction's spectrum: bars, or a curve in linear units or in decibels. Without a
    // spectrum (a Welch segment longer than the selected samples, a direction without samples)
    // the plot is emptied, its axes and titles kept: what it showed was computed for other
    // parameters or another recording.
    void Draw(SpectrumPlot& target, const QVector<QPointF>& spectrum, int style, bool decibel, double samplingRate)
    {
        target.Clear();
        QwtPlot* plot = target.Plot();
        const AxisTitles titles = TitlesOf(style, decibel);
        if (spectrum.isEmpty()) {
            // The empty plot is titled, and its axis made, for what it would show, not for the
            // former spectrum.
            MatchFrequencyAxis(plot, style, decibel);
            plot->setAxisTitle(QwtPlot::xBottom, titles.bottom);
            plot->setAxisTitle(QwtPlot::yLeft, titles.left);
            plot->replot();
            return;
        }
        QString bottomTitle;
        // What the R key refits to: the points drawn.
        QVector<QPointF> drawn = spectrum;
        if (style == 0) {
            // After a curve the bands go back to the axis they start on, logarithmic and
            // fitted to them: the curve's linear axis from below 0 Hz, or its dB axis from
            // 1 Hz, would hide the low bands. Otherwise the axis spans the bands, or stays as the
            // user zoomed it over bands that span the same (SpectrumPlot::DrawBands).
            if (curveAxes.remove(plot) || !LogarithmicFrequencies(plot)) {
                plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
                target.ForgetBandSpan();
            }
            if (target.DrawBands(spectrum, samplingRate)) {
                bottomTitle = titles.bottom;
                drawn = spectrum.mid(0, int(target.Bars()->dataSize()));
            }
            plot->setAxisTitle(QwtPlot::yLeft, titles.left);
        } else if (style == 1) {
            const QVector<QPointF> points = decibel ? Decibels(spectrum) : spectrum;
            // Without a positive value the dB curve has no point: the axes stay as they were,
            // on a frequency axis of the kind the title names.
            if (points.isEmpty()) {
                MatchFrequencyAxis(plot, style, decibel);
            } else {
                QwtPlotCurve* curve = target.DrawCurve(points, QStringLiteral("PSD"));
                curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
                curve->setPen(QPen(QColor(30, 144, 255), 2, Qt::SolidLine));
                const Range x = decibel ? DecibelFrequencyAxis(points) : Widened(XRange(points));
                plot->setAxisScaleEngine(QwtPlot::xBottom, decibel ? static_cast<QwtScaleEngine*>(new QwtLogScaleEngine(10))
                                                                   : new QwtLinearScaleEngine(10));
                plot->setAxisScale(QwtPlot::xBottom, x.low, x.high);
                curveAxes.insert(plot);
            }
            bottomTitle = titles.bottom;
            plot->setAxisTitle(QwtPlot::yLeft, titles.left);
        }
        plot->replot();
        plot->setAxisTitle(QwtPlot::xBottom, bottomTitle);
        InstallZoom(plot, drawn, decibel);
    }

    // The R key refits to the spectrum drawn last (the plot's wheel zoom is its own).
    void InstallZoom(QwtPlot* plot, const QVector<QPointF>& spectrum, bool decibel)
    {
        QWidget* canvas = plot->canvas();
        canvas->setFocusPolicy(Qt::WheelFocus);
        canvas->setMouseTracking(true);
        const QList<QAction*> actions = canvas->actions();
        for (QAction* action : actions) {
            if (action->shortcut() == QKeySequence(Qt::Key_R)) {
                canvas->removeAction(action);
                delete action;
            }
        }
        auto* reset = new QAction(QStringLiteral("Reset Zoom"), canvas);
        reset->setShortcut(QKeySequence(Qt::Key_R));
        reset->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(reset, &QAction::triggered, view, [this, spectrum, decibel, plot] {
            qDebug("Reset Zoom triggered!");
            const FileAnalysisDataSPtr file = view->GetFileAnalysisData();
            const PSDDataSPtr psd = file ? file->GetPSDData() : PSDDataSPtr();
            ResetZoom(plot, spectrum, decibel && psd && psd->GetGraphStyle() == 1);
        });
        canvas->addAction(reset);
        canvas->setFocus();
    }
};

PSDDataView::PSDDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : BaseView(title, parent, data)
    , d(new PSDDataViewImpl(this))
{
    d->view = this;
    QGroupBox* butterworth = d->panel.CreateButterworthGroup();
    QGroupBox* window = d->panel.CreateFFTParametersGroup();
    QGroupBox* parameters = d->panel.CreatePSDParametersGroup();
    d->frame.Build(this, {butterworth, window, parameters}, BAND_TITLE);
    d->bandAndWindow = {butterworth, window};
    connect(&d->panel, &PSDSpectrumPropertiesWidgets::PropertyChanged, this, &PSDDataView::NeedToUpdateGraphs);
    connect(d->frame.Calculate(), &QPushButton::clicked, this, &PSDDataView::UpdateGraphs);
    // A value edited and not yet calculated, also one that does not announce itself to the
    // panel's owners (the graph style, the Welch inputs), sets the spectra on show aside.
    for (QGroupBox* group : {butterworth, window, parameters})
        FollowInputs(group);

    d->scalingList = ListOf(parameters, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY);
    connect(ListOf(parameters, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY),
            qOverload<int>(&QComboBox::currentIndexChanged), this, &PSDDataView::UpdateGraphStyle);
    UpdateGraphStyle();
}

PSDDataView::~PSDDataView() = default;

void PSDDataView::NeedToUpdateGraphs()
{
    d->frame.Calculate()->setEnabled(true);
}

void PSDDataView::UpdateGraphs()
{
    // Calculate computes the settings on show, also after their computation failed.
    ComputeAgain();
}

QList<QWidget*> PSDDataView::ResultWidgets() const { return d->frame.Results(); }

ButterworthParameters PSDDataView::GetBandOnShow() const { return BandOf(d->panel); }

QString PSDDataView::InputProblem() const
{
    // The first field of the panel that refuses its text, in the panel's order: the band limit,
    // then the Welch segment length (an editable list, not a number field) before the averaging.
    for (QGroupBox* group : qAsConst(d->bandAndWindow))
        if (const TypedNumberBox* refused = TypedNumberBox::FirstRefused(group))
            return refused->Problem();
    const QString segment = d->panel.GetSegmentLengthProblem();
    const QString own = segment.isEmpty() ? BaseView::InputProblem() : segment;
    return own.isEmpty() ? OffsetRefusal() : own;
}

QString PSDDataView::ValuesInUse() const { return OffsetInUse(); }

QVariantList PSDDataView::OwnInputs() const
{
    return CommonParameters(d->panel) + QVariantList{d->panel.GetPSDMethod(), d->panel.GetScalingUnit(),
                                                     d->panel.GetSegmentLength(), d->panel.GetAveraging(),
                                                     d->panel.GetOverlap()};
}

// What a PSD computation reads of the panel, taken on the window's thread.
struct PSDDataView::Request
{
    bool decibel = false;
    int style = 0;
    int segment = 0;
    int averages = 0;
    int overlap = 0;
    bool welch = false;
    // Cut-offs that pass nothing (empty when they are usable): nothing to compute either. As the
    // view says it, and as a report writes it.
    QString cutoffProblem;
    QString writtenCutoffProblem;
    // Per direction, the samples selected (SelectedSampleCounts).
    QVector<qint64> selected;
    bool Computes() const { return cutoffProblem.isEmpty(); }
    // Why `spectra`, computed for this request, leave plots empty; empty when they leave none
    // empty for a reason of the request's.
    QString Notice(const QVector<QVector<QPointF>>& spectra, bool written = false) const
    {
        const QString& problem = written ? writtenCutoffProblem : cutoffProblem;
        if (!problem.isEmpty())
            return QStringLiteral("No PSD to show: ") + problem.left(1).toLower() + problem.mid(1);
        if (!welch)
            return QString();
        return SegmentNotice(selected, spectra, segment);
    }
};

PSDDataView::Request PSDDataView::TakeRequest()
{
    Request request;
    request.decibel = d->panel.GetScalingUnit() == 1;
    request.style = d->panel.GetGraphStyle();
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const PSDDataSPtr psd = file ? file->GetPSDData() : PSDDataSPtr();
    if (!psd)
        return request;
    PushParameters();
    request.style = psd->GetGraphStyle();
    request.welch = d->panel.GetPSDMethod() == PSDData::WELCH;
    if (request.welch) {
        // A segment length the list refuses is computed with neither as typed nor as another
        // length: the view computes nothing while it stands (InputProblem).
        request.segment = d->panel.GetSegmentLength();
        request.averages = d->panel.GetAveraging();
        request.overlap = PSDSpectrumPropertiesWidgets::CalculateOverlapSamples(request.segment, d->panel.GetOverlap());
    }
    // Cut-offs that pass nothing leave nothing to compute: said instead of drawn.
    request.cutoffProblem = d->panel.GetCutoffProblem();
    request.writtenCutoffProblem = d->panel.GetCutoffProblem(QLocale::c());
    request.selected = SelectedSampleCounts(file);
    return request;
}

BaseView::Work PSDDataView::PrepareWork()
{
    const Request request = TakeRequest();
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    // Without PSD data (no recording) nothing is computed, and the plots show nothing.
    const PSDDataSPtr psd = file && file->GetPSDData() ? CopyForComputation(file)->GetPSDData() : PSDDataSPtr();
    return [this, psd, request](const ComputationProgress& progress) {
        QVector<QVector<QPointF>> spectra(3);
        if (psd && request.Computes())
            spectra = psd->GetSpectra(request.segment, request.overlap, request.averages, request.decibel, progress);
        // Without PSD data (no recording) the plots show nothing, and there is nothing to explain.
        const QString notice = psd ? request.Notice(spectra) : QString();
        const QString written = psd ? request.Notice(spectra, true) : QString();
        const bool none = std::all_of(spectra.cbegin(), spectra.cend(),
                                      [](const QVector<QPointF>& spectrum) { return spectrum.isEmpty(); });
        Show show = [this, request, spectra = std::move(spectra), notice] { ShowSpectra(request, spectra, notice); };
        // No spectrum at all, for a reason that is said: nothing to show, and why.
        if (none && !notice.isEmpty())
            return JobEnd::Nothing(notice, std::move(show), written);
        return JobEnd::Result(std::move(show));
    };
}

void PSDDataView::ShowSpectra(const Request& request, const QVector<QVector<QPointF>>& spectra, const QString& notice)
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const int style = request.style;
    const double rate = SamplingRateOf(file);
    for (int direction = 1; direction <= 3; ++direction)
        d->Draw(d->frame.Plot(direction), spectra[direction - 1], style, request.decibel, rate);
    d->frame.SetNotice(notice);

    // The amplitude title follows the raw view's unit, that of the samples the spectra are of.
    const bool decibel = request.decibel;
    d->frame.TakeAmplitudeTitles(file, [style, decibel](const QString& amplitude) {
        for (const QString& unit : {METRES_PER_SECOND_SQUARED, QStringLiteral("g")})
            if (amplitude == QStringLiteral("Accelerometer (%1)").arg(unit))
                return AmplitudeTitle(style, decibel, unit);
        return QString();
    });
}

void PSDDataView::OnNewFileOpened(FileAnalysisDataSPtr _data)
{
    SetFileAnalysisData(_data);
    if (_data) {
        if (const tremdex::AcquisitionDataSPtr recording = _data->GetAcquisitionData())
            d->panel.SetHighCutoffMaximum(recording->GetSamplingFrequency() * 0.5);
        auto psd = boost::make_shared<PSDData>();
        psd->SetPropertiesWidget(&d->panel);
        qDebug("PSDData connected to PropertiesWidget");
        _data->SetPSDData(psd);
        PushParameters();
        // Its bands span the axes as in a fresh view, whatever the recording before left there.
        d->frame.ForgetBandSpans();
    }
    // Without a recording too: the plots and the notice must not go on showing the former one.
    UpdateIfShown();
}

void PSDDataView::UpdateXAxisTitles()
{
    const QString title =
        d->panel.GetGraphStyle() != 0 ? QStringLiteral("Frequency (Hz)") : QStringLiteral("1/3 Octave Band Frequency (Hz)");
    for (int direction = 1; direction <= 3; ++direction) {
        d->frame.Plot(direction).Plot()->setAxisTitle(QwtPlot::xBottom, title);
        d->frame.Plot(direction).Plot()->replot();
    }
    UpdateGraphs();
}

void PSDDataView::UpdateYAxisTitles()
{
    // What the plots hold in the panel's style: the bands' mean squares, or the density.
    QwtText title(AmplitudeTitle(d->panel.GetGraphStyle(), d->panel.GetScalingUnit() != 0, METRES_PER_SECOND_SQUARED),
                  QwtText::AutoText);
    title.setRenderFlags(Qt::AlignRight);
    QFont font = title.font();
    font.setPointSize(10);
    font.setBold(true);
    title.setFont(font);
    for (int direction = 1; direction <= 3; ++direction) {
        d->frame.Plot(direction).Plot()->setAxisTitle(QwtPlot::yLeft, title);
        d->frame.Plot(direction).Plot()->replot();
    }
    UpdateGraphs();
}

void PSDDataView::UpdateGraphStyle()
{
    const bool curve = d->panel.GetGraphStyle() != 0;
    if (d->scalingList)
        d->scalingList->setEnabled(curve);
    if (!curve)
        d->panel.SetScalingUnit(0);
}

void PSDDataView::RefreshGraphs()
{
    UpdateInterface();
}

QString PSDDataView::RenderWidgetToBase64Png(QWidget* widget, int width, int height)
{
    if (!widget)
        return QString();
    const QSize size = widget->size();
    const QSize minimum = widget->minimumSize();
    const QSize maximum = widget->maximumSize();
    const QSize picture(width > 0 ? width : 800, height > 0 ? height : 500);
    auto* plot = qobject_cast<QwtPlot*>(widget);
    widget->setFixedSize(picture);
    if (plot)
        plot->replot();
    widget->update();

    QImage image(picture, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        widget->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }

    // The former limits, so the plot follows its view's layout again.
    widget->setMinimumSize(minimum);
    widget->setMaximumSize(maximum);
    widget->resize(size);
    if (plot)
        plot->replot();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    return QString::fromLatin1(bytes.toBase64());
}

QwtPlot* PSDDataView::GetDirectionPlot(int direction) const
{
    return direction >= 1 && direction <= 3 ? d->frame.Plot(direction).Plot() : nullptr;
}

void PSDDataView::AutoZoom(QwtPlot* plot, const QVector<QPointF>& data)
{
    if (!plot || data.isEmpty()) {
        qDebug("AutoZoom: Invalid plot or empty data");
        return;
    }
    const double x0 = data.first().x();
    const double x1 = data.last().x();
    double ymin = 0.0;
    double ymax = 0.0;
    bool any = false;
    for (const QPointF& point : data) {
        if (point.y() <= 0.0)
            continue;
        ymin = any ? std::min(ymin, point.y()) : point.y();
        ymax = any ? std::max(ymax, point.y()) : point.y();
        any = true;
    }
    if (!any) {
        qWarning("Invalid Y range, using defaults");
        ymin = 1e-6;
        ymax = 0.001;
    }
    if (dynamic_cast<const QwtLogScaleEngine*>(plot->axisScaleEngine(QwtPlot::yLeft))) {
        plot->setAxisScale(QwtPlot::yLeft, std::max(ymin, 1e-10) * 0.8, ymax * 1.2);
    } else {
        const double span = ymax - ymin > 0.0 ? ymax - ymin : ymax;
        const double margin = span * 0.1;
        const double low = ymin - margin;
        plot->setAxisScale(QwtPlot::yLeft, low > 0.0 ? low : 0.0, ymax + margin);
    }
    const double margin = (x1 - x0) * 0.05;
    plot->setAxisScale(QwtPlot::xBottom, x0 - margin, x1 + margin);
    plot->replot();
}

void PSDDataView::AutoZoomOctaveBands(QwtPlot* plot, const QVector<QwtIntervalSample>& bars)
{
    if (!plot || bars.isEmpty()) {
        qDebug("AutoZoomOctaveBands: Invalid plot or empty intervals");
        return;
    }
    double low = bars.first().interval.minValue();
    double high = bars.first().interval.maxValue();
    double top = 0.0;
    for (const QwtIntervalSample& bar : bars) {
        low = std::min(low, bar.interval.minValue());
        high = std::max(high, bar.interval.maxValue());
        top = std::max(top, bar.value);
    }
    const double margin = high > low ? (high - low) * 0.05 : 1.0;
    const double left = low - margin;
    plot->setAxisScale(QwtPlot::xBottom, left < 0.01 ? 0.01 : left, high + margin);
    plot->setAxisScale(QwtPlot::yLeft, 0.01, (top > 0.0 ? top : 1.0) * 1.15);
    plot->replot();
}

void PSDDataView::PushParameters()
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const PSDDataSPtr psd = file ? file->GetPSDData() : PSDDataSPtr();
    if (!psd)
        return;
    PushCommonParameters(*psd, d->panel);
    psd->SetPSDMethod(d->panel.GetPSDMethod());
    // The empty plots keep spanning the last band limit that passes a band.
    if (d->panel.GetCutoffProblem().isEmpty())
        d->frame.SetEmptyBand(psd->GetButterworthParameters(), SamplingRateOf(file));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
