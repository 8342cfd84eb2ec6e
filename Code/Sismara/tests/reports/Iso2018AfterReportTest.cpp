// The ISO 2631-5:2018 run of a recording after a report of the same recording in the same
// process, as a user writes the ISO 2631-1 report and then assesses the recording's seat: a
// report leaves nothing that the run reads (the recording's samples, its raw data and their
// offsets, the settings, a static), so the run finds the severe segments and the result of a run
// in a fresh process. The seat recording is a DC-coupled one that crosses the severe threshold
// every few samples (thousands of runs between shocks), as the CancelBenchmark's shift does.
// Told by a run of this same test in a child program, which writes what its run found.
#include "ControllerStandIn.h"
#include "Iso2018TestSupport.h"
#include "ReportTestSupport.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/recording/RawData.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26311.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/WBISO2631_1View.h>

#include <Eventually.h>
#include <OutcomeWait.h>
#include <TestEnvironment.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>

using namespace dorvan::quor::sismara;
using namespace iso2018test;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

const double TwoPi = 6.283185307179586;

// Where the child program writes what its run found; set only in the child.
const char* const FRESH_RECORD = "QUOR_ISO2018_FRESH_RECORD";

// Two minutes of a seat at 1000 samples per second: gravity on z with noise and two tones, which
// cross 9.81 m/s² every few samples; x and y the same motion without gravity, scaled down.
AcquisitionDataSPtr SeatRecording()
{
    QVector<double> z(120000);
    std::uint32_t s = 3;
    for (int j = 0; j < z.size(); ++j) {
        s = 1664525u * s + 1013904223u;
        const double t = j / 1000.0;
        z[j] = 9.81 + (s / 4294967296.0 - 0.5) + 0.8 * std::sin(TwoPi * 4.5 * t) + 0.2 * std::sin(TwoPi * 31.5 * t);
    }
    const QVector<double> side = Scaled(Sum(z, QVector<double>(z.size(), -9.81)), 0.3);
    return Recording(1000, side, Scaled(side, 0.5), z);
}

// What a run of the assessment found, as bytes to compare: how it ended, its probability, the
// runs between shocks it selected on the seat's z axis, and the seat's prepared severe segments
// (their ends and values, bit for bit).
QByteArray RunOf(const AcquisitionDataSPtr& recording)
{
    QByteArray found;
    QDataStream out(&found, QIODevice::WriteOnly);
    {
        Scenario scenario;
        ExposureData* exposure = scenario.AddExposure(QStringLiteral("Seat"), QStringLiteral("group2"), Raw(recording));
        exposure->duration = recording->GetDataSize() / recording->GetSamplingFrequency();
        scenario.AddPattern(QStringLiteral("Day"), {{QStringLiteral("Seat"), 8.0 * 3600.0}});
        scenario.AddYear(2010, 70.0, 1.75, {{QStringLiteral("Day"), 220}});
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        calculator.SetYearOfBirth(1975);
        calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
        SignalLog log(&calculator);
        calculator.CalculateLumbarSpine();
        out << log.Finals() << calculator.GetMaximumRiskFactor();
        for (const QRectF& run : exposure->seat->GetRawViewData(3)->GetSelections())
            out << run.left() << run.right();
    }
    Scenario scenario;
    ExposureData* exposure = scenario.AddExposure(QStringLiteral("Seat"), QStringLiteral("group2"), Raw(recording));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    const WBISO26315_2018::SegmentSeries segments = calculator.PrepareSevereSegments(exposure);
    out << segments.ends << segments.values;
    return found;
}

// The run's findings in words, for a failure message.
QString Told(const QByteArray& found)
{
    QDataStream in(found);
    QStringList finals;
    double probability = 0.0;
    in >> finals >> probability;
    return QStringLiteral("%1, probability %2, %3 bytes")
        .arg(finals.join(QLatin1Char('|')))
        .arg(probability, 0, 'g', 17)
        .arg(found.size());
}

// The findings of the run in a fresh process: this test run alone in a child program.
QByteArray FreshRun(QString* failure)
{
    QTemporaryDir folder;
    const QString record = folder.filePath(QStringLiteral("fresh"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FRESH_RECORD), record);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Iso2018FreshProcessTest.Run")});
    if (!child.waitForFinished(quortest::OutcomeWait(300000)) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        *failure = QStringLiteral("the child program did not end well: %1").arg(child.errorString());
        return QByteArray();
    }
    QFile written(record);
    if (!written.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("the child program wrote no record");
        return QByteArray();
    }
    return written.readAll();
}

// Only in the child program: the run in a process that has done nothing else, written down.
TEST(Iso2018FreshProcessTest, Run)
{
    if (!qEnvironmentVariableIsSet(FRESH_RECORD))
        GTEST_SKIP() << "the run in a fresh process, made by the other cases in a child program";
    QFile record(qEnvironmentVariable(FRESH_RECORD));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    const QByteArray found = RunOf(SeatRecording());
    ASSERT_EQ(found.size(), record.write(found));
}

// The report's file: its extension chooses the format.
class Iso2018AfterReportTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

TEST_P(Iso2018AfterReportTest, RunFindsWhatItFindsInAFreshProcess)
{
    static QString failure;
    static const QByteArray fresh = FreshRun(&failure);
    ASSERT_FALSE(fresh.isEmpty()) << failure.toStdString();

    // The ISO 2631-1 analysis of the recording, its four views computed, and its report written.
    const AcquisitionDataSPtr recording = SeatRecording();
    {
        const FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
        file->SetAcquisitionData(recording);
        viewstest::ControllerStandIn host;
        auto* raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
        auto* fft = host.Open(new FFTDataView(QStringLiteral("FFT Data View"), file, nullptr));
        auto* psd = host.Open(new PSDDataView(QStringLiteral("PSD Data View"), file, nullptr));
        auto* iso = host.Open(
            new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), file, nullptr));
        host.NewFileOpened(file);
        for (BaseView* view : std::initializer_list<BaseView*>{raw, fft, psd, iso}) {
            host.Show(view);
            QUOR_ASSERT_EVENTUALLY(!view->IsComputing() && view->IsCurrent(), viewstest::StateOf(view), 60000);
        }
        ExportAlgorithmHandlerWBISO26311 writer(raw, fft, psd, iso);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report") + QLatin1String(GetParam()));
        QString error;
        ASSERT_TRUE(writer.Export(path, QStringLiteral(";"), &error)) << error.toStdString();
        ASSERT_GT(QFileInfo(path).size(), 0);
    }

    // The assessment of the same recording, in this process.
    const QByteArray found = RunOf(recording);
    EXPECT_TRUE(found == fresh) << "after the report: " << Told(found).toStdString()
                                << "\nin a fresh process: " << Told(fresh).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, Iso2018AfterReportTest, ::testing::Values(".txt", ".csv", ".html", ".pdf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

} // namespace
