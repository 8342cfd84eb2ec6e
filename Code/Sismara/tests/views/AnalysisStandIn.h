#pragma once

// The four views of a whole-body ISO 2631-1 analysis opened as the vibration mode opens them
// (raw, FFT, PSD, result view as tabs, then the recording handed to each), and the user's
// moves between them: selections dragged on the raw page, a view brought to the front.
#include "ControllerStandIn.h"
#include "PlotDriver.h"
#include "RawViewTestSupport.h"

#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBISO2631_1View.h>

#include <qwt_plot.h>

#include <QCoreApplication>

namespace viewstest {

struct Analysis
{
    explicit Analysis(const dorvan::quor::tremdex::AcquisitionDataSPtr& recording = rawviewtest::SineRecording())
        : file(rawviewtest::FileOf(recording))
    {
        host.NewFileOpened(file);
    }

    ControllerStandIn host;
    dorvan::quor::sismara::FileAnalysisDataSPtr file;
    dorvan::quor::sismara::RawDataView* raw =
        host.Open(new dorvan::quor::sismara::RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
    dorvan::quor::sismara::FFTDataView* fft =
        host.Open(new dorvan::quor::sismara::FFTDataView(QStringLiteral("FFT Data View"), file, nullptr));
    dorvan::quor::sismara::PSDDataView* psd =
        host.Open(new dorvan::quor::sismara::PSDDataView(QStringLiteral("PSD Data View"), file, nullptr));
    dorvan::quor::sismara::WBISO2631_1View* iso = host.Open(
        new dorvan::quor::sismara::WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), file, nullptr));

    // Drags a selection on the X page of the raw view, as a user marks the stretch to analyse
    // (once the pages of the recording are built).
    void Select(double from, double to)
    {
        host.Show(raw);
        EXPECT_TRUE(QUOR_EVENTUALLY(!raw->IsComputing(), viewstest::StateOf(raw), 30000));
        QwtPlot* signal = raw->GetPage(1)->GetSignalPlot();
        signal->replot();
        quortest::DragOnPlot(signal, QPointF(from, 0.0), QPointF(to, 0.5));
        QCoreApplication::processEvents();
    }

    // The whole fixture but its first and last second selected, then `view` shown.
    void SelectAndShow(QWidget* view)
    {
        Select(1.0, 59.0);
        Show(view);
    }

    void Show(QWidget* view)
    {
        host.Show(static_cast<dorvan::kel::windara::ViewWidget*>(view));
        QCoreApplication::processEvents();
    }
};

} // namespace viewstest
