#pragma once

#include <Sismara/spectra/ButterworthParameters.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/views/BaseView.h>

#include <QPointF>
#include <QVector>

#include <qwt_samples.h>

#include <memory>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

class PSDDataViewImpl;

// The power spectral density of the samples selected in the raw view, one tab per direction
// X, Y, Z: one-third-octave bars, each its band's mean square (m²/s⁴, the density summed over
// the band), or the density as a curve (m²/s⁴/Hz) on linear axes or on a logarithmic frequency
// axis in decibels. Above the plots the PSD parameters and "Calculate". On a plot, Control+wheel
// zooms the frequency axis, Shift+wheel the PSD axis, and R fits both to the spectrum again.
//
// As in the FFT view, the view computes by the rule of BaseView, its own inputs being the
// panel's values, and the parameters reach the file's PSD data with each new file; a value
// edited and not yet calculated sets the spectra on show aside. The report writer brings the
// view up to date (RefreshGraphs) and pictures its plots.
class SISMARA_EXPORT PSDDataView : public BaseView
{
    Q_OBJECT

public:
    PSDDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~PSDDataView() override;

    // UpdateInterface, for the report writer: computes only when the inputs changed.
    void RefreshGraphs();
    // The widget pictured as a PNG of width × height (800 × 500 for sizes of 0 or less), in
    // Base64; empty for no widget. The widget keeps its size limits and follows its layout
    // again afterwards.
    QString RenderWidgetToBase64Png(QWidget* widget, int width, int height);
    // The plot of direction 1 (X), 2 (Y) or 3 (Z); null for any other.
    QwtPlot* GetDirectionPlot(int direction) const;
    // The band limit the panel shows, also one that passes nothing (the view says so instead of
    // drawing), as the file's PSD data hold it: a report writes it with what the view says.
    ButterworthParameters GetBandOnShow() const;

    // Fit a plot's axes to a curve (x ascending) or to bars.
    static void AutoZoom(QwtPlot* plot, const QVector<QPointF>& data);
    static void AutoZoomOctaveBands(QwtPlot* plot, const QVector<QwtIntervalSample>& bars);

public slots:
    // Enables "Calculate".
    void NeedToUpdateGraphs();
    // "Calculate": UpdateInterface, which computes when the panel or the data changed.
    void UpdateGraphs();
    void OnNewFileOpened(FileAnalysisDataSPtr _data) override;
    // Bottom axis titles for the panel's graph style, then UpdateGraphs.
    void UpdateXAxisTitles();
    // Left axis titles for the panel's graph style and scaling unit, then UpdateGraphs.
    void UpdateYAxisTitles();
    // The scaling unit is offered only for curves; bands are linear.
    void UpdateGraphStyle();

protected:
    QVariantList OwnInputs() const override;
    // The first field of the panel that refuses its text, the Welch segment length among them
    // while the method is Welch (GetSegmentLengthProblem), else an offset field of the raw view
    // that does (OffsetRefusal): the densities are of the selected samples with their offsets.
    QString InputProblem() const override;
    // While only an offset field of the raw view is refused: its offset in use.
    QString ValuesInUse() const override;
    // Hands the parameters to the PSD data, computes the three spectra on a copy of the
    // selections and settings and draws them.
    Work PrepareWork() override;
    // The spectra's tabs and the line that says why they are empty.
    QList<QWidget*> ResultWidgets() const override;

private:
    struct Request;
    Request TakeRequest();
    // The spectra computed for `request`, and the line that says why plots are empty (none
    // when `notice` is empty).
    void ShowSpectra(const Request& request, const QVector<QVector<QPointF>>& spectra, const QString& notice);
    void PushParameters();

    std::unique_ptr<PSDDataViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
