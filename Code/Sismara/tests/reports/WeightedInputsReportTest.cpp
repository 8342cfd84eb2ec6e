// The inputs the weighted-acceleration views compute with are those on show, in the view and in
// its report written through the export wizard: the FFT view's band limit, which every weighted
// analysis band-limits with, and the running-RMS window length typed into the result view. The
// views are those of each analysis on the sine fixture, opened as the vibration mode opens them
// and driven as a user drives them.
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "ModalAnswerer.h"
#include "PanelDriver.h"
#include "RawViewTestSupport.h"
#include "ReportTestSupport.h"
#include "ResultsOnShow.h"
#include "SineFixture.h"
#include "WeightedAnalysisViews.h"
#include "WizardDriver.h"

#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>

#include <Evidence.h>
#include <TestEnvironment.h>

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::TypedNumberBox;

namespace {

using reporttest::AnalysisKind;
using reporttest::KINDS;
using Views = reporttest::AnalysisViews;

using reporttest::ReadText;

// The value labels of the view's summary grid (not its titles).
QStringList SummaryValues(WeightedAccelerometerBasedView* view)
{
    QStringList values;
    for (QGroupBox* group : view->findChildren<QGroupBox*>())
        if (group->title() == QLatin1String("Weighted Acceleration Summaries"))
            for (QLabel* label : group->findChildren<QLabel*>())
                if (!label->font().bold())
                    values << label->text();
    return values;
}

int HistoryRows(QWidget* view) { return view->findChild<QTableView*>()->model()->rowCount(); }

// The weighted bars of the direction plots (z 100), counted over the three.
int WeightedBars(WeightedAccelerometerBasedView* view)
{
    int bars = 0;
    for (int direction = 1; direction <= 3; ++direction)
        for (QwtPlotItem* item : static_cast<QwtPlot*>(view->GetDirectionGraph(direction))
                                     ->itemList(QwtPlotItem::Rtti_PlotHistogram))
            if (item->z() == 100)
                bars += int(static_cast<QwtPlotHistogram*>(item)->dataSize());
    return bars;
}

// What the weighted views say while the FFT view's band limit runs from 200 Hz down to 100 Hz.
const QString NO_VALUES = QStringLiteral(
    "No values to show with the FFT view's band limit: the low cut-off (200.00 Hz) must be below the high cut-off "
    "(100.00 Hz): the band between them would pass nothing.");

// The words of a PDF's text without their blanks and the pages' numbers: a sentence may wrap,
// and run on over a page's foot.
QString Letters(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("(?m)^\\s*\\d+\\s*$"))).remove(QRegularExpression(QStringLiteral("\\s")));
}

// An analysis, computed on the window's thread or off it (as a recording of 2^20 samples is).
class BandPassingNothingTest : public ::testing::TestWithParam<std::tuple<AnalysisKind, bool>>
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        m_Threshold = BaseView::BackgroundFromSamples();
        if (std::get<1>(GetParam()))
            BaseView::SetBackgroundFromSamples(0);
    }
    void TearDown() override { BaseView::SetBackgroundFromSamples(m_Threshold); }
    QTemporaryDir dir;

private:
    qint64 m_Threshold = 0;
};

// Cut-offs that pass no band, typed into the FFT view and calculated there: the result view
// shows no values and says why, as the FFT view does, and its report says the same in place of
// its tables and graphs, in a PDF and a text report written through the wizard. The band limit
// mended, the values are those shown before. The views once went on showing, and the reports
// writing, the values of the last band limit that passed a band.
TEST_P(BandPassingNothingTest, TheViewAndItsReportSayItAndShowNoValues)
{
    const AnalysisKind& kind = std::get<0>(GetParam());
    const QString evidence =
        QStringLiteral("no-values-%1%2").arg(QLatin1String(kind.name), std::get<1>(GetParam()) ? "-off-thread" : "");
    const bool pdfTools = reporttest::HavePdfTools();
    Views views(kind);
    WeightedAccelerometerBasedView* view = views.result;
    ASSERT_EQ(viewstest::NothingLine(view), nullptr);
    const std::string before = viewstest::Shown(view);
    ASSERT_GT(HistoryRows(view), 0);
    ASSERT_GT(WeightedBars(view), 0);

    views.ShowCurrent(views.fft);
    viewstest::Type(viewstest::LowCutoff(views.fft), QStringLiteral("200"));
    viewstest::Type(viewstest::HighCutoff(views.fft), QStringLiteral("100"));
    viewstest::Calculate(views.fft);
    ASSERT_TRUE(QUOR_EVENTUALLY(!views.fft->IsComputing() && viewstest::NothingLine(views.fft) != nullptr,
                                viewstest::StateOf(views.fft), 60000));

    views.ShowCurrent(view);
    QLabel* line = viewstest::NothingLine(view);
    ASSERT_NE(line, nullptr) << "the view says nothing";
    EXPECT_EQ(line->text(), NO_VALUES);
    EXPECT_EQ(view->WhyNothingToShow(), NO_VALUES);
    for (const QString& value : SummaryValues(view))
        EXPECT_TRUE(value.isEmpty()) << value.toStdString();
    EXPECT_EQ(HistoryRows(view), 0);
    EXPECT_EQ(WeightedBars(view), 0);
    EXPECT_FALSE(viewstest::StripOf(view).shown) << viewstest::StripOf(view).text;
    quortest::GrabEvidence(view, evidence);

    const ExportAlgorithmHandlerSPtr writer(kind.write(views.raw, views.fft, views.psd, view));
    for (const QString name : {"report.txt", "report.pdf"}) {
        const bool pdf = name.endsWith(QLatin1String(".pdf"));
        if (pdf && !pdfTools)
            continue;
        const QString path = dir.filePath(name);
        reporttest::WizardDriver driver(writer);
        driver.ShowTreeFor(path);
        ASSERT_TRUE(driver.FinishAndExport()) << name.toStdString();
        const QString algorithm = QString::fromLatin1(kind.title).remove(QStringLiteral(" View"));
        if (pdf) {
            const reporttest::PdfFacts facts = reporttest::ReadPdf(path);
            EXPECT_EQ(Letters(facts.text).count(Letters(NO_VALUES)), 1) << facts.words.toStdString();
            EXPECT_FALSE(facts.words.contains(QStringLiteral("Table 1"))) << facts.words.toStdString();
            EXPECT_FALSE(facts.words.contains(QStringLiteral("Running aRMS History"))) << facts.words.toStdString();
            reporttest::KeepPdfPages(path, evidence);
        } else {
            const QString text = ReadText(path);
            reporttest::KeepReport(path, evidence + QStringLiteral(".txt"));
            const QList<QStringList> rows = reporttest::ParseDelimited(text, QLatin1Char('\t'));
            const int heading = rows.indexOf(QStringList{algorithm});
            ASSERT_GE(heading, 0) << text.toStdString();
            // Right under the analysis' heading, in place of its summaries and history.
            ASSERT_LT(heading + 1, rows.size());
            EXPECT_EQ(rows[heading + 1], QStringList{NO_VALUES});
            EXPECT_EQ(rows.count(QStringList{NO_VALUES}), 1);
            for (int i = heading; i < rows.size(); ++i)
                EXPECT_NE(rows[i].value(0), QStringLiteral("Titles")) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Window length in seconds"))) << text.toStdString();
        }
    }

    // Mended: the band limit it had, and the values shown before.
    views.ShowCurrent(views.fft);
    viewstest::Type(viewstest::HighCutoff(views.fft), QStringLiteral("500"));
    viewstest::Type(viewstest::LowCutoff(views.fft), QStringLiteral("0.1"));
    viewstest::Calculate(views.fft);
    views.ShowCurrent(view);
    EXPECT_EQ(viewstest::NothingLine(view), nullptr);
    EXPECT_EQ(viewstest::Shown(view), before);
}

INSTANTIATE_TEST_SUITE_P(Analyses, BandPassingNothingTest, ::testing::Combine(::testing::ValuesIn(KINDS), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<AnalysisKind, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_OffTheWindowsThread" : "_OnIt");
                         });

// The window length typed into the result view, and the report written after it through the
// wizard: a usable length is the one its values used, which the report writes, a longer one
// than the recording the recording's duration, which the field then shows; a text that is no
// usable length is not computed with, and the report is refused with why rather than written
// with the values of the length before. Typed under a German locale, whose decimal separator
// the field reads as the program's other number fields do.
struct TypedLengthCase
{
    const char* name;
    QString text;
    // The length the report writes; empty where the report is refused.
    QString written;
};

void PrintTo(const TypedLengthCase& c, std::ostream* os) { *os << c.name; }

// A case typed under `locale` (of the case, GetLocale), with empty settings and a folder for
// the report; the locale before is back afterwards.
template <class Case>
class TypedUnderALocale : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        QLocale::setDefault(GetLocale(this->GetParam()));
    }
    void TearDown() override { QLocale::setDefault(m_Locale); }
    QTemporaryDir dir;

private:
    QLocale m_Locale;
};

QLocale GetLocale(const TypedLengthCase&) { return QLocale(QLocale::German); }

using WindowLengthReportTest = TypedUnderALocale<TypedLengthCase>;

TEST_P(WindowLengthReportTest, TheReportWritesTheLengthItsValuesUsed)
{
    const TypedLengthCase& c = GetParam();
    Views views(KINDS[3]);
    WeightedAccelerometerBasedView* view = views.result;
    QLineEdit* field = view->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // A length computed first, so that a refused text has values of another length on show.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("2"));
    ASSERT_TRUE(QUOR_EVENTUALLY(HistoryRows(view) == 30 && view->IsCurrent(), HistoryRows(view), 30000));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, c.text);
    // The typing pause over: the length computed, or the field marked.
    ASSERT_TRUE(QUOR_EVENTUALLY(c.written.isEmpty() ? !field->toolTip().isEmpty()
                                                    : view->IsCurrent() && HistoryRows(view) != 30,
                                viewstest::StateOf(view), 30000));

    const QString path = dir.filePath(QStringLiteral("report.txt"));
    const QByteArray earlier = "an earlier report";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWeightedAcceleration(views.raw, views.fft, views.psd, view));
    // The replacement of the earlier report is accepted, a refusal noted.
    QStringList boxes;
    quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        }
    });
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("already exists"))) << boxes.first().toStdString();
    boxes.clear();
    if (c.written.isEmpty()) {
        // Said on the section page, the field named with its view, and the section waiting on
        // it: Finish waits too.
        EXPECT_EQ(driver.TextBelowTheTree(),
                  QStringLiteral("Not computed for the current settings: the Hand - Arm ISO 5349 - 1 (2001) Data View's "
                                 "window length \"%1\" is not valid: it must be a number of seconds, at least 0,001 "
                                 "(one sample). The section \"Hand - Arm ISO 5349 - 1 (2001) Data\" waits on it.")
                      .arg(c.text));
        EXPECT_FALSE(driver.CanFinish());
        driver.Finish();
        EXPECT_TRUE(driver.wizard.isVisible());
        EXPECT_EQ(ReadText(path).toUtf8(), earlier);
        return;
    }
    ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    const QList<QStringList> rows = reporttest::ParseDelimited(ReadText(path), QLatin1Char('\t'));
    const int at = rows.indexOf(QStringList{QStringLiteral("Window length in seconds"), c.written});
    ASSERT_GE(at, 0) << ReadText(path).toStdString();
    // The history under it is of that length: a row every window.
    const double seconds = c.written.toDouble();
    const int windows = int(sinefixture::SAMPLES / std::trunc(sinefixture::RATE * seconds));
    ASSERT_GT(rows.size(), at + 1 + windows);
    EXPECT_EQ(rows[at + 1].value(0), QStringLiteral("Time"));
    for (int i = 0; i < windows; ++i) {
        EXPECT_EQ(rows[at + 2 + i].size(), 5) << i;
        EXPECT_EQ(rows[at + 2 + i].value(0), QString::number(i * seconds, 'f', 2)) << i;
    }
    // One row per window, no more.
    EXPECT_TRUE(at + 2 + windows >= rows.size() || rows[at + 2 + windows].size() != 5);
}

INSTANTIATE_TEST_SUITE_P(Typed, WindowLengthReportTest,
                         ::testing::Values(TypedLengthCase{"OneCommaZero", "1,0", "1"},
                                           TypedLengthCase{"OnePointFive", "1.5", "1.5"},
                                           TypedLengthCase{"LongerThanTheRecording", "75", "60"},
                                           TypedLengthCase{"Zero", "0", QString()},
                                           TypedLengthCase{"Negative", "-5", QString()},
                                           TypedLengthCase{"NotANumber", "abc", QString()}),
                         [](const ::testing::TestParamInfo<TypedLengthCase>& info) { return std::string(info.param.name); });

// A number typed into the FFT view's panel that its field refuses ("1,5" under the C locale,
// whose comma is no decimal separator): the report is refused naming the field and why, and the
// file written before stays, rather than a report of the values of the cut-off before; mended,
// the report is written.
TEST(RefusedFieldReportTest, TheReportIsRefusedWhileAFieldRefusesItsText)
{
    quortest::TestEnvironment::ClearSettings();
    Views views(KINDS[0]);
    views.ShowCurrent(views.fft);
    viewstest::Type(viewstest::LowCutoff(views.fft), QStringLiteral("1,5"));
    viewstest::Calculate(views.fft);
    views.host.Show(views.result);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    const QByteArray earlier = "an earlier report";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWeightedAcceleration(views.raw, views.fft, views.psd, views.result));
    QStringList boxes;
    quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        }
    });
    {
        reporttest::WizardDriver driver(writer);
        driver.ShowTreeFor(path);
        boxes.clear();
        EXPECT_EQ(driver.TextBelowTheTree(),
                  QStringLiteral("Not computed for the current settings: the FFT Data View's low cut-off \"1,5\" is not "
                                 "a number. The sections \"Spectral Data\" and \"Whole Body ISO 2631 - 1 Data\" wait "
                                 "on it."));
        EXPECT_FALSE(driver.CanFinish());
        driver.Finish();
        EXPECT_TRUE(driver.wizard.isVisible());
        EXPECT_EQ(ReadText(path).toUtf8(), earlier);
    }

    views.host.Show(views.fft);
    viewstest::Type(viewstest::LowCutoff(views.fft), QStringLiteral("1.5"));
    viewstest::Calculate(views.fft);
    views.ShowCurrent(views.result);
    boxes.clear();
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    boxes.clear();
    ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    EXPECT_NE(ReadText(path).toUtf8(), earlier);
}

// A field that refuses its text, and the sections of the report ticked in the wizard: a
// section that waits on the field (its view's values are not those of the settings on show) is
// named on the section page, in the words the waiting views' strips say it (the field with its
// view, and for the raw view's pages its axis), and Finish waits; unticked, the report is
// written. A field no ticked section waits on refuses nothing: the FFT view's band limit once
// refused a report of the raw data alone, blaming "FFT Data", and a raw offset was named
// without its view or axis. Nor does a field that the parts ticked do not read, where the view
// keeps the values of those parts undimmed: a raw page's offset or number of averages is read
// by that page's direction only, and its number of averages by its RMS only; the X offset once
// held a report of the Y and Z pages.
struct WaitingCase
{
    const char* name;
    bool german;
    // Which field: "low cut-off", "offset" or "averages" (of the raw page of `axis`).
    const char* field;
    int axis;
    const char* typed;
    // The sections ticked again once every top-level section is unticked: a top-level section
    // ticks all of it, a path such as "Raw Data/Y" its part only.
    QStringList ticked;
    // What the page says, or the start of it and its end where the advice between is the field's
    // own; empty: the report is written.
    QString said;
    QString saidEnd;
};

void PrintTo(const WaitingCase& c, std::ostream* os) { *os << c.name; }

const QString RAW = QStringLiteral("Raw Data");
const QString SPECTRAL = QStringLiteral("Spectral Data");
const QString ISO = QStringLiteral("Whole Body ISO 2631 - 1 Data");
const QString NOT_COMPUTED = QStringLiteral("Not computed for the current settings: ");

QLocale GetLocale(const WaitingCase& c) { return c.german ? QLocale(QLocale::German) : QLocale::c(); }

using SectionsWaitingTest = TypedUnderALocale<WaitingCase>;

TEST_P(SectionsWaitingTest, OnlyTickedSectionsWaitAndTheyAreNamed)
{
    const WaitingCase& c = GetParam();
    Views views(KINDS[0]);
    TypedNumberBox* field = nullptr;
    if (QString::fromLatin1(c.field) == QLatin1String("low cut-off")) {
        views.ShowCurrent(views.fft);
        field = viewstest::LowCutoff(views.fft);
    } else {
        views.ShowCurrent(views.raw);
        views.raw->findChild<QTabWidget*>()->setCurrentIndex(c.axis - 1);
        QWidget* page = views.raw->GetPage(c.axis);
        field = QString::fromLatin1(c.field) == QLatin1String("offset") ? rawviewtest::OffsetField(page)
                                                                          : rawviewtest::AveragesField(page);
    }
    viewstest::Type(field, QString::fromLatin1(c.typed));
    ASSERT_FALSE(field->Problem().isEmpty()) << c.typed;
    views.host.Show(views.result);

    const QString path = dir.filePath(QStringLiteral("report.txt"));
    const ExportAlgorithmHandlerSPtr writer(
        new ExportAlgorithmHandlerWeightedAcceleration(views.raw, views.fft, views.psd, views.result));
    QStringList boxes;
    quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->accept();
        }
    });
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    for (const QString& section : {RAW, SPECTRAL, ISO})
        driver.ClickBox(section);
    QStringList tops;
    for (const QString& ticked : c.ticked) {
        driver.ClickBoxUntil(ticked, Qt::Checked);
        tops << ticked.section(QLatin1Char('/'), 0, 0);
    }
    tops.removeDuplicates();
    ASSERT_EQ(driver.ItemPaths(true).filter(QRegularExpression(QStringLiteral("^[^/]*$"))).size(), 3 - tops.size());
    const QString said = driver.TextBelowTheTree();
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-waiting-%1").arg(QLatin1String(c.name)));
    if (c.said.isEmpty()) {
        EXPECT_EQ(said, QString());
        ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        const QList<QStringList> rows = reporttest::ParseDelimited(ReadText(path), QLatin1Char('\t'));
        for (const QString& section : {RAW, SPECTRAL, ISO})
            EXPECT_EQ(rows.contains(QStringList{section}), tops.contains(section)) << section.toStdString();
        // The raw part's directions as ticked: each with its vibration and its RMS where ticked.
        const auto parts = [&c](const QString& part) {
            int count = 0;
            for (const QString& d : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")})
                count += c.ticked.contains(RAW) || c.ticked.contains(RAW + "/" + d) ||
                         c.ticked.contains(RAW + "/" + d + "/" + part);
            return count;
        };
        EXPECT_EQ(rows.count(QStringList{QStringLiteral("Vibration")}), parts(QStringLiteral("Vibration")));
        EXPECT_EQ(rows.count(QStringList{QStringLiteral("RMS")}), parts(QStringLiteral("RMS")));
        return;
    }
    if (c.saidEnd.isEmpty()) {
        EXPECT_EQ(said, c.said);
    } else {
        EXPECT_TRUE(said.startsWith(c.said)) << said.toStdString();
        EXPECT_TRUE(said.endsWith(c.saidEnd)) << said.toStdString();
    }
    EXPECT_FALSE(driver.CanFinish());
    driver.Finish();
    EXPECT_TRUE(driver.wizard.isVisible());
    EXPECT_FALSE(QFileInfo::exists(path));

    // An export asked of the writer as the wizard left the ticks says the same, and writes
    // nothing.
    QString error;
    EXPECT_FALSE(writer->Export(path, QStringLiteral("\t"), &error));
    EXPECT_EQ(error, said);
    EXPECT_FALSE(QFileInfo::exists(path));

    // The waiting sections unticked, the page says nothing and the report can be written; with
    // nothing left ticked, it says that instead.
    QStringList left = tops;
    for (const QString& section : {RAW, SPECTRAL, ISO})
        if (tops.contains(section) && said.contains(QStringLiteral("\"%1\"").arg(section))) {
            driver.ClickBoxUntil(section, Qt::Unchecked);
            left.removeAll(section);
        }
    EXPECT_EQ(driver.TextBelowTheTree(),
              left.isEmpty()
                  ? QStringLiteral("Nothing is ticked, so the report would hold nothing: tick the sections it is to hold.")
                  : QString());
    EXPECT_EQ(driver.CanFinish(), !left.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SectionsWaitingTest,
    ::testing::Values(
        WaitingCase{"CutoffWithTheAnalysisAlone", false, "low cut-off", 0, "1,5", {ISO},
                    NOT_COMPUTED + "the FFT Data View's low cut-off \"1,5\" is not a number. The section \"" + ISO +
                        "\" waits on it.",
                    QString()},
        WaitingCase{"CutoffWithTheRawDataAlone", false, "low cut-off", 0, "1,5", {RAW}, QString(), QString()},
        WaitingCase{"CutoffWithTheSpectraAndTheRawData", false, "low cut-off", 0, "1,5", {RAW, SPECTRAL},
                    NOT_COMPUTED + "the FFT Data View's low cut-off \"1,5\" is not a number. The section \"" +
                        SPECTRAL + "\" waits on it.",
                    QString()},
        WaitingCase{"OffsetWithEverySection", false, "offset", 1, "0,5", {RAW, SPECTRAL, ISO},
                    NOT_COMPUTED + "the Raw Data View's X offset \"0,5\" is not a number. The sections \"" + RAW +
                        "\", \"" + SPECTRAL + "\" and \"" + ISO + "\" wait on it.",
                    QString()},
        WaitingCase{"GroupedOffsetOfYWithTheSpectra", true, "offset", 2, "2.500", {SPECTRAL},
                    NOT_COMPUTED + "the Raw Data View's Y offset \"2.500\" ",
                    " The section \"" + SPECTRAL + "\" waits on it."},
        WaitingCase{"AveragesWithTheRawData", false, "averages", 3, "abc", {RAW, ISO},
                    NOT_COMPUTED + "the Raw Data View's Z number of averages \"abc\" is not a number. The section \"" +
                        RAW + "\" waits on it.",
                    QString()},
        WaitingCase{"AveragesWithTheAnalysisAndTheSpectra", false, "averages", 1, "abc", {SPECTRAL, ISO}, QString(),
                    QString()},
        WaitingCase{"XOffsetWithTheRawYAndZ", false, "offset", 1, "abc", {RAW + "/Y", RAW + "/Z"}, QString(), QString()},
        WaitingCase{"XOffsetWithTheRawX", false, "offset", 1, "abc", {RAW + "/Y", RAW + "/X/Vibration"},
                    NOT_COMPUTED + "the Raw Data View's X offset \"abc\" is not a number. The section \"" + RAW +
                        "\" waits on it.",
                    QString()},
        WaitingCase{"GroupedYOffsetWithTheRawYsRms", true, "offset", 2, "2.500", {RAW + "/Y/RMS", ISO},
                    NOT_COMPUTED + "the Raw Data View's Y offset \"2.500\" ",
                    " The sections \"" + RAW + "\" and \"" + ISO + "\" wait on it."},
        WaitingCase{"ZAveragesWithTheRawZsVibration", false, "averages", 3, "abc", {RAW + "/Z/Vibration", RAW + "/X"},
                    QString(), QString()},
        WaitingCase{"ZAveragesWithTheRawZsRms", false, "averages", 3, "abc", {RAW + "/Z/RMS/Statistics"},
                    NOT_COMPUTED + "the Raw Data View's Z number of averages \"abc\" is not a number. The section \"" +
                        RAW + "\" waits on it.",
                    QString()}),
    [](const ::testing::TestParamInfo<WaitingCase>& info) { return std::string(info.param.name); });

} // namespace
