// On the export wizard's data page every leaf of a weighted analysis' part waits only on the
// fields it reads. A field refuses its text (the result view's window length, the FFT view's low
// cut-off), the user unticks every section and ticks one leaf of the analysis' part, as a user
// clicks the boxes: a leaf that does not read the field lets Finish write it, and what is
// written for it is what the report with everything ticked wrote for it before the field refused
// its text; a leaf that reads the field keeps Finish greyed and is named below the tree with the
// field. The application line once waited on the window length, the statistics (whose MTVV is
// the largest one-second running RMS, whatever the window) too, and the application line on the
// FFT view's band limit: only unticking the whole analysis let Finish go.
#include "ModalAnswerer.h"
#include "PanelDriver.h"
#include "RawViewTestSupport.h"
#include "ReportTestSupport.h"
#include "SineFixture.h"
#include "WeightedAnalysisViews.h"
#include "WizardDriver.h"

#include <Evidence.h>
#include <Eventually.h>
#include <TestEnvironment.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace dorvan::quor::sismara;

namespace {

using reporttest::KINDS;
using Views = reporttest::AnalysisViews;

const QString RAW = QStringLiteral("Raw Data");
const QString SPECTRAL = QStringLiteral("Spectral Data");
const QString WINDOW = QStringLiteral("window length");
const QString CUTOFF = QStringLiteral("low cut-off");
// The raw view's offset of its Y page.
const QString Y_OFFSET = QStringLiteral("Y offset");
const QString APPLICATION = QStringLiteral("Application");
const QString STATISTICS = QStringLiteral("Statistics");
const QString HISTORY = QStringLiteral("Weighted Acceleration Summaries");
const QString DURATION = QStringLiteral("Total Daily Exposure Duration");

struct LeafCase
{
    const char* name;
    // The analysis, an index into KINDS: 0 ISO 2631-1, 1 BS 6841, 2 whole-body ACGIH, 3 ISO
    // 5349-1, 4 hand-arm ACGIH.
    int kind;
    // The field that refuses `typed`: WINDOW (the result view's), CUTOFF (the FFT view's) or
    // Y_OFFSET (the raw view's).
    QString field;
    const char* typed;
    bool german;
    // The one leaf ticked: its path under the analysis' section, or from "Spectral Data".
    QString leaf;
    // "csv" (";"), "txt" or "html" (a graph, which waits).
    const char* format;
    // Whether the leaf waits on the field.
    bool waits;
};

void PrintTo(const LeafCase& c, std::ostream* os) { *os << c.name; }

class LeafWaitsTest : public ::testing::TestWithParam<LeafCase>
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        QLocale::setDefault(GetParam().german ? QLocale(QLocale::German) : QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(m_Locale); }

    // A number of seconds as the user types it under the case's locale.
    static QString Seconds(const char* c, const char* german) { return QString::fromLatin1(GetParam().german ? german : c); }

    QTemporaryDir dir;

private:
    QLocale m_Locale;
};

int HistoryRows(WeightedAccelerometerBasedView* view) { return view->findChild<QTableView*>()->model()->rowCount(); }

// The length typed over what the result view's window field holds.
void TypeWindow(WeightedAccelerometerBasedView* view, const QString& text)
{
    QLineEdit* field = view->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// The rows of a report, the empty ones left out.
QList<QStringList> Rows(const QString& path)
{
    QList<QStringList> rows;
    const QChar separator = path.endsWith(QLatin1String(".csv")) ? QLatin1Char(';') : QLatin1Char('\t');
    for (const QStringList& row : reporttest::ParseDelimited(reporttest::ReadText(path), separator))
        if (!(row.size() == 1 && row.first().isEmpty()) && !row.isEmpty())
            rows << row;
    return rows;
}

// The leaf's own block of rows: from the row whose first field starts it, as many as the leaf
// writes; empty when the report has no such row.
QList<QStringList> Block(const QList<QStringList>& rows, const QString& leaf)
{
    const bool statistics = leaf == STATISTICS;
    const QString first = statistics ? QStringLiteral("Titles") : leaf;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].value(0) == first)
            return rows.mid(i, statistics ? 5 : 1);
    return {};
}

// Whether `part` is found in `whole` in its order, rows between left out.
bool InOrderWithin(const QList<QStringList>& part, const QList<QStringList>& whole, QString* missing)
{
    int at = 0;
    for (const QStringList& row : part) {
        while (at < whole.size() && whole[at] != row)
            ++at;
        if (at == whole.size()) {
            *missing = row.join(QLatin1Char('|'));
            return false;
        }
        ++at;
    }
    return true;
}

TEST_P(LeafWaitsTest, OnlyALeafThatReadsTheFieldWaits)
{
    const LeafCase& c = GetParam();
    const reporttest::AnalysisKind& kind = KINDS[c.kind];
    Views views(kind);
    WeightedAccelerometerBasedView* view = views.result;
    const QString algorithm = QString::fromLatin1(kind.title).remove(QStringLiteral(" View"));
    const ExportAlgorithmHandlerSPtr writer(kind.write(views.raw, views.fft, views.psd, view));
    QStringList boxes;
    quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->accept();
        }
    });

    // The whole report, written with a window of 2 s on show.
    TypeWindow(view, QStringLiteral("2"));
    ASSERT_TRUE(QUOR_EVENTUALLY(HistoryRows(view) == 30 && view->IsCurrent(), viewstest::StateOf(view), 60000));
    const QString whole = dir.filePath(QStringLiteral("whole.") + QLatin1String(c.format));
    {
        reporttest::WizardDriver driver(writer);
        driver.ShowTreeFor(whole);
        ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    }
    const QList<QStringList> wholeRows = Rows(whole);

    // The field refuses its text. A window length is first another one computed, so that the
    // values on show are of a window that the whole report did not use.
    QWidget* refusing = nullptr;
    if (c.field == WINDOW) {
        TypeWindow(view, Seconds("0.5", "0,5"));
        ASSERT_TRUE(QUOR_EVENTUALLY(HistoryRows(view) == 120 && view->IsCurrent(), viewstest::StateOf(view), 60000));
        TypeWindow(view, QString::fromLatin1(c.typed));
        QLineEdit* field = view->findChild<QLineEdit*>();
        ASSERT_TRUE(QUOR_EVENTUALLY(!field->toolTip().isEmpty(), field->text().toStdString(), 30000));
        refusing = view;
    } else if (c.field == CUTOFF) {
        views.ShowCurrent(views.fft);
        viewstest::Type(viewstest::LowCutoff(views.fft), QString::fromLatin1(c.typed));
        ASSERT_FALSE(viewstest::LowCutoff(views.fft)->Problem().isEmpty()) << c.typed;
        views.host.Show(view);
        refusing = views.fft;
    } else {
        views.ShowCurrent(views.raw);
        views.raw->findChild<QTabWidget*>()->setCurrentIndex(1);
        dorvan::kel::utils::TypedNumberBox* offset = rawviewtest::OffsetField(views.raw->GetPage(2));
        viewstest::Type(offset, QString::fromLatin1(c.typed));
        ASSERT_FALSE(offset->Problem().isEmpty()) << c.typed;
        views.host.Show(view);
        refusing = views.raw;
    }
    quortest::GrabEvidence(refusing, QStringLiteral("leaf-waits-%1-field").arg(QLatin1String(c.name)));

    // Every section unticked, then the one leaf ticked, as a user clicks them.
    const QString path = dir.filePath(QStringLiteral("leaf.") + QLatin1String(c.format));
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    for (const QString& section : {RAW, SPECTRAL, algorithm})
        driver.ClickBoxUntil(section, Qt::Unchecked);
    EXPECT_FALSE(driver.CanFinish());
    const bool spectral = c.leaf.startsWith(SPECTRAL);
    const QString section = spectral ? SPECTRAL : algorithm;
    driver.ClickBoxUntil(spectral ? c.leaf : algorithm + QLatin1Char('/') + c.leaf, Qt::Checked);
    EXPECT_EQ(driver.Item(section)->checkState(0), Qt::PartiallyChecked);
    const QString said = driver.TextBelowTheTree();
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("leaf-waits-%1").arg(QLatin1String(c.name)));

    if (c.waits) {
        const QString owner = c.field == WINDOW   ? QString::fromLatin1(kind.title)
                              : c.field == CUTOFF ? BaseView::FFT_DATA_VIEW
                                                  : BaseView::RAW_DATA_VIEW;
        const QString start = QStringLiteral("Not computed for the current settings: the %1's %2 \"%3\" ")
                                  .arg(owner, c.field, QString::fromLatin1(c.typed));
        EXPECT_TRUE(said.startsWith(start)) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral(" The section \"%1\" waits on it.").arg(section))) << said.toStdString();
        driver.ExpectNothingWrittenTo(path);
        return;
    }
    EXPECT_EQ(said, QString());
    ASSERT_TRUE(driver.CanFinish());
    ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    // The leaf's rows are those the whole report wrote for it, and nothing else is written but
    // the part's heading and what the standard writes with every part of it.
    const QList<QStringList> rows = Rows(path);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), QStringList{section});
    QString missing;
    EXPECT_TRUE(InOrderWithin(rows, wholeRows, &missing)) << missing.toStdString();
    if (spectral) {
        // The one direction's settings: its heading once, and its FFT's and its PSD's.
        EXPECT_EQ(rows.count(QStringList{QStringLiteral("Butterworth Filter")}), 2) << reporttest::ReadText(path).toStdString();
        return;
    }
    const QList<QStringList> block = Block(rows, c.leaf);
    ASSERT_FALSE(block.isEmpty()) << reporttest::ReadText(path).toStdString();
    EXPECT_EQ(block, Block(wholeRows, c.leaf)) << reporttest::ReadText(path).toStdString();
    for (const QString& other : {RAW, SPECTRAL, QStringLiteral("Time"), QStringLiteral("Titles")}) {
        if (!(other == QLatin1String("Titles") && c.leaf == STATISTICS)) {
            EXPECT_TRUE(Block(rows, other).isEmpty()) << other.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leaves, LeafWaitsTest,
    ::testing::Values(
        LeafCase{"Iso2631WindowWithTheApplication", 0, WINDOW, "abc", false, APPLICATION, "csv", false},
        LeafCase{"Iso2631WindowWithTheStatistics", 0, WINDOW, "abc", false, STATISTICS, "txt", false},
        LeafCase{"Iso2631WindowWithTheStatisticsUnderGerman", 0, WINDOW, "abc", true, STATISTICS, "csv", false},
        LeafCase{"Iso2631AThousandWithTheApplicationUnderGerman", 0, WINDOW, "1.000", true, APPLICATION, "txt", false},
        LeafCase{"Iso2631WindowWithTheHistory", 0, WINDOW, "abc", false, HISTORY, "txt", true},
        LeafCase{"Iso5349WindowWithTheStatistics", 3, WINDOW, "abc", false, STATISTICS, "csv", false},
        LeafCase{"Iso5349WindowWithTheHistoryUnderGerman", 3, WINDOW, "abc", true, HISTORY, "csv", true},
        LeafCase{"Bs6841WindowWithTheApplication", 1, WINDOW, "abc", false, APPLICATION, "txt", false},
        LeafCase{"Bs6841WindowWithTheStatistics", 1, WINDOW, "abc", true, STATISTICS, "csv", false},
        LeafCase{"WholeBodyAcgihWindowWithTheDuration", 2, WINDOW, "abc", false, DURATION, "csv", false},
        LeafCase{"WholeBodyAcgihWindowWithTheStatistics", 2, WINDOW, "abc", false, STATISTICS, "txt", false},
        LeafCase{"HandArmAcgihWindowWithTheStatistics", 4, WINDOW, "abc", false, STATISTICS, "csv", false},
        LeafCase{"Iso2631CutoffWithTheApplication", 0, CUTOFF, "1,5", false, APPLICATION, "txt", false},
        LeafCase{"Iso2631GroupedCutoffWithTheApplicationUnderGerman", 0, CUTOFF, "1.500", true, APPLICATION, "csv",
                 false},
        LeafCase{"Bs6841CutoffWithTheApplication", 1, CUTOFF, "1,5", false, APPLICATION, "csv", false},
        LeafCase{"Iso2631CutoffWithTheStatistics", 0, CUTOFF, "1,5", false, STATISTICS, "txt", true},
        LeafCase{"Iso5349GroupedCutoffWithTheStatisticsUnderGerman", 3, CUTOFF, "1.500", true, STATISTICS, "csv",
                 true},
        LeafCase{"YOffsetWithTheSpectralStatisticsOfY", 0, Y_OFFSET, "abc", false, SPECTRAL + "/Y/Statistics", "csv",
                 false},
        LeafCase{"YOffsetWithTheSpectralGraphOfY", 0, Y_OFFSET, "abc", false, SPECTRAL + "/Y/Graph", "html", true},
        LeafCase{"YOffsetWithTheStatistics", 0, Y_OFFSET, "abc", false, STATISTICS, "txt", true}),
    [](const ::testing::TestParamInfo<LeafCase>& info) { return std::string(info.param.name); });

} // namespace
