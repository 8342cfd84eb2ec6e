// A spectrum view that shows nothing and says why in its red line (a Welch segment longer than
// the selected samples, cut-offs that pass no band):
// the report of the analysis, in every format, says the view's sentence where the spectrum's
// picture would be, in each direction, and pictures no empty plot in its place; the settings
// above it are those the view shows, its band limit as typed, not the last band that passed
// something, which the file's data keep. The views are those of a whole-body ISO 2631-1
// analysis on the sine fixture, driven as a user drives them, and the report is written through
// the export wizard's pages: a text format is offered no "Graph" section, so the sentence must
// not hang on one.
#include "AnalysisStandIn.h"
#include "PanelDriver.h"
#include "ReportTestSupport.h"
#include "ResultsOnShow.h"
#include "SineFixture.h"
#include "WizardDriver.h"

#include <Sismara/reports/ExportAlgorithmHandlerWBISO26311.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>

#include <Evidence.h>
#include <TestEnvironment.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace dorvan::quor::sismara;

namespace {

const QString PAGE_BREAK = QStringLiteral("<p style=\"page-break-after:always !important;\"></p>");

// A view brought, as the user does it, to show nothing and say why.
struct ReasonCase
{
    const char* name;
    // Whether the FFT view says it; else the PSD view.
    bool fft;
    std::function<void(viewstest::Analysis&)> bring;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

// The band limit typed into the view's panel from 60 Hz down to 10 Hz, then "Calculate".
void CutoffsThatPassNoBand(QWidget* view)
{
    viewstest::Type(viewstest::LowCutoff(view), QStringLiteral("60"));
    viewstest::Type(viewstest::HighCutoff(view), QStringLiteral("10"));
    viewstest::Calculate(view);
}

// The PSD by Welch with the segment length typed, then "Calculate".
void WelchSegment(QWidget* view, const QString& length)
{
    viewstest::Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
    viewstest::TypeSegmentLength(view, length);
    viewstest::Calculate(view);
}

const ReasonCase REASONS[] = {
    // 7.49 s selected at 1000 samples per second, fewer than a segment of 8192.
    {"WelchSegmentLongerThanTheSelection", false,
     [](viewstest::Analysis& analysis) {
         analysis.Select(1.0, 8.49);
         analysis.Show(analysis.psd);
         WelchSegment(analysis.psd, QStringLiteral("8192"));
     }},
    {"PsdCutoffsThatPassNoBand", false,
     [](viewstest::Analysis& analysis) {
         analysis.SelectAndShow(analysis.psd);
         CutoffsThatPassNoBand(analysis.psd);
     }},
    {"FftCutoffsThatPassNoBand", true,
     [](viewstest::Analysis& analysis) {
         analysis.SelectAndShow(analysis.fft);
         CutoffsThatPassNoBand(analysis.fft);
     }},
};

struct FormatCase
{
    const char* file;
    // The separator of the written fields: the wizard's ";" for a CSV, a tab for text.
    const char* separator;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.file; }

const FormatCase FORMATS[] = {{"report.csv", ";"}, {"report.txt", "\t"}, {"report.html", ";"}, {"report.pdf", ";"}};

using reporttest::ReadText;

// The "Spectral Data" part of an HTML report: from its heading to the page break after it.
QString SpectralPart(const QString& html)
{
    const int start = html.indexOf(QStringLiteral("<h1>Spectral Data</h1>"));
    if (start < 0)
        return QString();
    return html.mid(start, html.indexOf(PAGE_BREAK, start) - start);
}

class NothingToShowReportTest : public ::testing::TestWithParam<std::tuple<ReasonCase, FormatCase>>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    QTemporaryDir dir;
};

TEST_P(NothingToShowReportTest, TheReportSaysWhatTheViewSaysInPlaceOfTheSpectrum)
{
    const ReasonCase& reason = std::get<0>(GetParam());
    const FormatCase& format = std::get<1>(GetParam());
    const QString path = dir.filePath(QString::fromLatin1(format.file));
    const bool pdf = path.endsWith(QLatin1String(".pdf"));
    if (pdf && !reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";

    viewstest::Analysis analysis;
    reason.bring(analysis);
    QWidget* view = reason.fft ? static_cast<QWidget*>(analysis.fft) : analysis.psd;
    // What the view says: its plots empty, and why in its red line.
    QLabel* line = viewstest::NothingLine(view);
    ASSERT_NE(line, nullptr) << "the view says nothing";
    const QString said = line->text();
    ASSERT_TRUE(said.startsWith(reason.fft ? QStringLiteral("No spectrum to show: ") : QStringLiteral("No PSD to show: ")))
        << said.toStdString();
    // The band limit the view's panel shows, of which its sentence may speak: the report's
    // settings of the spectrum are those.
    const QString low = reporttest::Fixed(viewstest::LowCutoff(view)->value(), 2);
    const QString high = reporttest::Fixed(viewstest::HighCutoff(view)->value(), 2);
    for (int direction = 1; direction <= 3; ++direction) {
        QwtPlot* plot = rawviewtest::DirectionPlot(view, direction);
        ASSERT_NE(plot, nullptr);
        EXPECT_TRUE(plot->itemList(QwtPlotItem::Rtti_PlotHistogram).isEmpty()) << direction;
        EXPECT_TRUE(plot->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty()) << direction;
    }
    if (std::string(format.file) == "report.html")
        quortest::GrabEvidence(view, QStringLiteral("nothing-view-%1").arg(QString::fromLatin1(reason.name)));

    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWBISO26311(analysis.raw, analysis.fft, analysis.psd, analysis.iso));
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    // The sections the wizard offers for the format, all ticked: pictures for PDF and HTML only.
    const bool text = !path.endsWith(QLatin1String(".html")) && !pdf;
    for (const QString direction : {"X", "Y", "Z"}) {
        EXPECT_EQ(driver.Item("Spectral Data/" + direction + "/Graph") == nullptr, text) << direction.toStdString();
        EXPECT_NE(driver.Item("Spectral Data/" + direction + "/Statistics"), nullptr) << direction.toStdString();
    }
    EXPECT_TRUE(driver.ItemPaths(true).isEmpty());
    if (std::string(reason.name) == "WelchSegmentLongerThanTheSelection") {
        // The spectral sections in sight: what the user is offered there for the format.
        driver.Tree()->scrollToItem(driver.Item("Spectral Data"), QAbstractItemView::PositionAtTop);
        quortest::GrabEvidence(&driver.wizard,
                               QStringLiteral("nothing-wizard-sections-%1").arg(QFileInfo(path).suffix()));
    }
    ASSERT_TRUE(driver.FinishAndExport());
    // The export computed nothing anew: the view says the same.
    ASSERT_EQ(viewstest::NothingLine(view), line);
    EXPECT_EQ(line->text(), said);

    if (path.endsWith(QLatin1String(".html")) || pdf) {
        if (!pdf)
            reporttest::KeepReport(path,
                                   QStringLiteral("nothing-report-%1.html").arg(QString::fromLatin1(reason.name)));
        QString html = ReadText(path);
        if (pdf) {
            // The PDF is printed from the same HTML: its words and pictures are those. A line may
            // wrap after a hyphen ("cut- off"), and a sentence run on over a page's number to the
            // next page: the words are compared without their blanks and the pages' numbers.
            const reporttest::PdfFacts facts = reporttest::ReadPdf(path);
            const auto letters = [](QString text) {
                return text.remove(QRegularExpression(QStringLiteral("(?m)^\\s*\\d+\\s*$")))
                    .remove(QRegularExpression(QStringLiteral("\\s")));
            };
            EXPECT_EQ(letters(facts.text).count(letters(said)), 3) << facts.words.left(3000).toStdString();
            QPrinter printer(QPrinter::PrinterResolution);
            reporttest::SetUpExportPrinter(&printer);
            html = writer->GetHTML(&printer);
            EXPECT_EQ(facts.images, reporttest::Images(html).size());
            reporttest::KeepPdfPages(path, QStringLiteral("nothing-report-%1").arg(QString::fromLatin1(reason.name)));
        }
        const QString spectral = SpectralPart(html);
        ASSERT_FALSE(spectral.isEmpty());
        // Once in each direction, in place of the view's picture; the other view's pictures stay.
        const QString paragraph = QStringLiteral("<p>") + said.toHtmlEscaped() + QStringLiteral("</p>\n");
        EXPECT_EQ(spectral.count(paragraph), 3) << spectral.left(3000).toStdString();
        EXPECT_EQ(reporttest::Images(spectral).size(), 3);
        // Where the picture stood: after the FFT table (before the PSD's), or after the PSD table.
        const QString before = reason.fft ? QStringLiteral("<tr><th>FFT</th>") : QStringLiteral("<tr><th>PSD</th>");
        for (int at = spectral.indexOf(before), seen = 0; at >= 0; at = spectral.indexOf(before, at + 1), ++seen) {
            const int table = spectral.indexOf(QStringLiteral("\t\t\t</table>"), at);
            ASSERT_GE(table, 0);
            EXPECT_EQ(spectral.mid(table + 11, paragraph.size()), paragraph) << "direction " << seen + 1;
            const QString settings = spectral.mid(at, table - at);
            EXPECT_TRUE(settings.contains("<tr><td>Low Cutoff</td><td>" + low + "</td>")) << settings.toStdString();
            EXPECT_TRUE(settings.contains("<tr><td>High Cutoff</td><td>" + high + "</td>")) << settings.toStdString();
        }
    } else {
        reporttest::KeepReport(path, QStringLiteral("nothing-report-%1.%2")
                                         .arg(QString::fromLatin1(reason.name), QFileInfo(path).suffix()));
        const QChar separator = QLatin1Char(format.separator[0]);
        const QList<QStringList> rows = reporttest::ParseDelimited(ReadText(path), separator);
        int count = 0;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i] != QStringList{said})
                continue;
            ++count;
            // After the settings of the direction's spectrum: window, window size, graph style;
            // above them its band limit, as the view shows it.
            ASSERT_GT(i, 4);
            EXPECT_EQ(rows[i - 1].size(), 3) << rows[i - 1].join(separator).toStdString();
            EXPECT_EQ(rows[i - 5].join(separator), QStringList({"Order", "Low Cutoff", "High Cutoff"}).join(separator));
            EXPECT_EQ(rows[i - 4].mid(1).join(separator), low + separator + high);
        }
        EXPECT_EQ(count, 3);
    }
}

// The user's ticks on the wizard's section page: the sentence goes with the view's block wherever
// that is written, its settings without its picture too, once per direction written, and not at
// all for a direction or a part left out. The PSD by Welch with a segment of 8192 samples over
// 7.49 s selected.
struct TickCase
{
    const char* name;
    const char* file;
    // The boxes the user clicks, each unticking its subtree.
    QStringList clicked;
    // The view's sentence, once in each direction written.
    int sentences;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class NothingToShowTicksTest : public ::testing::TestWithParam<TickCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    QTemporaryDir dir;
};

TEST_P(NothingToShowTicksTest, TheSentenceGoesWithEachDirectionWritten)
{
    const TickCase& c = GetParam();
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    viewstest::Analysis analysis;
    ASSERT_STREQ(REASONS[0].name, "WelchSegmentLongerThanTheSelection");
    REASONS[0].bring(analysis);
    QLabel* line = viewstest::NothingLine(analysis.psd);
    ASSERT_NE(line, nullptr) << "the view says nothing";
    const QString said = line->text();
    ASSERT_TRUE(said.startsWith(QStringLiteral("No PSD to show: the Welch segment of 8192 samples")))
        << said.toStdString();

    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWBISO26311(analysis.raw, analysis.fft, analysis.psd, analysis.iso));
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    for (const QString& box : c.clicked)
        driver.ClickBox(box);
    ASSERT_FALSE(driver.ItemPaths(true).isEmpty());
    ASSERT_TRUE(driver.FinishAndExport());

    const QString written = ReadText(path);
    reporttest::KeepReport(
        path, QStringLiteral("nothing-ticks-%1.%2").arg(QString::fromLatin1(c.name), QFileInfo(path).suffix()));
    if (path.endsWith(QLatin1String(".html"))) {
        const QString spectral = SpectralPart(written);
        const QString paragraph = QStringLiteral("<p>") + said.toHtmlEscaped() + QStringLiteral("</p>\n");
        EXPECT_EQ(spectral.count(paragraph), c.sentences) << spectral.left(3000).toStdString();
        // Each after its direction's PSD table: no table of a spectrum not computed stands alone.
        EXPECT_EQ(spectral.count(QStringLiteral("<tr><th>PSD</th></tr>")), c.sentences);
    } else {
        const QChar separator = path.endsWith(QLatin1String(".csv")) ? QLatin1Char(';') : QLatin1Char('\t');
        EXPECT_EQ(reporttest::ParseDelimited(written, separator).count(QStringList{said}), c.sentences)
            << written.toStdString();
    }
}

const TickCase TICKS[] = {
    {"CsvWithoutY", "report.csv", {QStringLiteral("Spectral Data/Y")}, 2},
    {"TxtWithoutTheSettingsOfX", "report.txt", {QStringLiteral("Spectral Data/X/Statistics")}, 2},
    {"CsvWithoutSpectralData", "report.csv", {QStringLiteral("Spectral Data")}, 0},
    // The settings written without the pictures: the sentence stands after them all the same.
    {"HtmlWithoutGraphs", "report.html",
     {QStringLiteral("Spectral Data/X/Graph"), QStringLiteral("Spectral Data/Y/Graph"),
      QStringLiteral("Spectral Data/Z/Graph")},
     3},
};

INSTANTIATE_TEST_SUITE_P(Ticks, NothingToShowTicksTest, ::testing::ValuesIn(TICKS),
                         [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ReasonsAndFormats, NothingToShowReportTest, ::testing::Combine(::testing::ValuesIn(REASONS), ::testing::ValuesIn(FORMATS)),
    [](const ::testing::TestParamInfo<std::tuple<ReasonCase, FormatCase>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               QString::fromLatin1(std::get<1>(info.param).file).remove(QStringLiteral("report.")).toStdString();
    });

} // namespace
