// A section typed on one recording, then a recording of 2^20 samples per axis imported over it,
// in a started program driven through its ribbon and dialogs. The raw view prepares the new
// recording's pages off the window's thread; while it does (the views' pool held, so that the
// user's step falls in that time on any machine), the user cancels it on the strip and opens
// another analysis from the Home page, opens another analysis, exports the report, or imports
// yet another recording. Whatever was done, the section is the new recording's: its raw view
// shows it, and the ISO 2631-1 report covers it and nothing else. A section the new recording
// cuts is named above the raw view's pages, whenever another analysis is chosen, also at the
// moments a click can fall on as the recording is read, accepted and given its pages. One
// program start: the functions run in order, each leaving the window as the next expects.
#include "../views/ComputationStrip.h"
#include "../views/PoolGate.h"
#include "../views/RawViewTestSupport.h"
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/views/BaseView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace dorvan::kel;
using namespace dorvan::quor::sismara;
using rawviewtest::Statistic;

namespace {

// 2^20 samples per axis: the views compute off the window's thread.
const qint64 LONG_SAMPLES = qint64(1) << 20;
// The section carried, in seconds: where the recordings are loud.
const double START = 400.0;
const double END = 700.0;
const QString ISO_2631_1 = QStringLiteral("ISO 2631-1 (1997)");
const QString ISO_2631_1_VIEW = QStringLiteral("Whole Body ISO 2631 - 1 Data View");
const QString BS_6841 = QStringLiteral("BS 6841 (1987)");
const QString BS_6841_VIEW = QStringLiteral("Whole Body BS 6841 Data View");

windara::ViewManagerWidget* Views() { return plugintest::VibrationMode()->GetViewManager(); }
QObject* ImportExport() { return plugintest::Controller(QStringLiteral("Import-Export Controller")); }
RawDataView* Raw() { return qobject_cast<RawDataView*>(Views()->widget(0)); }
WeightedAccelerometerBasedView* Result() { return qobject_cast<WeightedAccelerometerBasedView*>(Views()->widget(3)); }
QString LastTab() { return Views()->count() > 0 ? Views()->tabText(Views()->count() - 1) : QString(); }

// A DataLOG recording of `samples` at 1 kHz in the temporary folder: on each axis a tone (8, 4
// and 16 Hz) of 1 m/s² amplitude from START to END and of a quarter of it elsewhere, so that the
// section analysed alone gives other values than the whole recording.
QString WriteTones(const QString& name, qint64 samples)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    const double frequency[3] = {8.0, 4.0, 16.0};
    const bool written = plugintest::WriteDataLogFile(path, samples, 1000, [&](int channel, qint64 i) {
        const double t = i / 1000.0;
        const double amplitude = t >= START && t < END ? 1000.0 : 250.0; // thousandths of m/s²
        return qint16(std::lround(amplitude * std::sin(2.0 * M_PI * frequency[channel] * t)));
    });
    return written ? path : QString();
}

// What a wait saw of the raw view.
QString StateOfRaw()
{
    RawDataView* raw = Raw();
    if (raw == nullptr)
        return QStringLiteral("no raw view; tabs end with \"%1\"").arg(LastTab());
    const viewstest::Strip strip = viewstest::StripOf(raw);
    return QStringLiteral("%1, pages %2, strip %3")
        .arg(raw->IsComputing() ? "computing" : "not computing", raw->GetPage(1) != nullptr ? "built" : "not built",
             strip.shown ? QString::fromStdString('"' + strip.text + '"') : QStringLiteral("hidden"));
}

// The raw view of the analysis in front has built its pages.
bool RawPagesBuilt() { return Raw() != nullptr && !Raw()->IsComputing() && Raw()->GetPage(1) != nullptr; }

QPushButton* SectionsButton(TabInterface* page, const QString& text)
{
    for (QDialog* dialog : page->findChildren<QDialog*>())
        if (dialog->windowTitle() == QStringLiteral("Manage Data Sections") && dialog->isVisible())
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == text)
                    return button;
    return nullptr;
}

// The CSV report's lines, each split at the report's separator (the character after "Titles").
QList<QStringList> CsvLines(const QString& csv)
{
    const QStringList lines = csv.split(QLatin1Char('\n'));
    QChar separator = QLatin1Char(',');
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("Titles")) && line.size() > 6)
            separator = line.at(6);
    QList<QStringList> fields;
    for (const QString& line : lines)
        fields << line.split(separator);
    return fields;
}

// Table 1 of the CSV report: the fields of the lines X, Y, Z and Sum under its column titles.
QList<QStringList> TableOne(const QList<QStringList>& lines)
{
    for (int i = 0; i + 4 < lines.size(); ++i)
        if (lines[i].first() == QStringLiteral("Titles") && lines[i].size() > 1)
            return lines.mid(i + 1, 4);
    return {};
}

// The start and end (s) that the report's "Raw Data" part gives for each axis.
QStringList RawStartsAndEnds(const QList<QStringList>& lines)
{
    QStringList startsAndEnds;
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].first() == QStringLiteral("Minmum Value") && lines[i + 1].size() > 4)
            startsAndEnds << lines[i + 1][3] + QLatin1Char('-') + lines[i + 1][4];
    return startsAndEnds;
}

// When another analysis is chosen while a recording is imported over a section it cuts, as the
// event loop turns (theLineStandsWhateverMomentAnotherAnalysisIsChosen).
enum Turn
{
    WHILE_READ,            // once the import's dialogs are answered, the recording being read
    AS_ACCEPTED,           // once the recording is accepted
    AS_PREPARATION_STARTS, // once the raw view starts preparing the pages off the window's thread
    AS_PAGES_ARE_BUILT     // once the raw view has built them
};

// When another analysis is chosen, the new recording imported over a section it cuts.
enum Moment
{
    WHILE_PREPARED,     // while the raw view prepares the new recording's pages
    AFTER_CANCEL,       // once the preparation was cancelled on the raw view's strip
    AS_PAGES_START,     // as the preparation starts, the pool free
    AFTER_PAGES_BUILT   // once the pages are built
};

// What the user does while the new recording's pages are prepared.
enum Step
{
    CANCEL_THEN_ANALYSIS, // Cancel on the raw view's strip, then ISO 2631-1 from the Home page
    ANALYSIS,             // ISO 2631-1 from the Home page
    EXPORT,               // "Export to file", ISO 2631-1 open
    IMPORT                // another recording of 2^20 samples imported, ISO 2631-1 open
};

} // namespace

class SelectionsCarriedTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(plugintest::StartProgram());
        plugintest::Window()->resize(1366, 768);
        m_Before = WriteTones(QStringLiteral("selections-carried-before.log"), 1300000);
        m_Long = WriteTones(QStringLiteral("selections-carried-long.log"), LONG_SAMPLES);
        m_Other = WriteTones(QStringLiteral("selections-carried-other.log"), LONG_SAMPLES + 50000);
        m_Short = WriteTones(QStringLiteral("selections-carried-short.log"), 600000);
        QVERIFY(!m_Before.isEmpty() && !m_Long.isEmpty() && !m_Other.isEmpty() && !m_Short.isEmpty());
        m_Answerer.reset(new quortest::ModalAnswerer([this](QWidget* modal) { Answer(modal); }));
    }
    void cleanupTestCase()
    {
        m_Answerer.reset();
        for (const QString& path : {m_Before, m_Long, m_Other, m_Short})
            QFile::remove(path);
        QVERIFY(system::System::GetInstance()->Stop());
    }

    void theSectionIsTheNewRecordingsWhateverTheUserDoesMeanwhile_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("analysis"); // open when the recording is imported
        QTest::addColumn<QString>("view");
        QTest::newRow("Cancel, then another analysis") << int(CANCEL_THEN_ANALYSIS) << BS_6841 << BS_6841_VIEW;
        QTest::newRow("another analysis") << int(ANALYSIS) << BS_6841 << BS_6841_VIEW;
        QTest::newRow("an export") << int(EXPORT) << ISO_2631_1 << ISO_2631_1_VIEW;
        QTest::newRow("another recording") << int(IMPORT) << ISO_2631_1 << ISO_2631_1_VIEW;
    }
    void theSectionIsTheNewRecordingsWhateverTheUserDoesMeanwhile()
    {
        QFETCH(int, step);
        QFETCH(QString, analysis);
        QFETCH(QString, view);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());

        // The analysis open on the recording before, with the section typed in and nothing else.
        OpenAnalysis(analysis, view);
        if (QTest::currentTestFailed())
            return;
        Import(m_Before);
        if (QTest::currentTestFailed())
            return;
        TypeTheSectionAlone();
        if (QTest::currentTestFailed())
            return;

        QTemporaryDir folder;
        const QString report = folder.filePath(QStringLiteral("report.csv"));
        FileAnalysisDataSPtr file;
        {
            viewstest::PoolGate gate;
            file = ImportWhilePagesArePrepared(m_Long);
            if (QTest::currentTestFailed())
                return;
            switch (step) {
            case CANCEL_THEN_ANALYSIS: {
                QPushButton* cancel = viewstest::StripButton(Raw(), QStringLiteral("Cancel"));
                QVERIFY2(cancel != nullptr && cancel->isVisible(), qPrintable(StateOfRaw()));
                QTest::mouseClick(cancel, Qt::LeftButton);
                // The preparation ends cancelled once the pool lets it run: the pages are never
                // built, and the strip offers to compute them.
                gate.Open();
                QUOR_VERIFY_EVENTUALLY(!Raw()->IsComputing(), StateOfRaw(), 60000);
                QVERIFY2(Raw()->GetPage(1) == nullptr && viewstest::StripOf(Raw()).compute, qPrintable(StateOfRaw()));
                quortest::GrabEvidence(plugintest::Window(), QStringLiteral("carried-%1-cancelled").arg(tag));
                OpenAnalysis(ISO_2631_1, ISO_2631_1_VIEW);
                break;
            }
            case ANALYSIS:
                OpenAnalysis(ISO_2631_1, ISO_2631_1_VIEW);
                break;
            case EXPORT: {
                // The wizard answered and the report under way, waiting for the views.
                quortest::ModalAnswerer wizard(plugintest::AnswerExportWizard(report));
                QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file")),
                                  Qt::LeftButton);
                QVERIFY2(plugintest::Exporting(), qPrintable(plugintest::ShownWindows().join(QStringLiteral("; "))));
                break;
            }
            case IMPORT:
                file = ImportWhilePagesArePrepared(m_Other);
                break;
            }
            if (QTest::currentTestFailed())
                return;
            gate.Open();
        }
        if (step == EXPORT)
            QUOR_VERIFY_EVENTUALLY(!plugintest::Exporting(), plugintest::ShownWindows(), 600000);
        else
            QVERIFY(plugintest::ExportTo(report));
        QUOR_VERIFY_EVENTUALLY(RawPagesBuilt(), StateOfRaw(), 120000);
        QCOMPARE(LastTab(), ISO_2631_1_VIEW);
        QCOMPARE(Raw()->GetFileAnalysisData(), file);
        QCOMPARE(plugintest::Window()->windowFilePath(), step == IMPORT ? m_Other : m_Long);

        // The new raw view shows the section, on every page, and its statistics.
        const QVector<QRectF> section{QRectF(START, 0.0, END - START, 1.0)};
        for (int direction = 1; direction <= 3; ++direction) {
            QCOMPARE(Raw()->GetPage(direction)->GetSelections(), section);
            QCOMPARE(file->GetRawData()->GetRawViewData(direction)->GetSelections(), section);
        }
        Views()->setCurrentIndex(0);
        QUOR_VERIFY_EVENTUALLY(RawPagesBuilt() && !viewstest::StripOf(Raw()).shown, StateOfRaw(), 120000);
        QCOMPARE(Statistic(Raw()->GetPage(1), QStringLiteral("Start: ")), QStringLiteral("400.00"));
        QCOMPARE(Statistic(Raw()->GetPage(1), QStringLiteral("End: ")), QStringLiteral("700.00"));
        QCOMPARE(Statistic(Raw()->GetPage(1), QStringLiteral("Length: ")), QStringLiteral("300.00"));
        quortest::GrabEvidence(plugintest::Window(), QStringLiteral("carried-%1").arg(tag));

        // The ISO 2631-1 report covers the section: its raw part starts and ends there, and its
        // Table 1 is that of the section analysed afresh, not that of the whole recording.
        QFile written(report);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(report));
        const QList<QStringList> lines = CsvLines(QString::fromUtf8(written.readAll()));
        QCOMPARE(RawStartsAndEnds(lines), QStringList({"400.00-700.00", "400.00-700.00", "400.00-700.00"}));
        const QList<QStringList> table = TableOne(lines);
        QCOMPARE(table, plugintest::FreshTableOne(file, section, Result()));
        QVERIFY(table != plugintest::FreshTableOne(file, {}, Result()));
    }

    // A section that runs past the end of the recording imported over it: the line above the
    // raw view's pages says it was cut, and says it still whenever another analysis is chosen
    // meanwhile, until the selections change.
    void theLineNamingACutSelectionStandsWhenAnotherAnalysisIsChosen_data()
    {
        QTest::addColumn<int>("moment");
        QTest::newRow("while the pages are prepared") << int(WHILE_PREPARED);
        QTest::newRow("after Cancel") << int(AFTER_CANCEL);
        QTest::newRow("as the pages start") << int(AS_PAGES_START);
        QTest::newRow("after the pages are built") << int(AFTER_PAGES_BUILT);
    }
    void theLineNamingACutSelectionStandsWhenAnotherAnalysisIsChosen()
    {
        QFETCH(int, moment);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Past the end of the long recording (1048.576 s), within the one before (1300 s).
        m_End = 1200.0;
        const auto restore = qScopeGuard([this] { m_End = END; });
        const QString cut = QStringLiteral("The selection from 400.00 s was cut at the recording's end (1048.58 s).");

        OpenAnalysis(BS_6841, BS_6841_VIEW);
        if (QTest::currentTestFailed())
            return;
        Import(m_Before);
        if (QTest::currentTestFailed())
            return;
        TypeTheSectionAlone();
        if (QTest::currentTestFailed())
            return;

        FileAnalysisDataSPtr file;
        {
            viewstest::PoolGate gate;
            if (moment == AS_PAGES_START || moment == AFTER_PAGES_BUILT)
                gate.Open();
            file = moment == AS_PAGES_START ? ImportAsPagesStart(m_Long) : ImportWhilePagesArePrepared(m_Long);
            if (QTest::currentTestFailed())
                return;
            if (moment == AFTER_CANCEL) {
                QPushButton* cancel = viewstest::StripButton(Raw(), QStringLiteral("Cancel"));
                QVERIFY2(cancel != nullptr && cancel->isVisible(), qPrintable(StateOfRaw()));
                QTest::mouseClick(cancel, Qt::LeftButton);
                gate.Open();
                QUOR_VERIFY_EVENTUALLY(!Raw()->IsComputing(), StateOfRaw(), 60000);
            }
            if (moment == AFTER_PAGES_BUILT) {
                Views()->setCurrentIndex(0);
                QUOR_VERIFY_EVENTUALLY(RawPagesBuilt(), StateOfRaw(), 120000);
                QCOMPARE(rawviewtest::SelectionLines(Raw()), QStringList(cut));
            }
            OpenAnalysis(ISO_2631_1, ISO_2631_1_VIEW);
            if (QTest::currentTestFailed())
                return;
            gate.Open();
        }
        QCOMPARE(Raw()->GetFileAnalysisData(), file);
        QCOMPARE(file->GetRawData()->GetSelectionsNote(), cut);
        Views()->setCurrentIndex(0);
        QUOR_VERIFY_EVENTUALLY(RawPagesBuilt() && !viewstest::StripOf(Raw()).shown, StateOfRaw(), 120000);
        const QVector<QRectF> section{QRectF(START, 0.0, 1048.576 - START, 1.0)};
        for (int direction = 1; direction <= 3; ++direction)
            QCOMPARE(Raw()->GetPage(direction)->GetSelections(), section);
        QCOMPARE(rawviewtest::SelectionLines(Raw()), QStringList(cut));
        quortest::GrabEvidence(plugintest::Window(), QStringLiteral("carried-line-%1").arg(tag));

        // It speaks of the selections as carried: once they change, it goes.
        TabInterface* page = Raw()->GetPage(1);
        for (QToolButton* button : page->findChildren<QToolButton*>())
            if (button->toolTip() == QStringLiteral("Remove all the current selections"))
                QTest::mouseClick(button, Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(rawviewtest::SelectionLines(Raw()).isEmpty(), rawviewtest::SelectionLines(Raw()).join('|'),
                               30000);
    }

    // The same line, another analysis chosen at moments that the user's click can fall on while
    // the new recording is read, accepted and given its pages: while it is read, in the events
    // after it is accepted, after its pages' preparation starts off the window's thread and after
    // they are built (each the given number of the event loop's turns later), with the raw view
    // or the analysis view in front. The analyses: one whose raw view is the plain one, the ISO
    // 2631-5:2004 one (a raw view of its own), and a hand-arm one (the other controller).
    // Recordings prepared off the window's thread and at once.
    void theLineStandsWhateverMomentAnotherAnalysisIsChosen_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("longRecording");
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("turns");
        const QList<QStringList> analyses{
            {"Whole Body", ISO_2631_1, ISO_2631_1_VIEW},
            {"Whole Body", "ISO 2631-5 (2004)", "Whole Body ISO 2631 - 5 - 2004 View"},
            {"Hand-Arm", "ISO 5349 (2001)", "Hand - Arm ISO 5349 - 1 (2001) Data View"}};
        const QMap<int, QString> moments{{WHILE_READ, "while it is read"},
                                         {AS_ACCEPTED, "as it is accepted"},
                                         {AS_PREPARATION_STARTS, "as its pages' preparation starts"},
                                         {AS_PAGES_ARE_BUILT, "as its pages are built"}};
        for (const QStringList& analysis : analyses)
            for (const bool longRecording : {true, false})
                for (auto moment = moments.cbegin(); moment != moments.cend(); ++moment)
                    for (const int turns : {0, 2}) {
                        // A short recording's pages are built as it is accepted, on the window's thread.
                        if (!longRecording && moment.key() != WHILE_READ && moment.key() != AS_ACCEPTED)
                            continue;
                        QTest::addRow("%s, %s recording, %s, %d turns later", qPrintable(analysis[1]),
                                      longRecording ? "long" : "short", qPrintable(moment.value()), turns)
                            << analysis[0] << analysis[1] << analysis[2] << longRecording << moment.key() << turns;
                    }
    }
    void theLineStandsWhateverMomentAnotherAnalysisIsChosen()
    {
        QFETCH(QString, group);
        QFETCH(QString, analysis);
        QFETCH(QString, view);
        QFETCH(bool, longRecording);
        QFETCH(int, moment);
        QFETCH(int, turns);
        // Past the end of both recordings imported (1048.576 s and 600 s), within the one before.
        m_End = 1200.0;
        const auto restore = qScopeGuard([this] { m_End = END; });
        const QString cut = QStringLiteral("The selection from 400.00 s was cut at the recording's end (%1 s).")
                                .arg(longRecording ? QStringLiteral("1048.58") : QStringLiteral("600.00"));

        OpenAnalysis(BS_6841, BS_6841_VIEW);
        if (QTest::currentTestFailed())
            return;
        Import(m_Before);
        if (QTest::currentTestFailed())
            return;
        TypeTheSectionAlone();
        if (QTest::currentTestFailed())
            return;
        QUOR_VERIFY_EVENTUALLY(RawPagesBuilt(), StateOfRaw(), 120000);
        // The analysis view in front every other row: then it computes too, as the raw view does.
        if (turns > 0)
            Views()->setCurrentIndex(Views()->count() - 1);

        // The analysis' button clicked `turns` turns of the event loop after the moment, from the
        // loop as a user's click comes, not from within the program's own calls.
        QToolButton* button = plugintest::Button(group, analysis);
        QVERIFY(button != nullptr);
        auto clicked = std::make_shared<bool>(false);
        auto clickLater = std::make_shared<std::function<void(int)>>();
        const std::weak_ptr<std::function<void(int)>> later = clickLater;
        *clickLater = [clicked, later, button](int left) {
            QTimer::singleShot(0, button, [clicked, later, button, left] {
                if (left > 0) {
                    if (const auto next = later.lock())
                        (*next)(left - 1);
                    return;
                }
                *clicked = true;
                button->click();
            });
        };
        m_AtMoment = [clickLater, turns] { (*clickLater)(turns); };
        const auto forget = qScopeGuard([this] { m_AtMoment = nullptr; });
        QMetaObject::Connection hook;
        if (moment == AS_ACCEPTED)
            hook = connect(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)), this, SLOT(AtMoment()));
        else if (moment == AS_PREPARATION_STARTS)
            hook = connect(Raw(), &BaseView::ComputationStarted, this, &SelectionsCarriedTest::AtMoment);
        else if (moment == AS_PAGES_ARE_BUILT)
            hook = connect(Raw(), &BaseView::ComputationEnded, this, &SelectionsCarriedTest::AtMoment);
        const auto unhook = qScopeGuard([hook] { QObject::disconnect(hook); });
        QSignalSpy imported(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        m_Answers = {longRecording ? m_Long : m_Short};
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        // The import's dialogs are answered: the recording is being read.
        if (moment == WHILE_READ)
            AtMoment();
        QUOR_VERIFY_EVENTUALLY(*clicked && imported.count() == 1 && LastTab() == view, LastTab(), 120000);
        const FileAnalysisDataSPtr file = imported.first().first().value<FileAnalysisDataSPtr>();

        Views()->setCurrentIndex(0);
        QUOR_VERIFY_EVENTUALLY(RawPagesBuilt() && !viewstest::StripOf(Raw()).shown, StateOfRaw(), 120000);
        QCOMPARE(Raw()->GetFileAnalysisData(), file);
        const QVector<QRectF> section{QRectF(START, 0.0, (longRecording ? 1048.576 : 600.0) - START, 1.0)};
        for (int direction = 1; direction <= 3; ++direction)
            QCOMPARE(Raw()->GetPage(direction)->GetSelections(), section);
        QCOMPARE(rawviewtest::SelectionLines(Raw()), QStringList(cut));
        // Where the user sees it: laid out beside the pages' tabs, a line high at least, not only "visible".
        const QLabel* line = Raw()->findChild<QLabel*>(QStringLiteral("SelectionsNote"));
        QVERIFY(line != nullptr);
        QUOR_VERIFY_EVENTUALLY(!line->visibleRegion().isEmpty() && line->height() >= line->fontMetrics().height(),
                               QStringLiteral("the line at %1,%2, %3 x %4")
                                   .arg(line->x())
                                   .arg(line->y())
                                   .arg(line->width())
                                   .arg(line->height()),
                               30000);
    }

public slots:
    // Not a test function (those are the private slots): the moment awaited has come (theLineStandsWhateverMomentAnotherAnalysisIsChosen).
    void AtMoment()
    {
        if (const std::function<void()> atMoment = std::exchange(m_AtMoment, nullptr))
            atMoment();
    }

private:
    std::function<void()> m_AtMoment;
    // 600 s: its pages are prepared on the window's thread.
    QString m_Short;
    // Answers the import's dialogs (AnswerImport) and the form of "Add Section" (START and m_End
    // typed into its start and end, then OK).
    void Answer(QWidget* modal)
    {
        if (m_Typing && plugintest::AnswerAddSection(modal, START, m_End)) {
            m_Typing = false;
            return;
        }
        plugintest::AnswerImport(m_Answers, &m_Seen)(modal);
    }

    // The analysis' views opened by its button, unless they are open; the recording before is
    // imported when there is none yet.
    void OpenAnalysis(const QString& analysis, const QString& title)
    {
        if (LastTab() == title)
            return;
        QToolButton* button = plugintest::Button(QStringLiteral("Whole Body"), analysis);
        QVERIFY(button != nullptr);
        m_Answers = {m_Before};
        QTest::mouseClick(button, Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(LastTab() == title && Raw() != nullptr, LastTab(), 60000);
    }

    // "Import a file" with `path`, until the raw view shows the recording read.
    void Import(const QString& path)
    {
        QSignalSpy imported(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        m_Answers = {path};
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        QUOR_COMPARE_EVENTUALLY(imported.count(), 1, 60000);
        const FileAnalysisDataSPtr file = imported.first().first().value<FileAnalysisDataSPtr>();
        QUOR_VERIFY_EVENTUALLY(Raw()->GetFileAnalysisData() == file && RawPagesBuilt(), StateOfRaw(), 120000);
    }

    // "Import a file" with `path` while the views' pool is held: returns the recording once the
    // raw view has it and waits to prepare its pages.
    FileAnalysisDataSPtr ImportWhilePagesArePrepared(const QString& path)
    {
        QSignalSpy imported(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        m_Answers = {path};
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        const quortest::Awaited read = QUOR_AWAIT_OUTCOME(imported.count() == 1, m_Seen, 60000);
        if (!read) {
            QTest::qFail(read.Account().c_str(), __FILE__, __LINE__);
            return FileAnalysisDataSPtr();
        }
        const FileAnalysisDataSPtr file = imported.first().first().value<FileAnalysisDataSPtr>();
        const quortest::Awaited preparing = QUOR_AWAIT_OUTCOME(
            Raw()->GetFileAnalysisData() == file && Raw()->IsComputing() && Raw()->GetPage(1) == nullptr, StateOfRaw(),
            60000);
        if (!preparing)
            QTest::qFail(preparing.Account().c_str(), __FILE__, __LINE__);
        return file;
    }

    // The raw tab in front, every selection removed (the button beside "Selections:"), and the
    // section typed into "Manage Data Sections" of its X page.
    void TypeTheSectionAlone()
    {
        Views()->setCurrentIndex(0);
        QUOR_VERIFY_EVENTUALLY(RawPagesBuilt(), StateOfRaw(), 120000);
        TabInterface* page = Raw()->GetPage(1);
        for (QToolButton* button : page->findChildren<QToolButton*>())
            if (button->toolTip() == QStringLiteral("Remove all the current selections"))
                QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(page->GetSelections().isEmpty());
        for (QPushButton* button : page->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Manage Data Sections"))
                QTest::mouseClick(button, Qt::LeftButton);
        QPushButton* add = SectionsButton(page, QStringLiteral("Add Section"));
        QVERIFY(add != nullptr);
        m_Typing = true;
        add->click();
        QUOR_VERIFY_EVENTUALLY(!m_Typing, "the form of \"Add Section\" was not shown", 30000);
        SectionsButton(page, QStringLiteral("Close"))->click();
        QCOMPARE(page->GetSelections(), QVector<QRectF>({QRectF(START, 0.0, m_End - START, 1.0)}));
    }

    // "Import a file" with `path`: returns the recording as soon as the raw view has it, the
    // preparation of its pages just started.
    FileAnalysisDataSPtr ImportAsPagesStart(const QString& path)
    {
        QSignalSpy imported(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        m_Answers = {path};
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        const quortest::Awaited read = QUOR_AWAIT_OUTCOME(imported.count() == 1, m_Seen, 60000);
        if (!read) {
            QTest::qFail(read.Account().c_str(), __FILE__, __LINE__);
            return FileAnalysisDataSPtr();
        }
        return imported.first().first().value<FileAnalysisDataSPtr>();
    }

    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    plugintest::ImportAnswers m_Answers;
    QStringList m_Seen;
    bool m_Typing = false;
    // The end of the section typed.
    double m_End = END;
    QString m_Before;
    QString m_Long;
    QString m_Other;
};

QUOR_QTEST_MAIN(SelectionsCarriedTest)

#include "SelectionsCarriedTest.moc"
