#pragma once

#include "views/plots/SpectrumPlot.h"

#include <Sismara/spectra/ButterworthParameters.h>
#include <Sismara/spectra/FileAnalysisData.h>

#include <QList>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace dorvan {
namespace quor {
namespace sismara {

class BaseView;

// What the FFT and PSD views share: the row of parameter groups with "Calculate" above the
// tabs X, Y, Z of the direction plots, and the amplitude titles taken from the recording's raw
// data.
class SpectrumViewFrame
{
public:
    SpectrumViewFrame();
    ~SpectrumViewFrame();

    // Lays the view out: the groups and "Calculate" in a row, then the plots, whose left axes
    // read `leftTitle`.
    void Build(BaseView* view, const QList<QGroupBox*>& groups, const QString& leftTitle);

    QPushButton* Calculate() const { return m_Calculate; }
    // A line in red above the plots that says why they show nothing; empty hides it. Said
    // in the view rather than in a box, which every redraw would raise again.
    void SetNotice(const QString& text);
    QLabel* Notice() const { return m_Notice; }
    // What shows the spectra, the tabs of the plots and the notice; none while no spectrum is
    // drawn and no notice says why.
    QList<QWidget*> Results() const;
    // Direction 1, 2 or 3.
    SpectrumPlot& Plot(int direction) const { return *m_Plots[direction - 1]; }

    // The next bands drawn span each plot's frequency axis, zoomed or not: a new recording's.
    void ForgetBandSpans();

    // The band limit the empty plots' frequency axes span (EmptyPlotFrame).
    void SetEmptyBand(const ButterworthParameters& band, double samplingRate);

    // Each plot's left title from its axis' amplitude title (RawViewData::GetAmplitudeTitle),
    // through `titleOf`; without raw data the titles stay.
    void TakeAmplitudeTitles(const FileAnalysisDataSPtr& file, const std::function<QString(const QString&)>& titleOf);

private:
    BaseView* m_View = nullptr;
    QPushButton* m_Calculate = nullptr;
    QLabel* m_Notice = nullptr;
    QTabWidget* m_Tabs = nullptr;
    std::array<std::unique_ptr<SpectrumPlot>, 3> m_Plots;
};

// The panel's graph style, window and band limit, as OwnInputs lists them.
template <class Panel>
QVariantList CommonParameters(const Panel& panel)
{
    return {panel.GetGraphStyle(), int(panel.GetFilterWindow()), panel.GetFilterOrder(), panel.GetLowCutoff(),
            panel.GetHighCutoff()};
}

// The band limit the panel shows, also one that passes nothing.
template <class Panel>
ButterworthParameters BandOf(const Panel& panel)
{
    ButterworthParameters band;
    band.order = panel.GetFilterOrder();
    band.lowCutOff = panel.GetLowCutoff();
    band.highCutOff = panel.GetHighCutoff();
    return band;
}

// Hands the spectrum data (FFT or PSD) the graph style, window and band limit of the panel, also
// a band limit that passes nothing (CutoffProblem): the analyses that band-limit with the FFT
// data's then say so, as the view does, rather than show the values of a band limit no longer on
// show.
template <class Data, class Panel>
void PushCommonParameters(Data& data, const Panel& panel)
{
    data.SetGraphStyle(panel.GetGraphStyle());
    data.SetWindowType(panel.GetFilterWindow());
    data.SetButterworthParameters(BandOf(panel));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
