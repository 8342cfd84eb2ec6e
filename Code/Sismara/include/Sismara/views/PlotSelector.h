#pragma once

#include <Sismara/recording/SelectionRule.h>
#include <Sismara/SismaraExport.h>

#include <qwt_plot_picker.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The rectangle picker of a raw signal plot: a drag with the left button yields one
// rectangle in plot coordinates (seconds, amplitude). While dragging, the rubber band is red
// until the dragged time holds the 1024 samples a selection needs, then black.
class SISMARA_EXPORT PlotSelector : public QwtPlotPicker
{
    Q_OBJECT

public:
    // The fewest samples a selection holds (SelectionRule, whose count the band follows).
    static constexpr int MINIMUM_SAMPLES = SelectionRule::MINIMUM_SAMPLES;

    // `samplingFrequency`: the page's whole-number sampling frequency.
    PlotSelector(QWidget* canvas, int samplingFrequency);
    ~PlotSelector() override;

protected:
    void begin() override;
    void move(const QPoint& pos) override;

private:
    int m_SamplingFrequency;
    bool m_FirstMovePending = false;
    QPoint m_DragStart;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
