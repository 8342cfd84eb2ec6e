#pragma once

#include <Sismara/spectra/ButterworthParameters.h>
#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>

#include <QString>

#include <qwt_plot_item.h>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

// The axes a plot of spectra or bands shows while it holds nothing: its frequency axis over the
// band limit the data will be computed in, its value axis from 0 to 1. It draws nothing but its
// note, when it has one; it only gives the autoscaled axes of an empty plot their range, and
// none at all once another item of the plot has a range, so that a plot with data is scaled as
// if it were not there. An axis the user or the view has set keeps its scale.
// Exported for the tests: the undefined-behaviour sanitizer checks their casts from a plot item
// against the class's type information, which the library must then make visible.
class SISMARA_EXPORT EmptyPlotFrame : public QwtPlotItem
{
public:
    enum { Rtti = QwtPlotItem::Rtti_PlotUserItem + 49 };

    // A frame attached to `plot`, which owns it.
    static EmptyPlotFrame* Attach(QwtPlot* plot);

    // The frequency axis of the empty plot: the band limit's cut-offs, the upper one at most
    // half the sampling rate (none, or 0, where it is unknown). Cut-offs that make no band
    // give the band limit of a new file.
    void SetBand(const ButterworthParameters& band, double samplingRate);
    double LowFrequency() const { return m_Low; }
    double HighFrequency() const { return m_High; }
    // A line said in the middle of the plot, for a plot that holds nothing for a reason the
    // reader must know (an axis that is not assessed); none when empty.
    void SetNote(const QString& note);
    QString Note() const { return m_Note; }

    int rtti() const override { return Rtti; }
    QRectF boundingRect() const override;
    void draw(QPainter* painter, const QwtScaleMap&, const QwtScaleMap&, const QRectF& canvas) const override;

private:
    EmptyPlotFrame();

    double m_Low;
    double m_High;
    QString m_Note;
};

// The sampling rate of the file's recording; 0 without one.
double SamplingRateOf(const FileAnalysisDataSPtr& file);

} // namespace sismara
} // namespace quor
} // namespace dorvan
