#pragma once

// The weighted-acceleration analyses for the tests of their reports: the four views of one, opened
// as the vibration mode opens them, and the five analyses, each with its result view and its
// report writer.
#include "ControllerStandIn.h"
#include "RawViewTestSupport.h"

#include <Sismara/reports/ExportAlgorithmHandlerHAACGIH2001.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBACGIH2001.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBBS6841.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26311.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>
#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/HAACGIHView.h>
#include <Sismara/views/HAISO53491View.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBBS6841View.h>
#include <Sismara/views/WBISO2631_1View.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Eventually.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace reporttest {

using dorvan::quor::sismara::BaseView;
using dorvan::quor::sismara::ExportAlgorithmHandler;
using dorvan::quor::sismara::FFTDataView;
using dorvan::quor::sismara::FileAnalysisDataSPtr;
using dorvan::quor::sismara::PSDDataView;
using dorvan::quor::sismara::RawDataView;
using dorvan::quor::sismara::WeightedAccelerometerBasedView;

// The four views of one weighted analysis on `recording` (the sine fixture read from its DataLOG
// file when none is given), opened as the vibration mode opens them and handed the recording:
// the raw, FFT and PSD views, and the result view that `make` makes with `title`. None is
// brought to the front.
class WeightedAnalysisViews
{
public:
    using MakeView = std::function<WeightedAccelerometerBasedView*(const QString&, const FileAnalysisDataSPtr&)>;

    WeightedAnalysisViews(const QString& title, const MakeView& make,
                          const FileAnalysisDataSPtr& recording = rawviewtest::FileOf(rawviewtest::SineRecording()))
        : file(recording)
    {
        raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
        fft = host.Open(new FFTDataView(QStringLiteral("FFT Data View"), file, nullptr));
        psd = host.Open(new PSDDataView(QStringLiteral("PSD Data View"), file, nullptr));
        result = host.Open(make(title, file));
        host.NewFileOpened(file);
    }

    // `view` brought to the front, once it shows the values of its settings.
    void ShowCurrent(BaseView* view)
    {
        host.Show(view);
        EXPECT_TRUE(QUOR_EVENTUALLY(!view->IsComputing() && view->IsCurrent(), viewstest::StateOf(view), 60000));
    }

    viewstest::ControllerStandIn host;
    FileAnalysisDataSPtr file;
    RawDataView* raw = nullptr;
    FFTDataView* fft = nullptr;
    PSDDataView* psd = nullptr;
    WeightedAccelerometerBasedView* result = nullptr;
};

// One weighted analysis: its result view, its report writer, and the parts of its section.
struct AnalysisKind
{
    const char* name;
    const char* title;
    WeightedAnalysisViews::MakeView make;
    std::function<ExportAlgorithmHandler*(RawDataView*, FFTDataView*, PSDDataView*, WeightedAccelerometerBasedView*)>
        write;
    // The standard's own parts under the analysis' section, besides the three every analysis has.
    QStringList parts;
};

inline void PrintTo(const AnalysisKind& kind, std::ostream* os) { *os << kind.name; }

template <class View, class Writer>
AnalysisKind Kind(const char* name, const char* title, const QStringList& parts = QStringList())
{
    return {name, title,
            [](const QString& t, const FileAnalysisDataSPtr& file) { return new View(t, file, nullptr); },
            [](RawDataView* raw, FFTDataView* fft, PSDDataView* psd, WeightedAccelerometerBasedView* view) {
                return new Writer(raw, fft, psd, view);
            },
            parts};
}

inline const AnalysisKind WHOLE_BODY_ISO =
    Kind<dorvan::quor::sismara::WBISO2631_1View, dorvan::quor::sismara::ExportAlgorithmHandlerWBISO26311>(
        "WholeBodyIso2631", "Whole Body ISO 2631 - 1 Data View", {"Application", "Caution Zone"});

// The five weighted analyses, whole body first.
inline const AnalysisKind KINDS[] = {
    WHOLE_BODY_ISO,
    Kind<dorvan::quor::sismara::WBBS6841View, dorvan::quor::sismara::ExportAlgorithmHandlerWBBS6841>(
        "WholeBodyBs6841", "Whole Body BS 6841 Data View", {"Application"}),
    Kind<dorvan::quor::sismara::WBACGIHView, dorvan::quor::sismara::ExportAlgorithmHandlerWBACGIH2001>(
        "WholeBodyAcgih", "Whole Body ACGIH (2001) Data View", {"Total Daily Exposure Duration"}),
    Kind<dorvan::quor::sismara::HAISO53491View, dorvan::quor::sismara::ExportAlgorithmHandlerWeightedAcceleration>(
        "HandArmIso5349", "Hand - Arm ISO 5349 - 1 (2001) Data View"),
    Kind<dorvan::quor::sismara::HAACGIHView, dorvan::quor::sismara::ExportAlgorithmHandlerHAACGIH2001>(
        "HandArmAcgih", "Hand - Arm ACGIH (2001) Data View"),
};

// The four views of `kind`'s analysis on the sine fixture, the result view in front once it shows
// its values.
class AnalysisViews : public WeightedAnalysisViews
{
public:
    explicit AnalysisViews(const AnalysisKind& kind)
        : WeightedAnalysisViews(QString::fromLatin1(kind.title), kind.make)
    {
        ShowCurrent(result);
    }
};

} // namespace reporttest
