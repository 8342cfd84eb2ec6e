// The analyses of the "Whole Body" and "Hand-Arm" groups in a started program, chosen and
// switched as a user does: the import they ask for, their tabs, the one analysis open at a
// time, the results on the sine recording, the report written, the button rules and the
// eight-hour calculators. One program start: the functions run in order and each leaves the
// window as the next expects.
#include "Evidence.h"
#include "FileBytes.h"
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "OutcomeWait.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"
#include "Semaphore.h"
#include "UnnamedFiles.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/reports/ExportWizardDialog.h>
#include <Sismara/views/HAV8HourExposureDialog.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Sismara/views/WBISO26315_2018View.h>
#include <Sismara/views/WBV8HourExposureDialog.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>


#include "ViewFactories.h"

#include <Windara/ViewManagerWidget.h>
#include <Windara/ViewWidget.h>

#include <System/System.h>

#include <Utils/TypedNumberBox.h>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QWizard>

#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::kel;
using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::sismara::FileAnalysisData;
using dorvan::quor::sismara::FileAnalysisDataSPtr;
using dorvan::quor::sismara::WBACGIHView;
using dorvan::quor::sismara::WBISO26315_2004View;
using dorvan::quor::sismara::WBISO26315_2018View;
using dorvan::quor::sismara::WeightedAccelerometerBasedView;

namespace {

const QString WHOLE_BODY = QStringLiteral("Whole Body");
const QString HAND_ARM = QStringLiteral("Hand-Arm");
const QString SINE = QStringLiteral(SINE_FIXTURE_DIR "/sine.log");

using plugintest::Tabs;
using plugintest::Views;

// The titles of the tabs that show a close button on either side.
QStringList TabsWithCloseButtons()
{
    QStringList titles;
    for (int i = 0; i < Views()->count(); ++i)
        for (const auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
            QWidget* button = Views()->tabBar()->tabButton(i, side);
            if (button != nullptr && button->isVisibleTo(Views()))
                titles << Views()->tabText(i);
        }
    return titles;
}

QStringList WeightedTabs(const QString& analysisTitle)
{
    return {QStringLiteral("Raw Data View"), QStringLiteral("FFT Data View"), QStringLiteral("PSD Data View"),
            analysisTitle};
}

QToolButton* Analysis(const QString& group, const QString& text) { return plugintest::Button(group, text); }

QObject* WholeBodyController() { return plugintest::Controller(QStringLiteral("Whole Body Controller")); }

bool ExportEnabled()
{
    return plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file"))->isEnabled();
}

// ISO 2631-1:1997 Table 3 weighting factors at a nominal centre (column 4: Wd, 6: Wk).
double TableFactor(double frequency, int column)
{
    return plugintest::WholeBodyFactor(QStringLiteral(SISMARA_FIXTURES "/WholeBodyWeightings.txt"), frequency, column);
}

// Where an export's writing is, as its asks find it on the disk, on the job's thread: the
// report, made, about to be copied into the file beside it that replaces it once whole (that
// file, unnamed until then, still empty, and a PDF printed to its end); copied and about to
// replace the file (the point of no return, asked once the copy's last piece is written: the
// file beside it has not grown since the ask before); the file replaced.
enum class WritingAt
{
    COPY,
    COMMIT,
    COMMITTED
};

// Whether a PDF printed for a report, unnamed in the temporary folder until it is copied beside
// the report, is whole.
bool Printed()
{
    for (const quortest::UnnamedFile& file : quortest::UnnamedFilesIn(QDir::tempPath()))
        if (quortest::FileEnd(file.link, 32).contains("%%EOF"))
            return true;
    return false;
}

// A view of no analysis: what the ISO 2631-5 (2004) writer cannot be made over.
class StandInView : public dorvan::quor::sismara::BaseView
{
    Q_OBJECT

public:
    StandInView(const QString& title, QWidget* parent)
        : BaseView(title, parent, FileAnalysisDataSPtr())
    {
    }
    void UpdateInterface() override {}
};

// A view whose construction fails, for a recording (or without one, for the analysis that
// reads none).
class ThrowingView : public StandInView
{
public:
    static constexpr const char* WHY = "this view cannot be shown here";

    ThrowingView(const QString& title, FileAnalysisDataSPtr, QWidget* parent)
        : ThrowingView(title, parent)
    {
    }
    ThrowingView(const QString& title, QWidget* parent)
        : StandInView(title, parent)
    {
        throw std::runtime_error(WHY);
    }
};

// The program's ISO 2631-5 (2004) view, whose next calculations can be made to fail (as when
// memory runs out) or to find, each time they end, that the settings moved on meanwhile.
class SettingsFailingIso2004View : public WBISO26315_2004View
{
public:
    // What the user reads of its failure.
    static constexpr const char* WHY = "not enough memory";
    enum Next
    {
        COMPUTE,
        THROW,
        MOVE
    };

    using WBISO26315_2004View::WBISO26315_2004View;

    Next next = COMPUTE;

protected:
    QVariantList OwnInputs() const override { return WBISO26315_2004View::OwnInputs() << m_Moves; }
    Work PrepareWork() override
    {
        Work work = WBISO26315_2004View::PrepareWork();
        if (next == MOVE)
            ++m_Moves;
        if (next != THROW)
            return work;
        return [](const dorvan::kel::utils::ComputationProgress&) -> dorvan::quor::sismara::JobEnd {
            throw std::bad_alloc();
        };
    }

private:
    int m_Moves = 0;
};

// The log's line for a written report, which names it, and what every such line begins with.
const QString DONE = QStringLiteral("File creation done");
QString Done(const QString& path) { return QStringLiteral("File creation done: \"%1\".").arg(path); }

// Registers the program's own view of `type` again after a stand-in took its place.
bool RegisterOwnView(const QString& type)
{
    Views()->UnregisterViewType(type);
    return Views()->RegisterViewType(type, [type](const QString& title, QWidget* parent, QObject* context, float,
                                                  bool, bool, bool) -> windara::ViewWidget* {
        auto* file = qobject_cast<FileAnalysisData*>(context);
        if (type == QStringLiteral("ISO 2631-5 (2018) Data View"))
            return new WBISO26315_2018View(title, parent);
        if (type == QStringLiteral("ISO 2631-5 (2004) Data View"))
            return new WBISO26315_2004View(title, file->This(), parent);
        return new WBACGIHView(title, file->This(), parent);
    });
}

} // namespace

class AnalysesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(plugintest::StartProgram());
        plugintest::Window()->resize(1280, 860);
        m_Imports.reset(new QSignalSpy(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                                       SIGNAL(NewFileOpened(FileAnalysisDataSPtr))));
    }
    void cleanupTestCase()
    {
        m_Imports.reset();
        QVERIFY(system::System::GetInstance()->Stop());
    }
    void init()
    {
        m_Log.reset(new quortest::ScopedLogCapture);
        m_Seen.clear();
        m_Answers = plugintest::ImportAnswers();
        // Alive through the whole function: a load's late message box is answered too.
        m_Answerer.reset(new quortest::ModalAnswerer(
            [this](QWidget* modal) { plugintest::AnswerImport(m_Answers, &m_Seen)(modal); }));
    }
    void cleanup()
    {
        m_Answerer.reset();
        plugintest::FlushDeletions();
        m_Log.reset();
    }

    void theHomePageHoldsItsFourGroupsInPriorityOrder()
    {
        QCOMPARE(plugintest::GroupTitles(),
                 QStringList({QStringLiteral("Import-Export"), WHOLE_BODY, HAND_ARM, QStringLiteral("System")}));
        QCOMPARE(plugintest::ButtonCells(WHOLE_BODY),
                 QStringList({"ISO 2631-1 (1997)@0,0", "ACGIH (2001)@0,1", "8 Hours exposure@0,2",
                              "ISO 2631-5 (2004)@1,0", "ISO 2631-5 (2018)@1,1", "BS 6841 (1987)@1,2"}));
        QCOMPARE(plugintest::ButtonCells(HAND_ARM),
                 QStringList({"ISO 5349 (2001)@0,0", "8 Hours exposure@0,1", "ACGIH (2001)@1,0"}));
        for (const QString& group : {WHOLE_BODY, HAND_ARM})
            for (QToolButton* button : plugintest::Group(group)->findChildren<QToolButton*>()) {
                QVERIFY2(button->isEnabled(), qPrintable(button->text()));
                QCOMPARE(button->isCheckable(), button->text() != QStringLiteral("8 Hours exposure"));
            }
        QVERIFY(!ExportEnabled());
        QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join('\n')));
    }

    // Before any import: a view that cannot be built (the raw data view of no recording) is
    // told in a box, and nothing throws out of the slot.
    void aViewThatCannotBeBuiltIsToldInABox()
    {
        QVERIFY(QMetaObject::invokeMethod(WholeBodyController(), "OnOpenViews",
                                          Q_ARG(QStringList, QStringList{QStringLiteral("Raw Data View")}),
                                          Q_ARG(QStringList, QStringList{QStringLiteral("Raw")})));
        QCOMPARE(m_Seen, QStringList{"box Error|The view Raw could not be created."});
        QCOMPARE(Views()->count(), 0);
    }

    // A recording object that no shared pointer holds cannot be handed to a view: every view
    // of a recording refuses it with null (and a line in the log), nothing is thrown.
    void aRecordingNoOneHoldsMakesNoView_data()
    {
        QTest::addColumn<QString>("type");
        for (const char* type : {"Raw Data View", "FFT Data View", "PSD Data View", "Whole Body ACGIH Data View",
                                 "Whole Body ISO 2631-1 (1997) Data View", "Whole Body BS (6841) Data View",
                                 "ISO 2631-5 (2004) Raw Data View", "ISO 2631-5 (2004) Data View", "ACGIH (2001)",
                                 "ISO 5349 (2001)"})
            QTest::newRow(type) << QString::fromLatin1(type);
    }
    void aRecordingNoOneHoldsMakesNoView()
    {
        QFETCH(QString, type);
        FileAnalysisData unheld;
        windara::ViewWidget* view = nullptr;
        try {
            view = Views()->CreateView(type, type, &unheld, -1.0f, false, true, true);
        } catch (...) {
            QFAIL("the view's factory threw");
        }
        QVERIFY(view == nullptr);
        QCOMPARE(Views()->count(), 0);
        QCOMPARE(m_Log->Warnings().filter(QStringLiteral("could not be created")).size(), 1);
    }

    void withoutARecordingTheAnalysisAsksForOneAndCancellingUnchecksIt()
    {
        QToolButton* iso = Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-1 (1997)"));
        Click(iso, {});
        QCOMPARE(m_Seen.size(), 1);
        QVERIFY(m_Seen.first().startsWith(QStringLiteral("file dialog")));
        QVERIFY(!iso->isChecked());
        QCOMPARE(Views()->count(), 0);
        QVERIFY(!ExportEnabled());
    }

    // The ISO 2631-5 (2018) analysis reads recordings of its own: its tab opens at once. Choosing
    // another analysis asks for that one's recording first: the import cancelled, the 2018 view
    // stays as it was, chosen, its report to export (it was closed first, and the window left
    // empty).
    void theISO2631_5_2018AnalysisOpensWithoutARecording()
    {
        QToolButton* iso2018 = Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-5 (2018)"));
        Click(iso2018, {});
        QCOMPARE(m_Seen, QStringList());
        QCOMPARE(Tabs(), QStringList{"Whole Body ISO 2631 - 5 - 2018 View"});
        QVERIFY(ExportEnabled());
        quortest::GrabEvidence(plugintest::Window(), QStringLiteral("iso-2631-5-2018"));
        const QPointer<WBISO26315_2018View> view = Views()->findChild<WBISO26315_2018View*>();
        QVERIFY(view != nullptr);

        QToolButton* iso = Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-1 (1997)"));
        Click(iso, {});
        QCOMPARE(m_Seen.size(), 1);
        QVERIFY2(m_Seen.first().startsWith(QStringLiteral("file dialog")), qPrintable(m_Seen.first()));
        QVERIFY(!iso->isChecked());
        QVERIFY(iso2018->isChecked());
        QCOMPARE(Tabs(), QStringList{"Whole Body ISO 2631 - 5 - 2018 View"});
        QVERIFY(view != nullptr);
        QCOMPARE(Views()->widget(0), view.data());
        QVERIFY(ExportEnabled());
    }

    // Tables of the ISO 2631-5 (2018) analysis that are not saved are offered to be saved
    // before another analysis replaces them.
    void theISO2631_5_2018TablesAreOfferedToBeSavedBeforeAnotherAnalysis()
    {
        Click(Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-5 (2018)")), {});
        auto* view = Views()->findChild<WBISO26315_2018View*>();
        QVERIFY(view != nullptr);
        QVERIFY(!view->IsModified());
        for (QGroupBox* group : view->findChildren<QGroupBox*>())
            if (group->title() == QStringLiteral("Properties"))
                group->findChild<TypedNumberBox*>()->setValue(1975);
        QVERIFY(view->IsModified());

        const QString question = QStringLiteral("box Unsaved Tables|The exposures, patterns and years have changes "
                                                "that are not saved.\nDo you want to save them?");
        Click(Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-1 (1997)")), {});
        QVERIFY2(m_Seen.contains(question), qPrintable(m_Seen.join(QLatin1Char('|'))));
        // Discarded, then the import cancelled: the tables stay as they were, still unsaved.
        QCOMPARE(Tabs(), QStringList{"Whole Body ISO 2631 - 5 - 2018 View"});
        QCOMPARE(Views()->findChild<WBISO26315_2018View*>(), view);
        QVERIFY(view->IsModified());

        // Asked again; with the recording chosen the other analysis opens, and the tables are not
        // asked about once more as their view goes.
        const QPointer<WBISO26315_2018View> going = view;
        m_Seen.clear();
        Click(Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-1 (1997)")), {SINE});
        QUOR_COMPARE_EVENTUALLY(Views()->count(), 4, 30000);
        plugintest::FlushDeletions();
        QCOMPARE(m_Seen.filter(QStringLiteral("box Unsaved Tables")), QStringList{question});
        QVERIFY(going == nullptr);
    }

    // With no recording, the analysis chosen asks for one in the file dialog, and the sine
    // recording then opens it in its four tabs, the raw data's current, none with a close
    // button. Before it, a refused recording left another analysis waiting: choosing this one
    // stops the other from waiting, so the sine opens this analysis only.
    void aRefusedRecordingLeavesTheAnalysisWaitingUntilAnotherIsChosen_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("title");
        // The last row leaves BS 6841 open on the sine, as the functions below expect.
        QTest::newRow("ISO 2631-1 chosen") << "BS 6841 (1987)" << "ISO 2631-1 (1997)"
                                           << "Whole Body ISO 2631 - 1 Data View";
        QTest::newRow("BS 6841 chosen") << "ISO 2631-1 (1997)" << "BS 6841 (1987)"
                                        << "Whole Body BS 6841 Data View";
    }
    void aRefusedRecordingLeavesTheAnalysisWaitingUntilAnotherIsChosen()
    {
        QFETCH(QString, waiting);
        QFETCH(QString, chosen);
        QFETCH(QString, title);
        StartWithoutARecording();
        if (QTest::currentTestFailed())
            return;
        QToolButton* first = Analysis(WHOLE_BODY, waiting);
        QToolButton* second = Analysis(WHOLE_BODY, chosen);
        QVERIFY(!first->isChecked());
        Click(first, {plugintest::WriteThreeColumns(QStringLiteral("short.txt"), 1023)});
        QUOR_VERIFY_EVENTUALLY(m_Seen.size() == 3, m_Seen, 30000);
        QVERIFY2(m_Seen.first().startsWith(QStringLiteral("file dialog")), qPrintable(m_Seen.first()));
        QCOMPARE(m_Seen.mid(1), QStringList({"options", "box Error in file|The imported file does not contain the "
                                                        "minimum 1024 samples required to use the algorithms. Current "
                                                        "file size is 1023."}));
        // The analysis before stays on show until the one chosen can open.
        QVERIFY(first->isChecked());
        QCOMPARE(Tabs(), QStringList{"Whole Body ISO 2631 - 5 - 2018 View"});

        QSignalSpy created(Views(), &windara::ViewManagerWidget::ViewCreated);
        m_Seen.clear();
        Click(second, {SINE});
        QUOR_COMPARE_EVENTUALLY(Views()->count(), 4, 30000);
        QTest::qWait(100);
        QCOMPARE(m_Seen.size(), 2);
        QVERIFY2(m_Seen.first().startsWith(QStringLiteral("file dialog")), qPrintable(m_Seen.first()));
        QCOMPARE(m_Seen.last(), QStringLiteral("options"));
        QVERIFY(!first->isChecked());
        QVERIFY(second->isChecked());
        QCOMPARE(created.count(), 4);
        QCOMPARE(Tabs(), WeightedTabs(title));
        QCOMPARE(Views()->currentIndex(), 0);
        QCOMPARE(TabsWithCloseButtons(), QStringList());
        QVERIFY(ExportEnabled());
    }

    void aLoadedRecordingOpensTheAnalysisAtOnceInItsFourTabs()
    {
        QToolButton* iso = Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-1 (1997)"));
        Click(iso, {});
        QCOMPARE(m_Seen, QStringList());
        QCOMPARE(Tabs(), WeightedTabs(QStringLiteral("Whole Body ISO 2631 - 1 Data View")));
        QVERIFY(!Analysis(WHOLE_BODY, QStringLiteral("BS 6841 (1987)"))->isChecked());
        QCOMPARE(Views()->currentIndex(), 0);
        QCOMPARE(TabsWithCloseButtons(), QStringList());
        QVERIFY(ExportEnabled());
    }

    // The sine recording: 1 m/s² at 8 Hz on x, 4 Hz on y, 16 Hz on z. A tone at a band centre
    // is weighted by that band's factor: aw = W(f) / sqrt(2).
    void theAnalysisShowsTheWeightedValuesOfTheRecording()
    {
        Views()->setCurrentIndex(3);
        auto* view = qobject_cast<WeightedAccelerometerBasedView*>(Views()->widget(3));
        QVERIFY(view != nullptr);
        const QString rms = QStringLiteral("aRMS<br />(m/s&sup2;)");
        QUOR_VERIFY_EVENTUALLY(!plugintest::SummaryText(view, "X-axis: ", rms).isEmpty(), view->IsComputing(), 30000);
        const QMap<int, double> computed = view->GetWeightedAccelerationSummaries()->GetSummaries().value(rms);
        const struct
        {
            const char* row;
            int direction;
            double factor;
        } axes[] = {{"X-axis: ", 1, TableFactor(8.0, 4)}, {"Y-axis: ", 2, TableFactor(4.0, 4)},
                    {"Z-axis: ", 3, TableFactor(16.0, 6)}};
        for (const auto& axis : axes) {
            QCOMPARE(plugintest::SummaryText(view, axis.row, rms), QString::number(computed.value(axis.direction), 'f', 2));
            QVERIFY2(axis.factor > 0.0, axis.row);
            const double expected = axis.factor / std::sqrt(2.0);
            QVERIFY2(std::abs(computed.value(axis.direction) - expected) < 0.02 * expected,
                     qPrintable(QStringLiteral("%1 %2 vs %3").arg(axis.row).arg(computed.value(axis.direction)).arg(expected)));
        }
        // A laptop's maximised window (the README's picture is taken at the window's first size,
        // by FirstAnalysisTest).
        const QSize size = plugintest::Window()->size();
        plugintest::Window()->resize(1366, 768);
        QTest::qWait(200);
        // Every column of the running RMS, the sum's too, shows beside the others.
        QTableView* history = nullptr;
        for (QTableView* table : view->findChildren<QTableView*>())
            if (table->isVisible() && table->model()->columnCount() == 5)
                history = table;
        QVERIFY(history != nullptr);
        QVERIFY(!history->horizontalScrollBar()->isVisible());
        QHeaderView* header = history->horizontalHeader();
        QVERIFY2(header->sectionViewportPosition(4) + header->sectionSize(4) <= history->viewport()->width(),
                 qPrintable(QStringLiteral("Sum RMS at %1 + %2 in %3")
                                .arg(header->sectionViewportPosition(4))
                                .arg(header->sectionSize(4))
                                .arg(history->viewport()->width())));
        quortest::GrabEvidence(plugintest::Window(), QStringLiteral("iso-2631-1-sine-1366x768"));
        plugintest::Window()->resize(size);
    }

    // An analysis chosen in the ribbon computes the view in front alone, the raw data: its other
    // views compute when the user brings them to the front, not as the view manager adds them one
    // after another (each passes through the front on its way in). The recording is computed off
    // the window's thread, as a full shift is, where computations of every view at once leave
    // the window's thread a fraction of the processor. The rows leave ISO 2631-1 open with its
    // four tabs computed, as it was.
    void aChosenAnalysisComputesOnlyTheViewInFront_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tabs");
        QTest::newRow("ACGIH whole body") << WHOLE_BODY << "ACGIH (2001)" << 4;
        QTest::newRow("BS 6841") << WHOLE_BODY << "BS 6841 (1987)" << 4;
        QTest::newRow("ISO 2631-5 (2004)") << WHOLE_BODY << "ISO 2631-5 (2004)" << 2;
        QTest::newRow("ISO 5349") << HAND_ARM << "ISO 5349 (2001)" << 4;
        QTest::newRow("ACGIH hand-arm") << HAND_ARM << "ACGIH (2001)" << 4;
        QTest::newRow("ISO 2631-1") << WHOLE_BODY << "ISO 2631-1 (1997)" << 4;
    }
    void aChosenAnalysisComputesOnlyTheViewInFront()
    {
        using dorvan::quor::sismara::BaseView;
        QFETCH(QString, group);
        QFETCH(QString, button);
        QFETCH(int, tabs);
        const qint64 threshold = BaseView::BackgroundFromSamples();
        const auto restore = qScopeGuard([threshold] { BaseView::SetBackgroundFromSamples(threshold); });
        BaseView::SetBackgroundFromSamples(0);
        const auto view = [](int i) { return qobject_cast<BaseView*>(Views()->widget(i)); };
        // What each tab has computed: "computing", "computed" or "not computed".
        const auto states = [&view] {
            QStringList seen;
            for (int i = 0; i < Views()->count(); ++i)
                seen << QStringLiteral("%1: %2").arg(Views()->tabText(i),
                                                     view(i)->IsComputing() ? QStringLiteral("computing")
                                                     : view(i)->IsCurrent() ? QStringLiteral("computed")
                                                                            : QStringLiteral("not computed"));
            return seen;
        };
        const auto onlyTheFirst = [&tabs](const QString& first) {
            QStringList expected{QStringLiteral("Raw Data View: ") + first};
            for (int i = 1; i < tabs; ++i)
                expected << Views()->tabText(i) + QStringLiteral(": not computed");
            return expected;
        };

        // As the click returns, before the window turns again: a computation started meanwhile
        // has not ended for the window yet.
        QTest::mouseClick(Analysis(group, button), Qt::LeftButton);
        QCOMPARE(Views()->count(), tabs);
        QCOMPARE(states(), onlyTheFirst(QStringLiteral("computing")));
        QUOR_VERIFY_EVENTUALLY(view(0)->IsCurrent() && !view(0)->IsComputing(), states(), 30000);
        QTest::qWait(100);
        QCOMPARE(m_Seen, QStringList());
        QVERIFY(Views()->isVisible());
        QCOMPARE(Views()->currentIndex(), 0);
        QCOMPARE(states(), onlyTheFirst(QStringLiteral("computed")));
        if (QTest::currentDataTag() == QByteArray("ISO 2631-1"))
            quortest::GrabEvidence(plugintest::Window(), QStringLiteral("analysis-chosen-raw-in-front"));

        for (int i = 1; i < tabs; ++i) {
            Views()->setCurrentIndex(i);
            QUOR_VERIFY_EVENTUALLY(view(i)->IsCurrent() && !view(i)->IsComputing(), states(), 30000);
        }
        if (QTest::currentDataTag() == QByteArray("ISO 2631-1")) {
            QTest::qWait(200);
            quortest::GrabEvidence(plugintest::Window(), QStringLiteral("analysis-chosen-result-brought-to-front"));
        }
        QVERIFY(ExportEnabled());
    }

    void theReportIsWrittenAsPdfAndCsv_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        // The analysis' part is headed by its tab's title; its RMS values are those shown.
        const QStringList texts{"Raw Data", "Spectral Data", "Whole Body ISO 2631 - 1 Data", "0.18", "0.36", "0.54"};
        QTest::newRow("pdf") << "report.pdf" << texts;
        QTest::newRow("csv") << "report.csv" << texts;
    }
    void theReportIsWrittenAsPdfAndCsv()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        plugintest::ExportTo(path);
        QVERIFY(QFileInfo(path).size() > 0);
        QString content;
        if (name.endsWith(QStringLiteral(".pdf"))) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(60000));
            content = QString::fromUtf8(text.readAllStandardOutput());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            content = QString::fromUtf8(file.readAll());
        }
        for (const QString& text : texts)
            QVERIFY2(content.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + content.left(3000)));
        QCOMPARE(m_Log->Texts(QtInfoMsg).filter(DONE), QStringList{Done(path)});
    }

    // A report the export could not write (a folder made under its name once the wizard's file
    // page had taken it) is told in a box, and the log does not say the file was made.
    void aReportThatCannotBeWrittenIsNotSaidToBeDone()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.csv"));
        const auto answer = plugintest::AnswerExportWizard(path);
        quortest::ModalAnswerer wizard([&answer, path](QWidget* modal) {
            answer(modal);
            if (qobject_cast<QWizard*>(modal) != nullptr)
                QDir().mkpath(path);
        });
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file")),
                          Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(!plugintest::Exporting(), plugintest::ShownWindows(), 600000);
        QCOMPARE(m_Seen.size(), 1);
        QVERIFY2(m_Seen.first().startsWith(QStringLiteral("box Error|The report could not be written to")),
                 qPrintable(m_Seen.first()));
        QVERIFY(QDir(path).isEmpty());
        QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        const QStringList infos = m_Log->Texts(QtInfoMsg);
        QVERIFY(infos.contains(QStringLiteral("Dialog was accepted")));
        QVERIFY(infos.filter(DONE).isEmpty());
        QVERIFY(ExportEnabled());
    }

    // Cancel pressed in the export's dialog as the writing ends, at each of its last steps:
    // before the report is copied beside its file, between the copy and the file's replacement,
    // and once the file is replaced. The writing is held at the step while Cancel is pressed. The
    // file and the export's end agree every time: the earlier report as it was and nothing said
    // done, or the new report in its place, said done as any written report, and no error box.
    void aCancelAsTheWritingEndsAgreesWithTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("written");
        for (const char* name : {"report.pdf", "report.csv"}) {
            QTest::addRow("%s before the copy", name) << name << int(WritingAt::COPY) << false;
            QTest::addRow("%s before the replacement", name) << name << int(WritingAt::COMMIT) << false;
            QTest::addRow("%s once replaced", name) << name << int(WritingAt::COMMITTED) << true;
        }
    }
    void aCancelAsTheWritingEndsAgreesWithTheFile()
    {
        QFETCH(QString, name);
        QFETCH(int, step);
        QFETCH(bool, written);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        const QByteArray earlier = "an earlier report";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        // The export's asks tell where its writing is (WritingAt), from what is on the disk; the
        // one at the step waits there until it is let go. Shared with the export, which may
        // outlive a failed check here.
        struct Hold
        {
            quortest::Semaphore reached;
            quortest::Semaphore go;
            // The file beside the report at the ask before; -1 while there is none.
            qint64 beside = -1;
            bool held = false;
        };
        const auto hold = std::make_shared<Hold>();
        const bool pdf = name.endsWith(QStringLiteral(".pdf"));
        const ComputationProgress progress([hold, step, pdf, path, earlier, report = folder.path()] {
            if (hold->held)
                return;
            const QVector<quortest::UnnamedFile> beside = quortest::UnnamedFilesIn(report);
            const qint64 size = beside.isEmpty() ? -1 : beside.first().size;
            const qint64 before = std::exchange(hold->beside, size);
            bool at = false;
            switch (WritingAt(step)) {
            case WritingAt::COPY:
                at = size == 0 && (!pdf || Printed());
                break;
            case WritingAt::COMMIT:
                at = size > 0 && size == before;
                break;
            case WritingAt::COMMITTED:
                at = quortest::ReadBytes(path) != earlier;
                break;
            }
            if (!at)
                return;
            hold->held = true;
            hold->reached.Release();
            hold->go.Acquire();
        });
        const auto forget = qScopeGuard([hold] { hold->go.Release(); });

        const auto answer = plugintest::AnswerExportWizard(path);
        quortest::ModalAnswerer wizard([&answer, progress](QWidget* modal) {
            if (auto* exporting = qobject_cast<dorvan::quor::sismara::ExportWizardDialog*>(modal))
                exporting->SetExportProgress(progress);
            answer(modal);
        });
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file")),
                          Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(hold->reached.Available() > 0, plugintest::ShownWindows(), 600000);
        // The writing waits at its step; the dialog shows meanwhile, and its Cancel is pressed.
        QProgressDialog* dialog = nullptr;
        const auto dialogShown = [&dialog] {
            dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr && dialog->isVisible();
        };
        QUOR_VERIFY_EVENTUALLY(dialogShown(), plugintest::ShownWindows(), 30000);
        if (step == int(WritingAt::COMMIT))
            quortest::GrabEvidence(dialog, QStringLiteral("export-cancel-") + QFileInfo(name).suffix());
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        hold->go.Release();
        QUOR_VERIFY_EVENTUALLY(!plugintest::Exporting(), plugintest::ShownWindows(), 600000);

        const QByteArray bytes = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        if (written) {
            QVERIFY(name.endsWith(QStringLiteral(".pdf")) ? bytes.startsWith("%PDF-") : bytes.contains("Raw Data"));
        } else {
            QCOMPARE(bytes, earlier);
        }
        QCOMPARE(m_Log->Texts(QtInfoMsg).filter(DONE), written ? QStringList{Done(path)} : QStringList());
        // Only the wizard's question whether to replace the earlier report: no error.
        QCOMPARE(m_Seen, QStringList{QStringLiteral("box Export|%1 already exists.\nDo you want to replace it?").arg(name)});
        // Nothing of the writing beside the report.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
        QVERIFY(ExportEnabled());
    }

    void aHandArmAnalysisClosesTheWholeBodyViewsBeforeOpeningItsOwn()
    {
        QStringList order;
        const auto closed = connect(Views(), &windara::ViewManagerWidget::ViewClosed, this,
                                    [&order](windara::ViewWidget*) { order << QStringLiteral("closed"); });
        const auto created = connect(Views(), &windara::ViewManagerWidget::ViewCreated, this,
                                     [&order](windara::ViewWidget*) { order << QStringLiteral("created"); });
        Click(Analysis(HAND_ARM, QStringLiteral("ISO 5349 (2001)")), {});
        disconnect(closed);
        disconnect(created);
        QCOMPARE(order, QStringList({"closed", "closed", "closed", "closed", "created", "created", "created",
                                     "created"}));
        QVERIFY(!Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-1 (1997)"))->isChecked());
        QCOMPARE(Tabs(), WeightedTabs(QStringLiteral("Hand - Arm ISO 5349 - 1 (2001) Data View")));
        QVERIFY(ExportEnabled());
    }

    // Views taken away by another part of the program leave no dangling entry behind: the next
    // recording reaches only views that exist.
    void viewsClosedElsewhereAreNotReachedByTheNextRecording()
    {
        QCOMPARE(Views()->count(), 4);
        QVERIFY(Views()->CloseAllViews());
        QSignalSpy opened(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                          SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        Click(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")), {SINE});
        QUOR_VERIFY_EVENTUALLY(opened.count() == 1, m_Seen, 30000);
        QCOMPARE(Views()->count(), 0);
        Click(Analysis(HAND_ARM, QStringLiteral("ACGIH (2001)")), {});
        QCOMPARE(Tabs(), WeightedTabs(QStringLiteral("Hand-Arm ACGIH (2001) Data View")));
        Click(Analysis(HAND_ARM, QStringLiteral("ISO 5349 (2001)")), {});
    }

    void theEightHourCalculatorsOpenWithoutClosingTheAnalysis_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("whole body") << WHOLE_BODY << "dorvan::quor::sismara::WBV8HourExposureDialog";
        QTest::newRow("hand-arm") << HAND_ARM << "dorvan::quor::sismara::HAV8HourExposureDialog";
    }
    void theEightHourCalculatorsOpenWithoutClosingTheAnalysis()
    {
        QFETCH(QString, group);
        QFETCH(QString, dialog);
        QString seen;
        quortest::ModalAnswerer answerer([&seen, group](QWidget* modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            if (modal->parentWidget() != nullptr)
                seen += QStringLiteral(" with a parent");
            quortest::GrabEvidence(modal, QStringLiteral("eight-hours-") + group);
            modal->close();
        });
        QTest::mouseClick(plugintest::Button(group, QStringLiteral("8 Hours exposure")), Qt::LeftButton);
        QCOMPARE(seen, dialog);
        QVERIFY(Analysis(HAND_ARM, QStringLiteral("ISO 5349 (2001)"))->isChecked());
        QCOMPARE(Views()->count(), 4);
    }

    // The button rules of the whole-body group, as the controller's slot applies them.
    void wholeBodyButtonsFollowTheRecording()
    {
        QToolButton* iso2004 = Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-5 (2004)"));
        const auto update = [](bool dataIsGood) {
            bool result = false;
            QMetaObject::invokeMethod(WholeBodyController(), "UpdateButtonStatus", Q_RETURN_ARG(bool, result),
                                      Q_ARG(bool, dataIsGood));
            return result;
        };
        // 10^6 / 6289 µs is 159 per second, 10^6 / 6250 µs 160.
        for (const int rate : {159, 160}) {
            QSignalSpy opened(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                              SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
            Click(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                  {plugintest::WriteDataLog(QStringLiteral("rate.log"), 2048, rate == 159 ? 6289 : 6250)});
            QUOR_VERIFY_EVENTUALLY(opened.count() == 1, m_Seen, 30000);
            QCOMPARE(opened.at(0).at(0).value<FileAnalysisDataSPtr>()->GetAcquisitionData()->GetSamplingFrequency(),
                     double(rate));
            QVERIFY(update(true));
            QCOMPARE(iso2004->isEnabled(), rate >= 160);
            QCOMPARE(iso2004->toolTip(),
                     rate >= 160 ? QStringLiteral("ISO 2631-5 (2004)")
                                 : QStringLiteral("The file sampling frequency doesn't meet the 160 minimum "
                                                  "requirement for this algorithm."));
        }

        // A checked analysis that is disabled is unchecked first, which closes its views and
        // leaves nothing to export.
        QToolButton* iso = Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-1 (1997)"));
        Click(iso, {});
        QCOMPARE(Views()->count(), 4);
        QVERIFY(update(false));
        QVERIFY(!iso->isChecked());
        QVERIFY(!iso->isEnabled());
        QCOMPARE(Views()->count(), 0);
        QVERIFY(!ExportEnabled());
        QVERIFY(plugintest::Button(WHOLE_BODY, QStringLiteral("8 Hours exposure"))->isEnabled());
        QVERIFY(Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-5 (2018)"))->isEnabled());
        QVERIFY(update(true));
        QVERIFY(iso->isEnabled());
    }

    // A report writer that cannot be made over the open views is told in a box and leaves
    // nothing to export, whichever kind of analysis it is and whether the analysis' view is
    // replaced by a view of another class or its construction throws (then the view is told in
    // a box of its own first, and no tab stays). Choosing another analysis and this one back,
    // with its own view again, gives a writer.
    void aReportWriterThatCannotBeMadeIsToldAndExportStaysOff_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<bool>("throws");
        const QStringList twoTabs{"Raw Data View", "Whole Body ISO 2631 - 5 - 2004 View"};
        const QStringList fourTabs = WeightedTabs(QStringLiteral("Whole Body ACGIH Data View"));
        const QStringList oneTab{"Whole Body ISO 2631 - 5 - 2018 View"};
        for (const bool throws : {false, true}) {
            const char* how = throws ? ", its view throws" : ", a view of another class";
            QTest::addRow("raw data and the analysis%s", how)
                << "ISO 2631-5 (2004) Data View" << "ISO 2631-5 (2004)" << twoTabs << throws;
            QTest::addRow("raw data, spectra and the analysis%s", how)
                << "Whole Body ACGIH Data View" << "ACGIH (2001)" << fourTabs << throws;
            QTest::addRow("the analysis alone%s", how)
                << "ISO 2631-5 (2018) Data View" << "ISO 2631-5 (2018)" << oneTab << throws;
        }
    }
    void aReportWriterThatCannotBeMadeIsToldAndExportStaysOff()
    {
        QFETCH(QString, type);
        QFETCH(QString, button);
        QFETCH(QStringList, tabs);
        QFETCH(bool, throws);
        QVERIFY(Views()->UnregisterViewType(type));
        // A throwing view goes through the program's own factories, the one of the views of a
        // recording or, for the analysis that reads none, the one of the views without.
        windara::ViewFactory factory = [](const QString& title, QWidget* parent, QObject*, float, bool, bool, bool) {
            return new StandInView(title, parent);
        };
        if (throws)
            factory = type == QStringLiteral("ISO 2631-5 (2018) Data View")
                          ? windara::ViewFactory(&dorvan::quor::sismara::CreateStandaloneView<ThrowingView>)
                          : windara::ViewFactory(&dorvan::quor::sismara::CreateRecordingView<ThrowingView>);
        QVERIFY(Views()->RegisterViewType(type, factory));
        QToolButton* analysis = Analysis(WHOLE_BODY, button);
        Click(analysis, {});
        const QString setupError = QStringLiteral(
            "box Algorithm Setup Error|There was an error during the loading of the algorithm. \nYou will not be able "
            "to export the results.\nYou can try to select another algorithm and this one back to fix the problem.");
        if (throws) {
            QCOMPARE(m_Seen, QStringList({QStringLiteral("box Error|The view %1 could not be created.").arg(tabs.last()),
                                          setupError}));
            QCOMPARE(Tabs(), QStringList());
            QCOMPARE(m_Log->Warnings().filter(QStringLiteral("could not be created: ") + ThrowingView::WHY).size(), 1);
        } else {
            QCOMPARE(m_Seen, QStringList{setupError});
            QCOMPARE(Tabs(), tabs);
        }
        QVERIFY(!ExportEnabled());
        QVERIFY(m_Log->Texts(QtCriticalMsg).first().startsWith(
            QStringLiteral("Error while setting up the export algorithm: ")));

        QVERIFY(RegisterOwnView(type));
        Click(Analysis(HAND_ARM, QStringLiteral("ISO 5349 (2001)")), {});
        m_Seen.clear();
        Click(analysis, {});
        QCOMPARE(m_Seen, QStringList());
        QCOMPARE(Tabs(), tabs);
        QVERIFY(ExportEnabled());
    }

    // 1024 samples are enough: the analysis that asked for a recording opens on one of 1024 at
    // once.
    void anAnalysisWaitingForARecordingOpensOnOneOf1024Samples()
    {
        StartWithoutARecording();
        if (QTest::currentTestFailed())
            return;
        QToolButton* iso = Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-1 (1997)"));
        Click(iso, {plugintest::WriteThreeColumns(QStringLiteral("boundary.txt"), 1024)});
        QUOR_COMPARE_EVENTUALLY(Views()->count(), 4, 30000);
        QTest::qWait(100);
        QCOMPARE(m_Seen.size(), 2);
        QVERIFY2(m_Seen.first().startsWith(QStringLiteral("file dialog")), qPrintable(m_Seen.first()));
        QCOMPARE(m_Seen.last(), QStringLiteral("options"));
        QVERIFY(iso->isChecked());
        QCOMPARE(Tabs(), WeightedTabs(QStringLiteral("Whole Body ISO 2631 - 1 Data View")));
        auto* raw = qobject_cast<dorvan::quor::sismara::BaseView*>(Views()->widget(0));
        QVERIFY(raw != nullptr);
        QCOMPARE(raw->GetFileAnalysisData()->GetAcquisitionData()->GetDataSize(), 1024u);
        QVERIFY(ExportEnabled());
    }

    // The ISO 2631-5 (2004) analysis cannot give the results of the exposure the user typed: its
    // calculation fails, or its settings have moved on each time it ends. "Export to file" then
    // writes nothing: the report would hold the results of the exposure before. The user is
    // told which analysis and why, a report already at the path stays as it was, and nothing
    // is said done.
    void aReportIsNotWrittenWithoutTheResultsOfTheSettingsChosen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("offTheWindowsThread");
        QTest::addColumn<QString>("why");
        const QString failed = QStringLiteral("The calculation for the current settings failed: %1")
                                   .arg(QLatin1String(SettingsFailingIso2004View::WHY));
        QTest::newRow("its calculation fails, csv")
            << "report.csv" << int(SettingsFailingIso2004View::THROW) << false << failed;
        QTest::newRow("its calculation fails off the window's thread, pdf")
            << "report.pdf" << int(SettingsFailingIso2004View::THROW) << true << failed;
        QTest::newRow("its settings move on at every calculation, csv")
            << "report.csv" << int(SettingsFailingIso2004View::MOVE) << false
            << QStringLiteral("Not computed for the current settings.");
    }
    void aReportIsNotWrittenWithoutTheResultsOfTheSettingsChosen()
    {
        using dorvan::quor::sismara::BaseView;
        QFETCH(QString, name);
        QFETCH(int, next);
        QFETCH(bool, offTheWindowsThread);
        QFETCH(QString, why);
        const QString type = QStringLiteral("ISO 2631-5 (2004) Data View");
        const qint64 threshold = BaseView::BackgroundFromSamples();
        const auto restore = qScopeGuard([type, threshold] {
            BaseView::SetBackgroundFromSamples(threshold);
            RegisterOwnView(type);
        });
        BaseView::SetBackgroundFromSamples(offTheWindowsThread ? 0 : threshold);
        QVERIFY(Views()->UnregisterViewType(type));
        QVERIFY(Views()->RegisterViewType(
            type, &dorvan::quor::sismara::CreateRecordingView<SettingsFailingIso2004View>));
        // Another analysis first, so that this one opens anew with the view above.
        Click(Analysis(HAND_ARM, QStringLiteral("ISO 5349 (2001)")), {});
        Click(Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-5 (2004)")), {});
        QCOMPARE(Tabs(), QStringList({"Raw Data View", "Whole Body ISO 2631 - 5 - 2004 View"}));
        auto* view = dynamic_cast<SettingsFailingIso2004View*>(Views()->widget(1));
        QVERIFY(view != nullptr);
        Views()->setCurrentIndex(1);
        QUOR_VERIFY_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), view->IsComputing(), 60000);
        QVERIFY(!view->GetRFactorText().isEmpty());

        // Other hours typed; the export asks the analysis for their results.
        view->next = SettingsFailingIso2004View::Next(next);
        TypedNumberBox* hours = view->findChild<QGroupBox*>()->findChildren<TypedNumberBox*>().value(0);
        QVERIFY(hours != nullptr);
        hours->setFocus();
        hours->selectAll();
        QTest::keyClicks(hours, QStringLiteral("4"));
        QTest::keyClick(hours, Qt::Key_Tab);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        const QByteArray earlier = "an earlier report";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        // The box the user is shown, kept as it reads.
        const QString evidence =
            QStringLiteral("export-refused-") + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-");
        m_Answerer.reset(new quortest::ModalAnswerer([this, evidence](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box != nullptr && box->icon() == QMessageBox::Critical)
                quortest::GrabEvidence(box, evidence);
            plugintest::AnswerImport(m_Answers, &m_Seen)(modal);
        }));
        const quortest::Awaited written = plugintest::ExportTo(path);
        QVERIFY2(written, written.Account().c_str());
        view->next = SettingsFailingIso2004View::COMPUTE;

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(m_Seen, QStringList({QStringLiteral("box Export|%1 already exists.\nDo you want to replace it?").arg(name),
                                      QStringLiteral("box Error|The report could not be written to \"%1\".\n"
                                                     "%2%3 The section \"ISO 2631-5 2004\" waits on it.")
                                          .arg(path, why, why.endsWith('.') ? "" : ".")}));
        QVERIFY(m_Log->Texts(QtInfoMsg).filter(DONE).isEmpty());
        QVERIFY(ExportEnabled());
    }

private:
    // Brings the program back to no recording: the last recording this test imported that
    // was long enough to become the current one is announced closed (the mode hands that to
    // both body controllers), and the analysis that reads no recording takes the place of the
    // open one, so every other analysis is unchecked.
    void StartWithoutARecording()
    {
        for (int i = m_Imports->count() - 1; i >= 0; --i) {
            const auto recording = m_Imports->at(i).at(0).value<FileAnalysisDataSPtr>();
            if (recording->GetAcquisitionData()->GetDataSize() >= 1024) {
                QVERIFY(QMetaObject::invokeMethod(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                                                  "FileClosed", Q_ARG(FileAnalysisDataSPtr, recording)));
                break;
            }
        }
        Click(Analysis(WHOLE_BODY, QStringLiteral("ISO 2631-5 (2018)")), {});
        QCOMPARE(m_Seen, QStringList());
        QCOMPARE(Tabs(), QStringList{"Whole Body ISO 2631 - 5 - 2018 View"});
    }

    // Clicks the button with the import's dialogs answered as `answers` says.
    void Click(QToolButton* button, const plugintest::ImportAnswers& answers)
    {
        QVERIFY(button != nullptr);
        m_Answers = answers;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(200);
    }

    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    plugintest::ImportAnswers m_Answers;
    QStringList m_Seen;
    // Every recording this test imported, in order.
    std::unique_ptr<QSignalSpy> m_Imports;
};

QUOR_QTEST_MAIN(AnalysesTest)

#include "AnalysesTest.moc"
