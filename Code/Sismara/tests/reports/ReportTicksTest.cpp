// What shows ticked on the export wizard's data page is what the report holds, for the weighted
// analyses' writers on their four views of the sine fixture, in every format: a leaf ticked
// under a section unticked before is written with the sections above it, a section is written
// with the parts ticked under it only, a section whose parts are all unticked is written not at
// all, and a report of nothing is neither written nor said to be. The boxes are clicked where
// the tree draws them, as a user clicks them.
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "ReportTestSupport.h"
#include "ResultsOnShow.h"
#include "SineFixture.h"
#include "WeightedAnalysisViews.h"
#include "WizardDriver.h"

#include <Evidence.h>
#include <TestEnvironment.h>

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace dorvan::quor::sismara;

namespace {

using reporttest::AnalysisKind;
using reporttest::KINDS;
using Views = reporttest::AnalysisViews;

const AnalysisKind& ISO = reporttest::WHOLE_BODY_ISO;

const QString RAW = QStringLiteral("Raw Data");
const QString SPECTRAL = QStringLiteral("Spectral Data");

// A report as its reader finds it: the HTML, the words of the PDF, or the rows of the text.
struct Report
{
    QString format;
    QString html;
    QString pdfWords;
    QList<QStringList> rows;
    qint64 bytes = -1;

    static Report Read(const QString& path)
    {
        Report report;
        report.format = QFileInfo(path).suffix();
        report.bytes = QFileInfo(path).exists() ? QFileInfo(path).size() : -1;
        QFile file(path);
        const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        if (report.format == QLatin1String("pdf"))
            report.pdfWords = reporttest::ReadPdf(path).words;
        else if (report.format == QLatin1String("html"))
            report.html = text;
        else
            report.rows = reporttest::ParseDelimited(text, report.format == QLatin1String("csv") ? ';' : '\t');
        return report;
    }

    // Whether the report shows `words`: a heading or a line of HTML or PDF, the first field of a
    // line of text.
    bool Shows(const QString& words) const
    {
        if (format == QLatin1String("pdf"))
            return pdfWords.contains(words);
        if (format == QLatin1String("html"))
            return html.contains(words);
        for (const QStringList& row : rows)
            if (!row.isEmpty() && row.first() == words)
                return true;
        return false;
    }

    // How many directions of the raw part are written: their blocks, each with its vibration.
    int RawBlocks() const
    {
        if (format == QLatin1String("html"))
            return html.count(QStringLiteral("<h3>Vibration</h3>"));
        if (format == QLatin1String("pdf"))
            return pdfWords.count(QStringLiteral("Minmum Value"));
        return rows.count(QStringList{QStringLiteral("Vibration")});
    }
};

// What the tables of the analysis' part are called where the format writes them.
QString Table1(const QString& format)
{
    return format == QLatin1String("csv") || format == QLatin1String("txt")
               ? QStringLiteral("Titles")
               : QStringLiteral("Table 1: Overall Weighted RMS Acceleration");
}
QString Table2(const QString& format)
{
    return format == QLatin1String("csv") || format == QLatin1String("txt") ? QStringLiteral("Time")
                                                                            : QStringLiteral("Table 2: Running aRMS History");
}

// Accepts every message box, noting its text: an export that fails ends instead of waiting on
// its error box.
std::function<void(QWidget*)> NoteAndAcceptBoxes(QStringList* boxes)
{
    return [boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *boxes << box->text();
            box->accept();
        }
    };
}

// A case of a table of reports written through the wizard: the settings of a fresh user, and a
// folder for the reports.
template <class Case>
class WizardReportTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    QTemporaryDir dir;
};

// The analysis' section: the result view's title without " View".
QString AnalysisSection(const AnalysisKind& kind) { return QString::fromLatin1(kind.title).remove(QStringLiteral(" View")); }

// The ISO 2631-1 report's wizard on its four views of the sine fixture, on its data page for
// `path` with every top-level section unticked by a click on its box; the message boxes that
// come up are accepted and noted.
struct UntickedIsoWizard
{
    explicit UntickedIsoWizard(const QString& path)
        : writer(ISO.write(views.raw, views.fft, views.psd, views.result))
        , driver(writer)
    {
        driver.ShowTreeFor(path);
        for (const QString& top : {RAW, SPECTRAL, AnalysisSection(ISO)})
            driver.ClickBox(top);
    }

    Views views{ISO};
    QStringList boxes;
    quortest::ModalAnswerer answerer{NoteAndAcceptBoxes(&boxes)};
    ExportAlgorithmHandlerSPtr writer;
    reporttest::WizardDriver driver;
};

// ---- One leaf ticked under unticked sections ----

// The data page of the ISO 2631-1 report with every top-level section unticked by a click on
// each, then the top-level sections of `kept` ticked again and "Raw Data" opened and the leaves
// of `leaves` ticked, as a user who wants one axis does. The report holds the raw part with the
// directions ticked and the sections kept; with nothing ticked, Finish is greyed, the page says
// why, and no file is made. A report of 0 bytes was once written, and announced as done, with
// "Y" showing ticked; with another section kept, the ticked "Y" was left out without a word.
struct LeafCase
{
    const char* name;
    const char* file;
    QStringList kept;
    QStringList leaves;
    // The raw part's directions written; 0 with nothing ticked.
    int rawBlocks;
};

void PrintTo(const LeafCase& c, std::ostream* os) { *os << c.name; }

using TickedLeafTest = WizardReportTest<LeafCase>;

TEST_P(TickedLeafTest, WhatShowsTickedIsWritten)
{
    const LeafCase& c = GetParam();
    if (QString::fromLatin1(c.file).endsWith(QLatin1String(".pdf")) && !reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    const QString analysis = AnalysisSection(ISO);
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    UntickedIsoWizard unticked(path);
    reporttest::WizardDriver& driver = unticked.driver;
    const QStringList& boxes = unticked.boxes;
    for (const QString& top : c.kept)
        driver.ClickBox(top);
    driver.Tree()->collapseAll();
    driver.Tree()->expandItem(driver.Item(RAW));
    for (const QString& leaf : c.leaves)
        driver.ClickBox(leaf);
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-ticked-leaf-%1").arg(QLatin1String(c.name)));

    if (c.rawBlocks == 0 && c.kept.isEmpty()) {
        EXPECT_FALSE(driver.CanFinish());
        EXPECT_EQ(driver.TextBelowTheTree(),
                  QStringLiteral("Nothing is ticked, so the report would hold nothing: tick the sections it is to hold."));
        driver.Finish();
        EXPECT_TRUE(driver.wizard.isVisible());
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    EXPECT_EQ(driver.TextBelowTheTree(), QString());
    quortest::ScopedLogCapture log;
    ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(log.Texts(QtInfoMsg).filter(QStringLiteral("File creation done")).size(), 1);
    const Report report = Report::Read(path);
    EXPECT_GT(report.bytes, 0);
    EXPECT_EQ(report.Shows(RAW), c.rawBlocks > 0);
    EXPECT_EQ(report.RawBlocks(), c.rawBlocks);
    EXPECT_EQ(report.Shows(SPECTRAL), c.kept.contains(SPECTRAL));
    EXPECT_EQ(report.Shows(analysis), c.kept.contains(analysis));
    // The direction ticked, where the format names it.
    if (report.format == QLatin1String("html"))
        for (const QString& d : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")})
            EXPECT_EQ(report.html.contains("\t<h2>" + d + "</h2><br />\n\t<h3>Vibration"),
                      c.leaves.contains(RAW + "/" + d))
                << d.toStdString();
}

const QString ISO_NAME = QStringLiteral("Whole Body ISO 2631 - 1 Data");

INSTANTIATE_TEST_SUITE_P(
    Ticks, TickedLeafTest,
    ::testing::Values(LeafCase{"YAloneInCsv", "report.csv", {}, {RAW + "/Y"}, 1},
                      LeafCase{"YAloneInText", "report.txt", {}, {RAW + "/Y"}, 1},
                      LeafCase{"YAloneInHtml", "report.html", {}, {RAW + "/Y"}, 1},
                      LeafCase{"YAloneInPdf", "report.pdf", {}, {RAW + "/Y"}, 1},
                      LeafCase{"YAndZWithTheAnalysis", "report.html", {ISO_NAME}, {RAW + "/Y", RAW + "/Z"}, 2},
                      LeafCase{"YWithTheSpectra", "report.csv", {SPECTRAL}, {RAW + "/Y"}, 1},
                      LeafCase{"NothingInCsv", "report.csv", {}, {}, 0},
                      LeafCase{"NothingInPdf", "report.pdf", {}, {}, 0}),
    [](const ::testing::TestParamInfo<LeafCase>& info) { return std::string(info.param.name); });

// ---- The analysis' part with some or none of its parts ----

// Every weighted writer: the analysis' part with one of its parts ticked again under it (its
// "Statistics", Table 1) is written with that part only, without Tables 2 and 3 or the
// standard's lines; with every one of its parts unticked one by one it is written not at all,
// heading included. The analysis' part once wrote its heading and the headings of Tables 2 and 3
// with nothing under them ticked, and nothing at all with only a part under it ticked.
struct PartCase
{
    AnalysisKind kind;
    const char* file;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.kind.name << " " << c.file; }

using AnalysisPartTest = WizardReportTest<PartCase>;

TEST_P(AnalysisPartTest, WrittenWithItsTickedPartsOnly)
{
    const PartCase& c = GetParam();
    const QString format = QString::fromLatin1(c.file).section(QLatin1Char('.'), -1);
    if (format == QLatin1String("pdf") && !reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    Views views(c.kind);
    const QString analysis = AnalysisSection(c.kind);
    const ExportAlgorithmHandlerSPtr writer(c.kind.write(views.raw, views.fft, views.psd, views.result));
    QStringList boxes;
    quortest::ModalAnswerer answerer(NoteAndAcceptBoxes(&boxes));
    const bool pictures = format == QLatin1String("pdf") || format == QLatin1String("html");
    QStringList parts{QStringLiteral("Statistics"), QStringLiteral("Weighted Acceleration Summaries")};
    if (pictures)
        parts << QStringLiteral("Direction Graph");
    for (const QString& part : c.kind.parts)
        if (pictures || part != QLatin1String("Caution Zone"))
            parts << part;

    // One part ticked again under the analysis' section unticked.
    const QString onePath = dir.filePath(QStringLiteral("one.") + format);
    {
        reporttest::WizardDriver driver(writer);
        driver.ShowTreeFor(onePath);
        driver.ClickBox(analysis);
        driver.ClickBox(analysis + QStringLiteral("/Statistics"));
        EXPECT_EQ(driver.Item(analysis)->checkState(0), Qt::PartiallyChecked);
        ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    }
    const Report one = Report::Read(onePath);
    EXPECT_TRUE(one.Shows(analysis));
    EXPECT_TRUE(one.Shows(Table1(format)));
    EXPECT_FALSE(one.Shows(Table2(format)));
    EXPECT_FALSE(one.Shows(QStringLiteral("Table 3: Weighted 1/3 Octave Band")));
    for (const QString& part : c.kind.parts.filter(QRegularExpression(QStringLiteral("^(?!Caution Zone$)"))))
        EXPECT_FALSE(one.Shows(part + (format == QLatin1String("csv") || format == QLatin1String("txt")
                                           ? QString()
                                           : QStringLiteral(":"))))
            << part.toStdString();
    if (format == QLatin1String("html"))
        EXPECT_EQ(reporttest::Images(one.html).size(), 6 + 6) << "the raw and spectral pictures only";

    // Every part of it unticked one by one: the section shows unticked and nothing of it is written.
    const QString nonePath = dir.filePath(QStringLiteral("none.") + format);
    {
        reporttest::WizardDriver driver(writer);
        driver.ShowTreeFor(nonePath);
        for (const QString& part : parts)
            driver.ClickBox(analysis + QLatin1Char('/') + part);
        EXPECT_EQ(driver.Item(analysis)->checkState(0), Qt::Unchecked);
        quortest::GrabEvidence(&driver.wizard,
                               QStringLiteral("wizard-analysis-unticked-%1-%2").arg(QLatin1String(c.kind.name), format));
        ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    }
    const Report none = Report::Read(nonePath);
    EXPECT_TRUE(none.Shows(RAW));
    EXPECT_FALSE(none.Shows(analysis));
    EXPECT_FALSE(none.Shows(Table2(format)));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

std::vector<PartCase> PartCases()
{
    std::vector<PartCase> cases;
    for (const AnalysisKind& kind : KINDS)
        for (const char* file : {"report.csv", "report.pdf"})
            cases.push_back({kind, file});
    cases.push_back({ISO, "report.txt"});
    cases.push_back({ISO, "report.html"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, AnalysisPartTest, ::testing::ValuesIn(PartCases()),
                         [](const ::testing::TestParamInfo<PartCase>& info) {
                             return std::string(info.param.kind.name) + "_" +
                                    QString::fromLatin1(info.param.file).section('.', -1).toStdString();
                         });

// ---- Ticks across Back and Next ----

// The ISO 2631-1 report: "Raw Data/Y" and the analysis' "Statistics" unticked in a CSV, then
// Back, the extension typed over with "pdf", Next. The PDF's tree keeps both unticked, Y's
// graphs with them, and offers the other graphs ticked; the PDF written holds what the boxes
// ticked straight in a PDF (in a new wizard, which starts afresh) give, word for word and picture
// for picture. The tree once came back whole and ticked, and the report held Y and Table 1 again.
TEST(TicksAcrossFormats, ACsvsTicksReachThePdf)
{
    quortest::TestEnvironment::ClearSettings();
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    Views views(ISO);
    const QString analysis = AnalysisSection(ISO);
    QTemporaryDir dir;
    QStringList boxes;
    quortest::ModalAnswerer answerer(NoteAndAcceptBoxes(&boxes));
    const ExportAlgorithmHandlerSPtr writer(ISO.write(views.raw, views.fft, views.psd, views.result));
    const QStringList clicks{RAW + "/Y", analysis + "/Statistics"};
    {
        reporttest::WizardDriver driver(writer);
        driver.ShowTreeFor(dir.filePath(QStringLiteral("n1.csv")));
        for (const QString& box : clicks)
            driver.ClickBox(box);
        driver.ChangeExtension(QStringLiteral("pdf"));
        driver.ShowTree();
        EXPECT_EQ(driver.PathEdit()->text(), dir.filePath(QStringLiteral("n1.pdf")));
        for (const QString& unticked : {RAW + "/Y", RAW + "/Y/Vibration/Graph", RAW + "/Y/RMS/Graph", analysis + "/Statistics"})
            EXPECT_EQ(driver.Item(unticked)->checkState(0), Qt::Unchecked) << unticked.toStdString();
        for (const QString& ticked : {RAW + "/X/Vibration/Graph", RAW + "/Z/RMS/Graph", SPECTRAL + "/Y/Graph",
                                      analysis + "/Direction Graph", analysis + "/Caution Zone"})
            EXPECT_EQ(driver.Item(ticked)->checkState(0), Qt::Checked) << ticked.toStdString();
        driver.wizard.resize(560, 1000);
        driver.Tree()->scrollToTop();
        quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-ticks-csv-then-pdf"));
        ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    }
    {
        // A new wizard on the same writer starts afresh, everything ticked.
        reporttest::WizardDriver driver(writer);
        driver.ShowTreeFor(dir.filePath(QStringLiteral("straight.pdf")));
        EXPECT_EQ(driver.ItemPaths(true), QStringList());
        for (const QString& box : clicks)
            driver.ClickBox(box);
        ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    }
    const reporttest::PdfFacts viaCsv = reporttest::ReadPdf(dir.filePath(QStringLiteral("n1.pdf")));
    const reporttest::PdfFacts straight = reporttest::ReadPdf(dir.filePath(QStringLiteral("straight.pdf")));
    EXPECT_EQ(viaCsv.words.toStdString(), straight.words.toStdString());
    EXPECT_EQ(viaCsv.imagePages, straight.imagePages);
    EXPECT_EQ(viaCsv.words.count(QStringLiteral("Minmum Value")), 2);
    EXPECT_FALSE(viaCsv.words.contains(QStringLiteral("Table 1: Overall Weighted RMS Acceleration")));
    EXPECT_TRUE(viaCsv.words.contains(QStringLiteral("Table 2: Running aRMS History")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// ---- Few leaves in a PDF: as many pages as they need ----

// The ISO 2631-1 report as a PDF with only the leaves of `leaves` ticked (every top-level section
// unticked by a click on its box, then each leaf clicked), as a user who wants one picture or one
// table does. The PDF has one page per part and per raw direction written, each holding what
// heads it and its pictures, and no page more: one leaf alone fills one page. A page break
// followed the raw and the spectral part even when nothing came after them, which printed a
// second page holding only its number.
struct FewLeavesCase
{
    const char* name;
    QStringList leaves;
    // The words each page shows, page by page, besides its number.
    QList<QStringList> pages;
    // The page of each picture, from 1.
    QVector<int> imagePages;
};

void PrintTo(const FewLeavesCase& c, std::ostream* os) { *os << c.name; }

using FewLeavesPdfTest = WizardReportTest<FewLeavesCase>;

TEST_P(FewLeavesPdfTest, FillOnlyThePagesTheyNeed)
{
    const FewLeavesCase& c = GetParam();
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    const QString analysis = AnalysisSection(ISO);
    const QString path = dir.filePath(QStringLiteral("leaf.pdf"));
    UntickedIsoWizard unticked(path);
    for (const QString& leaf : c.leaves)
        unticked.driver.ClickBox(QString(leaf).replace(QStringLiteral("<analysis>"), analysis));
    ASSERT_TRUE(unticked.driver.FinishAndExport()) << unticked.boxes.join('\n').toStdString();

    const reporttest::PdfFacts pdf = reporttest::ReadPdf(path);
    reporttest::KeepPdfPages(path, QStringLiteral("leaves-pdf-%1").arg(QLatin1String(c.name)));
    ASSERT_EQ(pdf.pageCount, c.pages.size()) << pdf.text.toStdString();
    ASSERT_EQ(pdf.pageWords.size(), c.pages.size());
    for (int page = 0; page < c.pages.size(); ++page) {
        // Its number at its foot, after what it holds.
        EXPECT_TRUE(pdf.pageWords[page].endsWith(QString::number(page + 1))) << pdf.pageWords[page].toStdString();
        for (const QString& words : c.pages[page])
            EXPECT_TRUE(pdf.pageWords[page].contains(QString(words).replace(QStringLiteral("<analysis>"), analysis)))
                << "page " << page + 1 << " without \"" << words.toStdString() << "\": " << pdf.pageWords[page].toStdString();
    }
    EXPECT_EQ(pdf.imagePages, c.imagePages);
}

const QString ANALYSIS_PART = QStringLiteral("<analysis>");

INSTANTIATE_TEST_SUITE_P(
    Leaves, FewLeavesPdfTest,
    ::testing::Values(
        FewLeavesCase{"RawRmsGraph", {RAW + "/X/RMS/Graph"}, {{"Raw Data", "X", "RMS"}}, {1}},
        FewLeavesCase{"RawVibrationGraph", {RAW + "/Z/Vibration/Graph"}, {{"Raw Data", "Z", "Vibration"}}, {1}},
        FewLeavesCase{"RawStatistics", {RAW + "/Y/Vibration/Statistics"}, {{"Raw Data", "Y", "Minmum Value"}}, {}},
        // The FFT picture and the PSD view's.
        FewLeavesCase{"SpectralGraph", {SPECTRAL + "/Y/Graph"}, {{"Spectral Data", "Y"}}, {1, 1}},
        FewLeavesCase{"SpectralStatistics", {SPECTRAL + "/Z/Statistics"}, {{"Spectral Data", "Z", "Butterworth Filter"}}, {}},
        // Three graphs fill more than a page: the third starts the next, with its heading.
        FewLeavesCase{"DirectionGraphs", {ANALYSIS_PART + "/Direction Graph"}, {{ANALYSIS_PART, "X", "Y"}, {"Z"}}, {1, 1, 2}},
        FewLeavesCase{"ResultsTable", {ANALYSIS_PART + "/Statistics"},
                      {{ANALYSIS_PART, "Table 1: Overall Weighted RMS Acceleration"}}, {}},
        // Each direction of the raw part starts a page; the spectral and the analysis' part too.
        FewLeavesCase{"TwoRawDirections",
                      {RAW + "/X/RMS/Graph", RAW + "/Y/RMS/Graph"},
                      {{"Raw Data", "X", "RMS"}, {"Y", "RMS"}}, {1, 2}},
        FewLeavesCase{"RawThenSpectral",
                      {RAW + "/X/RMS/Graph", SPECTRAL + "/X/Graph"},
                      {{"Raw Data", "X", "RMS"}, {"Spectral Data", "X"}}, {1, 2, 2}},
        FewLeavesCase{"SpectralThenResults",
                      {SPECTRAL + "/X/Statistics", ANALYSIS_PART + "/Statistics"},
                      {{"Spectral Data", "Butterworth Filter"}, {ANALYSIS_PART, "Table 1"}}, {}}),
    [](const ::testing::TestParamInfo<FewLeavesCase>& info) { return std::string(info.param.name); });

// ---- A report of nothing ----

// A writer asked for a report while nothing it could write is ticked (as the page never lets
// the wizard finish) writes no file, in any format, and says why instead of that it was written.
TEST(ReportOfNothing, IsNeitherWrittenNorSaidToBe)
{
    quortest::TestEnvironment::ClearSettings();
    Views views(ISO);
    const ExportAlgorithmHandlerSPtr writer(ISO.write(views.raw, views.fft, views.psd, views.result));
    for (const SectionSPtr& section : writer->GetSections())
        section->selected = false;
    QTemporaryDir dir;
    for (const char* name : {"report.csv", "report.txt", "report.html", "report.pdf"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QString error;
        EXPECT_FALSE(writer->Export(path, QStringLiteral(";"), &error)) << name;
        EXPECT_EQ(error, QStringLiteral("The sections ticked hold nothing to write.")) << name;
        EXPECT_FALSE(QFileInfo::exists(path)) << name;
    }
}

} // namespace
