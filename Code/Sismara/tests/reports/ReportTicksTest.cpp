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

class TickedLeafTest : public ::testing::TestWithParam<LeafCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    QTemporaryDir dir;
};

TEST_P(TickedLeafTest, WhatShowsTickedIsWritten)
{
    const LeafCase& c = GetParam();
    if (QString::fromLatin1(c.file).endsWith(QLatin1String(".pdf")) && !reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    Views views(ISO);
    const QString analysis = QString::fromLatin1(ISO.title).remove(QStringLiteral(" View"));
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    QStringList boxes;
    quortest::ModalAnswerer answerer(NoteAndAcceptBoxes(&boxes));
    const ExportAlgorithmHandlerSPtr writer(ISO.write(views.raw, views.fft, views.psd, views.result));
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    for (const QString& top : {RAW, SPECTRAL, analysis})
        driver.ClickBox(top);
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

class AnalysisPartTest : public ::testing::TestWithParam<PartCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    QTemporaryDir dir;
};

TEST_P(AnalysisPartTest, WrittenWithItsTickedPartsOnly)
{
    const PartCase& c = GetParam();
    const QString format = QString::fromLatin1(c.file).section(QLatin1Char('.'), -1);
    if (format == QLatin1String("pdf") && !reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    Views views(c.kind);
    const QString analysis = QString::fromLatin1(c.kind.title).remove(QStringLiteral(" View"));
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
