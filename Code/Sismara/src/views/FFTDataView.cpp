#include <Sismara/views/FFTDataView.h>

#include "BusyCursor.h"
#include "ShownViewUpdater.h"
#include "SpectrumPlot.h"

#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/TabInterface.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qwt_plot.h>

#include <boost/make_shared.hpp>

#include <array>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class FFTDataViewImpl
{
public:
    explicit FFTDataViewImpl(QWidget* view)
        : panel(view)
    {
    }

    FFTSpectrumPropertiesWidgets panel;
    QPushButton* calculate = nullptr;
    std::array<std::unique_ptr<SpectrumPlot>, 3> plots; // X, Y, Z
    QMetaObject::Connection rawDataConnection;
    ShownViewUpdater* updater = nullptr;

    void Draw(SpectrumPlot& plot, const QVector<QPointF>& spectrum, int style)
    {
        plot.Clear();
        if (spectrum.isEmpty())
            return; // the plot keeps its titles and is not redrawn
        QString prefix;
        if (style == 0) {
            if (!plot.DrawBands(spectrum))
                return; // fewer than three bands have no outer edges
            prefix = QStringLiteral("1/3 Octave Band ");
        } else if (style == 1) {
            plot.DrawCurve(spectrum, QString());
        }
        plot.Plot()->replot();
        plot.Plot()->setAxisTitle(QwtPlot::xBottom, QStringLiteral("%1 Frequency (Hz)").arg(prefix));
    }
};

FFTDataView::FFTDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : BaseView(title, parent, data)
    , d(new FFTDataViewImpl(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QWidget(this);
    auto* row = new QHBoxLayout(inputs);
    row->addWidget(d->panel.CreateButterworthGroup());
    row->addWidget(d->panel.CreateFFTParametersGroup());
    d->calculate = new QPushButton(QStringLiteral("Calculate"), inputs);
    row->addWidget(d->calculate, 0, Qt::AlignLeft | Qt::AlignBottom);
    layout->addWidget(inputs);
    connect(&d->panel, &FFTSpectrumPropertiesWidgets::PropertyChanged, this, &FFTDataView::NeedToUpdateGraphs);
    connect(d->calculate, &QPushButton::clicked, this, &FFTDataView::UpdateGraphs);

    auto* tabs = new QTabWidget(this);
    const QStringList names{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    for (int i = 0; i < 3; ++i) {
        d->plots[i].reset(new SpectrumPlot(this, QStringLiteral("Accelerometer (m/s²)")));
        tabs->addTab(d->plots[i]->Plot(), names[i]);
    }
    layout->addWidget(tabs);
    d->updater = new ShownViewUpdater(this, [this] { UpdateInterface(); });
}

FFTDataView::~FFTDataView() = default;

void FFTDataView::NeedToUpdateGraphs()
{
    d->calculate->setEnabled(true);
}

void FFTDataView::UpdateGraphs()
{
    OnInterfaceChanged();
    d->updater->MarkUpdated();
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    if (!fft)
        return;
    PushParameters();
    const BusyCursor busy;
    for (int direction = 1; direction <= 3; ++direction)
        d->Draw(*d->plots[direction - 1], fft->GetSpectrum(direction), fft->GetGraphStyle());

    // The amplitude title is the raw view's; without raw data or a raw page it stays.
    const RawDataSPtr raw = file->GetRawData();
    TabInterface* page = FindRawPage(this);
    if (!raw || !page)
        return;
    for (int direction = 1; direction <= 3; ++direction) {
        QwtPlot* plot = d->plots[direction - 1]->Plot();
        plot->setAxisTitle(QwtPlot::yLeft, page->UpdateAxisTitles(raw->GetRawViewData(direction)));
        plot->replot();
    }
}

void FFTDataView::OnNewFileOpened(FileAnalysisDataSPtr _data)
{
    disconnect(d->rawDataConnection);
    SetFileAnalysisData(_data);
    if (!_data)
        return;
    const tremdex::AcquisitionDataSPtr recording = _data->GetAcquisitionData();
    if (recording)
        d->panel.SetHighCutoffMaximum(recording->GetSamplingFrequency() * 0.5);
    _data->SetFFTData(boost::make_shared<FFTData>());
    if (const RawDataSPtr raw = _data->GetRawData())
        d->rawDataConnection = connect(raw.get(), &RawData::PropertyChanged, this, &FFTDataView::RequestUpdate);
    RequestUpdate();
}

void FFTDataView::UpdateInterface()
{
    if (ShouldRedraw())
        UpdateGraphs();
}

void FFTDataView::PushParameters()
{
    const FileAnalysisDataSPtr file = GetFileAnalysisData();
    const FFTDataSPtr fft = file ? file->GetFFTData() : FFTDataSPtr();
    if (!fft)
        return;
    fft->SetGraphStyle(d->panel.GetGraphStyle());
    fft->SetWindowType(d->panel.GetFilterWindow());
    ButterworthParameters band;
    band.order = d->panel.GetFilterOrder();
    band.lowCutOff = d->panel.GetLowCutoff();
    band.highCutOff = d->panel.GetHighCutoff();
    fft->SetButterworthParameters(band);
}

void FFTDataView::RequestUpdate()
{
    if (!ShouldRedraw())
        return;
    // What drawing changes beyond the view happens now; the drawing waits until it is seen.
    if (!isVisible()) {
        OnInterfaceChanged();
        PushParameters();
    }
    d->updater->Request();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
