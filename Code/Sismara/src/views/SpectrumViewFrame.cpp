/*
 * Lays out the parameter groups, the button, the notice and three plots in tabs, then handles the
 * plots as one set. Build comes first: the other methods use the widgets it creates without
 * testing for null. The plot objects belong to this class through m_Plots. Callers count
 * directions from 1 to 3, while the array and the tabs count from 0.
 */
#include "views/SpectrumViewFrame.h"

#include "views/NoticeLine.h"
#include "views/plots/EmptyPlotFrame.h"

#include <Sismara/recording/RawData.h>
#include <Sismara/recording/RawViewData.h>
#include <Sismara/views/BaseView.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qwt_plot.h>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

SpectrumViewFrame::SpectrumViewFrame() = default;

SpectrumViewFrame::~SpectrumViewFrame() = default;

// Meant to run once per view, since it installs the layout of the view's content widget.
void SpectrumViewFrame::Build(BaseView* view, const QList<QGroupBox*>& groups, const QString& leftTitle)
{
    m_View = view;
    auto* layout = new QVBoxLayout(view->Content());
    // Above the groups and below the plots the view's tab and its strip frame them: the height
    // goes to the plots.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 4, margins.right(), 4);
    auto* inputs = new QWidget(view);
    auto* row = new QHBoxLayout(inputs);
    // Within the view's margins, with none of its own.
    row->setContentsMargins(0, 0, 0, 0);
    for (QGroupBox* group : groups) {
        // The fields close together: the tallest group (the PSD's seven lines) sets how much
        // height the plots have under it.
        for (QFormLayout* form : group->findChildren<QFormLayout*>())
            form->setVerticalSpacing(3);
        row->addWidget(group);
    }
    m_Calculate = new QPushButton(QStringLiteral("Calculate"), inputs);
    // No stretch, and aligned to the bottom left: the button keeps its own size beside groups of
    // differing height.
    row->addWidget(m_Calculate, 0, Qt::AlignLeft | Qt::AlignBottom);
    layout->addWidget(inputs);
    m_Notice = noticeline::Create(view);
    layout->addWidget(m_Notice);

    m_Tabs = new QTabWidget(view);
    const QStringList names{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    for (int i = 0; i < 3; ++i) {
        m_Plots[i].reset(new SpectrumPlot(view, leftTitle));
        m_Tabs->addTab(m_Plots[i]->Plot(), names[i]);
    }
    layout->addWidget(m_Tabs);
}

// One drawn plot is enough to return the whole tab widget, because the three plots share it.
QList<QWidget*> SpectrumViewFrame::Results() const
{
    const bool drawn = std::any_of(m_Plots.cbegin(), m_Plots.cend(), [](const std::unique_ptr<SpectrumPlot>& plot) {
        return plot->Curve() != nullptr || plot->Bars() != nullptr;
    });
    // isHidden tells whether the notice itself was hidden. A test of isVisible would also fail
    // while the whole view is behind another tab, and the notice would be missed.
    if (!drawn && m_Notice->isHidden())
        return {};
    return {m_Tabs, m_Notice};
}

void SpectrumViewFrame::SetNotice(const QString& text) { noticeline::Say(m_Notice, text); }

void SpectrumViewFrame::ForgetBandSpans()
{
    for (const std::unique_ptr<SpectrumPlot>& plot : m_Plots)
        plot->ForgetBandSpan();
}

void SpectrumViewFrame::SetEmptyBand(const ButterworthParameters& band, double samplingRate)
{
    for (const std::unique_ptr<SpectrumPlot>& plot : m_Plots) {
        plot->Frame()->SetBand(band, samplingRate);
        plot->Plot()->replot();
    }
}

// titleOf has to hold a function, as calling an empty std::function throws. It is called once for
// each direction that has data.
void SpectrumViewFrame::TakeAmplitudeTitles(const FileAnalysisDataSPtr& file,
                                            const std::function<QString(const QString&)>& titleOf)
{
    const RawDataSPtr raw = file ? file->GetRawData() : RawDataSPtr();
    if (!raw)
        return;
    for (int direction = 1; direction <= 3; ++direction) {
        const RawViewDataSPtr axis = raw->GetRawViewData(direction);
        // A direction without data keeps its title, and the remaining ones are still updated.
        if (!axis)
            continue;
        QwtPlot* plot = Plot(direction).Plot();
        plot->setAxisTitle(QwtPlot::yLeft, titleOf(axis->GetAmplitudeTitle()));
        plot->replot();
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
