// The weighted-acceleration reports written from their four views on the sine fixture: the
// hand-arm ISO 5349-1 report as the common writer makes it, and what the hand-arm ACGIH,
// whole-body ACGIH, BS 6841 and ISO 2631-1 writers add. Expected texts are assembled from the
// report's literals and the values the views and their data show.
#include "AddressSpaceLimit.h"
#include "AxisReadability.h"
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "OutcomeWait.h"
#include "PanelDriver.h"
#include "PictureTitles.h"
#include "PoolGate.h"
#include "RawViewTestSupport.h"
#include "ReportTestSupport.h"
#include "ResultsOnShow.h"
#include "SineFixture.h"
#include "WeightedAnalysisViews.h"
#include "WizardDriver.h"
#include "../weighted/SelectionHistoryReference.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/HAISO53491.h>
#include <Sismara/weighted/WBWeightedAccelerationSummaries.h>
#include <Sismara/weighted/WBBS6841.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/views/BS6841PropertiesWidgets.h>
#include <Sismara/weighted/HAWeightedAccelerationSummaries.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/reports/ExportAlgorithmHandlerHAACGIH2001.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBACGIH2001.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBBS6841.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26311.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>
#include <Sismara/reports/ReportHtmlTables.h>
#include <Sismara/reports/ExportWizardDialog.h>
#include <Sismara/reports/ReportPdfPrinter.h>
#include <Sismara/reports/SpectralDataReportPart.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/HAACGIHView.h>
#include <Sismara/views/HAISO53491View.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBBS6841View.h>
#include <Sismara/views/WBISO2631_1View.h>
#include <Tremdex/WindowFilterCalculator.h>

#include <Evidence.h>
#include <ModalAnswerer.h>
#include <TestEnvironment.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QSettings>
#include <QRegularExpression>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWizard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QFileInfo>
#include <QSettings>
#include <QThreadPool>
#include <Sismara/jobs/ViewComputations.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <QEventLoop>
#include <QThread>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>

#include <boost/make_shared.hpp>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>

#include <QCoreApplication>
#include <QPair>
#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using dorvan::quor::tremdex::WindowFilterCalculator;

using dorvan::quor::sismara::ReportExport;
using dorvan::quor::sismara::ViewComputations;

namespace {

const QString PAGE_BREAK = QStringLiteral("<p style=\"page-break-after:always !important;\"></p>");
const QString HA_ISO = QStringLiteral("Hand - Arm ISO 5349 - 1 (2001) Data");

QString F2(double value) { return reporttest::Fixed(value, 2); }

// A summary value as the result view shows it: n/a for one that is not a finite number (the
// fixture's values stay far below a million, which would be written with an exponent).
QString ShownSummary(double value) { return std::isfinite(value) ? F2(value) : QStringLiteral("n/a"); }

// What a report of a hand-arm analysis says of a recording at 1000 samples per second.
const QString HAND_ARM_AT_1000 =
    QStringLiteral("At 1000 samples/sec the recording holds frequencies up to 500 Hz only: the band from 500 Hz to "
                   "1250 Hz of the frequency weighting is not covered. The standard's range needs a sampling rate of "
                   "at least 2500 samples/sec.");

// The sine fixture read from its DataLOG file, channels 1 to 3 on X, Y, Z.
FileAnalysisDataSPtr SineFile() { return rawviewtest::FileOf(rawviewtest::SineRecording()); }

// The four views of one weighted analysis, opened as the controllers open them, the result view
// in front once it shows its running history.
class WeightedViews : public reporttest::WeightedAnalysisViews
{
public:
    WeightedViews(const QString& title,
                  const std::function<WeightedAccelerometerBasedView*(const QString&, FileAnalysisDataSPtr)>& make,
                  const FileAnalysisDataSPtr& recording = SineFile())
        : WeightedAnalysisViews(title, make, recording)
    {
        host.Show(result);
        EXPECT_TRUE(QUOR_EVENTUALLY(!Analysis()->GetRMSTimeHistory().isEmpty(), viewstest::StateOf(result), 30000));
    }

    WeightedAccelerationSummaries* Analysis() const { return result->GetWeightedAccelerationSummaries(); }
};

// The same with the result view of its own class.
template <class ResultView>
class Views : public WeightedViews
{
public:
    explicit Views(const QString& title, const FileAnalysisDataSPtr& recording = SineFile())
        : WeightedViews(
              title, [](const QString& t, FileAnalysisDataSPtr f) { return new ResultView(t, f, nullptr); }, recording)
    {
    }
    ResultView* View() const { return static_cast<ResultView*>(result); }
};

// What the running history's "Sum RMS" is, said beside its table and in every report.
const QString SUM_NOTE = "Sum RMS is the root sum of the squares of the X, Y and Z RMS values, without the multiplying "
                         "factors that the summary's Sum applies to each axis.";

// The raw part's text: the raw view's title heads every direction's block.
QString RawText(const RawDataView& raw, const QString& S)
{
    QString text = "Raw Data\n";
    for (int d = 1; d <= 3; ++d) {
        const RawViewDataSPtr data = raw.GetRawViewData(d);
        text += "Raw Data View\nVibration\n"
                "Minmum Value" + S + "Maximum Value" + S + "Average Value" + S + "Start(in seconds)" + S +
                "End(in seconds)" + S + "Length (in seconds)" + S + "Offset\n" + F2(data->GetMinimum()) + S +
                F2(data->GetMaximum()) + S + F2(data->GetAverage()) + S + F2(data->GetStart()) + S +
                F2(data->GetEnd()) + S + F2(data->GetLength()) + S + F2(data->GetOffset()) + "\nRMS\n" +
                "Minimum Value" + S + "Maximum Value" + S + "Number of Averages" + S + "RMS" + S + "SD\n" +
                F2(data->GetRMSMinimum()) + S + F2(data->GetRMSMaximum()) + S + F2(data->GetNumberOfAverages()) + S +
                F2(data->GetRMS()) + S + F2(data->GetRMSStandardDeviation()) + "\n";
    }
    return text + "\n";
}

// The spectral part's text: FFT blocks of X, Y, Z, then PSD blocks, from the file's settings.
QString SpectralText(const FileAnalysisDataSPtr& file, const QString& S)
{
    QString text = "Spectral Data\n";
    for (int pass = 0; pass < 2; ++pass) {
        const ButterworthParameters filter =
            pass == 0 ? file->GetFFTData()->GetButterworthParameters() : file->GetPSDData()->GetButterworthParameters();
        const QString window = WindowFilterCalculator::GetWindowTypeName(
            pass == 0 ? file->GetFFTData()->GetWindowType() : file->GetPSDData()->GetWindowType());
        const QString style = pass == 0 ? FFTData::GetGraphStyleName(file->GetFFTData()->GetGraphStyle())
                                        : PSDData::GetGraphStyleName(file->GetPSDData()->GetGraphStyle());
        for (const QString D : {"X", "Y", "Z"})
            text += D + "\nButterworth Filter\nOrder" + S + "Low Cutoff" + S + "High Cutoff\n" + F2(filter.order) + S +
                    F2(filter.lowCutOff) + S + F2(filter.highCutOff) + "\nSpectrum Parameters\nFilter Window" + S +
                    "Window Size" + S + "Calculation Results\n" + window + S +
                    QString::number(sinefixture::SAMPLES) + S + style + "\n";
    }
    return text + "\n";
}

// The result views' column titles as a text report writes them: plain text on one line (the
// views' rich text and line breaks would be read as their characters).
QStringList TextTitles(WeightedAccelerometerBasedView* view)
{
    static const QMap<QString, QString> plain{
        {"aRMS<br />(m/s&sup2;)", "aRMS (m/s²)"},
        {"Peak<br />(m/s&sup2;)", "Peak (m/s²)"},
        {"Crest<br />Factor", "Crest Factor"},
        {"MTVV<br />(m/s&sup2;)", "MTVV (m/s²)"},
        {"VDV<br />(m/s<sup>1.75</sup>)", "VDV (m/s^1.75)"},
        {"aRMS\n(m/s²)", "aRMS (m/s²)"},
        {"Peak\n(m/s²)", "Peak (m/s²)"},
        {"Crest\nFactor", "Crest Factor"},
        {"Exposure\nLimit (years)", "Exposure Limit (years)"},
        {"Acceleration TLV\n(m/s/s)", "Acceleration TLV (m/s/s)"}};
    QStringList titles;
    for (const QString& title : view->GetColumnTitles())
        titles << plain.value(title, "a title this test does not know: " + title);
    return titles;
}

// The analysis part's text up to the standard's lines: summaries and running RMS.
QString ResultsText(const QString& name, WeightedAccelerometerBasedView* view, const QString& S)
{
    const auto summaries = view->GetWeightedAccelerationSummaries()->GetSummaries();
    const QStringList titles = view->GetColumnTitles();
    const QStringList flat = TextTitles(view);
    QString text = name + "\n";
    // The fixture's 1000 samples per second hold nothing of the hand-arm weightings above 500 Hz.
    if (dynamic_cast<HAWeightedAccelerationSummaries*>(view->GetWeightedAccelerationSummaries()))
        text += HAND_ARM_AT_1000 + "\n";
    text += "Titles" + S + flat.join(S) + "\n";
    const QString labels[] = {"X", "Y", "Z", "Sum"};
    for (int k = 1; k <= 4; ++k) {
        QStringList fields;
        for (const QString& title : titles)
            if (summaries.value(title).contains(k))
                fields << ShownSummary(summaries.value(title).value(k));
        text += labels[k - 1] + S + fields.join(S) + "\n";
    }
    // What the history's sum is, then the window it is of, as the view takes it from its field.
    text += SUM_NOTE + "\n";
    text += "Window length in seconds" + S + QString::number(view->GetWindowLength()) + "\n";
    text += "Time" + S + "X RMS (m/s/s)" + S + "Y RMS (m/s/s)" + S + "Z RMS (m/s/s)" + S + "Sum RMS (m/s/s)\n";
    const auto history = view->GetWeightedAccelerationSummaries()->GetRMSTimeHistory();
    for (int i = 0; i < history.first().size(); ++i) {
        text += F2(history.first()[i].x());
        for (int k = 1; k <= 4; ++k)
            text += S + ShownSummary(history.value(k)[i].y());
        text += "\n";
    }
    return text;
}

using reporttest::ReadText;

class WeightedReportTest : public ::testing::Test
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    QTemporaryDir dir;
};

// ---- The common writer, on the hand-arm ISO 5349-1 views ----

TEST_F(WeightedReportTest, RefusesMissingViewsInOrder)
{
    Views<HAISO53491View> views(HA_ISO + " View");
    WeightedAccelerometerBasedView bare(QStringLiteral("Bare View"), views.file, QStringList(), nullptr);
    struct Case
    {
        RawDataView* raw;
        FFTDataView* fft;
        PSDDataView* psd;
        WeightedAccelerometerBasedView* view;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "ExportAlgorithmHandlerWeightedAcceleration: The raw is null."},
        {views.raw, nullptr, views.psd, views.result, "ExportAlgorithmHandlerWeightedAcceleration: The fft is null."},
        {views.raw, views.fft, nullptr, views.result, "ExportAlgorithmHandlerWeightedAcceleration: The psd is null."},
        {views.raw, views.fft, views.psd, nullptr, "ExportAlgorithmHandlerWeightedAcceleration: The algorithm is null."},
        {views.raw, views.fft, views.psd, &bare,
         "ExportAlgorithmHandlerWeightedAcceleration: The weighted acceleration summaries is null"},
    };
    for (const Case& c : cases) {
        try {
            ExportAlgorithmHandlerWeightedAcceleration writer(c.raw, c.fft, c.psd, c.view);
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(WeightedReportTest, SectionsInKeyOrder)
{
    Views<HAISO53491View> views(HA_ISO + " View");
    ExportAlgorithmHandlerWeightedAcceleration writer(views.raw, views.fft, views.psd, views.result);
    EXPECT_EQ(writer.GetSections().keys(), (QStringList{HA_ISO, "Raw Data", "Spectral Data"}));
    EXPECT_EQ(writer.GetSections().value(HA_ISO)->subSections.keys(),
              (QStringList{"Direction Graph", "Statistics", "Weighted Acceleration Summaries"}));
}

// HTML: raw part, page break, spectral part, page break, analysis part; pictures at the page
// width of the export's printer, the PSD's 300 high; the PSD plots follow their view's layout
// again afterwards.
TEST_F(WeightedReportTest, HtmlHoldsThePartsAndTheirPictures)
{
    Views<HAISO53491View> views(HA_ISO + " View");
    ExportAlgorithmHandlerWeightedAcceleration writer(views.raw, views.fft, views.psd, views.result);
    const QString path = dir.filePath("report.html");
    ASSERT_TRUE(writer.Export(path, ";"));
    const QString html = ReadText(path);
    EXPECT_TRUE(html.startsWith("<h1>Raw Data</h1><br />\n<div>\n\t<h2>X</h2><br />\n"));
    EXPECT_TRUE(html.contains("</div>\n" + PAGE_BREAK + "<h1>Spectral Data</h1><br />\n<div>\n\t<h2>X</h2><br />\n"));
    EXPECT_TRUE(html.contains("</div>\n" + PAGE_BREAK + "<h1>" + HA_ISO + "</h1><br />\n"));
    EXPECT_EQ(html.count(QStringLiteral("<td>Window Size</td><td>%1</td>").arg(sinefixture::SAMPLES)), 6);
    EXPECT_TRUE(html.endsWith("<div>\n"));

    const int width = reporttest::PageWidthOfExportPrinter();
    const QList<reporttest::ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 6 + 3 + 3 + 3);
    for (const reporttest::ReportImage& image : images) {
        EXPECT_EQ(image.declared.width(), width);
        EXPECT_EQ(image.image.size(), image.declared);
        EXPECT_GT(quortest::DistinctColours(image.image), 2);
    }
    // Each direction's PSD picture, after the six raw ones and its FFT picture, is 300 pixels
    // high or higher where its axis' labels and title need it.
    for (int d = 1; d <= 3; ++d)
        EXPECT_GE(images[6 + 2 * (d - 1) + 1].declared.height(), 300) << d;
    EXPECT_EQ(html.count("</table><img src=\"data:image/png;base64,"), 3); // the PSD tags have no tab

    // The PSD plot still follows its view's size.
    QWidget* plot = views.psd->GetDirectionPlot(1);
    views.host.Show(views.psd);
    const QSize before = plot->size();
    views.psd->window()->resize(views.psd->window()->size() + QSize(200, 100));
    QCoreApplication::processEvents();
    EXPECT_NE(plot->size(), before);
}

// Views current for the data the report describes are not computed again for it: the PSD view
// keeps the bars it drew, the analysis does not run, neither during the export nor when the
// tabs are shown afterwards, and the FFT pictures come from the spectra the FFT view holds,
// which are those the FFT data computes, to the pixel.
TEST_F(WeightedReportTest, ViewsCurrentForTheDataAreNotComputedAgain)
{
    Views<HAISO53491View> views(HA_ISO + " View");
    for (QWidget* view : {static_cast<QWidget*>(views.fft), static_cast<QWidget*>(views.psd),
                          static_cast<QWidget*>(views.result)})
        views.host.Show(static_cast<dorvan::kel::windara::ViewWidget*>(view));
    const auto psdBars = [&views](int direction) {
        const QwtPlotItemList items = views.psd->GetDirectionPlot(direction)->itemList(QwtPlotItem::Rtti_PlotHistogram);
        return items.isEmpty() ? nullptr : items.first();
    };
    const QString mark = QStringLiteral("drawn before the export");
    for (int direction = 1; direction <= 3; ++direction) {
        ASSERT_TRUE(psdBars(direction));
        psdBars(direction)->setTitle(mark);
    }
    QSignalSpy computed(views.Analysis(), &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);

    ExportAlgorithmHandlerWeightedAcceleration writer(views.raw, views.fft, views.psd, views.result);
    ASSERT_TRUE(writer.Export(dir.filePath("report.html"), ";"));
    for (QWidget* view : {static_cast<QWidget*>(views.raw), static_cast<QWidget*>(views.fft),
                          static_cast<QWidget*>(views.psd), static_cast<QWidget*>(views.result)})
        views.host.Show(static_cast<dorvan::kel::windara::ViewWidget*>(view));
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_EQ(psdBars(direction)->title().text(), mark) << direction;
    EXPECT_EQ(computed.count(), 0);

    const FFTDataSPtr fft = views.file->GetFFTData();
    for (int direction = 1; direction <= 3; ++direction) {
        ASSERT_FALSE(views.fft->GetSpectrum(direction).isEmpty());
        EXPECT_EQ(views.fft->GetSpectrum(direction), fft->GetSpectrum(direction)) << direction;
    }
    const auto spectral = [&views](const SpectralDataReportPart::SpectrumSource& source) {
        const SpectralDataReportPart part(SpectralDataReportPart::CreateSections(), [&views] { return views.file; },
                                          source);
        return part.GetHTML(reporttest::PageWidthOfExportPrinter(), [](int) { return QString(); });
    };
    FFTDataView* view = views.fft;
    EXPECT_EQ(spectral([view](int direction) { return view->GetSpectrum(direction); }),
              spectral(SpectralDataReportPart::SpectrumSource()));
}

// Only the analysis's "Statistics": Table 1, without the headings of Tables 2 and 3 (the
// summaries' part, unticked), no other part and no page break; the text keeps the hooks' line
// feeds.
TEST_F(WeightedReportTest, StatisticsAloneUnderTheAnalysis)
{
    Views<HAISO53491View> views(HA_ISO + " View");
    ExportAlgorithmHandlerWeightedAcceleration writer(views.raw, views.fft, views.psd, views.result);
    const auto sections = writer.GetSections();
    sections.value("Raw Data")->selected = false;
    sections.value("Spectral Data")->selected = false;
    sections.value(HA_ISO)->subSections.value("Direction Graph")->selected = false;
    sections.value(HA_ISO)->subSections.value("Weighted Acceleration Summaries")->selected = false;

    QPrinter printer;
    const QString html = writer.GetHTML(&printer);
    EXPECT_TRUE(html.startsWith("<h1>" + HA_ISO + "</h1><br />\n<p>" + HAND_ARM_AT_1000.toHtmlEscaped() +
                                "</p>\n<div style='font-weight:bold;"));
    EXPECT_TRUE(html.endsWith("</table>\n<div>\n")) << html.right(200).toStdString();
    EXPECT_FALSE(html.contains("Table 2: Running aRMS History"));
    EXPECT_FALSE(html.contains("Table 3: Weighted 1/3 Octave Band"));
    EXPECT_FALSE(html.contains(PAGE_BREAK));
    const QString text = writer.GetText(";");
    EXPECT_TRUE(text.startsWith(HA_ISO + "\n" + HAND_ARM_AT_1000 + "\nTitles;"));
    EXPECT_TRUE(text.endsWith("\n\n\n\n"));
    EXPECT_EQ(text.count('\n'), 1 + 1 + 1 + 4 + 3);
}

// ---- Every writer: CSV and PDF ----

// One writer on its four views: what its standard adds to the text (after the running RMS) and
// the pictures it adds to the 15 of the common report.
struct WriterCase
{
    const char* name;
    const char* title;
    std::function<WeightedAccelerometerBasedView*(const QString&, FileAnalysisDataSPtr)> view;
    std::function<ExportAlgorithmHandler*(RawDataView*, FFTDataView*, PSDDataView*, WeightedAccelerometerBasedView*)> writer;
    std::function<QString(WeightedAccelerometerBasedView*)> standardLine;
    int extraPictures;
};

std::ostream& operator<<(std::ostream& os, const WriterCase& c) { return os << c.name; }

template <class View>
std::function<WeightedAccelerometerBasedView*(const QString&, FileAnalysisDataSPtr)> Make()
{
    return [](const QString& title, FileAnalysisDataSPtr file) { return new View(title, file, nullptr); };
}

template <class Writer>
std::function<ExportAlgorithmHandler*(RawDataView*, FFTDataView*, PSDDataView*, WeightedAccelerometerBasedView*)> Write()
{
    return [](RawDataView* raw, FFTDataView* fft, PSDDataView* psd, WeightedAccelerometerBasedView* view) {
        return new Writer(raw, fft, psd, view);
    };
}

const WriterCase WRITER_CASES[] = {
    {"HandArmIso5349", "Hand - Arm ISO 5349 - 1 (2001) Data View", Make<HAISO53491View>(),
     Write<ExportAlgorithmHandlerWeightedAcceleration>(), [](WeightedAccelerometerBasedView*) { return QString(); }, 0},
    {"HandArmAcgih", "Hand - Arm ACGIH (2001) Data View", Make<HAACGIHView>(), Write<ExportAlgorithmHandlerHAACGIH2001>(),
     [](WeightedAccelerometerBasedView* view) {
         return "Total Daily Exposure Duration;" + static_cast<HAACGIHView*>(view)->GetTotalDailyExposureDuration();
     },
     0},
    {"WholeBodyAcgih", "Whole Body ACGIH (2001) Data View", Make<WBACGIHView>(), Write<ExportAlgorithmHandlerWBACGIH2001>(),
     [](WeightedAccelerometerBasedView* view) {
         return "Total Daily Exposure Duration;" + static_cast<WBACGIHView*>(view)->GetTotalDailyExposureDuration();
     },
     0},
    {"Bs6841", "Whole Body BS 6841 Data View", Make<WBBS6841View>(), Write<ExportAlgorithmHandlerWBBS6841>(),
     [](WeightedAccelerometerBasedView* view) { return "Application;" + static_cast<WBBS6841View*>(view)->GetApplication(); },
     0},
    {"Iso26311", "Whole Body ISO 2631 - 1 Data View", Make<WBISO2631_1View>(), Write<ExportAlgorithmHandlerWBISO26311>(),
     [](WeightedAccelerometerBasedView* view) {
         return "Application;" + static_cast<WBISO2631_1View*>(view)->GetApplication();
     },
     1},
};

class EveryWeightedWriterTest : public WeightedReportTest, public ::testing::WithParamInterface<WriterCase>
{
};

// CSV with ";": the raw, spectral and analysis parts from the report's literals and the views'
// values (without a selection the raw data hold the whole recording); the analysis part ends
// with the standard's line, the empty extra line and the part's own line feed. The PDF is A4
// with the headings and every plot, each of whose axes shows its tick labels apart, whole, and
// its title whole.
TEST_P(EveryWeightedWriterTest, CsvAndPdf)
{
    const WriterCase c = GetParam();
    WeightedViews views(c.title, c.view);
    std::unique_ptr<ExportAlgorithmHandler> writer(c.writer(views.raw, views.fft, views.psd, views.result));
    const QString name = QString::fromLatin1(c.title).remove(" View");

    const QString csv = dir.filePath("report.csv");
    ASSERT_TRUE(writer->Export(csv, ";"));
    EXPECT_EQ(ReadText(csv), RawText(*views.raw, ";") + SpectralText(views.file, ";") +
                                 ResultsText(name, views.result, ";") + c.standardLine(views.result) + "\n\n\n");

    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    const QString path = dir.filePath("report.pdf");
    // Every picture's axes as they are painted into it.
    quortest::PaintedAxesWatch axes;
    ASSERT_TRUE(writer->Export(path, ";"));
    EXPECT_GE(axes.Painted(), 2 * (15 + c.extraPictures));
    EXPECT_TRUE(axes.Faults().isEmpty()) << axes.Faults().join('\n').toStdString();
    const reporttest::PdfFacts pdf = reporttest::ReadPdf(path);
    EXPECT_TRUE(pdf.info.contains("(A4)")) << pdf.info.toStdString();
    for (const QString& heading : {QStringLiteral("Raw Data"), QStringLiteral("Spectral Data"), QStringLiteral("Vibration"),
                                  QStringLiteral("Butterworth Filter"), QStringLiteral("Table 1: Overall Weighted RMS Acceleration"),
                                  QStringLiteral("Table 2: Running aRMS History"),
                                  QStringLiteral("Table 3: Weighted 1/3 Octave Band"), name})
        EXPECT_TRUE(pdf.words.contains(heading)) << heading.toStdString();
    EXPECT_EQ(pdf.images, 15 + c.extraPictures);
    // The raw-data tables print every label apart from its value, row by row.
    const RawViewDataSPtr x = views.raw->GetRawViewData(1);
    for (const QString& row :
         {"Minmum Value " + F2(x->GetMinimum()) + " Start(in seconds) " + F2(x->GetStart()) + " Offset " +
              F2(x->GetOffset()),
          "Maximum Value " + F2(x->GetMaximum()) + " End(in seconds) " + F2(x->GetEnd()),
          "Average Value " + F2(x->GetAverage()) + " Length (in seconds) " + F2(x->GetLength()),
          "Number of Averages " + F2(x->GetNumberOfAverages()) + " RMS " + F2(x->GetRMS()) + " SD " +
              F2(x->GetRMSStandardDeviation()),
          "Minimum Value " + F2(x->GetRMSMinimum()) + " Maximum Value " + F2(x->GetRMSMaximum())})
        EXPECT_TRUE(pdf.words.contains(row)) << row.toStdString();
    reporttest::KeepPdfPages(path, QStringLiteral("report-%1").arg(c.name));
}

// The running-RMS table can be cut where the report writes it, and the PDF printed a few rows of
// it at a time has the pages QTextDocument::print makes of the whole report (its headings kept
// with what they head).
TEST_P(EveryWeightedWriterTest, PrintedInPiecesAsAWhole)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    const WriterCase c = GetParam();
    WeightedViews views(c.title, c.view);
    std::unique_ptr<ExportAlgorithmHandler> writer(c.writer(views.raw, views.fft, views.psd, views.result));
    QPrinter printer(QPrinter::PrinterResolution);
    reporttest::SetUpExportPrinter(&printer, dir.filePath("whole.pdf"));
    const QString html = writer->GetHTML(&printer);
    const int rows = views.Analysis()->GetRMSTimeHistory().first().size();
    const int rowsPerPiece = rows / 4;
    ASSERT_GT(rowsPerPiece, 1);
    const QVector<ReportHtmlTables::Table> tables = ReportHtmlTables::Find(html, rowsPerPiece, dorvan::kel::utils::ComputationProgress());
    ASSERT_FALSE(tables.isEmpty());
    // The heading row, then one row per window.
    EXPECT_EQ(tables.first().rowStarts.size(), rows + 1);
    // Above it, its heading, the window length and what its sum is.
    EXPECT_TRUE(html.midRef(tables.first().tagStart - 400, 400).contains("Table 2: Running aRMS History"));

    QTextDocument document;
    document.setHtml(html);
    // With the headings that QTextDocument::print would leave at the foot of a page moved to
    // the next one, as the printer moves them.
    ReportPdfPrinter::KeepHeadingsWithWhatTheyHead(&document, &printer);
    document.print(&printer);
    reporttest::SetUpExportPrinter(&printer, dir.filePath("pieces.pdf"));
    ReportPdfPrinter pieces(&printer, rowsPerPiece);
    ASSERT_TRUE(pieces.Print(html, dorvan::kel::utils::ComputationProgress()));
    EXPECT_GT(pieces.GetPieceCount(), 2);
    const QString difference = reporttest::FirstDifference(reporttest::PdfPages(dir.filePath("whole.pdf")),
                                                           reporttest::PdfPages(dir.filePath("pieces.pdf")), true);
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

// A cancel at the export's start, while the plots are pictured or once its snapshot is taken
// ends it with nothing written; the writer writes the whole report again afterwards.
TEST_P(EveryWeightedWriterTest, TakesACancelAtEveryStage)
{
    const WriterCase c = GetParam();
    WeightedViews views(c.title, c.view);
    std::unique_ptr<ExportAlgorithmHandler> writer(c.writer(views.raw, views.fft, views.psd, views.result));
    const QString path = dir.filePath("report.html");
    // The first export brings the FFT and PSD views, never shown, up to date; the ones below
    // only write.
    ASSERT_TRUE(writer->Export(path, ";"));
    const QString whole = ReadText(path);
    ASSERT_TRUE(QFile::remove(path));

    // At the start, between two of the plots' pictures (at the third turn of the window's loop
    // after they began), and once the snapshot is taken.
    for (const char* stage : {"start", "pictures", "snapshot"}) {
        ReportExport run(writer.get(), path, ";", ComputationProgress());
        QEventLoop loop;
        QObject::connect(&run, &ReportExport::Finished, &loop, &QEventLoop::quit);
        bool snapshotTaken = false;
        QObject::connect(&run, &ReportExport::SnapshotTaken, [&] { snapshotTaken = true; });
        if (stage == std::string("snapshot"))
            QObject::connect(&run, &ReportExport::SnapshotTaken, &run, &ReportExport::Cancel);
        int turns = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (++turns == 3)
                run.Cancel();
        });
        if (stage == std::string("pictures"))
            QObject::connect(&run, &ReportExport::TakingPictures, [&turn] { turn.start(); });
        run.Start();
        if (stage == std::string("start"))
            run.Cancel();
        loop.exec();
        EXPECT_EQ(run.GetOutcome(), ExportAlgorithmHandler::Outcome::Cancelled) << stage;
        EXPECT_FALSE(QFileInfo::exists(path)) << stage;
        EXPECT_EQ(snapshotTaken, stage == std::string("snapshot")) << stage;
    }
    ASSERT_TRUE(writer->Export(path, ";"));
    // The pictures left out: a direction graph rendered a second time differs in its pixels
    // whether or not an export was cancelled before.
    const QRegularExpression pictures("base64,[A-Za-z0-9+/=]*");
    EXPECT_EQ(ReadText(path).replace(pictures, "base64,"), QString(whole).replace(pictures, "base64,"));
}

// 60 s at 1 kHz: tones of 1 m/s² RMS at 8 Hz on x, 4 Hz on y and 6.3 Hz on z, each a whole
// number of periods, plus a constant per axis.
FileAnalysisDataSPtr TonesWithConstants(double x, double y, double z)
{
    const double constants[] = {x, y, z};
    const double frequencies[] = {8.0, 4.0, 6.3};
    return rawviewtest::FileOf(rawviewtest::Recording(1000.0, 60000, [&](int direction, int i) {
        return constants[direction - 1] + std::sqrt(2.0) * std::sin(2.0 * M_PI * frequencies[direction - 1] * i / 1000.0);
    }));
}

// Every number of the summary grid, row by row ("X-axis: " to "Sum: "), and those of the
// report's summary lines ("X;" to "Sum;").
QStringList ShownNumbers(WeightedAccelerometerBasedView* view)
{
    QStringList numbers;
    for (QGroupBox* box : view->findChildren<QGroupBox*>()) {
        if (box->title() != QStringLiteral("Weighted Acceleration Summaries"))
            continue;
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        for (int row = 1; row < grid->rowCount(); ++row)
            for (int column = 1; column < grid->columnCount(); ++column)
                if (QLayoutItem* item = grid->itemAtPosition(row, column))
                    numbers << qobject_cast<QLabel*>(item->widget())->text();
    }
    return numbers;
}

QStringList WrittenNumbers(const QString& text)
{
    QStringList numbers;
    for (const QString& line : text.split('\n'))
        for (const QString row : {"X;", "Y;", "Z;", "Sum;"})
            if (line.startsWith(row))
                numbers << line.mid(row.size()).split(';');
    return numbers;
}

// Two lists of summaries that agree within 1 % (and the half hundredth the two decimals shown
// may round away).
void ExpectSameWithinOnePercent(const QStringList& without, const QStringList& with, const char* where)
{
    ASSERT_EQ(without.size(), with.size()) << where;
    ASSERT_FALSE(without.isEmpty()) << where;
    for (int i = 0; i < without.size(); ++i) {
        bool numbers = false;
        const double a = without[i].toDouble(&numbers);
        const double b = with[i].toDouble();
        if (!numbers) {
            EXPECT_EQ(without[i], with[i]) << where << " value " << i;
            continue;
        }
        if (std::isnan(a) || std::isnan(b)) {
            EXPECT_TRUE(std::isnan(a) && std::isnan(b)) << where << " value " << i << ": " << a << " and " << b;
            continue;
        }
        EXPECT_LE(std::abs(a - b), 0.01 * std::max(std::abs(a), std::abs(b)) + 0.005)
            << where << " value " << i << ": " << a << " without constants, " << b << " with them";
    }
}

// Gravity on the vertical axis of a DC-coupled sensor and a zero drift on the others change
// none of the results: every weighting passes nothing at 0 Hz. The result tab shows, and the
// report writes, what the recording without the constants gives, within 1 %.
TEST_P(EveryWeightedWriterTest, AConstantInTheRecordingChangesNoResult)
{
    const WriterCase c = GetParam();
    WeightedViews plain(c.title, c.view, TonesWithConstants(0.0, 0.0, 0.0));
    WeightedViews offset(c.title, c.view, TonesWithConstants(0.5, -0.3, 9.81));

    const auto summaries = [](const WeightedViews& views) {
        QStringList values;
        const auto rows = views.Analysis()->GetSummaries();
        for (auto row = rows.cbegin(); row != rows.cend(); ++row)
            for (int direction = 1; direction <= WeightedAccelerationSummaries::SumDirection; ++direction)
                values << QString::number(row.value().value(direction), 'g', 17);
        return values;
    };
    ExpectSameWithinOnePercent(summaries(plain), summaries(offset), "computed");
    ExpectSameWithinOnePercent(ShownNumbers(plain.result), ShownNumbers(offset.result), "shown");
    std::unique_ptr<ExportAlgorithmHandler> plainWriter(c.writer(plain.raw, plain.fft, plain.psd, plain.result));
    std::unique_ptr<ExportAlgorithmHandler> offsetWriter(c.writer(offset.raw, offset.fft, offset.psd, offset.result));
    ASSERT_TRUE(plainWriter->Export(dir.filePath("plain.csv"), ";"));
    ASSERT_TRUE(offsetWriter->Export(dir.filePath("offset.csv"), ";"));
    ExpectSameWithinOnePercent(WrittenNumbers(ReadText(dir.filePath("plain.csv"))),
                               WrittenNumbers(ReadText(dir.filePath("offset.csv"))), "written");
    // The tones are weighted: the results are not all zero.
    const QMap<int, double> rms = plain.Analysis()->GetRMS();
    EXPECT_GT(std::max({rms.value(1), rms.value(2), rms.value(3)}), 0.1);
}

// CSV and text files carry the column titles as plain text on one line ("aRMS (m/s²)",
// "VDV (m/s^1.75)", "Crest Factor"), not the rich text of the result view's grid: no field of
// either file holds a tag, an entity or a line break.
TEST_P(EveryWeightedWriterTest, TextFilesHoldNoMarkup)
{
    const WriterCase c = GetParam();
    WeightedViews views(c.title, c.view);
    std::unique_ptr<ExportAlgorithmHandler> writer(c.writer(views.raw, views.fft, views.psd, views.result));
    for (const auto& format : {std::make_pair(QStringLiteral("report.csv"), QChar(';')),
                               std::make_pair(QStringLiteral("report.txt"), QChar('\t'))}) {
        const QString path = dir.filePath(format.first);
        ASSERT_TRUE(writer->Export(path, QString(format.second)));
        const QString text = ReadText(path);
        const QList<QStringList> rows = reporttest::ParseDelimited(text, format.second);
        EXPECT_NE(std::find(rows.cbegin(), rows.cend(), QStringList("Titles") + TextTitles(views.result)), rows.cend())
            << qPrintable(format.first);
        EXPECT_EQ(reporttest::MarkupFields(text, format.second).join(" | ").toStdString(), "") << qPrintable(format.first);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWeightedWriterTest, ::testing::ValuesIn(WRITER_CASES),
                         [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// ---- Two sections typed in as a user does ----

// The values of a selection of two stretches of TonesWithConstants(0, 0, 0), 9.922-19.902 s and
// 30-40 s, cut from the whole recording's weighted signal (tools/selection_context_reference.py,
// layout "short", recording "tones"): per axis aRMS, peak, crest factor, VDV, MTVV.
QVector<QVector<double>> TwoSectionReference(const QString& analysis)
{
    QVector<QVector<double>> axes(3);
    QFile file(QStringLiteral(SISMARA_FIXTURES "/SelectionContextReference.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(' ');
        if (fields.size() == 9 && fields[0] == "short" && fields[1] == analysis && fields[2] == "tones")
            for (int k = 4; k < 9; ++k)
                axes[fields[3].toInt() - 1] << fields[k].toDouble();
    }
    return axes;
}

// Which of the reference's five values a column title names: 0 aRMS, 1 peak, 2 crest factor,
// 3 VDV, 4 MTVV; -1 for a column of another kind.
int SummaryIndex(const QString& title)
{
    const char* const starts[] = {"aRMS", "Peak", "Crest", "VDV", "MTVV"};
    for (int k = 0; k < 5; ++k)
        if (title.startsWith(QLatin1String(starts[k])))
            return k;
    return -1;
}

// Adds a section through the raw view's "Manage Data Sections" dialog: "Add Section", the start
// and end typed into the form, OK.
void TypeSection(TabInterface* page, double start, double end)
{
    QDialog* sections = nullptr;
    for (QDialog* dialog : page->findChildren<QDialog*>())
        if (dialog->windowTitle() == QStringLiteral("Manage Data Sections"))
            sections = dialog;
    ASSERT_NE(sections, nullptr);
    QPushButton* add = nullptr;
    for (QPushButton* button : sections->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Add Section"))
            add = button;
    ASSERT_NE(add, nullptr);
    int forms = 0;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        ++forms;
        const QList<QLineEdit*> fields = modal->findChildren<QLineEdit*>();
        if (fields.size() < 2) {
            modal->close();
            return;
        }
        for (int i = 0; i < 2; ++i) {
            fields[i]->selectAll();
            QTest::keyClicks(fields[i], QString::number(i == 0 ? start : end, 'f', 3));
        }
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    add->click();
    QTest::qWait(50);
    EXPECT_EQ(forms, 1);
}

// `sections` (start and end, in seconds) typed one after the other into the raw view's first
// page, through its "Manage Data Sections".
void TypeSections(WeightedViews& views, const QList<QPair<double, double>>& sections)
{
    views.host.Show(views.raw);
    ASSERT_TRUE(QUOR_EVENTUALLY(!views.raw->IsComputing(), viewstest::StateOf(views.raw), 60000));
    TabInterface* page = views.raw->GetPage(1);
    ASSERT_NE(page, nullptr);
    QPushButton* manage = nullptr;
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Manage Data Sections"))
            manage = button;
    ASSERT_NE(manage, nullptr);
    QTest::mouseClick(manage, Qt::LeftButton);
    for (const QPair<double, double>& section : sections)
        TypeSection(page, section.first, section.second);
}

struct TwoSectionCase
{
    const char* name;
    const char* analysis; // in the reference table
    const char* title;
    std::function<WeightedAccelerometerBasedView*(const QString&, FileAnalysisDataSPtr)> view;
    std::function<ExportAlgorithmHandler*(RawDataView*, FFTDataView*, PSDDataView*, WeightedAccelerometerBasedView*)> writer;
};

std::ostream& operator<<(std::ostream& os, const TwoSectionCase& c) { return os << c.name; }

class TwoSectionsTest : public WeightedReportTest, public ::testing::WithParamInterface<TwoSectionCase>
{
};

// Steady tones, two sections typed into the raw view: each stretch is a window on the running
// vibration, so the result tab shows, and the report writes, what the two stretches cut from
// the whole recording's weighted signal give (within 2 % and the half hundredth of the two
// decimals shown): a sine's crest factor 1.41, not the 2 of a vibration starting at the
// section's edge.
TEST_P(TwoSectionsTest, ShowAndWriteTheStretchesCutFromTheWholeWeightedSignal)
{
    const TwoSectionCase& c = GetParam();
    const QVector<QVector<double>> reference = TwoSectionReference(QString::fromLatin1(c.analysis));
    ASSERT_EQ(reference.size(), 3);
    ASSERT_EQ(reference[2].size(), 5);
    WeightedViews views(c.title, c.view, TonesWithConstants(0.0, 0.0, 0.0));
    TypeSections(views, {{9.922, 19.902}, {30.0, 40.0}});
    ASSERT_EQ(views.file->GetRawData()->GetRawViewData(3)->GetSelections().size(), 2);

    QSignalSpy computed(views.Analysis(), &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
    views.host.Show(views.result);
    QUOR_ASSERT_EVENTUALLY(computed.count() > 0 && !views.result->IsComputing(), viewstest::StateOf(views.result),
                           30000);
    QTest::qWait(100);
    quortest::GrabEvidence(views.host.Manager().window(), QStringLiteral("two-sections-%1").arg(c.name));

    const QStringList titles = views.result->GetColumnTitles();
    const QStringList shown = ShownNumbers(views.result);
    std::unique_ptr<ExportAlgorithmHandler> writer(c.writer(views.raw, views.fft, views.psd, views.result));
    ASSERT_TRUE(writer->Export(dir.filePath("report.csv"), ";"));
    const QStringList written = WrittenNumbers(ReadText(dir.filePath("report.csv")));
    int compared = 0;
    for (const auto& numbers : {std::make_pair("shown", shown), std::make_pair("written", written)}) {
        ASSERT_GE(numbers.second.size(), 3 * titles.size()) << numbers.first;
        for (int axis = 0; axis < 3; ++axis)
            for (int column = 0; column < titles.size(); ++column) {
                const int k = SummaryIndex(titles[column]);
                if (k < 0)
                    continue;
                const double expected = reference[axis][k];
                const QString text = numbers.second[axis * titles.size() + column];
                EXPECT_NEAR(text.toDouble(), expected, 0.02 * expected + 0.005)
                    << numbers.first << " " << titles[column].toStdString() << " of axis " << axis + 1 << ": "
                    << text.toStdString();
                ++compared;
            }
    }
    EXPECT_EQ(compared, 2 * 3 * 5);
}

INSTANTIATE_TEST_SUITE_P(
    WholeBody, TwoSectionsTest,
    ::testing::Values(TwoSectionCase{"Iso26311", "iso2631", "Whole Body ISO 2631 - 1 Data View", Make<WBISO2631_1View>(),
                                     Write<ExportAlgorithmHandlerWBISO26311>()},
                      TwoSectionCase{"Bs6841", "bs6841", "Whole Body BS 6841 Data View", Make<WBBS6841View>(),
                                     Write<ExportAlgorithmHandlerWBBS6841>()},
                      TwoSectionCase{"WholeBodyAcgih", "wbacgih", "Whole Body ACGIH (2001) Data View",
                                     Make<WBACGIHView>(), Write<ExportAlgorithmHandlerWBACGIH2001>()}),
    [](const ::testing::TestParamInfo<TwoSectionCase>& info) { return info.param.name; });
// ---- What a report says beside its numbers ----

struct FormatCase
{
    const char* file;
    const char* separator;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.file; }

// ---- The running RMS history of a selection, in the view and in every format ----

// 120 s at 1000 samples per second: on each axis a tone of about 1 m/s² RMS whose amplitude
// drifts slowly by half (over 37, 23 and 41 s), so that each window's RMS tells where in the
// recording it lies.
AcquisitionDataSPtr DriftingTones()
{
    const double rate = 1000.0;
    return rawviewtest::Recording(rate, 120000, [rate](int direction, int i) {
        const double tone[] = {0.0, 10.0, 8.0, 6.3};
        const double drift[] = {0.0, 37.0, 23.0, 41.0};
        const double t = i / rate;
        return (1.0 + 0.5 * std::sin(2.0 * M_PI * t / drift[direction] + direction - 1.0)) * std::sqrt(2.0) *
               std::sin(2.0 * M_PI * tone[direction] * t);
    });
}

struct HistoryCase
{
    const char* name;
    QList<QPair<double, double>> sections; // typed into the raw view, s
    const char* window;                     // typed into the result view, s
};

struct HistoryAnalysis
{
    const char* name;
    const char* title;
    std::function<WeightedAccelerometerBasedView*(const QString&, FileAnalysisDataSPtr)> view;
    std::function<ExportAlgorithmHandler*(RawDataView*, FFTDataView*, PSDDataView*, WeightedAccelerometerBasedView*)> writer;
};

void PrintTo(const HistoryAnalysis& analysis, std::ostream* os) { *os << analysis.name; }
void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class SelectionHistoryReportTest : public WeightedReportTest,
                                   public ::testing::WithParamInterface<std::tuple<HistoryAnalysis, HistoryCase>>
{
protected:
    // The rows of the running RMS history that the recording's selected samples give, as the
    // five numbers of each row shown with two decimals: one row per whole window of the selected
    // samples, timed where the window's first sample lies in the recording; its values from the
    // whole recording's analysis in quarter-second windows (the selected stretches are weighted
    // with the recording around them, here the whole of it): a window's mean square is the mean
    // of those of the quarter seconds it is made of.
    static QStringList ReferenceRows(const WeightedViews& views, const HistoryCase& c, double window)
    {
        const AcquisitionDataSPtr recording = views.file->GetAcquisitionData();
        const double fs = recording->GetSamplingFrequency();
        const FileAnalysisDataSPtr whole = sismaratest::WholeRecordingOf(views.file);
        std::unique_ptr<WeightedAccelerationSummaries> quarters(
            dynamic_cast<HAISO53491*>(views.Analysis()) != nullptr
                ? static_cast<WeightedAccelerationSummaries*>(new HAISO53491(whole))
                : new WBISO26311(whole));
        quarters->SetApplication(views.Analysis()->GetApplication());
        quarters->SetWindowLength(0.25);
        quarters->Calculate();
        const QMap<int, QVector<QPointF>> parts = quarters->GetRMSTimeHistory();

        const QMap<int, QVector<QPointF>> history = sismaratest::SelectionHistory(
            fs, qint64(recording->GetDataSize()), c.sections, window, 0.25, parts);
        QStringList rows;
        for (int k = 0; k < history.value(1).size(); ++k) {
            QStringList row{F2(history.value(1)[k].x())};
            for (int key = 1; key <= 4; ++key)
                row << F2(history.value(key)[k].y());
            rows << row.join(' ');
        }
        return rows;
    }

    // The rows of the view's "aRMS Time History" table.
    static QStringList ShownRows(WeightedAccelerometerBasedView* view)
    {
        const QAbstractItemModel* table = view->findChild<QTableView*>()->model();
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList row;
            for (int column = 0; column < table->columnCount(); ++column)
                row << table->index(r, column).data().toString();
            rows << row.join(' ');
        }
        return rows;
    }

    // The rows of Table 2 of a report as the user reads them: in a PDF its words between the
    // table's heading and the next table's, in HTML its table rows, in a delimited text the lines
    // after its header line.
    static QStringList WrittenRows(const QString& path, const QString& separator)
    {
        // A row's five numbers, separated as `between` says.
        const auto rowOf = [](const QString& between) {
            const QString number = QStringLiteral("(-?\\d+\\.\\d\\d|n/a)");
            return QStringList(QVector<QString>(5, number).toList()).join(between);
        };
        const auto joined = [](const QRegularExpressionMatch& match) {
            QStringList cells;
            for (int i = 1; i <= 5; ++i)
                cells << match.captured(i);
            return cells.join(' ');
        };
        QStringList rows;
        if (path.endsWith(".pdf") || path.endsWith(".html")) {
            const bool pdf = path.endsWith(".pdf");
            const QString report = reporttest::ReadReport(path);
            const QString table =
                report.section(QStringLiteral("Table 2: Running aRMS History"), 1).section(QStringLiteral("Table 3:"), 0, 0);
            const QRegularExpression row(pdf ? "(?<!\\S)" + rowOf(" ") + "(?!\\S)"
                                             : "<tr><td>" + rowOf("</td><td>") + "</td></tr>");
            for (auto it = row.globalMatch(table); it.hasNext();)
                rows << joined(it.next());
            return rows;
        }
        const QStringList lines = ReadText(path).split('\n');
        const QString header = QStringList{"Time", "X RMS (m/s/s)", "Y RMS (m/s/s)", "Z RMS (m/s/s)", "Sum RMS (m/s/s)"}
                                   .join(separator);
        const QRegularExpression line("^" + rowOf(QRegularExpression::escape(separator)) + "$");
        for (int i = int(lines.indexOf(header)) + 1; i > 0 && i < lines.size() && line.match(lines[i]).hasMatch(); ++i)
            rows << joined(line.match(lines[i]));
        return rows;
    }
};

// With a selection the view's "aRMS Time History" table and Table 2 of every report format hold
// the rows of the selected samples' windows and no other, each timed where its window starts in
// the recording (a window that runs on into the next section where it starts); without one, the
// rows of the whole recording from 0. The rows equal those worked out from the whole recording's
// analysis, count, times and values to the two decimals shown.
TEST_P(SelectionHistoryReportTest, ViewAndEveryFormatHoldTheWindowsOfTheSelectedSamplesAtTheirTimes)
{
    const HistoryAnalysis& analysis = std::get<0>(GetParam());
    const HistoryCase& c = std::get<1>(GetParam());
    WeightedViews views(analysis.title, analysis.view, rawviewtest::FileOf(DriftingTones()));
    if (!c.sections.isEmpty())
        TypeSections(views, c.sections);
    views.host.Show(views.result);
    QLineEdit* field = views.result->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, c.window);
    const double window = QString(c.window).toDouble();
    const QStringList expected = ReferenceRows(views, c, window);
    // Once the typing pause is over, the analysis of the typed window and selection is on show.
    QUOR_ASSERT_EVENTUALLY(!views.result->IsComputing() && ShownRows(views.result) == expected,
                           ShownRows(views.result).mid(0, 3).join(" | "), 60000);
    QTest::qWait(500);
    EXPECT_EQ(ShownRows(views.result).join('\n').toStdString(), expected.join('\n').toStdString());
    quortest::GrabEvidence(views.host.Manager().window(), QStringLiteral("history-view-%1-%2").arg(analysis.name, c.name));
    std::unique_ptr<ExportAlgorithmHandler> writer(analysis.writer(views.raw, views.fft, views.psd, views.result));
    for (const FormatCase& format : {FormatCase{"report.csv", ";"}, FormatCase{"report.txt", "\t"},
                                     FormatCase{"report.html", ";"}, FormatCase{"report.pdf", ";"}}) {
        if (QString(format.file).endsWith(".pdf") && !reporttest::HavePdfTools())
            continue;
        const QString path = dir.filePath(format.file);
        ASSERT_TRUE(writer->Export(path, format.separator)) << format.file;
        const QStringList written = WrittenRows(path, format.separator);
        EXPECT_EQ(written.size(), expected.size()) << format.file;
        for (int r = 0; r < std::min(written.size(), expected.size()); ++r)
            ASSERT_EQ(written[r].toStdString(), expected[r].toStdString()) << format.file << ", row " << r;
    }
    if (reporttest::HavePdfTools())
        reporttest::KeepPdfPages(dir.filePath("report.pdf"),
                                 QStringLiteral("history-%1-%2").arg(analysis.name, c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionHistoryReportTest,
    ::testing::Combine(
        ::testing::Values(HistoryAnalysis{"Iso26311", "Whole Body ISO 2631 - 1 Data View", Make<WBISO2631_1View>(),
                                          Write<ExportAlgorithmHandlerWBISO26311>()},
                          HistoryAnalysis{"HandArmIso5349", "Hand - Arm ISO 5349 - 1 (2001) Data View",
                                          Make<HAISO53491View>(), Write<ExportAlgorithmHandlerWeightedAcceleration>()}),
        ::testing::Values(HistoryCase{"NoSelection", {}, "1"},
                          // 40.5 s from 30.25 s on: 40 rows, 30.25 s to 69.25 s.
                          HistoryCase{"OneSectionNotAtZero", {{30.25, 70.75}}, "1"},
                          // Row 25 starts at 45 s and runs on from 60.25 s; row 26 starts at 60.75 s.
                          HistoryCase{"TwoSections", {{20.0, 45.5}, {60.25, 80.0}}, "1"},
                          // Windows of 8 s: the first holds the 6 s section and 2 s of the next, at
                          // 20 s; then 42 s and 50 s.
                          HistoryCase{"SectionShorterThanAWindow", {{20.0, 26.0}, {40.0, 60.0}}, "8"})),
    [](const ::testing::TestParamInfo<std::tuple<HistoryAnalysis, HistoryCase>>& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });


class ReportFormatTest : public WeightedReportTest, public ::testing::WithParamInterface<FormatCase>
{
protected:
    // The report as the user reads it: the file's text, or for a PDF its words.
    QString Written(ExportAlgorithmHandler& writer)
    {
        const QString path = dir.filePath(GetParam().file);
        EXPECT_TRUE(writer.Export(path, GetParam().separator));
        return reporttest::ReadReport(path);
    }
    bool IsPdf() const { return QString(GetParam().file).endsWith(".pdf"); }
    bool IsHtml() const { return QString(GetParam().file).endsWith(".html"); }
    void SkipWithoutPdfTools()
    {
        if (IsPdf() && !reporttest::HavePdfTools())
            GTEST_SKIP() << "poppler's tools are not installed";
    }
    // The BS 6841 report of the sine fixture with `application` chosen (its caption
    // `caption`), as the user reads it; `views` keeps the views it was written from.
    QString WrittenBs6841(int application, const QString& caption, std::unique_ptr<Views<WBBS6841View>>& views)
    {
        QSettings().setValue(BS6841PropertiesWidgets::APPLICATION_KEY, application);
        views.reset(new Views<WBBS6841View>("Whole Body BS 6841 Data View"));
        EXPECT_EQ(views->View()->GetApplication(), caption);
        // 60 s in windows of 0.1 s.
        EXPECT_EQ(views->Analysis()->GetRMSTimeHistory().value(1).size(), 600);
        ExportAlgorithmHandlerWBBS6841 writer(views->raw, views->fft, views->psd, views->result);
        return Written(writer);
    }
    const int rows = 600;
    const QStringList na{"n/a", "n/a", "n/a", "n/a", "n/a"};
};

// BS 6841's health assessment on the seat defines no combined value: the report's Sum row and
// the Sum column of its running RMS say "n/a", as the tab does, never 0.00 (the summaries)
// or the plain sum of squares (the history, about 1 m/s² on the fixture).
TEST_P(ReportFormatTest, SumTheStandardDoesNotDefineIsNotApplicable)
{
    SkipWithoutPdfTools();
    if (IsSkipped())
        return;
    std::unique_ptr<Views<WBBS6841View>> views;
    const QString report = WrittenBs6841(WBBS6841::HealthSeatSurface, "Health (Seat Surface)", views);
    const QString S = GetParam().separator;
    if (IsPdf()) {
        EXPECT_TRUE(report.contains("Sum " + na.join(' ') + " ")) << qPrintable(report.left(3000));
        EXPECT_EQ(report.count(QRegularExpression(" \\d+\\.\\d\\d n/a")), rows);
    } else if (IsHtml()) {
        const QString cell = QStringLiteral("<td style='text-align:center; vertical-align:middle;'>n/a</td>\n");
        EXPECT_TRUE(report.contains("<b>Sum</b></td>" + cell + cell + cell + cell + cell + "</tr>"));
        EXPECT_EQ(report.count("<td>n/a</td></tr>"), rows);
    } else {
        EXPECT_TRUE(report.contains("\nSum" + S + na.join(S) + "\n")) << qPrintable(report.left(3000));
        EXPECT_EQ(report.count(QRegularExpression("\\n\\d+\\.\\d\\d(" + QRegularExpression::escape(S) +
                                                  "\\d+\\.\\d\\d){3}" + QRegularExpression::escape(S) + "n/a(?=\\n)")),
                  rows);
    }
    EXPECT_FALSE(report.contains("nan"));
    if (IsPdf())
        reporttest::KeepPdfPages(dir.filePath(GetParam().file), QStringLiteral("report-bs6841-health-sum"));
}

// BS 6841's health assessment on the seat back weights x alone: the rows of Y and Z say "n/a" in
// every cell, as do their columns of the running RMS and of the weighted bands (HTML and PDF),
// never 0.00 as if measured without vibration; X keeps its numbers, each column under its own
// heading.
TEST_P(ReportFormatTest, AxesTheApplicationDoesNotWeightAreNotApplicable)
{
    SkipWithoutPdfTools();
    if (IsSkipped())
        return;
    std::unique_ptr<Views<WBBS6841View>> views;
    const QString report = WrittenBs6841(WBBS6841::HealthSeatBack, "Health (Seat Back)", views);
    const QString S = GetParam().separator;
    const QString x = ShownSummary(views->Analysis()->GetRMS().value(1));
    ASSERT_NE(x, QStringLiteral("0.00"));
    if (IsPdf()) {
        for (const char* axis : {"Y", "Z"})
            EXPECT_TRUE(report.contains(QString(" ") + axis + " " + na.join(' ') + " ")) << axis;
        EXPECT_TRUE(report.contains(" X " + x + " "));
        EXPECT_EQ(report.count(QRegularExpression(" \\d+\\.\\d\\d \\d+\\.\\d\\d n/a n/a n/a")), rows);
        EXPECT_EQ(report.count(QRegularExpression(" \\d+\\.\\d{4} \\d+\\.\\d{4} n/a n/a")), 44);
        reporttest::KeepPdfPages(dir.filePath(GetParam().file), QStringLiteral("report-bs6841-seat-back"));
    } else if (IsHtml()) {
        const QString cell = QStringLiteral("<td style='text-align:center; vertical-align:middle;'>n/a</td>\n");
        for (const char* axis : {"Y", "Z"})
            EXPECT_TRUE(report.contains(QString("<b>") + axis + "</b></td>" + cell + cell + cell + cell + cell + "</tr>"))
                << axis;
        EXPECT_EQ(report.count(QRegularExpression("<td>\\d+\\.\\d\\d</td><td>n/a</td><td>n/a</td><td>n/a</td></tr>")),
                  rows);
        EXPECT_EQ(report.count(QRegularExpression("<tr><td>\\d+\\.\\d{4}</td><td>\\d+\\.\\d{4}</td><td>n/a</td>"
                                                  "<td>n/a</td></tr>")),
                  44);
    } else {
        const QString s = QRegularExpression::escape(S);
        for (const char* axis : {"Y", "Z"})
            EXPECT_TRUE(report.contains("\n" + QString(axis) + S + na.join(S) + "\n")) << axis;
        EXPECT_TRUE(report.contains("\nX" + S + x + S));
        EXPECT_EQ(report.count(QRegularExpression("\\n\\d+\\.\\d\\d" + s + "\\d+\\.\\d\\d(" + s + "n/a){3}(?=\\n)")),
                  rows);
    }
    EXPECT_FALSE(report.contains("nan"));
}

// A recording at 100 samples per second holds nothing of the whole-body weightings above 50 Hz:
// the report says so beside its results, in every format, and still gives them.
TEST_P(ReportFormatTest, RecordingTooSlowForTheRangeIsSaid)
{
    SkipWithoutPdfTools();
    if (IsSkipped())
        return;
    const double rate = 100.0;
    const auto recording = rawviewtest::Recording(rate, 4096, [rate](int direction, int i) {
        return std::sin(2.0 * M_PI * sinefixture::FREQUENCY[direction] * i / rate);
    });
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View", rawviewtest::FileOf(recording));
    ExportAlgorithmHandlerWBISO26311 writer(views.raw, views.fft, views.psd, views.result);
    const QString note = QStringLiteral(
        "At 100 samples/sec the recording holds frequencies up to 50 Hz only: the band from 50 Hz to 80 Hz of the "
        "frequency weighting is not covered. The standard's range needs a sampling rate of at least 160 samples/sec.");
    const QString report = Written(writer);
    const QString name = QStringLiteral("Whole Body ISO 2631 - 1 Data");
    const QString aRms = ShownSummary(views.Analysis()->GetRMS().value(1));
    ASSERT_NE(aRms, QStringLiteral("0.00"));
    if (IsPdf()) {
        EXPECT_TRUE(report.contains(name + " " + note + " Table 1")) << qPrintable(report.right(4000));
        EXPECT_TRUE(report.contains(" X " + aRms + " "));
        reporttest::KeepPdfPages(dir.filePath(GetParam().file), QStringLiteral("report-iso2631-rate-note"));
    } else if (IsHtml()) {
        EXPECT_TRUE(report.contains("<h1>" + name + "</h1><br />\n<p>" + note.toHtmlEscaped() + "</p>\n"));
    } else {
        const QString S = GetParam().separator;
        EXPECT_TRUE(report.contains("\n" + name + "\n" + note + "\nTitles" + S));
        EXPECT_TRUE(report.contains("\nX" + S + aRms + S));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReportFormatTest,
                         ::testing::Values(FormatCase{"report.csv", ";"}, FormatCase{"report.txt", "\t"},
                                           FormatCase{"report.html", ";"}, FormatCase{"report.pdf", ";"}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return QString(info.param.file).remove("report.").toStdString();
                         });

// ---- What each standard adds ----

TEST_F(WeightedReportTest, HandArmAcgihWritesTheDurationAlways)
{
    Views<HAACGIHView> views("Hand - Arm ACGIH (2001) Data View");
    ExportAlgorithmHandlerHAACGIH2001 writer(views.raw, views.fft, views.psd, views.result);
    const QString name = "Hand - Arm ACGIH (2001) Data";
    EXPECT_EQ(writer.GetSections().value(name)->subSections.size(), 3);
    const QString duration = views.View()->GetTotalDailyExposureDuration();
    ASSERT_FALSE(duration.isEmpty());
    QPrinter printer;
    EXPECT_TRUE(writer.GetHTML(&printer).contains("</table><p><b>Total Daily Exposure Duration:</b> " + duration +
                                                   "</p>\t<h2>X</h2>"));
    EXPECT_TRUE(writer.GetText("\t").endsWith("\nTotal Daily Exposure Duration\t" + duration + "\n\n\n"));
}

TEST_F(WeightedReportTest, WholeBodyAcgihWritesTheThresholdTableWhateverIsTicked)
{
    Views<WBACGIHView> views("Whole Body ACGIH (2001) Data View");
    ExportAlgorithmHandlerWBACGIH2001 writer(views.raw, views.fft, views.psd, views.result);
    const QString name = "Whole Body ACGIH (2001) Data";
    const SectionSPtr duration = writer.GetSections().value(name)->subSections.value("Total Daily Exposure Duration");
    ASSERT_TRUE(duration);
    duration->selected = false;
    QPrinter printer;
    const QString html = writer.GetHTML(&printer);
    EXPECT_FALSE(html.contains("Total Daily Exposure Duration:"));
    EXPECT_TRUE(html.contains("Table 4: ACGIH 1/3 Octave Band Acceleration TLVs (8 hours)"));
    const QString table4 = html.mid(html.indexOf("Table 4:"));
    // Per band the frequency, then per axis the TLV and the band value it limits.
    EXPECT_EQ(table4.count(QRegularExpression("<tr>(<td>[0-9.]+</td>){7}</tr>")), 20);
    EXPECT_TRUE(html.contains(QRegularExpression(
        "<tr><td>1.000</td><td>0.2240</td><td>[0-9.]+</td><td>0.2240</td><td>[0-9.]+</td><td>0.6300</td><td>[0-9.]+</td></tr>")));
    EXPECT_TRUE(html.contains(QRegularExpression("<tr><td>80.000</td><td>9.0000</td><td>[0-9.]+</td><td>9.0000</td><td>[0-9.]+</td>"
                                                 "<td>3.1500</td><td>[0-9.]+</td></tr></table>")));
    // An empty line where the duration would be.
    EXPECT_EQ(writer.GetText(";"), RawText(*views.raw, ";") + SpectralText(views.file, ";") +
                                       ResultsText(name, views.result, ";") + "\n\n\n");

    duration->selected = true;
    EXPECT_TRUE(writer.GetText(";").endsWith("\nTotal Daily Exposure Duration;" +
                                             views.View()->GetTotalDailyExposureDuration() + "\n\n\n"));

    // Read back, the titles line holds "Titles" and each title whole, in plain text, and each
    // direction's line one field more than its values.
    const QList<QStringList> rows = reporttest::ParseDelimited(writer.GetText(";"), ';');
    const QStringList titles = TextTitles(views.result);
    EXPECT_TRUE(writer.GetText(";").contains(
        "\nTitles;aRMS (m/s²);Peak (m/s²);Crest Factor;MTVV (m/s²);VDV (m/s^1.75)\n"));
    const auto titlesRow = std::find(rows.cbegin(), rows.cend(), QStringList("Titles") + titles);
    ASSERT_NE(titlesRow, rows.cend());
    for (const char* label : {"X", "Y", "Z"}) {
        const auto row = std::find_if(titlesRow, rows.cend(), [label](const QStringList& r) { return r.value(0) == label; });
        ASSERT_NE(row, rows.cend()) << label;
        EXPECT_EQ(row->size(), titles.size() + 1) << label;
    }
}

// Table 4 holds the 8-hour curve that the whole-body ACGIH view draws from data/TVL.
TEST_F(WeightedReportTest, ThresholdTableIsTheEightHourCurve)
{
    Views<WBACGIHView> views("Whole Body ACGIH (2001) Data View");
    ExportAlgorithmHandlerWBACGIH2001 writer(views.raw, views.fft, views.psd, views.result);
    QPrinter printer;
    const QString html = writer.GetHTML(&printer).section("Table 4:", 1);
    for (const char* name : {"tlvwhvxy.dat", "tlvwhvz.dat"}) {
        QFile curves(quortest::SourceDir() + QStringLiteral("/data/TVL/") + name);
        ASSERT_TRUE(curves.open(QIODevice::ReadOnly)) << name;
        const QStringList lines = QString::fromUtf8(curves.readAll()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 20);
        for (int band = 0; band < 20; ++band) {
            // Column 2 of the nine durations is 8 hours.
            const double value = lines[band].split('\t', Qt::SkipEmptyParts).value(2).toDouble();
            // Columns: frequency, then TLV and band value of X, Y and Z.
            const int column = QString(name) == "tlvwhvz.dat" ? 5 : 1;
            const QRegularExpression row("<tr><td>([0-9.]+)</td><td>([0-9.]+)</td><td>([0-9.]+)</td><td>([0-9.]+)</td>"
                                         "<td>([0-9.]+)</td><td>([0-9.]+)</td><td>([0-9.]+)</td></tr>");
            auto it = row.globalMatch(html);
            QList<double> cells;
            for (int r = 0; it.hasNext(); ++r) {
                const auto match = it.next();
                if (r == band)
                    cells << match.captured(column + 1).toDouble();
            }
            ASSERT_EQ(cells.size(), 1);
            EXPECT_NEAR(cells.first(), value, 5e-5) << name << " band " << band;
        }
    }
}

TEST_F(WeightedReportTest, Bs6841WritesTheApplicationWhenTicked)
{
    Views<WBBS6841View> views("Whole Body BS 6841 Data View");
    ExportAlgorithmHandlerWBBS6841 writer(views.raw, views.fft, views.psd, views.result);
    const QString name = "Whole Body BS 6841 Data";
    const QString application = views.View()->GetApplication();
    ASSERT_FALSE(application.isEmpty());
    QPrinter printer;
    EXPECT_TRUE(writer.GetHTML(&printer).contains("<p><b>Application:</b> " + application + "</p>"));
    EXPECT_TRUE(writer.GetText("\t").endsWith("\nApplication\t" + application + "\n\n\n"));

    writer.GetSections().value(name)->subSections.value("Application")->selected = false;
    EXPECT_FALSE(writer.GetHTML(&printer).contains("Application:"));
    EXPECT_FALSE(writer.GetText("\t").contains("\nApplication\t"));
}

// The direction graphs of the weighted reports are pictured at the page width and 200 pixels
// high, or higher where an axis title needs it to stand on one line; each axis shows only tick
// labels that stand apart, whole, with its title whole.
template <class ResultView, class Writer>
void ExpectDirectionGraphsReadable(const QString& title, const QString& evidence)
{
    Views<ResultView> views(title);
    Writer writer(views.raw, views.fft, views.psd, views.result);
    QPrinter printer(QPrinter::PrinterResolution);
    reporttest::SetUpExportPrinter(&printer);
    quortest::PaintedAxesWatch axes;
    const QList<reporttest::ReportImage> images = reporttest::Images(writer.GetHTML(&printer));
    ASSERT_GE(images.size(), 3);
    EXPECT_TRUE(axes.Plots().contains(QStringLiteral("aRMS (Frequency weighted)"))) << axes.Plots().join(", ").toStdString();
    EXPECT_TRUE(axes.Faults().isEmpty()) << title.toStdString() << ":\n" << axes.Faults().join('\n').toStdString();
    for (int d = 1; d <= 3; ++d) {
        const reporttest::ReportImage& picture = images[images.size() - 3 + d - 1];
        EXPECT_EQ(picture.declared.width(), reporttest::PageWidthOfExportPrinter());
        EXPECT_GE(picture.declared.height(), 200);
        EXPECT_EQ(picture.image.size(), picture.declared);
    }
    quortest::KeepEvidence(images.last().image, evidence);
}

TEST_F(WeightedReportTest, DirectionGraphsShowTheirTickLabelsApart)
{
    ExpectDirectionGraphsReadable<WBISO2631_1View, ExportAlgorithmHandlerWBISO26311>(
        "Whole Body ISO 2631 - 1 Data View", "direction-graph-iso26311-z");
    ExpectDirectionGraphsReadable<WBBS6841View, ExportAlgorithmHandlerWBBS6841>("Whole Body BS 6841 Data View",
                                                                               "direction-graph-bs6841-z");
    ExpectDirectionGraphsReadable<HAISO53491View, ExportAlgorithmHandlerWeightedAcceleration>(
        "Hand - Arm ISO 5349 - 1 (2001) Data View", "direction-graph-iso5349-z");
}

// The PSD pictures of a tab never shown, at the page width and 300 pixels high or higher where
// an axis title needs it, with their tick labels apart: sines of 0.4, 0.3 and 1.2 m/s² put the
// tallest bands at about 0.08, 0.045 and 0.72 m²/s⁴, which Qwt would label in steps of 0.01
// or 0.1.
TEST_F(WeightedReportTest, PsdPicturesShowTheirTickLabelsApart)
{
    const QVector<double> amplitude{0.0, 0.4, 0.3, 1.2};
    const QVector<double> frequency{0.0, 5.0, 12.0, 3.0};
    Views<HAISO53491View> views(HA_ISO + " View",
                                rawviewtest::FileOf(rawviewtest::Recording(1000, 60000, [&](int d, int i) {
                                    return amplitude[d] * std::sin(2.0 * M_PI * frequency[d] * i / 1000.0);
                                })));
    ASSERT_FALSE(views.psd->isVisible());
    ExportAlgorithmHandlerWeightedAcceleration writer(views.raw, views.fft, views.psd, views.result);
    QPrinter printer(QPrinter::PrinterResolution);
    reporttest::SetUpExportPrinter(&printer);
    quortest::PaintedAxesWatch axes;
    const QString html = writer.GetHTML(&printer);
    EXPECT_TRUE(axes.Plots().contains(QStringLiteral("Band mean square (m²/s⁴)")))
        << axes.Plots().join(", ").toStdString();
    EXPECT_TRUE(axes.Faults().isEmpty()) << axes.Faults().join('\n').toStdString();
    const QList<reporttest::ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 6 + 3 + 3 + 3);
    EXPECT_EQ(html.count("</table><img src=\"data:image/png;base64,"), 3);
    for (int d = 1; d <= 3; ++d) {
        // Each direction's FFT picture, then its PSD picture, after the six raw ones.
        const reporttest::ReportImage& picture = images[6 + 2 * (d - 1) + 1];
        EXPECT_EQ(picture.declared.width(), reporttest::PageWidthOfExportPrinter());
        EXPECT_GE(picture.declared.height(), 300);
        EXPECT_EQ(picture.image.size(), picture.declared);
        quortest::KeepEvidence(picture.image, QStringLiteral("psd-picture-%1").arg(d));
    }
}

// The PSD pictures of a report written as a user writes it (the wizard, then the export), of
// the sine fixture (tones of 1 m/s², mean square 0.5 m²/s⁴): the bars pictured stand on an axis
// that says what they hold, each band's mean square in m²/s⁴, as the view's do; no plot of the
// report names a density per Hz. The tallest bar of each axis, the tone's band, holds the
// tone's mean square.
class PsdPictureTitleTest : public WeightedReportTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(PsdPictureTitleTest, BarsStandOnTheirBandsMeanSquare)
{
    const QString meanSquare = QStringLiteral("Band mean square (m²/s⁴)");
    Views<HAISO53491View> views(HA_ISO + " View");
    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWeightedAcceleration(views.raw, views.fft, views.psd, views.result));
    const QString file = QString::fromLatin1(GetParam());
    const QString path = dir.filePath(file);
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    ASSERT_NE(driver.Item(QStringLiteral("Spectral Data/X/Graph")), nullptr);
    quortest::PaintedAxesWatch axes;
    ASSERT_TRUE(driver.FinishAndExport()) << path.toStdString();

    EXPECT_TRUE(axes.Plots().contains(meanSquare)) << axes.Plots().join(", ").toStdString();
    for (const QString& plot : axes.Plots())
        EXPECT_FALSE(plot.contains(QStringLiteral("/Hz"))) << plot.toStdString();
    EXPECT_TRUE(axes.Faults().isEmpty()) << axes.Faults().join('\n').toStdString();
    for (int d = 1; d <= 3; ++d) {
        QwtPlot* plot = views.psd->GetDirectionPlot(d);
        EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text().toStdString(), meanSquare.toStdString()) << d;
        const QwtPlotItemList items = plot->itemList(QwtPlotItem::Rtti_PlotHistogram);
        ASSERT_EQ(items.size(), 1) << d;
        const auto* bars = static_cast<const QwtPlotHistogram*>(items.first());
        double tallest = 0.0;
        for (size_t i = 0; i < bars->dataSize(); ++i)
            tallest = std::max(tallest, bars->sample(i).value);
        EXPECT_NEAR(tallest, 0.5, 0.5 * 1e-4) << d;
    }
    if (file.endsWith(QLatin1String(".html"))) {
        const QList<reporttest::ReportImage> images = reporttest::Images(ReadText(path));
        ASSERT_GE(images.size(), 6 + 3 + 3);
        // The X axis' PSD picture, after its FFT picture and the six raw ones.
        quortest::KeepEvidence(images[6 + 1].image, QStringLiteral("psd-picture-mean-square-x"));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PsdPictureTitleTest, ::testing::Values("report.html", "report.pdf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(QFileInfo(QString::fromLatin1(info.param)).suffix().toLatin1());
                         });

// The plot of direction `d` of a spectrum view: the page of its tabs X, Y, Z.
QwtPlot* DirectionPlot(QWidget* view, int d)
{
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        if (tabs->count() == 3 && tabs->tabText(0) == QLatin1String("X"))
            return qobject_cast<QwtPlot*>(tabs->widget(d - 1));
    return nullptr;
}

// The pictures a report draws itself, of a report written as a user writes it, the FFT view
// showing its bars or its curve: the raw vibration and the RMS pictures say on their axes what
// the raw view's signal and RMS plots say, the FFT picture what the FFT view's plot says in the
// same style, the quantity and its unit beside the values and the time or the frequency under
// them; their titles whole, their labels apart. They keep their size, the page's width and 200
// pixels high: the titles take room from the plot, not the page. They showed numbers on two
// axes and said of what nowhere.
struct PictureTitlesCase
{
    const char* name;
    const char* file;
    int fftStyle; // the FFT panel's "Graph Style": 0 the bands' bars, 1 the amplitude curve
};

void PrintTo(const PictureTitlesCase& c, std::ostream* os) { *os << c.name; }

class PictureTitlesTest : public WeightedReportTest, public ::testing::WithParamInterface<PictureTitlesCase>
{
};

TEST_P(PictureTitlesTest, SayWhatTheViewsPlotsSay)
{
    const PictureTitlesCase& c = GetParam();
    Views<HAISO53491View> views(HA_ISO + " View");
    views.host.Show(views.fft);
    viewstest::Choose(views.fft, FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, c.fftStyle);
    viewstest::Calculate(views.fft);
    ASSERT_TRUE(QUOR_EVENTUALLY(views.fft->IsCurrent() && !views.fft->IsComputing(), viewstest::StateOf(views.fft),
                                60000));
    QwtPlot* fft = DirectionPlot(views.fft, 1);
    ASSERT_NE(fft, nullptr);
    ASSERT_EQ(fft->itemList(c.fftStyle == 0 ? QwtPlotItem::Rtti_PlotHistogram : QwtPlotItem::Rtti_PlotCurve).size(), 1);

    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWeightedAcceleration(views.raw, views.fft, views.psd, views.result));
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    quortest::PaintedAxesWatch axes;
    ASSERT_TRUE(driver.FinishAndExport()) << path.toStdString();

    for (int d = 1; d <= 3; ++d) {
        const TabInterface* page = views.raw->GetPage(d);
        EXPECT_TRUE(reporttest::PicturedWithTitlesOf(axes, page->GetSignalPlot(), QStringLiteral("Accelerometer"))) << d;
        EXPECT_TRUE(reporttest::PicturedWithTitlesOf(axes, page->GetRmsPlot(), QStringLiteral("RMS"))) << d;
        EXPECT_TRUE(reporttest::PicturedWithTitlesOf(axes, DirectionPlot(views.fft, d), QString())) << d;
    }
    EXPECT_TRUE(reporttest::EveryPictureTitlesItsAxes(axes));
    EXPECT_TRUE(axes.Faults().isEmpty()) << axes.Faults().join('\n').toStdString();

    if (QFileInfo(path).suffix() == QLatin1String("html")) {
        const QList<reporttest::ReportImage> images = reporttest::Images(reporttest::ReadText(path));
        ASSERT_GE(images.size(), 6 + 3 + 3);
        // The six raw pictures, then each direction's FFT picture before its PSD picture.
        for (const int i : {0, 1, 2, 3, 4, 5, 6, 8, 10}) {
            EXPECT_EQ(images[i].declared, QSize(reporttest::PageWidthOfExportPrinter(), 200)) << i;
            EXPECT_EQ(images[i].image.size(), images[i].declared) << i;
        }
        quortest::KeepEvidence(images[0].image, QStringLiteral("picture-titles-vibration-x"));
        quortest::KeepEvidence(images[1].image, QStringLiteral("picture-titles-rms-x"));
        quortest::KeepEvidence(images[6].image, QStringLiteral("picture-titles-%1-x").arg(QLatin1String(c.name)));
    } else {
        reporttest::KeepPdfPages(path, QStringLiteral("picture-titles-%1").arg(QLatin1String(c.name)));
        reporttest::KeepReport(path, QStringLiteral("picture-titles-%1.pdf").arg(QLatin1String(c.name)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FftStyles, PictureTitlesTest,
    ::testing::Values(PictureTitlesCase{"bars-html", "report.html", 0}, PictureTitlesCase{"bars-pdf", "report.pdf", 0},
                      PictureTitlesCase{"curve-html", "report.html", 1},
                      PictureTitlesCase{"curve-pdf", "report.pdf", 1}),
    [](const ::testing::TestParamInfo<PictureTitlesCase>& info) {
        return QString::fromLatin1(info.param.name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

// ISO 2631-1: the caution zone is pictured where it stands; its tab and layout survive.
TEST_F(WeightedReportTest, Iso26311PicturesTheCautionZoneAndKeepsItsTab)
{
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View");
    ExportAlgorithmHandlerWBISO26311 writer(views.raw, views.fft, views.psd, views.result);
    const QString name = "Whole Body ISO 2631 - 1 Data";
    EXPECT_EQ(writer.GetSections().value(name)->subSections.keys(),
              (QStringList{"Application", "Caution Zone", "Direction Graph", "Statistics",
                           "Weighted Acceleration Summaries"}));
    QWidget* zone = views.View()->GetCautionZoneWidget();
    QWidget* parent = zone->parentWidget();
    const QSize minimum = zone->minimumSize();
    const QSize size = zone->size();

    const QString path = dir.filePath("iso.html");
    ASSERT_TRUE(writer.Export(path, ";"));
    const QString html = ReadText(path);
    const QString application = views.View()->GetApplication();
    EXPECT_TRUE(html.contains("<p><b>Application:</b> " + application + "</p>\n\t<img "));
    const QList<reporttest::ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 6 + 3 + 3 + 1 + 3);
    quortest::KeepEvidence(images[12].image, "iso26311-caution-zone");

    EXPECT_EQ(zone->parentWidget(), parent);
    EXPECT_EQ(zone->minimumSize(), minimum);
    EXPECT_EQ(zone->size(), size);
    QTabWidget* tabs = nullptr;
    for (QTabWidget* candidate : views.result->findChildren<QTabWidget*>())
        if (candidate->indexOf(zone) >= 0)
            tabs = candidate;
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(zone)), "Caution Zone");
    tabs->setCurrentWidget(zone);
    QCoreApplication::processEvents();
    quortest::GrabEvidence(views.result, "iso26311-view-after-export");
    EXPECT_TRUE(zone->isVisible());

    // "Caution Zone" unticked: the application alone, although the zone was rendered.
    writer.GetSections().value(name)->subSections.value("Caution Zone")->selected = false;
    QPrinter printer;
    EXPECT_EQ(reporttest::Images(writer.GetHTML(&printer)).size(), 6 + 3 + 3 + 3);
    EXPECT_TRUE(writer.GetText("\t").endsWith("\nApplication\t" + application + "\n\n\n"));
}

// The wizard offers each format what it writes: the caution zone, a picture alone, for PDF and
// HTML only. The running history says beside its table, and in every format's history section,
// that its sum carries no multiplying factor, where the summary's Sum of the same axes does
// (0.68 beside 0.78 for the sine at ISO 2631-1's 1.4, 1.4 and 1).
struct OfferCase
{
    const char* file;
    bool pictures;
};

std::ostream& operator<<(std::ostream& os, const OfferCase& c) { return os << c.file; }

class Iso26311OfferTest : public WeightedReportTest, public ::testing::WithParamInterface<OfferCase>
{
};

TEST_P(Iso26311OfferTest, TheWizardOffersWhatTheFormatWritesAndTheHistorySaysWhatItsSumIs)
{
    const OfferCase c = GetParam();
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View");
    const QString file = QString::fromLatin1(c.file);

    // The view: the note stands above the history's table, on its tab.
    auto* note = views.result->findChild<QLabel*>(QStringLiteral("HistorySumNote"));
    ASSERT_NE(note, nullptr);
    QTabWidget* tabs = nullptr;
    for (QTabWidget* candidate : views.result->findChildren<QTabWidget*>())
        for (int i = 0; i < candidate->count(); ++i)
            if (candidate->tabText(i) == QStringLiteral("aRMS Time History") && candidate->widget(i)->isAncestorOf(note))
                tabs = candidate;
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(note->text(), SUM_NOTE);
    EXPECT_TRUE(note->isVisible());
    auto* table = views.result->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_LE(note->mapTo(views.result, QPoint(0, note->height())).y(), table->mapTo(views.result, QPoint()).y());
    if (file.endsWith(QLatin1String(".csv")))
        quortest::GrabEvidence(views.result, QStringLiteral("iso26311-history-sum-note"));

    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWBISO26311(views.raw, views.fft, views.psd, views.result));
    const QString path = dir.filePath(file);
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    const QString zone = QStringLiteral("Whole Body ISO 2631 - 1 Data/Caution Zone");
    EXPECT_EQ(driver.ItemPaths().contains(zone), c.pictures) << driver.ItemPaths().join('\n').toStdString();
    EXPECT_NE(driver.Item(QStringLiteral("Whole Body ISO 2631 - 1 Data/Application")), nullptr);
    if (file.endsWith(QLatin1String(".csv")))
        quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-sections-iso26311-csv"));
    ASSERT_TRUE(driver.FinishAndExport());

    const QString written = ReadText(path);
    if (c.pictures) {
        EXPECT_TRUE(written.contains("<p>Window length in seconds: " + QString::number(views.result->GetWindowLength()) +
                                     "</p>\n<p>" + SUM_NOTE.toHtmlEscaped() + "</p>\n"))
            << written.left(4000).toStdString();
    } else {
        const QList<QStringList> rows =
            reporttest::ParseDelimited(written, file.endsWith(QLatin1String(".csv")) ? QChar(';') : QChar('\t'));
        const int at = rows.indexOf(QStringList{SUM_NOTE});
        ASSERT_GE(at, 0) << written.toStdString();
        ASSERT_LT(at + 2, rows.size());
        EXPECT_EQ(rows[at + 1].value(0), QStringLiteral("Window length in seconds"));
        EXPECT_EQ(rows[at + 2].value(4), QStringLiteral("Sum RMS (m/s/s)"));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Iso26311OfferTest,
                         ::testing::Values(OfferCase{"report.csv", false}, OfferCase{"report.txt", false},
                                           OfferCase{"report.html", true}));

// A report asked for while the view shows the results of the application before, the
// computation of the one chosen cancelled from the view's strip: the export computes the one
// chosen as it computes any view not current, writes its results with pictures that carry no
// mark of the previous ones, and the view then shows them as current.
TEST_F(WeightedReportTest, Iso26311AfterACancelledComputationWritesTheApplicationChosen)
{
    const qint64 threshold = BaseView::BackgroundFromSamples();
    BaseView::SetBackgroundFromSamples(0);
    const auto restore = qScopeGuard([threshold] { BaseView::SetBackgroundFromSamples(threshold); });
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View");
    const auto click = [&views](const QString& text) {
        for (QAbstractButton* button : views.result->findChildren<QAbstractButton*>())
            if (button->text() == text)
                QTest::mouseClick(button, Qt::LeftButton);
    };
    click("Comfort (Seat Back)");
    QUOR_ASSERT_EVENTUALLY(views.result->IsCurrent() && !views.result->IsComputing(), viewstest::StateOf(views.result),
                           30000);
    const auto comfort = views.Analysis()->GetSummaries();
    {
        // The pool held, so that the Cancel comes before the computation can end.
        viewstest::PoolGate gate;
        click("Health (Seat Surface)");
        ASSERT_TRUE(views.result->IsComputing());
        QPushButton* cancel = viewstest::StripButton(views.result, "Cancel");
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        gate.Open();
        QUOR_ASSERT_EVENTUALLY(!views.result->IsComputing(), viewstest::StateOf(views.result), 30000);
    }
    ASSERT_EQ(viewstest::StripOf(views.result).text, viewstest::NOT_COMPUTED_OVER_PREVIOUS);

    ExportAlgorithmHandlerWBISO26311 writer(views.raw, views.fft, views.psd, views.result);
    const QString path = dir.filePath("health.html");
    ASSERT_TRUE(writer.Export(path, ";"));
    const QString html = ReadText(path);
    EXPECT_TRUE(html.contains("<p><b>Application:</b> Health (Seat Surface)</p>"));
    WBISO26311 health(views.file);
    health.SetApplication(WBISO26311::HealthSeatSurface);
    health.SetWindowLength(views.result->GetWindowLength());
    health.Calculate();
    EXPECT_EQ(views.Analysis()->GetSummaries(), health.GetSummaries());
    EXPECT_NE(health.GetSummaries(), comfort);
    // Every picture has its black lines and labels: none is faded.
    const QList<reporttest::ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 6 + 3 + 3 + 1 + 3);
    for (int i = 0; i < images.size(); ++i)
        EXPECT_LT(quortest::DarkestGrey(images[i].image, images[i].image.rect()), viewstest::UNDIMMED_BELOW) << "picture " << i;
    quortest::KeepEvidence(images[13].image, "iso26311-report-direction-graph-after-cancel");

    EXPECT_TRUE(views.result->IsCurrent());
    EXPECT_FALSE(viewstest::StripOf(views.result).shown);
}


// A report exported through the wizard while the FFT view's high cut-off and the PSD view's
// window are edited and not calculated, which sets the FFT, PSD and ISO 2631-1 views aside: the
// report is that of the settings on show (its spectral part names them, its analysis part holds
// what ISO 2631-1 computes with that band limit), and afterwards the views show those results
// as the results of their settings, whichever thread computed them.
class UncomputedExportTest : public WeightedReportTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(UncomputedExportTest, WritesTheSettingsOnShowAndTheViewsThenShowWhatItWrote)
{
    const qint64 threshold = BaseView::BackgroundFromSamples();
    BaseView::SetBackgroundFromSamples(GetParam() ? 0 : std::numeric_limits<qint64>::max());
    const auto restore = qScopeGuard([threshold] { BaseView::SetBackgroundFromSamples(threshold); });
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View");
    const auto settled = [](BaseView* view) {
        return QUOR_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), viewstest::StateOf(view), 60000);
    };
    ASSERT_TRUE(settled(views.result));
    const QMap<QString, QMap<int, double>> first = views.Analysis()->GetSummaries();
    for (BaseView* view : {static_cast<BaseView*>(views.psd), static_cast<BaseView*>(views.fft)}) {
        views.host.Show(view);
        ASSERT_TRUE(settled(view));
    }
    viewstest::Type(viewstest::HighCutoff(views.fft), "10");
    views.host.Show(views.psd);
    viewstest::Choose(views.psd, PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, 1);
    for (BaseView* view : {static_cast<BaseView*>(views.fft), static_cast<BaseView*>(views.psd),
                           static_cast<BaseView*>(views.result)}) {
        ASSERT_EQ(viewstest::StripOf(view).text, viewstest::NOT_COMPUTED_OVER_PREVIOUS) << view->GetTitle().toStdString();
        ASSERT_FALSE(view->IsCurrent());
    }

    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWBISO26311(views.raw, views.fft, views.psd, views.result));
    ExportWizardDialog wizard(writer);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
    QLineEdit* path = wizard.page(1)->findChild<QLineEdit*>();
    ASSERT_NE(path, nullptr);
    path->setFocus();
    QTest::keyClicks(path, dir.filePath("report.csv"));
    QComboBox* delimiter = wizard.page(1)->findChild<QComboBox*>();
    ASSERT_NE(delimiter, nullptr);
    delimiter->setFocus();
    QTest::keyClick(delimiter, Qt::Key_Down);
    QTest::keyClick(delimiter, Qt::Key_Down);
    ASSERT_EQ(delimiter->currentText(), ";");
    QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    ASSERT_EQ(wizard.result(), int(QDialog::Accepted));
    ASSERT_TRUE(reporttest::ExportAndWait(wizard));

    // The settings on show, analysed afresh: the band limit typed, the ISO 2631-1 settings shown.
    auto fresh = boost::make_shared<FileAnalysisData>();
    fresh->SetAcquisitionData(views.file->GetAcquisitionData());
    fresh->SetRawData(boost::make_shared<RawData>(views.file->GetAcquisitionData()));
    auto fft = boost::make_shared<FFTData>();
    ButterworthParameters band;
    band.order = 2;
    band.lowCutOff = 0.1;
    band.highCutOff = 10.0;
    fft->SetButterworthParameters(band);
    fresh->SetFFTData(fft);
    fresh->SetPSDData(boost::make_shared<PSDData>());
    WBISO26311 analysis(fresh);
    analysis.SetApplication(views.Analysis()->GetApplication());
    analysis.SetWindowLength(views.result->GetWindowLength());
    analysis.Calculate();
    EXPECT_NE(analysis.GetSummaries(), first);

    // What the views show afterwards is what was written.
    for (BaseView* view : {static_cast<BaseView*>(views.fft), static_cast<BaseView*>(views.psd),
                           static_cast<BaseView*>(views.result)}) {
        SCOPED_TRACE(view->GetTitle().toStdString());
        EXPECT_TRUE(view->IsCurrent());
        EXPECT_FALSE(view->IsComputing());
        EXPECT_FALSE(viewstest::StripOf(view).shown);
        viewstest::ExpectDimmed(view, false, "after the export");
    }
    EXPECT_EQ(views.Analysis()->GetSummaries(), analysis.GetSummaries());
    const QString spectral = SpectralText(views.file, ";");
    EXPECT_TRUE(spectral.contains("\n2.00;0.10;10.00\n")) << spectral.toStdString();
    EXPECT_TRUE(spectral.contains("\nHamming;")) << spectral.toStdString();
    EXPECT_EQ(ReadText(dir.filePath("report.csv")),
              RawText(*views.raw, ";") + spectral + ResultsText("Whole Body ISO 2631 - 1 Data", views.result, ";") +
                  "Application;" + views.View()->GetApplication() + "\n\n\n");
}

INSTANTIATE_TEST_SUITE_P(Threads, UncomputedExportTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OffTheWindowsThread" : "OnIt");
                         });


// ---- Table 3 holds what Table 1 sums up ----

struct BandTableCase
{
    const char* name;
    int windowIndex; // in the FFT view's window list, as the user last chose it
    bool noise;      // white noise on every axis instead of the tones
    double tolerance;
};

void PrintTo(const BandTableCase& c, std::ostream* os) { *os << c.name; }

class BandTableTest : public WeightedReportTest, public ::testing::WithParamInterface<BandTableCase>
{
};

// The numbers of a table row in the PDF's text: the row's label, then its values.
QVector<double> Numbers(const reporttest::PdfLine& line, int from)
{
    QVector<double> numbers;
    for (int i = from; i < line.words.size(); ++i) {
        bool ok = false;
        const double value = line.words[i].toDouble(&ok);
        if (!ok)
            return {};
        numbers << value;
    }
    return numbers;
}

// The ISO 2631-1 PDF of tones of 1 m/s² RMS at 8 Hz on X, 4 Hz on Y and 6.3 Hz on Z (or of white
// noise of 10 m/s² RMS, whose weighted RMS Table 1 shows to more than two digits), 60 s at 1 kHz: per axis, the root-sum-square of the weighted bands of Table 3 is the
// aRMS of Table 1, within 2 % for the tones, each alone in its band, and within 5 % for noise (the
// weighting varies inside each band). Table 1 rounds to 0.01.
TEST_P(BandTableTest, WeightedBandsOfTable3AddUpToTheARmsOfTable1)
{
    const BandTableCase& c = GetParam();
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    QSettings().setValue(FFTSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, c.windowIndex);
    const double tones[] = {0.0, 8.0, 4.0, 6.3};
    std::uint32_t state = 4242;
    const bool noise = c.noise;
    const FileAnalysisDataSPtr file = rawviewtest::FileOf(rawviewtest::Recording(1000, 60000, [&](int direction, int i) {
        if (noise) {
            state = 1664525u * state + 1013904223u;
            return 10.0 * std::sqrt(12.0) * (state / 4294967296.0 - 0.5);
        }
        return std::sqrt(2.0) * std::sin(2.0 * M_PI * tones[direction] * i / 1000.0);
    }));
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View", file);
    ExportAlgorithmHandlerWBISO26311 writer(views.raw, views.fft, views.psd, views.result);
    const QString path = dir.filePath("iso.pdf");
    ASSERT_TRUE(writer.Export(path, ";"));
    reporttest::KeepPdfPages(path, QStringLiteral("iso26311-band-table-%1").arg(QLatin1String(c.name)));

    const int rmsColumn = views.result->GetColumnTitles().indexOf(WBWeightedAccelerationSummaries::RMS_TITLE);
    ASSERT_GE(rmsColumn, 0);
    double table1[4] = {0.0, -1.0, -1.0, -1.0};
    double squares[4] = {0.0, 0.0, 0.0, 0.0};
    int bandRows = 0;
    int table = 0; // the table whose lines are being read
    const QStringList axes = {"", "X", "Y", "Z"};
    for (const QVector<reporttest::PdfLine>& page : reporttest::PdfPages(path)) {
        for (const reporttest::PdfLine& line : page) {
            const QString text = line.words.join(' ');
            if (text.startsWith("Table 1:"))
                table = 1;
            else if (text.startsWith("Table 2:"))
                table = 2;
            else if (text.startsWith("Table 3:"))
                table = 3;
            else if (table == 1 && axes.indexOf(line.words.value(0)) > 0) {
                const QVector<double> row = Numbers(line, 1);
                if (row.size() > rmsColumn)
                    table1[axes.indexOf(line.words[0])] = row[rmsColumn];
            } else if (table == 3 && bandRows < 44) {
                const QVector<double> row = Numbers(line, 0);
                if (row.size() != 4)
                    continue;
                ++bandRows;
                for (int d = 1; d <= 3; ++d)
                    squares[d] += row[d] * row[d];
            }
        }
    }
    EXPECT_EQ(44, bandRows);
    for (int d = 1; d <= 3; ++d) {
        ASSERT_GT(table1[d], 0.1) << d;
        EXPECT_NEAR(table1[d], std::sqrt(squares[d]), c.tolerance * table1[d] + 0.005) << "axis " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, BandTableTest,
                         ::testing::Values(BandTableCase{"tones_hanning", 0, false, 0.02},
                                           BandTableCase{"tones_flattop", 5, false, 0.02},
                                           BandTableCase{"noise_hanning", 0, true, 0.05}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Table 4: each whole-body ACGIH limit beside the band value it limits ----

struct LimitTableCase
{
    const char* name;
    // Per direction 1 to 3, a tone's band (Hz) that must read 1 m/s²; none for broadband.
    double tones[4];
};

void PrintTo(const LimitTableCase& c, std::ostream* os) { *os << c.name; }

class LimitTableTest : public WeightedReportTest, public ::testing::WithParamInterface<LimitTableCase>
{
};

// The recording of a case: tones of 1 m/s² RMS (whole periods), or broadband noise of 1 m/s² RMS
// from the tests' LCG on every axis; 60 s at 1 kHz.
FileAnalysisDataSPtr LimitTableRecording(const LimitTableCase& c)
{
    QVector<double> axes[3];
    for (int a = 0; a < 3; ++a) {
        std::uint32_t state = 11u * std::uint32_t(a + 1);
        axes[a].resize(60000);
        for (int i = 0; i < axes[a].size(); ++i) {
            state = 1664525u * state + 1013904223u;
            axes[a][i] = c.tones[a + 1] > 0.0 ? std::sqrt(2.0) * std::sin(2.0 * M_PI * c.tones[a + 1] * i / 1000.0)
                                              : std::sqrt(12.0) * (state / 4294967296.0 - 0.5);
        }
    }
    return rawviewtest::FileOf(
        rawviewtest::Recording(1000, 60000, [&axes](int direction, int i) { return axes[direction - 1][i]; }));
}

// The PDF's Table 4, read with pdftotext: per band the frequency, then per axis the 8-hour TLV
// and beside it the unweighted band RMS of the selection, the value the chart's bar shows over
// the TLV bar. Tones of 1 m/s² read 1.0000 in their bands (not their weighted 1, 0.25 and
// 0.25). The TLVs are those of the 8-hour curve, as before.
TEST_P(LimitTableTest, EachLimitStandsBesideTheBandValueItLimits)
{
    const LimitTableCase& c = GetParam();
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    Views<WBACGIHView> views("Whole Body ACGIH (2001) Data View", LimitTableRecording(c));
    ExportAlgorithmHandlerWBACGIH2001 writer(views.raw, views.fft, views.psd, views.result);
    const QString path = dir.filePath("acgih.pdf");
    ASSERT_TRUE(writer.Export(path, ";"));
    reporttest::KeepPdfPages(path, QStringLiteral("wb-acgih-table-4-%1").arg(QLatin1String(c.name)));

    QVector<QVector<double>> curves[2];
    for (int f = 0; f < 2; ++f) {
        QFile file(quortest::SourceDir() + QStringLiteral("/data/TVL/") + (f == 0 ? "tlvwhvxy.dat" : "tlvwhvz.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
            curves[f] << QVector<double>{line.split('\t', Qt::SkipEmptyParts).value(2).toDouble()};
    }
    const QMap<int, QVector<QPointF>> bands = views.Analysis()->GetBandSpectrum();
    const auto bandValue = [&bands](int direction, double centre) {
        for (const QPointF& band : bands.value(direction))
            if (std::abs(band.x() - centre) < 1e-9)
                return band.y();
        return -1.0;
    };

    QVector<QVector<double>> rows;
    bool inTable = false;
    for (const QVector<reporttest::PdfLine>& page : reporttest::PdfPages(path))
        for (const reporttest::PdfLine& line : page) {
            if (line.words.join(' ').startsWith("Table 4:"))
                inTable = true;
            else if (inTable && rows.size() < 20 && Numbers(line, 0).size() == 7)
                rows << Numbers(line, 0);
        }
    ASSERT_EQ(rows.size(), 20);
    for (int j = 0; j < 20; ++j) {
        const QVector<double>& row = rows[j];
        EXPECT_NEAR(row[1], curves[0][j][0], 5e-5) << "band " << row[0];
        EXPECT_NEAR(row[3], curves[0][j][0], 5e-5) << "band " << row[0];
        EXPECT_NEAR(row[5], curves[1][j][0], 5e-5) << "band " << row[0];
        for (int direction = 1; direction <= 3; ++direction) {
            const double band = row[2 * direction];
            EXPECT_NEAR(band, bandValue(direction, row[0]), 5e-5) << "direction " << direction << " band " << row[0];
            if (c.tones[direction] == row[0]) {
                EXPECT_NEAR(band, 1.0, 0.005) << "direction " << direction << " band " << row[0];
            }
        }
    }
    // Broadband vibration reaches every band; the tones, their own.
    for (int direction = 1; direction <= 3; ++direction) {
        int reached = 0;
        for (const QVector<double>& row : rows)
            reached += row[2 * direction] > 0.01 ? 1 : 0;
        EXPECT_EQ(reached, c.tones[direction] > 0.0 ? 1 : 20) << "direction " << direction;
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, LimitTableTest,
                         ::testing::Values(LimitTableCase{"tones", {0.0, 2.0, 8.0, 31.5}},
                                           LimitTableCase{"broadband", {0.0, 0.0, 0.0, 0.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A long recording: the window answers while its report is written ----

// An hour at 200 Hz: a running-RMS history of tens of thousands of rows.
FileAnalysisDataSPtr HourRecording()
{
    return rawviewtest::FileOf(rawviewtest::Recording(200.0, 200 * 3600, [](int direction, int i) {
        return std::sin(2 * M_PI * (2.0 + direction) * i / 200.0) + 0.1 * std::sin(2 * M_PI * 0.01 * i / 200.0);
    }));
}

class LongReportTest : public WeightedReportTest, public ::testing::WithParamInterface<const char*>
{
};

// The window handles its events while the report is written, not only when the writer reports
// a step: an event posted as a step ends is handled before the next step, where a writer on the
// window's thread would leave it waiting for that step. The report is the one written before
// (text byte for byte).
TEST_P(LongReportTest, TheWindowHandlesItsEventsBetweenTheWritersSteps)
{
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View", HourRecording());
    ExportAlgorithmHandlerWBISO26311 writer(views.raw, views.fft, views.psd, views.result);
    ASSERT_GT(views.Analysis()->GetRMSTimeHistory().first().size(), 20000);
    const QString path = dir.filePath(QString::fromLatin1(GetParam()));
    // Once, so that the views compute what the report reads: the export below only writes.
    ASSERT_TRUE(writer.Export(path, ";"));
    const QString first = ReadText(path);
    ASSERT_TRUE(QFile::remove(path));

    // From the snapshot to the end, the report is written off the window's thread: the window
    // turns its event loop throughout, and never inside another loop.
    bool writing = false;
    int turnsWhileWriting = 0;
    int deepestLoop = 0;
    const ExportAlgorithmHandler::Outcome outcome = reporttest::ExportWatching(writer, path, ";", [&](ReportExport& run) {
        if (!writing) {
            writing = run.Percent() > 0;
            return;
        }
        ++turnsWhileWriting;
        deepestLoop = std::max(deepestLoop, QThread::currentThread()->loopLevel());
    });
    ASSERT_EQ(outcome, ExportAlgorithmHandler::Outcome::Written);
    EXPECT_GT(turnsWhileWriting, 50);
    EXPECT_EQ(deepestLoop, 1);
    if (!QString::fromLatin1(GetParam()).endsWith(".pdf")) {
        EXPECT_EQ(ReadText(path), first);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LongReportTest, ::testing::Values("report.pdf", "report.csv", "report.txt", "report.html"));

// Cancel in the export's dialog, by its button or by Escape, or the program closed (which
// cancels the dialog as its button does, and hides it), while the PDF of the hour is printed:
// the export ends, no file is left where there was none, and an earlier report of the same name
// is left as it was.
enum class CancelBy
{
    Button,
    Escape,
    Closing
};

struct DialogCancelCase
{
    const char* name;
    CancelBy by;
    bool earlier;
};

std::ostream& operator<<(std::ostream& os, const DialogCancelCase& c) { return os << c.name; }

class LongReportCancelTest : public WeightedReportTest, public ::testing::WithParamInterface<DialogCancelCase>
{
};

TEST_P(LongReportCancelTest, EndsTheExportAndLeavesNoFile)
{
    const DialogCancelCase c = GetParam();
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View", HourRecording());
    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWBISO26311(views.raw, views.fft, views.psd, views.result));
    const QString path = dir.filePath("report.pdf");
    // The views compute what the report reads before: the Cancel below falls in the writing.
    ASSERT_TRUE(writer->Export(dir.filePath("first.pdf"), ";"));
    ASSERT_TRUE(QFile::remove(dir.filePath("first.pdf")));
    if (c.earlier) {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report");
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    ExportWizardDialog wizard(writer);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    wizard.next();
    wizard.page(1)->findChild<QLineEdit*>()->setText(path);
    {
        quortest::ModalAnswerer replace([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Yes)->click();
        });
        wizard.next();
        QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    }
    ASSERT_EQ(wizard.result(), int(QDialog::Accepted));

    // Once the printing has begun (the second half of the bar), the user cancels.
    int cancelledAt = -1;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (cancelledAt >= 0 || progress == nullptr || !progress->isVisible() || progress->value() <= 50)
            return;
        cancelledAt = progress->value();
        quortest::GrabEvidence(progress, QStringLiteral("long-report-cancel"));
        if (c.by == CancelBy::Escape) {
            progress->activateWindow();
            QTest::keyClick(progress, Qt::Key_Escape);
        } else if (c.by == CancelBy::Button) {
            QPushButton* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            emit progress->canceled();
            progress->hide();
        }
    });
    user.start();
    EXPECT_FALSE(reporttest::ExportAndWait(wizard));
    user.stop();
    EXPECT_GT(cancelledAt, 50);
    EXPECT_LT(cancelledAt, 100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (c.earlier) {
        EXPECT_EQ(ReadText(path), "earlier report");
    }
}

const DialogCancelCase DIALOG_CANCEL_CASES[] = {
    {"ButtonOverAnEarlierReport", CancelBy::Button, true},
    {"EscapeWithoutAnEarlierReport", CancelBy::Escape, false},
    {"ClosingOverAnEarlierReport", CancelBy::Closing, true},
};
INSTANTIATE_TEST_SUITE_P(Ways, LongReportCancelTest, ::testing::ValuesIn(DIALOG_CANCEL_CASES),
                         [](const ::testing::TestParamInfo<DialogCancelCase>& info) { return info.param.name; });

// A computation that cannot get the memory it needs: each of the FFT, PSD and ISO 2631-1 views,
// computing off the window's thread the settings just changed (a section typed), ends failed
// and says so in its strip with the cause and "Compute", the values of the settings before still
// on show; an export then asks the analysis again, fails naming it and its cause and leaves the
// report at its path as it was. Once the memory is back, Compute, Calculate or the export itself
// computes it again, and the report reads the values of an undisturbed run. The memory runs short
// for real: the process's address space is limited to a few megabytes beyond what it holds, below
// the 32 MB of a transform of the recording's 2^21 samples.
enum class Recovery
{
    COMPUTE,
    CALCULATE,
    EXPORT
};

struct FailureCase
{
    const char* name;
    // 0 FFT, 1 PSD, 2 ISO 2631-1.
    int view;
    Recovery recovery;
    // The report's part that waits on the view.
    const char* section;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.name; }

class FailedComputationTest : public WeightedReportTest, public ::testing::WithParamInterface<FailureCase>
{
};

FileAnalysisDataSPtr ThreeHourRecording()
{
    return rawviewtest::FileOf(rawviewtest::Recording(200.0, (1 << 21) + (1 << 15), [](int direction, int i) {
        return std::sin(2 * M_PI * (2.0 + direction) * i / 200.0) + 0.1 * std::sin(2 * M_PI * 0.01 * i / 200.0);
    }));
}

const char* const ISO_2631_1 = "Whole Body ISO 2631 - 1 Data View";

// A section of the recording typed into the raw view's first page.
void TypeTheSection(WeightedViews& views)
{
    TypeSections(views, {{100.0, 10400.0}});
    ASSERT_EQ(views.file->GetRawData()->GetRawViewData(1)->GetSelections().size(), 1);
}

::testing::AssertionResult Idle(BaseView* view)
{
    return QUOR_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 120000);
}

TEST_P(FailedComputationTest, IsShownFailedAndComputedAgainOnceTheMemoryIsBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes the address space";
#endif
    const FailureCase& c = GetParam();
    const qint64 threshold = BaseView::BackgroundFromSamples();
    const auto restore = qScopeGuard([threshold] { BaseView::SetBackgroundFromSamples(threshold); });
    BaseView::SetBackgroundFromSamples(0);

    // The section's report, computed undisturbed.
    const QString path = dir.filePath("report.csv");
    QString undisturbed;
    {
        Views<WBISO2631_1View> views(ISO_2631_1, ThreeHourRecording());
        TypeTheSection(views);
        ExportAlgorithmHandlerWBISO26311 writer(views.raw, views.fft, views.psd, views.result);
        QString error;
        ASSERT_TRUE(writer.Export(path, ";", &error)) << error.toStdString();
        undisturbed = ReadText(path);
    }
    ASSERT_FALSE(undisturbed.isEmpty());
    const QByteArray earlier = "an earlier report";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(earlier);
    }

    Views<WBISO2631_1View> views(ISO_2631_1, ThreeHourRecording());
    ExportAlgorithmHandlerWBISO26311 writer(views.raw, views.fft, views.psd, views.result);
    BaseView* const all[] = {views.fft, views.psd, views.result};
    BaseView* const view = all[c.view];
    views.host.Show(view);
    ASSERT_TRUE(Idle(view));
    const std::string before = viewstest::Shown(view);

    // The other views computed for the section, the memory they kept let go.
    TypeTheSection(views);
    for (BaseView* other : all) {
        if (other == view)
            continue;
        views.host.Show(other);
        ASSERT_TRUE(Idle(other));
    }
    views.file->ReleaseSpectrumWorkspace();

    const QString cause = QStringLiteral("The calculation for the current settings failed: not enough memory");
    {
        quortest::ScopedAddressSpaceLimit limit(8 << 20);
        ASSERT_TRUE(limit.IsSet());
        views.host.Show(view);
        ASSERT_TRUE(Idle(view));
        const viewstest::Strip strip = viewstest::StripOf(view);
        EXPECT_EQ(strip.text, cause.toStdString() + ". The values shown are those of the previous settings.");
        EXPECT_TRUE(strip.compute);
        EXPECT_FALSE(strip.bar);
        EXPECT_EQ(viewstest::Shown(view), before);

        // The export asks for the analysis again, which fails again.
        QString error;
        EXPECT_FALSE(writer.Export(path, ";", &error));
        EXPECT_EQ(error, QStringLiteral("%1. The section \"%2\" waits on it.").arg(cause, QLatin1String(c.section)));
    }
    quortest::GrabEvidence(view, QStringLiteral("failed-%1").arg(QLatin1String(c.name)));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
    }
    EXPECT_TRUE(viewstest::StripOf(view).compute) << "the failure stands for its settings";

    // The memory is back.
    if (c.recovery == Recovery::COMPUTE) {
        QTest::mouseClick(viewstest::StripButton(view, QStringLiteral("Compute")), Qt::LeftButton);
    } else if (c.recovery == Recovery::CALCULATE) {
        QPushButton* calculate = nullptr;
        for (QPushButton* button : view->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Calculate"))
                calculate = button;
        ASSERT_NE(calculate, nullptr);
        QTest::mouseClick(calculate, Qt::LeftButton);
    }
    ASSERT_TRUE(Idle(view));
    if (c.recovery != Recovery::EXPORT) {
        EXPECT_FALSE(viewstest::StripOf(view).shown) << viewstest::StripOf(view).text;
        EXPECT_NE(viewstest::Shown(view), before);
    }
    QString error;
    ASSERT_TRUE(writer.Export(path, ";", &error)) << error.toStdString();
    EXPECT_EQ(ReadText(path), undisturbed);
    EXPECT_FALSE(viewstest::StripOf(view).shown) << viewstest::StripOf(view).text;
}

INSTANTIATE_TEST_SUITE_P(
    Views, FailedComputationTest,
    ::testing::Values(FailureCase{"FftThenCompute", 0, Recovery::COMPUTE, "Spectral Data"},
                      FailureCase{"FftThenCalculate", 0, Recovery::CALCULATE, "Spectral Data"},
                      FailureCase{"PsdThenExport", 1, Recovery::EXPORT, "Spectral Data"},
                      FailureCase{"Iso2631_1ThenExport", 2, Recovery::EXPORT, "Whole Body ISO 2631 - 1 Data"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// ---- The export as one job ----

// The wizard's export of the hour's PDF, from the window's own event loop: the export returns at
// once and the window turns that one loop until the report is written (a probe every 5 ms sees
// it at loop level 1 only, never inside a loop the export entered), the progress dialog is up
// meanwhile, and the report is the one a waiting export writes.
TEST_F(WeightedReportTest, TheExportLeavesTheWindowInItsOwnLoop)
{
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View", HourRecording());
    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWBISO26311(views.raw, views.fft, views.psd, views.result));
    const QString path = dir.filePath("report.pdf");
    ASSERT_TRUE(writer->Export(dir.filePath("first.pdf"), ";"));

    ExportWizardDialog wizard(writer);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    wizard.next();
    wizard.page(1)->findChild<QLineEdit*>()->setText(path);
    wizard.next();
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    ASSERT_EQ(wizard.result(), int(QDialog::Accepted));

    QEventLoop window;
    bool written = false;
    bool ended = false;
    QObject::connect(&wizard, &ExportWizardDialog::ExportFinished, [&](bool ok) {
        written = ok;
        ended = true;
        window.quit();
    });
    int deepest = 0;
    int probes = 0;
    bool dialogSeen = false;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++probes;
        deepest = std::max(deepest, QThread::currentThread()->loopLevel());
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress != nullptr && progress->isVisible() && !dialogSeen) {
            dialogSeen = true;
            quortest::GrabEvidence(progress, QStringLiteral("export-job-progress"));
        }
    });
    QTimer::singleShot(0, [&] {
        probe.start();
        wizard.StartExport();
    });
    QTimer::singleShot(quortest::OutcomeWait(120000), &window, &QEventLoop::quit);
    window.exec();
    probe.stop();
    ASSERT_TRUE(ended) << "the export did not end; the progress dialog was " << (dialogSeen ? "seen" : "not seen");
    EXPECT_TRUE(written);
    EXPECT_EQ(deepest, 1);
    EXPECT_GT(probes, 5);
    EXPECT_TRUE(dialogSeen);
    if (reporttest::HavePdfTools()) {
        EXPECT_EQ(reporttest::ReadPdf(path).text, reporttest::ReadPdf(dir.filePath("first.pdf")).text);
    }
}

// Once the snapshot is taken the job reads no view: the raw data's offset changed and every view
// deleted while the report is written change nothing in the file.
TEST_F(WeightedReportTest, TheJobReadsNoViewAfterItsSnapshot)
{
    for (const char* file : {"report.csv", "report.pdf"}) {
        std::unique_ptr<Views<WBISO2631_1View>> views(
            new Views<WBISO2631_1View>("Whole Body ISO 2631 - 1 Data View", HourRecording()));
        ExportAlgorithmHandlerWBISO26311 writer(views->raw, views->fft, views->psd, views->result);
        const QString path = dir.filePath(QString::fromLatin1(file));
        const QString reference = dir.filePath(QStringLiteral("reference-") + QString::fromLatin1(file));
        ASSERT_TRUE(writer.Export(reference, ";"));

        ReportExport run(&writer, path, ";", ComputationProgress());
        QEventLoop loop;
        QObject::connect(&run, &ReportExport::Finished, &loop, &QEventLoop::quit);
        QObject::connect(&run, &ReportExport::SnapshotTaken, [&] {
            views->raw->GetRawViewData(1)->SetOffset(3.5);
            views.reset();
        });
        run.Start();
        loop.exec();
        ASSERT_EQ(run.GetOutcome(), ExportAlgorithmHandler::Outcome::Written) << file;
        EXPECT_EQ(views, nullptr);
        if (QString::fromLatin1(file).endsWith(".csv")) {
            EXPECT_EQ(ReadText(path), ReadText(reference));
        } else if (reporttest::HavePdfTools()) {
            EXPECT_EQ(reporttest::ReadPdf(path).text, reporttest::ReadPdf(reference).text);
        }
    }
}

// The report's values are taken at one turn of the window's event loop, the pictures of its
// plots one per turn after it: from the export's start to its snapshot the window turns its
// loop at least once per picture the report holds (a shift's plot takes a good part of a second
// to picture, and a click, a repaint or a Cancel waits for one picture at most, not for all).
// The report is the one a waiting export writes, its pictures included.
TEST_F(WeightedReportTest, TheSnapshotTakesOnePicturePerTurnOfTheWindowsLoop)
{
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View", HourRecording());
    ExportAlgorithmHandlerWBISO26311 writer(views.raw, views.fft, views.psd, views.result);
    const QString reference = dir.filePath("reference.html");
    ASSERT_TRUE(writer.Export(reference, ";"));
    const QString referenceHtml = ReadText(reference);
    const int pictures = reporttest::Images(referenceHtml).size();
    // Raw signal and RMS, FFT, PSD and direction graph of three directions, and the caution zone.
    ASSERT_EQ(pictures, 16);

    const QString path = dir.filePath("report.html");
    ReportExport run(&writer, path, ";", ComputationProgress());
    bool snapshotTaken = false;
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!snapshotTaken)
            ++turns;
    });
    QObject::connect(&run, &ReportExport::SnapshotTaken, [&] { snapshotTaken = true; });
    QEventLoop loop;
    QObject::connect(&run, &ReportExport::Finished, &loop, &QEventLoop::quit);
    run.Start();
    turn.start();
    loop.exec();
    ASSERT_EQ(run.GetOutcome(), ExportAlgorithmHandler::Outcome::Written);
    EXPECT_GE(turns, pictures);
    const QString html = ReadText(path);
    EXPECT_EQ(reporttest::Images(html).size(), pictures);
    // The pictures left out: a plot pictured a second time may differ in its pixels.
    static const QRegularExpression image(QStringLiteral("<img src=\"data:image/png;base64,[^\"]*\""));
    EXPECT_EQ(QString(html).remove(image), QString(referenceHtml).remove(image));
}

// Behind the export's dialog only the program's own close can take the views away while their
// plots are pictured: the export then fails with the reason, writes nothing, and reads no view
// that is gone.
TEST_F(WeightedReportTest, ViewsClosedBeforeTheirPicturesFailTheExport)
{
    std::unique_ptr<Views<WBISO2631_1View>> views(new Views<WBISO2631_1View>("Whole Body ISO 2631 - 1 Data View"));
    ExportAlgorithmHandlerWBISO26311 writer(views->raw, views->fft, views->psd, views->result);
    ASSERT_TRUE(writer.Export(dir.filePath("first.pdf"), ";"));
    const QString path = dir.filePath("report.pdf");
    ReportExport run(&writer, path, ";", ComputationProgress());
    bool pictured = false;
    QObject::connect(&run, &ReportExport::TakingPictures, [&] {
        pictured = true;
        views.reset();
    });
    QEventLoop loop;
    QObject::connect(&run, &ReportExport::Finished, &loop, &QEventLoop::quit);
    run.Start();
    loop.exec();
    EXPECT_TRUE(pictured);
    EXPECT_EQ(run.GetOutcome(), ExportAlgorithmHandler::Outcome::Failed);
    EXPECT_EQ(run.GetError(), QStringLiteral("The analysis was closed before its report was written."));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The program closes while the hour's PDF is printed: its event loop ends (the close of every
// window and the quit of the application, as a close request does once the export's dialog is
// cancelled), then its modules stop and the controller's wizard goes. The export ends there,
// cancelled: no report where there was none, nothing left in the folder or the temporary
// folder, and no thread of the pool still at work. How soon the export's Cancel acts is the
// Cancel benchmark's to measure; here the pool's jobs end within the stop's wait.
TEST_F(WeightedReportTest, AProgramClosedDuringTheExportEndsInOrder)
{
    Views<WBISO2631_1View> views("Whole Body ISO 2631 - 1 Data View", HourRecording());
    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWBISO26311(views.raw, views.fft, views.psd, views.result));
    const QString path = dir.filePath("report.pdf");
    ASSERT_TRUE(writer->Export(dir.filePath("first.pdf"), ";"));
    ASSERT_TRUE(QFile::remove(dir.filePath("first.pdf")));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList temporaryBefore =
        QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // A run that hangs fails here rather than holding the test for ever.
    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
        for (int i = 0; i < 600 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            std::fprintf(stderr, "The program did not end within a minute of its close.\n");
            std::_Exit(3);
        }
    });

    auto* wizard = new ExportWizardDialog(writer);
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    wizard->next();
    wizard->page(1)->findChild<QLineEdit*>()->setText(path);
    wizard->next();
    QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    ASSERT_EQ(wizard->result(), int(QDialog::Accepted));

    QEventLoop program;
    bool closedWhilePrinting = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (closedWhilePrinting || progress == nullptr || progress->value() <= 50)
            return;
        closedWhilePrinting = true;
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, [&] {
        user.start();
        wizard->StartExport();
    });
    program.exec();
    user.stop();
    // The modules stop: the views' pool cancels what runs on it, the export's job among them, and
    // waits for it to end at its next step.
    const bool jobsEnded = ViewComputations::Stop(30000);
    delete wizard;
    done = true;
    watchdog.join();

    EXPECT_TRUE(closedWhilePrinting);
    EXPECT_TRUE(jobsEnded) << "the views' pool still ran a job 30 s after the stop";
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount() + ViewComputations::Pool()->activeThreadCount(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              temporaryBefore);
    // The application's quit holds every later event loop of the thread until the application's
    // own loop has run: it runs once, for the tests that follow.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace
