// The README's first analysis, step by step as it says, in a program started with fresh
// settings in a desktop's font: the build's sine recording imported through "Import a file"
// (its channel dialog answered with OK), "ISO 2631-1 (1997)" pressed, its tab opened. The window
// then shows what the README says, and the numbers the tones give in closed form; its picture is
// the README's (tools/make-first-analysis-screenshot.sh keeps it). The README's picture was once
// taken from another test, after a selection file had cut the recording short: it showed values
// that the README's steps never give.
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/weighted/WBWeightedAccelerationSummaries.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QComboBox>
#include <QLocale>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>

#include <cmath>
#include <memory>

using namespace dorvan::kel;
using dorvan::quor::sismara::WBWeightedAccelerationSummaries;
using dorvan::quor::sismara::WeightedAccelerometerBasedView;

namespace {

// The recording the README names: the build writes it (tools/make_sine_fixture.py), one minute at
// 1000 samples per second, sines of 1 m/s² at 8 Hz on X, 4 Hz on Y and 16 Hz on Z.
const QString SINE = QStringLiteral(SINE_FIXTURE_DIR "/sine.log");
const double SECONDS = 60.0;

using plugintest::Tabs;
using plugintest::Views;

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A weighting factor of ISO 2631-1:1997 Table 3 (column 4: Wd, 6: Wk).
double Factor(double frequency, int column)
{
    return plugintest::WholeBodyFactor(QStringLiteral(SISMARA_FIXTURES "/WholeBodyWeightings.txt"), frequency, column);
}

} // namespace

class FirstAnalysisTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The README's numbers are written with a point; the font is the one a desktop gives
        // (the X server's platform: Sans Serif at 9 points), not the offscreen platform's 12.
        QLocale::setDefault(QLocale::c());
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        // Step 1: the program started, no settings saved yet.
        QVERIFY(plugintest::StartProgram());
        QVERIFY(plugintest::Window()->isVisible());
    }
    void cleanupTestCase() { QVERIFY(system::System::GetInstance()->Stop()); }

    void theReadmeStepsShowTheReadmeValues()
    {
        QMainWindow* window = plugintest::Window();
        // The window as it first opens.
        QCOMPARE(window->size(), QSize(1024, 700));

        // Step 2: "Import a file", the sine recording chosen in its file dialog; the channel
        // dialog proposes X, Y and Z, and OK is pressed.
        QStringList seen;
        QStringList proposed;
        plugintest::ImportAnswers answers;
        answers.file = SINE;
        const auto answerImport = plugintest::AnswerImport(answers, &seen);
        {
            const quortest::ModalAnswerer answerer([&](QWidget* modal) {
                if (qobject_cast<dorvan::quor::sismara::BiomecDataLogV1V2Dialog*>(modal) != nullptr)
                    // The direction lists of the channels the file has.
                    for (QComboBox* direction : modal->findChildren<QComboBox*>())
                        if (direction->isEnabled() && direction->findText(QStringLiteral("Z-Axis")) >= 0)
                            proposed << direction->currentText();
                answerImport(modal);
            });
            QSignalSpy opened(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                              SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
            QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                              Qt::LeftButton);
            QUOR_VERIFY_EVENTUALLY(opened.count() == 1, seen, 30000);
        }
        QCOMPARE(seen.filter(QStringLiteral("options")).size(), 1);
        QCOMPARE(seen.filter(QStringLiteral("box ")), QStringList());
        QCOMPARE(proposed, (QStringList{"X-Axis", "Y-Axis", "Z-Axis"}));

        // Step 3: "ISO 2631-1 (1997)" in the "Whole Body" group opens four tabs.
        QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Views()->count(), 4, 60000);
        QCOMPARE(Tabs(), (QStringList{"Raw Data View", "FFT Data View", "PSD Data View",
                                      "Whole Body ISO 2631 - 1 Data View"}));

        // Step 4: its tab opened with a click.
        QTabBar* bar = Views()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(3).center());
        QCOMPARE(Views()->currentIndex(), 3);
        auto* view = qobject_cast<WeightedAccelerometerBasedView*>(Views()->widget(3));
        QVERIFY(view != nullptr);
        const QString rms = WBWeightedAccelerationSummaries::RMS_TITLE;
        const QString vdv = WBWeightedAccelerationSummaries::VDV_TITLE;
        QUOR_VERIFY_EVENTUALLY(!plugintest::SummaryText(view, QStringLiteral("Sum: "), vdv).isEmpty(),
                               view->IsComputing(), 60000);
        // The running RMS the picture shows beside the summaries.
        QTableView* history = nullptr;
        for (QTableView* table : view->findChildren<QTableView*>())
            if (table->isVisible() && table->model()->columnCount() == 5)
                history = table;
        QVERIFY(history != nullptr);
        QUOR_VERIFY_EVENTUALLY(history->model()->rowCount() > 0, view->IsComputing(), 60000);
        Settle();
        QCOMPARE(window->size(), QSize(1024, 700));
        // The README's picture.
        quortest::GrabEvidence(window, QStringLiteral("first-analysis"));

        // What the README says: aRMS 0.18, 0.36 and 0.54, each tone's weighting factor over √2,
        // and 0.78 combined with the factors 1.4, 1.4 and 1.
        const struct
        {
            const char* row;
            double factor;
            double multiplier;
            const char* readme;
        } axes[] = {{"X-axis: ", Factor(8.0, 4), 1.4, "0.18"},
                    {"Y-axis: ", Factor(4.0, 4), 1.4, "0.36"},
                    {"Z-axis: ", Factor(16.0, 6), 1.0, "0.54"}};
        // A sine of weighted amplitude A over T seconds (whole periods): aRMS A/√2, and VDV
        // (A⁴·3T/8)^¼, the mean of sin⁴ being 3/8; the axes combine as the root sum of squares
        // of the weighted values (aRMS) and the fourth root of the sum of their fourth powers
        // (VDV).
        double rmsSquares = 0.0;
        double vdvFourths = 0.0;
        for (const auto& axis : axes) {
            QVERIFY2(axis.factor > 0.0, axis.row);
            const double aRms = axis.factor / std::sqrt(2.0);
            const double vdvValue = axis.factor * std::pow(3.0 * SECONDS / 8.0, 0.25);
            rmsSquares += std::pow(axis.multiplier * aRms, 2);
            vdvFourths += std::pow(axis.multiplier * vdvValue, 4);
            QCOMPARE(plugintest::SummaryText(view, axis.row, rms), QString::fromLatin1(axis.readme));
            QCOMPARE(plugintest::SummaryText(view, axis.row, rms), QString::number(aRms, 'f', 2));
            QCOMPARE(plugintest::SummaryText(view, axis.row, vdv), QString::number(vdvValue, 'f', 2));
        }
        QCOMPARE(plugintest::SummaryText(view, QStringLiteral("Sum: "), rms), QStringLiteral("0.78"));
        QCOMPARE(plugintest::SummaryText(view, QStringLiteral("Sum: "), rms), QString::number(std::sqrt(rmsSquares), 'f', 2));
        QCOMPARE(plugintest::SummaryText(view, QStringLiteral("Sum: "), vdv),
                 QString::number(std::pow(vdvFourths, 0.25), 'f', 2));
    }
};

QUOR_QTEST_MAIN(FirstAnalysisTest)

#include "FirstAnalysisTest.moc"
