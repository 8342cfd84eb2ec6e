// The ISO 2631-5:2004 report written from its two views on the sine fixture: the raw part
// headed by the recording's title in text, the worker's exposure as typed, the summaries and
// results as the view shows them, the three response graphs in every HTML report, and the
// files that the export makes of it.
#include "AxisReadability.h"
#include "PictureTitles.h"
#include "ControllerStandIn.h"
#include "RawViewTestSupport.h"
#include "ResultsOnShow.h"
#include "ReportTestSupport.h"
#include "SineFixture.h"
#include "WizardDriver.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26315.h>
#include <Sismara/views/RawDataViewISO26315_2004.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Sismara/lumbar2004/WBISO26315_2004.h>

#include <Eventually.h>
#include <Evidence.h>
#include <PlotDriver.h>
#include <ModalAnswerer.h>
#include <TestEnvironment.h>

#include <Utils/TypedNumberBox.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <boost/make_shared.hpp>

#include <qwt_plot.h>

#include <cmath>

#include <gtest/gtest.h>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;

namespace {

const QString TITLE = QStringLiteral("Whole Body ISO 2631 - 5 - 2004");
const QString PAGE_BREAK = QStringLiteral("<p style=\"page-break-after:always !important;\"></p>");

QString F2(double value) { return reporttest::Fixed(value, 2); }

// The sine fixture read from its DataLOG file, channels 1 to 3 on X, Y, Z.
FileAnalysisDataSPtr SineFile() { return rawviewtest::FileOf(rawviewtest::SineRecording()); }

class Iso2004ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        raw.reset(new RawDataViewISO26315_2004(QStringLiteral("ISO 2631-5 (2004) Raw Data View"), file, nullptr));
        view.reset(new WBISO26315_2004View(TITLE + QStringLiteral(" View"), file, nullptr));
        view->resize(1200, 800);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The user types the worker's exposure and presses "Calculate".
        QList<TypedNumberBox*> inputs = view->findChild<QGroupBox*>()->findChildren<TypedNumberBox*>();
        ASSERT_EQ(inputs.size(), 4);
        const QString typed[] = {"8", "220", "10", "25"};
        for (int i = 0; i < 4; ++i) {
            inputs[i]->setFocus();
            inputs[i]->selectAll();
            QTest::keyClicks(inputs[i], typed[i]);
            QTest::keyClick(inputs[i], Qt::Key_Tab);
        }
        for (QPushButton* button : view->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Calculate"))
                QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(view->GetRFactorText().isEmpty());
        writer.reset(new ExportAlgorithmHandlerWBISO26315(raw.get(), view.get()));
    }

    SectionSPtr Section(const QStringList& path) const { return FindSection(writer->GetSections(), path); }

    // The algorithm part of the text, from the literals of the report and the view's texts.
    QString AlgorithmText(const QString& S) const
    {
        QString text = TITLE + "\n";
        text += "Worker's Exposure\n";
        text += "Hours of daily exposure" + S + "Number of days of exposure per year" + S + "Number of years of exposure" +
                S + "Age at which the exposure start\n";
        text += "8.00" + S + "220.00" + S + "10.00" + S + "25.00\n";
        text += "Lumbar Spine Acceleration Summaries\n";
        text += "Titles" + S + "RMS(m/s/s)" + S + "Peak(m/s/s)" + S + "Crest Factor" + S + "Acceleration Dose(m/s/s)\n";
        const auto summaries = view->GetLumbarSpineAccelerationSummaries();
        for (int d = 1; d <= 3; ++d) {
            text += QStringList{"X", "Y", "Z"}[d - 1];
            for (int index = 0; index < 4; ++index)
                text += S + summaries.value(index).value(d);
            text += "\n";
        }
        text += "Assessment of adverse health effect\n";
        text += "R Factor" + S + "Static Compression Dose (Mpa)\n";
        return text + view->GetRFactorText() + S + view->GetStaticCompressionDoseText() + "\n";
    }

    // The raw part's text block of one direction, headed by the recording's title.
    QString RawBlock(int d, const QString& S) const
    {
        const RawViewDataSPtr data = raw->GetRawViewData(d);
        return "Biometric DataLOG File\nVibration\n"
               "Minmum Value" + S + "Maximum Value" + S + "Average Value" + S + "Start(in seconds)" + S +
               "End(in seconds)" + S + "Length (in seconds)" + S + "Offset\n" + F2(data->GetMinimum()) + S +
               F2(data->GetMaximum()) + S + F2(data->GetAverage()) + S + F2(data->GetStart()) + S +
               F2(data->GetEnd()) + S + F2(data->GetLength()) + S + F2(data->GetOffset()) + "\nRMS\n" +
               "Minimum Value" + S + "Maximum Value" + S + "Number of Averages" + S + "RMS" + S + "SD\n" +
               F2(data->GetRMSMinimum()) + S + F2(data->GetRMSMaximum()) + S + F2(data->GetNumberOfAverages()) + S +
               F2(data->GetRMS()) + S + F2(data->GetRMSStandardDeviation()) + "\n";
    }

    FileAnalysisDataSPtr file = SineFile();
    std::unique_ptr<RawDataViewISO26315_2004> raw;
    std::unique_ptr<WBISO26315_2004View> view;
    std::unique_ptr<ExportAlgorithmHandlerWBISO26315> writer;
    QTemporaryDir dir;
};

TEST(Iso2004Report, RefusesAMissingView)
{
    FileAnalysisDataSPtr file = SineFile();
    RawDataView raw(QStringLiteral("Raw"), file, nullptr);
    WBISO26315_2004View view(TITLE, file, nullptr);
    for (auto pair : {std::make_pair<RawDataView*, WBISO26315_2004View*>(nullptr, &view),
                      std::make_pair<RawDataView*, WBISO26315_2004View*>(&raw, nullptr)}) {
        try {
            ExportAlgorithmHandlerWBISO26315 writer(pair.first, pair.second);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "ExportAlgorithmHandlerWBISO26315: The algorithm is null.");
        }
    }
}

TEST_F(Iso2004ReportTest, SectionsInKeyOrder)
{
    const auto sections = writer->GetSections();
    EXPECT_EQ(sections.keys(), (QStringList{"ISO 2631-5 2004", "Raw Data"}));
    EXPECT_EQ(Section({"ISO 2631-5 2004"})->subSections.keys(),
              (QStringList{"Assessment Of Adverse Health Effect", "Exposure", "Lumbar Spine Acceleration Summaries"}));
    EXPECT_EQ(Section({"Raw Data", "Z", "RMS"})->subSections.keys(), (QStringList{"Graph", "Statistics"}));
}

// CSV with ";" and text with tabs: the raw part, then the analysis's part, nothing between.
TEST_F(Iso2004ReportTest, TextHoldsRawPartThenTheAnalysis)
{
    for (const QString name : {"report.csv", "report.txt"}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(writer->Export(path, ";"));
        const QString S = name.endsWith(".csv") ? ";" : "\t";
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(written.readAll()),
                  "Raw Data\n" + RawBlock(1, S) + RawBlock(2, S) + RawBlock(3, S) + "\n" + AlgorithmText(S));
    }
}

// The text files hold plain text: no tag, no entity, no field over a line break.
TEST_F(Iso2004ReportTest, TextFilesHoldNoMarkup)
{
    for (const auto& format : {std::make_pair(QStringLiteral("report.csv"), QChar(';')),
                               std::make_pair(QStringLiteral("report.txt"), QChar('\t'))}) {
        const QString path = dir.filePath(format.first);
        ASSERT_TRUE(writer->Export(path, QString(format.second)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        ASSERT_TRUE(text.contains("\nTitles" + QString(format.second) + "RMS(m/s/s)")) << qPrintable(format.first);
        EXPECT_EQ(reporttest::MarkupFields(text, format.second).join(" | ").toStdString(), "") << qPrintable(format.first);
    }
}

// What the ticks leave: without the analysis's parts neither format writes anything of it, not
// its title nor (HTML) its graphs, which go with the part; with one part, the part starts with
// the analysis, without the raw part and a page break.
TEST_F(Iso2004ReportTest, UntickedSections)
{
    for (const QString name : {"Exposure", "Lumbar Spine Acceleration Summaries", "Assessment Of Adverse Health Effect"})
        Section({"ISO 2631-5 2004", name})->selected = false;
    Section({"Raw Data"})->selected = false;
    EXPECT_EQ(writer->GetText(";"), QString());
    QPrinter printer;
    EXPECT_EQ(writer->GetHTML(&printer), QString());

    Section({"ISO 2631-5 2004", "Exposure"})->selected = true;
    EXPECT_TRUE(writer->GetText("\t").startsWith(TITLE + "\nWorker's Exposure\n"));
    EXPECT_EQ(writer->GetText("\t").count("\n"), 4);
    const QString html = writer->GetHTML(&printer);
    EXPECT_TRUE(html.startsWith("<h1>" + TITLE + "</h1><br />\n<table><tr><th colspan='2'>Worker's Exposure</th>"))
        << html.left(200).toStdString();
    EXPECT_EQ(reporttest::Images(html).size(), 3);
    EXPECT_FALSE(html.contains(PAGE_BREAK));
}

// HTML: the raw part, a page break, the analysis's tables and its three graphs at the page width;
// the graphs are back at their size in the view after two exports.
TEST_F(Iso2004ReportTest, HtmlHoldsTablesAndGraphs)
{
    const QSize shown = view->GetDirectionGraph(1)->size();
    const QString path = dir.filePath("report.html");
    ASSERT_TRUE(writer->Export(path, ";"));
    ASSERT_TRUE(writer->Export(path, ";"));
    EXPECT_EQ(view->GetDirectionGraph(1)->size(), shown);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());

    EXPECT_TRUE(html.startsWith("<h1>Raw Data</h1><br />\n<div>\n\t<h2>X</h2>"));
    const auto summaries = view->GetLumbarSpineAccelerationSummaries();
    QString rows;
    for (int d = 1; d <= 3; ++d) {
        rows += "<tr><th>" + QStringList{"X", "Y", "Z"}[d - 1] + "</th>";
        for (int index = 0; index < 4; ++index)
            rows += "<td>" + summaries.value(index).value(d) + "</td>";
        rows += "</tr>";
    }
    const QString part =
        "</div>\n" + PAGE_BREAK + "<h1>" + TITLE + "</h1><br />\n" +
        "<table><tr><th colspan='2'>Worker's Exposure</th></tr>\n"
        "<tr><td>Hours of daily exposure</td><td>8.00</td></tr>"
        "<tr><td>Number of days of exposure per year</td><td>220.00</td></tr>"
        "<tr><td>Number of years of exposure</td><td>10.00</td></tr>"
        "<tr><td>Age at which the exposure start</td><td>25.00</td></tr></table>"
        "<table><tr><th colspan='5'>Lumbar Spine Acceleration Summaries</th></tr>\n"
        "<tr><th></th><th>RMS(m/s/s)</th><th>Peak(m/s/s)</th><th>Crest Factor</th><th>Acceleration Dose(m/s/s)</th></tr>" +
        rows + "</table>" +
        "<table><tr><th colspan='2'>Assessment of adverse health effect</th></tr>"
        "<tr><td>R Factor</td><td>" + view->GetRFactorText() + "</td></tr>"
        "<tr><td>Static Compression Dose (Mpa)</td><td>" + view->GetStaticCompressionDoseText() + "</td></tr></table>"
        "\t<h2>X</h2><br />\n\t<img ";
    EXPECT_TRUE(html.contains(part)) << html.mid(html.indexOf("</div>\n" + PAGE_BREAK), 600).toStdString();
    EXPECT_TRUE(html.endsWith("/>\n<div>\n"));

    const int width = reporttest::PageWidthOfExportPrinter();
    const QList<reporttest::ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 6 + 3);
    for (const reporttest::ReportImage& image : images) {
        EXPECT_EQ(image.declared.width(), width);
        EXPECT_EQ(image.image.size(), image.declared);
        EXPECT_GT(quortest::DistinctColours(image.image), 2);
    }
    // The raw part's pictures are 200 pixels high; the response graphs too, or as high as the
    // title of their axis needs to stand whole.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(images[i].declared.height(), 200) << i;
    for (int i = 6; i < 9; ++i)
        EXPECT_GE(images[i].declared.height(), 200) << i;
    quortest::KeepEvidence(images.last().image, "iso2004-report-graph-z");
}

// The report pairs the results with the exposure they were calculated for: a value typed into
// the view without pressing "Calculate" reaches neither the results nor the report. Pressing it
// then scales the daily dose by (4 h / 8 h)^(1/6), the dose's sixth-root time dependence.
TEST_F(Iso2004ReportTest, TheExposureReportedIsTheOneTheResultsWereCalculatedFor)
{
    const QString rFactor = view->GetRFactorText();
    const QString dose = view->GetStaticCompressionDoseText();
    TypedNumberBox* hours = view->findChild<QGroupBox*>()->findChildren<TypedNumberBox*>().value(0);
    ASSERT_NE(hours, nullptr);
    hours->setFocus();
    hours->selectAll();
    QTest::keyClicks(hours, "4");
    QTest::keyClick(hours, Qt::Key_Tab);
    ASSERT_EQ(hours->value(), 4.0);

    const QString exposure = "Hours of daily exposure;Number of days of exposure per year;Number of years of exposure;"
                             "Age at which the exposure start\n";
    EXPECT_TRUE(writer->GetText(";").contains(exposure + "8.00;220.00;10.00;25.00\n"));
    EXPECT_TRUE(writer->GetText(";").endsWith("\n" + rFactor + ";" + dose + "\n"));
    QPrinter printer;
    EXPECT_TRUE(writer->GetHTML(&printer).contains("<tr><td>Hours of daily exposure</td><td>8.00</td></tr>"));

    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Calculate"))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(writer->GetText(";").contains(exposure + "4.00;220.00;10.00;25.00\n"));
    EXPECT_TRUE(writer->GetHTML(&printer).contains("<tr><td>Hours of daily exposure</td><td>4.00</td></tr>"));
    const double ratio = view->GetStaticCompressionDoseText().toDouble() / dose.toDouble();
    // Both doses are written with two decimals.
    EXPECT_NEAR(ratio, std::pow(0.5, 1.0 / 6.0), 0.01 / dose.toDouble() * 2) << dose.toStdString();
    EXPECT_TRUE(writer->GetText(";").endsWith("\n" + view->GetRFactorText() + ";" + view->GetStaticCompressionDoseText() + "\n"));
}

// An exposure typed that the view refuses ("abc" hours): the analysis' part waits on it, named
// on the wizard's section page with its view, and Finish waits; the raw part alone does not
// wait on it and is written.
TEST_F(Iso2004ReportTest, OnlyTheAnalysisPartWaitsOnARefusedExposure)
{
    TypedNumberBox* hours = view->findChild<QGroupBox*>()->findChildren<TypedNumberBox*>().value(0);
    ASSERT_NE(hours, nullptr);
    hours->setFocus();
    hours->selectAll();
    QTest::keyClicks(hours, "abc");
    QTest::keyClick(hours, Qt::Key_Tab);
    ASSERT_FALSE(hours->Problem().isEmpty());

    const QString path = dir.filePath("report.txt");
    reporttest::WizardDriver driver(ExportAlgorithmHandlerSPtr(new ExportAlgorithmHandlerWBISO26315(raw.get(), view.get())));
    driver.ShowTreeFor(path);
    EXPECT_EQ(driver.TextBelowTheTree(),
              "Not computed for the current settings: the " + TITLE +
                  " View's hours of daily exposure \"abc\" is not a number. The section \"ISO 2631-5 2004\" waits on "
                  "it.");
    EXPECT_FALSE(driver.CanFinish());
    driver.ClickBox("ISO 2631-5 2004");
    EXPECT_EQ(driver.TextBelowTheTree(), QString());
    ASSERT_TRUE(driver.FinishAndExport());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.startsWith("Raw Data\n" + RawBlock(1, "\t"))) << text.toStdString();
    EXPECT_FALSE(text.contains(TITLE)) << text.toStdString();
}

// A field of the worker's exposure that refuses its text ("abc" hours or days) is read by the
// exposure written and by the assessment calculated with it, not by the summaries or the
// response graphs, which the view keeps undimmed: a report of the summaries alone, the other
// parts unticked, is written as the whole report wrote it before the field refused its text, and
// one of the exposure or the assessment waits, named on the section page with the field and its
// view. The days once held a report of the summaries alone.
struct ExposureWaitCase
{
    const char* name;
    // The field of the worker's exposure: 0 hours, 1 days, 2 years, 3 age.
    int field;
    // Unticked by a click each, from every section ticked.
    QStringList unticked;
    bool waits;
};

void PrintTo(const ExposureWaitCase& c, std::ostream* os) { *os << c.name; }

class Iso2004ExposureWaitTest : public Iso2004ReportTest, public ::testing::WithParamInterface<ExposureWaitCase>
{
};

TEST_P(Iso2004ExposureWaitTest, OnlyThePartsThatReadTheFieldWait)
{
    const ExposureWaitCase& c = GetParam();
    quortest::ModalAnswerer answerer([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->accept();
    });
    const ExportAlgorithmHandlerSPtr writer(new ExportAlgorithmHandlerWBISO26315(raw.get(), view.get()));
    // The whole report, before the field refuses its text.
    const QString whole = dir.filePath("whole.txt");
    {
        reporttest::WizardDriver driver(writer);
        driver.ShowTreeFor(whole);
        ASSERT_TRUE(driver.FinishAndExport());
    }
    TypedNumberBox* field = view->findChild<QGroupBox*>()->findChildren<TypedNumberBox*>().value(c.field);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_FALSE(field->Problem().isEmpty());

    const QString path = dir.filePath("report.txt");
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    for (const QString& unticked : c.unticked)
        driver.ClickBox(unticked);
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-iso2004-waiting-%1").arg(QLatin1String(c.name)));
    if (c.waits) {
        const QString said = driver.TextBelowTheTree();
        EXPECT_TRUE(said.startsWith("Not computed for the current settings: the " + TITLE + " View's " +
                                    field->Problem().mid(4, field->Problem().indexOf('"') - 4)))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(" The section \"ISO 2631-5 2004\" waits on it.")) << said.toStdString();
        EXPECT_FALSE(driver.CanFinish());
        driver.Finish();
        EXPECT_TRUE(driver.wizard.isVisible());
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    EXPECT_EQ(driver.TextBelowTheTree(), QString());
    ASSERT_TRUE(driver.FinishAndExport());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    const auto summaries = view->GetLumbarSpineAccelerationSummaries();
    EXPECT_TRUE(text.startsWith(TITLE + "\nLumbar Spine Acceleration Summaries\nTitles\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nX\t" + summaries.value(0).value(1) + "\t")) << text.toStdString();
    EXPECT_FALSE(text.contains("Worker's Exposure")) << text.toStdString();
    EXPECT_FALSE(text.contains("Assessment of adverse health effect")) << text.toStdString();
    // The summaries as the whole report wrote them before the field refused its text.
    const QString wholeText = reporttest::ReadText(whole);
    const int from = wholeText.indexOf("Lumbar Spine Acceleration Summaries\n");
    const int to = wholeText.indexOf("Assessment of adverse health effect\n");
    ASSERT_TRUE(from >= 0 && to > from) << wholeText.toStdString();
    EXPECT_EQ(text, TITLE + "\n" + wholeText.mid(from, to - from));
}

const QString SUMMARIES = QStringLiteral("ISO 2631-5 2004/Lumbar Spine Acceleration Summaries");
const QString EXPOSURE = QStringLiteral("ISO 2631-5 2004/Exposure");
const QString ASSESSMENT = QStringLiteral("ISO 2631-5 2004/Assessment Of Adverse Health Effect");

INSTANTIATE_TEST_SUITE_P(
    Fields, Iso2004ExposureWaitTest,
    ::testing::Values(ExposureWaitCase{"DaysWithTheSummaries", 1, {"Raw Data", EXPOSURE, ASSESSMENT}, false},
                      ExposureWaitCase{"HoursWithTheSummaries", 0, {"Raw Data", EXPOSURE, ASSESSMENT}, false},
                      ExposureWaitCase{"DaysWithTheExposure", 1, {"Raw Data", SUMMARIES, ASSESSMENT}, true},
                      ExposureWaitCase{"AgeWithTheAssessment", 3, {"Raw Data", EXPOSURE}, true},
                      ExposureWaitCase{"DaysWithTheWholeAnalysis", 1, {"Raw Data"}, true}),
    [](const ::testing::TestParamInfo<ExposureWaitCase>& info) { return std::string(info.param.name); });

// The analysis' part in every format, with one of its parts ticked again under it unticked: the
// part is written with that part, its title and (HTML) its response graphs; with every one of
// its parts unticked one by one, it is written not at all. The HTML once kept the title and the
// graphs of a part with nothing ticked under it.
class Iso2004PartTicksTest : public Iso2004ReportTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(Iso2004PartTicksTest, ThePartHoldsWhatIsTickedUnderIt)
{
    const QString format = QString::fromLatin1(GetParam());
    if (format == QLatin1String("pdf") && !reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    const bool pictures = format == QLatin1String("pdf") || format == QLatin1String("html");

    const QString one = dir.filePath("one." + format);
    {
        reporttest::WizardDriver driver(ExportAlgorithmHandlerSPtr(new ExportAlgorithmHandlerWBISO26315(raw.get(), view.get())));
        driver.ShowTreeFor(one);
        driver.ClickBox("ISO 2631-5 2004");
        driver.ClickBox(SUMMARIES);
        ASSERT_TRUE(driver.FinishAndExport());
    }
    const QString oneText = reporttest::ReadReport(one);
    EXPECT_TRUE(oneText.contains(TITLE)) << oneText.left(300).toStdString();
    EXPECT_TRUE(oneText.contains("Lumbar Spine Acceleration Summaries"));
    EXPECT_FALSE(oneText.contains("Worker's Exposure"));
    EXPECT_FALSE(oneText.contains("Assessment of adverse health effect"));
    if (pictures)
        EXPECT_EQ(reporttest::PictureCount(one), 6 + 3);

    const QString none = dir.filePath("none." + format);
    {
        reporttest::WizardDriver driver(ExportAlgorithmHandlerSPtr(new ExportAlgorithmHandlerWBISO26315(raw.get(), view.get())));
        driver.ShowTreeFor(none);
        for (const QString part : {"Exposure", "Lumbar Spine Acceleration Summaries", "Assessment Of Adverse Health Effect"})
            driver.ClickBox("ISO 2631-5 2004/" + part);
        EXPECT_EQ(driver.Item("ISO 2631-5 2004")->checkState(0), Qt::Unchecked);
        ASSERT_TRUE(driver.FinishAndExport());
    }
    const QString noneText = reporttest::ReadReport(none);
    EXPECT_TRUE(noneText.contains("Raw Data"));
    EXPECT_FALSE(noneText.contains(TITLE)) << noneText.right(300).toStdString();
    if (pictures)
        EXPECT_EQ(reporttest::PictureCount(none), 6);
}

INSTANTIATE_TEST_SUITE_P(Formats, Iso2004PartTicksTest, ::testing::Values("csv", "txt", "html", "pdf"));

// One picture of the raw part ticked, the analysis' part unticked: the PDF is one page, with the
// picture under its headings. A page break followed the raw part with nothing after it, which
// printed a second page holding only its number.
TEST_F(Iso2004ReportTest, ARawGraphAloneIsOnePage)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    const QString path = dir.filePath("leaf.pdf");
    reporttest::WizardDriver driver(ExportAlgorithmHandlerSPtr(new ExportAlgorithmHandlerWBISO26315(raw.get(), view.get())));
    driver.ShowTreeFor(path);
    driver.ClickBox("ISO 2631-5 2004");
    driver.ClickBox("Raw Data");
    driver.ClickBox("Raw Data/Y/RMS/Graph");
    ASSERT_TRUE(driver.FinishAndExport());
    const reporttest::PdfFacts pdf = reporttest::ReadPdf(path);
    reporttest::KeepPdfPages(path, "iso2004-raw-graph-alone");
    EXPECT_EQ(pdf.pageCount, 1) << pdf.text.toStdString();
    EXPECT_EQ(pdf.pageWords.value(0), "Raw Data Y RMS 1");
    EXPECT_EQ(pdf.imagePages, QVector<int>{1});
}

// The raw pictures of the report written as a user writes it, in both formats that picture:
// the vibration and the RMS pictures say on their axes what the raw view's signal and RMS plots
// say, whole, and stay 200 pixels high. They had no axis titles.
class Iso2004PictureTitlesTest : public Iso2004ReportTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(Iso2004PictureTitlesTest, SayWhatTheRawViewsPlotsSay)
{
    const QString path = dir.filePath(QString::fromLatin1(GetParam()));
    reporttest::WizardDriver driver(ExportAlgorithmHandlerSPtr(new ExportAlgorithmHandlerWBISO26315(raw.get(), view.get())));
    driver.ShowTreeFor(path);
    quortest::PaintedAxesWatch axes;
    ASSERT_TRUE(driver.FinishAndExport()) << path.toStdString();

    for (int d = 1; d <= 3; ++d) {
        const TabInterface* page = raw->GetPage(d);
        EXPECT_TRUE(reporttest::PicturedWithTitlesOf(axes, page->GetSignalPlot(), QStringLiteral("Accelerometer"))) << d;
        EXPECT_TRUE(reporttest::PicturedWithTitlesOf(axes, page->GetRmsPlot(), QStringLiteral("RMS"))) << d;
    }
    EXPECT_TRUE(reporttest::EveryPictureTitlesItsAxes(axes));
    EXPECT_TRUE(axes.Faults().isEmpty()) << axes.Faults().join('\n').toStdString();
    if (path.endsWith(QLatin1String(".html"))) {
        const QList<reporttest::ReportImage> images = reporttest::Images(reporttest::ReadText(path));
        ASSERT_EQ(images.size(), 6 + 3);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(images[i].declared, QSize(reporttest::PageWidthOfExportPrinter(), 200)) << i;
        quortest::KeepEvidence(images[1].image, "iso2004-picture-titles-rms-x");
    } else {
        reporttest::KeepPdfPages(path, "iso2004-picture-titles");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Iso2004PictureTitlesTest, ::testing::Values("report.html", "report.pdf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(QFileInfo(QString::fromLatin1(info.param)).suffix().toLatin1());
                         });

TEST_F(Iso2004ReportTest, PdfIsA4WithHeadingsAndPlots)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    const QString path = dir.filePath("report.pdf");
    // Every picture's axes as they are painted into it: tick labels apart and whole, titles whole.
    quortest::PaintedAxesWatch axes;
    ASSERT_TRUE(writer->Export(path, ";"));
    EXPECT_GE(axes.Painted(), 2 * 9);
    EXPECT_TRUE(axes.Faults().isEmpty()) << axes.Faults().join('\n').toStdString();
    const reporttest::PdfFacts pdf = reporttest::ReadPdf(path);
    EXPECT_TRUE(pdf.info.contains("(A4)")) << pdf.info.toStdString();
    for (const QString heading : {"Raw Data", "Vibration", "RMS", "Worker's Exposure", "Lumbar Spine Acceleration Summaries",
                                  "Assessment of adverse health effect", "Whole Body ISO 2631 - 5 - 2004"})
        EXPECT_TRUE(pdf.text.contains(heading)) << heading.toStdString();
    EXPECT_EQ(pdf.images, 9);
    reporttest::KeepPdfPages(path, "iso2004-report");
}

} // namespace

// A recording below the models' 160 samples per second (150 here).
FileAnalysisDataSPtr SlowFile()
{
    return rawviewtest::FileOf(rawviewtest::Recording(
        150.0, 150 * 20, [](int direction, int i) { return std::sin(2.0 * M_PI * direction * i / 150.0); }));
}

// The report written through the wizard's pages, with the sections it offers for the format
// (all ticked) but for the boxes `clicked`: true when written.
bool WriteThroughTheWizard(RawDataView* raw, WBISO26315_2004View* view, const QString& path,
                           const QStringList& clicked = QStringList())
{
    reporttest::WizardDriver driver(ExportAlgorithmHandlerSPtr(new ExportAlgorithmHandlerWBISO26315(raw, view)));
    driver.ShowTreeFor(path);
    for (const QString& box : clicked)
        driver.ClickBox(box);
    return driver.FinishAndExport();
}

// A recording below the models' 160 samples per second, opened after one whose results were
// shown or before the view was ever shown: the view refuses it, shows no result and says why,
// and the report, in every format and with the sections the wizard offers for it, says the
// view's sentence once where the summaries, the assessment and the response graphs would be,
// after the worker's exposure: no empty table, no empty graph.
class Iso2004RefusedReportTest : public Iso2004ReportTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(Iso2004RefusedReportTest, SaysWhatTheViewSaysInPlaceOfTheResults)
{
    const bool shownBefore = GetParam();
    QStringList boxes;
    quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    const FileAnalysisDataSPtr slow = SlowFile();
    raw->OnNewFileOpened(slow);
    if (shownBefore) {
        view->OnNewFileOpened(slow);
        QUOR_ASSERT_EVENTUALLY(!boxes.isEmpty(), view->IsComputing(), 30000);
        EXPECT_EQ(view->GetRFactorText(), QString());
    } else {
        // Handed over while hidden: the view computes nothing until the export asks it.
        view->hide();
        view->OnNewFileOpened(slow);
        EXPECT_TRUE(boxes.isEmpty());
    }

    for (const QString name : {"report.csv", "report.txt", "report.html", "report.pdf"}) {
        const QString path = dir.filePath(name);
        if (name.endsWith(".pdf") && !reporttest::HavePdfTools())
            continue;
        ASSERT_TRUE(WriteThroughTheWizard(raw.get(), view.get(), path)) << name.toStdString();
        view->show();
        QLabel* line = viewstest::NothingLine(view.get());
        ASSERT_NE(line, nullptr) << "the view says nothing";
        const QString said = line->text();
        EXPECT_EQ(said, WBISO26315_2004::SAMPLING_RATE_TOO_LOW);
        const QString report = reporttest::ReadReport(path);
        if (name.endsWith(".html")) {
            EXPECT_TRUE(report.contains("<tr><td>Age at which the exposure start</td><td>25.00</td></tr></table><p>" +
                                        said.toHtmlEscaped() + "</p>\n<div>\n"))
                << report.right(600).toStdString();
            // The raw part's six pictures only.
            EXPECT_EQ(reporttest::Images(report).size(), 6);
        } else if (name.endsWith(".pdf")) {
            EXPECT_EQ(report.count(said.simplified()), 1) << report.toStdString();
            EXPECT_EQ(reporttest::ReadPdf(path).images, 6);
            reporttest::KeepPdfPages(path, "iso2004-report-refused");
        } else {
            const QString S = name.endsWith(".csv") ? ";" : "\t";
            EXPECT_TRUE(report.endsWith("8.00" + S + "220.00" + S + "10.00" + S + "25.00\n" +
                                        ExportAlgorithmHandler::QuoteField(said, S) + "\n"))
                << report.right(400).toStdString();
        }
        for (const QString result : {"R Factor", "Static Compression Dose", "Lumbar Spine Acceleration Summaries"})
            EXPECT_FALSE(report.contains(result)) << name.toStdString() << ": " << result.toStdString();
    }
    view->show();
    quortest::GrabEvidence(view.get(), "iso2004-view-refused-said");
    // The analysis' own box, once: the view is not computed again for each export.
    EXPECT_EQ(boxes, QStringList{WBISO26315_2004::SAMPLING_RATE_TOO_LOW});
}

INSTANTIATE_TEST_SUITE_P(Refused, Iso2004RefusedReportTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterTheViewShowedIt" : "FirstComputedByTheExport";
                         });

// The user's ticks under the analysis' section: wherever its part is written, the worker's
// exposure alone too, the refused recording's sentence is there once; a part left out says
// nothing.
struct RefusedTicksCase
{
    const char* name;
    const char* file;
    QStringList clicked;
    int sentences;
};

void PrintTo(const RefusedTicksCase& c, std::ostream* os) { *os << c.name; }

class Iso2004RefusedTicksTest : public Iso2004ReportTest, public ::testing::WithParamInterface<RefusedTicksCase>
{
};

TEST_P(Iso2004RefusedTicksTest, SaysItWhereverThePartIsWritten)
{
    const RefusedTicksCase& c = GetParam();
    quortest::ModalAnswerer answerer([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Ok)->click();
    });
    const FileAnalysisDataSPtr slow = SlowFile();
    raw->OnNewFileOpened(slow);
    view->OnNewFileOpened(slow);
    const QString path = dir.filePath(c.file);
    ASSERT_TRUE(WriteThroughTheWizard(raw.get(), view.get(), path, c.clicked));
    const QString said = WBISO26315_2004::SAMPLING_RATE_TOO_LOW;
    ASSERT_EQ(view->WhyNothingToShow(), said);
    reporttest::KeepReport(path, QStringLiteral("iso2004-refused-ticks-%1.%2").arg(c.name, QFileInfo(path).suffix()));
    const QString report = reporttest::ReadReport(path);
    EXPECT_EQ(report.count(said), c.sentences) << report.right(600).toStdString();
    EXPECT_EQ(report.contains(TITLE), c.sentences > 0) << report.right(600).toStdString();
}

const QString EXPOSURE_BOX = QStringLiteral("ISO 2631-5 2004/Exposure");
const QString SUMMARIES_BOX = QStringLiteral("ISO 2631-5 2004/Lumbar Spine Acceleration Summaries");
const QString ASSESSMENT_BOX = QStringLiteral("ISO 2631-5 2004/Assessment Of Adverse Health Effect");

const RefusedTicksCase REFUSED_TICKS[] = {
    {"TxtWithTheExposureAlone", "report.txt", {SUMMARIES_BOX, ASSESSMENT_BOX}, 1},
    {"CsvWithTheExposureAlone", "report.csv", {SUMMARIES_BOX, ASSESSMENT_BOX}, 1},
    {"CsvWithoutTheExposure", "report.csv", {EXPOSURE_BOX}, 1},
    {"CsvWithoutThePart", "report.csv", {QStringLiteral("ISO 2631-5 2004")}, 0},
    {"HtmlWithTheExposureAlone", "report.html", {SUMMARIES_BOX, ASSESSMENT_BOX}, 1},
};

INSTANTIATE_TEST_SUITE_P(Ticks, Iso2004RefusedTicksTest, ::testing::ValuesIn(REFUSED_TICKS),
                         [](const ::testing::TestParamInfo<RefusedTicksCase>& info) {
                             return std::string(info.param.name);
                         });

// The analysis covers the whole recording whatever the raw view selects: with a section of
// 0 to 5 s selected the results stay those of the whole file, and the view and its report, in
// every format, say so in one line under the title; without a selection neither says it. The
// two views are tabs, as the vibration mode opens them.
class Iso2004WholeRecordingTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    QTemporaryDir dir;
};

TEST_P(Iso2004WholeRecordingTest, SaidWithASelectionOnly)
{
    const QString path = dir.filePath(GetParam());
    const bool pdf = path.endsWith(".pdf");
    if (pdf && !reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    const QString S = path.endsWith(".txt") ? "\t" : ";";
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = SineFile();
    RawDataView* raw = host.Open(new RawDataViewISO26315_2004(QStringLiteral("ISO 2631-5 (2004) Raw Data View"), file, nullptr));
    WBISO26315_2004View* view = host.Open(new WBISO26315_2004View(TITLE + QStringLiteral(" View"), file, nullptr));
    host.NewFileOpened(file);
    host.Show(view);
    QUOR_ASSERT_EVENTUALLY(!view->GetRFactorText().isEmpty(), view->IsComputing(), 30000);
    ExportAlgorithmHandlerWBISO26315 writer(raw, view);
    // The line of the view that mentions the selections.
    const auto line = [view]() -> QLabel* {
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->text().contains("selections"))
                return label;
        return nullptr;
    };
    EXPECT_FALSE(line() && line()->isVisible());
    ASSERT_TRUE(writer.Export(path, S));
    const QString without = reporttest::ReadReport(path);
    const QString rFactor = view->GetRFactorText();
    const QString dose = view->GetStaticCompressionDoseText();

    // A section of 0 to 5 s dragged on the raw view's X page, then back to the analysis.
    host.Show(raw);
    QUOR_ASSERT_EVENTUALLY(raw->GetPage(1) != nullptr && !raw->IsComputing(), raw->IsComputing(), 30000);
    QwtPlot* signal = raw->GetPage(1)->GetSignalPlot();
    signal->replot();
    quortest::DragOnPlot(signal, QPointF(0.0, 0.0), QPointF(5.0, 0.5));
    QCoreApplication::processEvents();
    ASSERT_EQ(file->GetRawData()->GetRawViewData(3)->GetSelections().size(), 1);
    host.Show(view);

    ASSERT_NE(line(), nullptr);
    EXPECT_TRUE(line()->isVisible());
    const QString said = line()->text();
    quortest::GrabEvidence(view, "iso2004-view-whole-recording");
    ASSERT_TRUE(writer.Export(path, S));
    const QString with = reporttest::ReadReport(path);
    // The whole file's results, as before the selection.
    EXPECT_EQ(view->GetRFactorText(), rFactor);
    EXPECT_EQ(view->GetStaticCompressionDoseText(), dose);
    if (pdf) {
        EXPECT_TRUE(with.contains(TITLE + " " + said.simplified() + " Worker's Exposure")) << with.toStdString();
        reporttest::KeepPdfPages(path, "iso2004-report-whole-recording");
    } else if (path.endsWith(".html")) {
        EXPECT_TRUE(with.contains("<h1>" + TITLE + "</h1><br />\n<p>" + said.toHtmlEscaped() + "</p>\n<table>"));
    } else {
        EXPECT_TRUE(with.contains("\n" + TITLE + "\n" + said + "\nWorker's Exposure\n")) << with.right(800).toStdString();
    }
    EXPECT_FALSE(without.contains(said.simplified())) << without.toStdString();
    EXPECT_FALSE(without.contains(said));
}

INSTANTIATE_TEST_SUITE_P(Formats, Iso2004WholeRecordingTest,
                         ::testing::Values("report.csv", "report.txt", "report.html", "report.pdf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString(info.param).remove("report.").toStdString();
                         });
