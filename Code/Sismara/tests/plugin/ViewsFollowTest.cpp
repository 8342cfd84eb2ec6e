// What the window shows follows a change made somewhere else, in a started program driven through
// its ribbon and dialogs: sections added and deleted in the raw view's "Manage Data Sections"
// (which is not modal) while another tab is in front, selections carried over to a shorter
// recording, and imports that end without a recording. One program start: the functions run in
// order, each leaving the window as the next expects.
#include "../views/ComputationStrip.h"
#include "../views/RawViewTestSupport.h"
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/views/BaseView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QAbstractItemModel>
#include <QDialog>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTableView>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_histogram.h>
#include <qwt_scale_div.h>

#include <boost/weak_ptr.hpp>

#include <cmath>
#include <memory>
#include <optional>

using namespace dorvan::kel;
using namespace dorvan::quor::sismara;
using rawviewtest::Statistic;

namespace {

const QString SINE = QStringLiteral(SINE_FIXTURE_DIR "/sine.log");
const QString WHOLE_RECORDING_LINE =
    QStringLiteral("This ISO 2631-5:2004 analysis covers the whole recording, not the selections.");
// 2^20 samples per axis: the views compute off the window's thread.
const qint64 LONG_SAMPLES = qint64(1) << 20;

windara::ViewManagerWidget* Views() { return plugintest::VibrationMode()->GetViewManager(); }
QObject* ImportExport() { return plugintest::Controller(QStringLiteral("Import-Export Controller")); }
RawDataView* Raw() { return qobject_cast<RawDataView*>(Views()->widget(0)); }
BaseView* View(int tab) { return qobject_cast<BaseView*>(Views()->widget(tab)); }

// A DataLOG recording of `samples` at 1 kHz in the temporary folder: on each axis a tone (8, 4
// and 16 Hz) of 1 m/s² amplitude from `loudFrom` to `loudTo` seconds and of a quarter of it
// elsewhere, so that a stretch analysed alone gives other values than the whole recording.
QString WriteTones(const QString& name, qint64 samples, double loudFrom, double loudTo)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    const double frequency[3] = {8.0, 4.0, 16.0};
    const bool written = plugintest::WriteDataLogFile(path, samples, 1000, [&](int channel, qint64 i) {
        const double t = i / 1000.0;
        const double amplitude = t >= loudFrom && t < loudTo ? 1000.0 : 250.0; // thousandths of m/s²
        return qint16(std::lround(amplitude * std::sin(2.0 * M_PI * frequency[channel] * t)));
    });
    return written ? path : QString();
}

QPushButton* ManageButton(TabInterface* page)
{
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Manage Data Sections"))
            return button;
    return nullptr;
}

QDialog* SectionsDialog(TabInterface* page)
{
    for (QDialog* dialog : page->findChildren<QDialog*>())
        if (dialog->windowTitle() == QStringLiteral("Manage Data Sections") && dialog->isVisible())
            return dialog;
    return nullptr;
}

QTableView* SectionsTable(TabInterface* page)
{
    QDialog* dialog = SectionsDialog(page);
    return dialog != nullptr ? dialog->findChild<QTableView*>() : nullptr;
}

QPushButton* DialogButton(TabInterface* page, const QString& text)
{
    if (QDialog* dialog = SectionsDialog(page))
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
    return nullptr;
}

// A click on the "Delete" button of a row of the sections table.
void ClickDelete(QTableView* table, int row)
{
    const QRect cell = table->visualRect(table->model()->index(row, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// What a view's plots draw: the points of every curve and the bars (their centre and height),
// plot after plot.
QVector<QPointF> Curves(QWidget* view)
{
    QVector<QPointF> points;
    for (QwtPlot* plot : view->findChildren<QwtPlot*>()) {
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            const auto* curve = static_cast<QwtPlotCurve*>(item);
            for (size_t i = 0; i < curve->dataSize(); ++i)
                points << curve->sample(int(i));
        }
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotHistogram)) {
            const auto* bars = static_cast<QwtPlotHistogram*>(item);
            for (size_t i = 0; i < bars->dataSize(); ++i)
                points << QPointF(bars->sample(int(i)).interval.minValue(), bars->sample(int(i)).value);
        }
    }
    return points;
}

// The same points within rounding: the same inputs computed again.
bool SameCurves(const QVector<QPointF>& a, const QVector<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x() - b[i].x()) > 1e-9 * std::abs(b[i].x()) + 1e-12 ||
            std::abs(a[i].y() - b[i].y()) > 1e-9 * std::abs(b[i].y()) + 1e-12)
            return false;
    return true;
}

// The time of the first row of a result view's "aRMS Time History".
QString FirstHistoryTime(QWidget* view)
{
    for (QTableView* table : view->findChildren<QTableView*>()) {
        QAbstractItemModel* model = table->model();
        if (model != nullptr && model->headerData(0, Qt::Horizontal).toString() == QStringLiteral("Time (s)"))
            return model->rowCount() > 0 ? model->index(0, 0).data().toString() : QStringLiteral("(no row)");
    }
    return QStringLiteral("(no history)");
}

// Whether a visible label of the view says `text`.
bool Says(QWidget* view, const QString& text)
{
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

// What a wait saw of a view.
QString StateOf(BaseView* view)
{
    const viewstest::Strip strip = viewstest::StripOf(view);
    return QStringLiteral("%1, %2, strip %3")
        .arg(view->IsComputing() ? "computing" : "not computing", view->IsCurrent() ? "current" : "not current",
             strip.shown ? QString::fromStdString('"' + strip.text + '"') + (strip.compute ? " with Compute" : "")
                         : QStringLiteral("hidden"));
}

// The view shows the values of its inputs now.
bool ShowsCurrentValues(BaseView* view)
{
    return !view->IsComputing() && view->IsCurrent() && !viewstest::StripOf(view).shown;
}

// The view sets its values aside as those of other settings, and offers to compute.
bool SetsValuesAside(BaseView* view)
{
    const viewstest::Strip strip = viewstest::StripOf(view);
    return strip.shown && strip.compute && strip.text == viewstest::NOT_COMPUTED_OVER_PREVIOUS;
}

enum Shows
{
    SPECTRUM, // the FFT or PSD of the selected samples
    HISTORY,  // a weighted-acceleration result: its running history at the selection's times
    WHOLE     // ISO 2631-5:2004, which analyses every sample and says so beside selections
};

} // namespace

class ViewsFollowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(plugintest::StartProgram());
        plugintest::Window()->resize(1366, 768);
        m_Long = WriteTones(QStringLiteral("views-follow-long.log"), LONG_SAMPLES, 400.0, 700.0);
        m_Longer = WriteTones(QStringLiteral("views-follow-longer.log"), 1300000, 400.0, 700.0);
        QVERIFY(!m_Long.isEmpty() && !m_Longer.isEmpty());
        m_Answerer.reset(new quortest::ModalAnswerer([this](QWidget* modal) { Answer(modal); }));
    }
    void cleanupTestCase()
    {
        m_Answerer.reset();
        QFile::remove(m_Long);
        QFile::remove(m_Longer);
        QVERIFY(system::System::GetInstance()->Stop());
    }

    // With the sections dialog open on the raw view, another tab brought to the front; a section
    // typed in through "Add Section", then deleted from the table. The view in front follows
    // each change: it shows values computed for the selection in force (a running history from
    // the section's start, the section's spectrum, the whole recording's again once it is
    // deleted), or says that its values are not those of the selection and offers Compute. The
    // ISO 2631-5:2004 view analyses the whole recording and says so while a section exists.
    void aSectionChangedInTheDialogReachesTheViewInFront_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<QString>("title"); // of the analysis' own view, its last tab
        QTest::addColumn<int>("tab");       // of the view in front
        QTest::addColumn<int>("shows");
        const QString iso = QStringLiteral("Whole Body ISO 2631 - 1 Data View");
        QTest::newRow("FFT") << "Whole Body" << "ISO 2631-1 (1997)" << iso << 1 << int(SPECTRUM);
        QTest::newRow("PSD") << "Whole Body" << "ISO 2631-1 (1997)" << iso << 2 << int(SPECTRUM);
        QTest::newRow("ISO 2631-1") << "Whole Body" << "ISO 2631-1 (1997)" << iso << 3 << int(HISTORY);
        QTest::newRow("ISO 5349-1") << "Hand-Arm" << "ISO 5349 (2001)" << "Hand - Arm ISO 5349 - 1 (2001) Data View"
                                    << 3 << int(HISTORY);
        QTest::newRow("ISO 2631-5 (2004)") << "Whole Body" << "ISO 2631-5 (2004)"
                                           << "Whole Body ISO 2631 - 5 - 2004 View" << 1 << int(WHOLE);
    }
    void aSectionChangedInTheDialogReachesTheViewInFront()
    {
        QFETCH(QString, group);
        QFETCH(QString, analysis);
        QFETCH(QString, title);
        QFETCH(int, tab);
        QFETCH(int, shows);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        OpenAnalysis(group, analysis, title);
        if (QTest::currentTestFailed())
            return;
        TabInterface* page = OpenSectionsDialog();
        QVERIFY(page != nullptr);
        QTableView* table = SectionsTable(page);
        QCOMPARE(table->model()->rowCount(), 0);

        BaseView* view = View(tab);
        QVERIFY(view != nullptr);
        Views()->setCurrentIndex(tab);
        QUOR_VERIFY_EVENTUALLY(ShowsCurrentValues(view), StateOf(view), 120000);
        const QVector<QPointF> whole = Curves(view);
        if (shows == SPECTRUM)
            QVERIFY(!whole.isEmpty());
        if (shows == HISTORY)
            QCOMPARE(FirstHistoryTime(view), QStringLiteral("0.00"));
        QVERIFY(!Says(view, WHOLE_RECORDING_LINE));

        // The recording is long enough for the views to compute off the window's thread.
        QSignalSpy started(view, &BaseView::ComputationStarted);
        TypeSection(page, 400.0, 700.0);
        QCOMPARE(table->model()->rowCount(), 1);
        FollowsTheChange(view, row + QStringLiteral("-section-added"));
        if (QTest::currentTestFailed())
            return;
        if (ShowsCurrentValues(view) && shows != WHOLE)
            QVERIFY(started.count() >= 1);
        if (ShowsCurrentValues(view)) {
            if (shows == SPECTRUM)
                QVERIFY(!SameCurves(Curves(view), whole));
            if (shows == HISTORY)
                QCOMPARE(FirstHistoryTime(view), QStringLiteral("400.00"));
        }
        QUOR_COMPARE_EVENTUALLY(Says(view, WHOLE_RECORDING_LINE), shows == WHOLE, 30000);

        ClickDelete(table, 0);
        QCOMPARE(table->model()->rowCount(), 0);
        FollowsTheChange(view, row + QStringLiteral("-section-deleted"));
        if (QTest::currentTestFailed())
            return;
        if (ShowsCurrentValues(view)) {
            if (shows == SPECTRUM)
                QVERIFY(SameCurves(Curves(view), whole));
            if (shows == HISTORY)
                QCOMPARE(FirstHistoryTime(view), QStringLiteral("0.00"));
        }
        QUOR_COMPARE_EVENTUALLY(Says(view, WHOLE_RECORDING_LINE), false, 30000);
        DialogButton(page, QStringLiteral("Close"))->click();
    }

    // Sections typed on one recording, then a shorter recording imported over them: the one the
    // new end leaves too short is dropped without a box during the import, and the raw view
    // shows the statistics of the section kept as current, on a time axis that spans the new
    // recording. The window is named after it. A minute cut to 30.8 s is computed on the
    // window's thread, a recording of 2^20 samples per axis off it.
    void sectionsCarriedToAShorterRecording_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QRectF>("kept");    // the section kept, from its start to its end in seconds
        QTest::addColumn<QRectF>("dropped"); // the section the second recording's end cuts short
        QTest::addColumn<double>("duration");
        QTest::newRow("a minute, then 30.8 s")
            << SINE << plugintest::WriteThreeColumns(QStringLiteral("views-follow-30.8s.txt"), 30800)
            << QRectF(QPointF(10.0, 0.0), QPointF(20.0, 1.0)) << QRectF(QPointF(30.0, 0.0), QPointF(35.0, 1.0))
            << 30.8;
        QTest::newRow("1300 s, then 2^20 samples")
            << m_Longer << m_Long << QRectF(QPointF(100.0, 0.0), QPointF(200.0, 1.0))
            << QRectF(QPointF(1048.0, 0.0), QPointF(1100.0, 1.0)) << LONG_SAMPLES / 1000.0;
    }
    void sectionsCarriedToAShorterRecording()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QRectF, kept);
        QFETCH(QRectF, dropped);
        QFETCH(double, duration);
        OpenAnalysis(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)"),
                     QStringLiteral("Whole Body ISO 2631 - 1 Data View"));
        if (QTest::currentTestFailed())
            return;
        Import(first);
        if (QTest::currentTestFailed())
            return;
        TabInterface* page = OpenSectionsDialog();
        QVERIFY(page != nullptr);
        TypeSection(page, kept.left(), kept.right());
        TypeSection(page, dropped.left(), dropped.right());
        QCOMPARE(SectionsTable(page)->model()->rowCount(), 2);
        DialogButton(page, QStringLiteral("Close"))->click();

        m_Seen.clear();
        Import(second);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(plugintest::Window()->windowFilePath(), second);
        QUOR_VERIFY_EVENTUALLY(ShowsCurrentValues(Raw()), StateOf(Raw()), 120000);
        // Only the import's own dialogs were shown.
        QCOMPARE(m_Seen.size(), 2);
        QVERIFY2(m_Seen[0].startsWith(QStringLiteral("file dialog")), qPrintable(m_Seen[0]));
        QCOMPARE(m_Seen[1], QStringLiteral("options"));

        page = Raw()->GetPage(1);
        QCOMPARE(page->GetSelections(), QVector<QRectF>({QRectF(kept.left(), 0.0, kept.width(), 1.0)}));
        QCOMPARE(Statistic(page, QStringLiteral("Start: ")), QString::number(kept.left(), 'f', 2));
        QCOMPARE(Statistic(page, QStringLiteral("End: ")), QString::number(kept.right(), 'f', 2));
        QCOMPARE(Statistic(page, QStringLiteral("Length: ")), QString::number(kept.width(), 'f', 2));
        // One line says which section went, and why.
        const QString line = QStringLiteral("The selection from %1 s was dropped: on this recording, which ends at %2 s, "
                                            "it holds fewer than 1024 samples.")
                                 .arg(dropped.left(), 0, 'f', 2)
                                 .arg(duration, 0, 'f', 2);
        QVERIFY2(Says(Raw(), line), qPrintable(line));

        const QwtScaleDiv& time = page->GetSignalPlot()->axisScaleDiv(QwtPlot::xBottom);
        QCOMPARE(time.lowerBound(), 0.0);
        QVERIFY2(std::abs(time.upperBound() - duration) < 1e-9,
                 qPrintable(QStringLiteral("the time axis ends at %1 s").arg(time.upperBound())));
        quortest::GrabEvidence(plugintest::Window(),
                               QStringLiteral("carried-sections-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // A file that gives no recording the analyses can use: the previous recording stays in every
    // view, the window keeps its title, and nothing keeps the refused recording.
    void anImportThatEndsWithoutARecordingLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("box");
        QTest::newRow("a text of 3 samples")
            << plugintest::WriteThreeColumns(QStringLiteral("views-follow-3-samples.txt"), 3)
            << "box Error in file|The imported file does not contain the minimum 1024 samples required to use the "
               "algorithms. Current file size is 3.";
        QTest::newRow("a DataLOG file of 1023 samples")
            << plugintest::WriteDataLog(QStringLiteral("views-follow-1023-samples.log"), 1023, 1000)
            << "box Error in file|The imported file does not contain the minimum 1024 samples required to use the "
               "algorithms. Current file size is 1023.";
        const QString bad = QDir(QDir::tempPath()).filePath(QStringLiteral("views-follow-bad-cell.csv"));
        QFile file(bad);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("1,2,3\n4,5,6\n7,eight,9\n");
        QTest::newRow("a text that cannot be read") << bad << "box Error opening file|";
    }
    void anImportThatEndsWithoutARecordingLeavesEverythingAsItWas()
    {
        QFETCH(QString, file);
        QFETCH(QString, box);
        Views()->setCurrentIndex(0);
        QUOR_VERIFY_EVENTUALLY(ShowsCurrentValues(Raw()), StateOf(Raw()), 120000);
        const QString filePath = plugintest::Window()->windowFilePath();
        const QString title = plugintest::Window()->windowTitle();
        QVERIFY(!filePath.isEmpty());
        QList<FileAnalysisDataSPtr> files;
        for (int tab = 0; tab < Views()->count(); ++tab)
            files << View(tab)->GetFileAnalysisData();
        const QStringList captions{"Minimum Value: ", "Maximum Value: ", "Average Value: ", "Start: ", "End: ", "Length: "};
        QStringList statistics;
        for (const QString& caption : captions)
            statistics << Statistic(Raw()->GetPage(1), caption);

        QSignalSpy imported(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        m_Seen.clear();
        m_Answers = {file};
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(m_Seen.size() == 3, m_Seen, 60000);
        QVERIFY2(m_Seen[2].startsWith(box), qPrintable(m_Seen[2]));
        boost::weak_ptr<FileAnalysisData> refused;
        if (!imported.isEmpty())
            refused = imported.first().first().value<FileAnalysisDataSPtr>();
        imported.clear();
        plugintest::FlushDeletions();
        QTest::qWait(100);

        QCOMPARE(plugintest::Window()->windowFilePath(), filePath);
        QCOMPARE(plugintest::Window()->windowTitle(), title);
        QCOMPARE(Views()->count(), files.size());
        for (int tab = 0; tab < Views()->count(); ++tab)
            QVERIFY2(View(tab)->GetFileAnalysisData() == files[tab], qPrintable(Views()->tabText(tab)));
        QVERIFY(ShowsCurrentValues(Raw()));
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(Statistic(Raw()->GetPage(1), captions[i]), statistics[i]);
        QVERIFY2(refused.expired(), "the refused recording is kept");
    }

private:
    // Answers the import's dialogs (AnswerImport) and the form of "Add Section" (m_Section typed
    // into its start and end, then OK).
    void Answer(QWidget* modal)
    {
        if (m_Section && plugintest::AnswerAddSection(modal, m_Section->first, m_Section->second)) {
            m_Section.reset();
            return;
        }
        plugintest::AnswerImport(m_Answers, &m_Seen)(modal);
    }

    // The analysis' views, opened by its button unless they are open; the long recording is
    // imported when there is none yet.
    void OpenAnalysis(const QString& group, const QString& analysis, const QString& title)
    {
        QToolButton* button = plugintest::Button(group, analysis);
        QVERIFY(button != nullptr);
        if (Views()->count() > 0 && Views()->tabText(Views()->count() - 1) == title)
            return;
        m_Answers = {m_Long};
        QTest::mouseClick(button, Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(Views()->count() > 0 && Views()->tabText(Views()->count() - 1) == title,
                               Views()->count() > 0 ? Views()->tabText(Views()->count() - 1) : QString(), 60000);
        QUOR_VERIFY_EVENTUALLY(Raw() != nullptr && !Raw()->IsComputing() && Raw()->GetPage(1) != nullptr,
                               Raw() != nullptr ? StateOf(Raw()) : QString(), 120000);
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
        QUOR_VERIFY_EVENTUALLY(Raw()->GetFileAnalysisData() == file && !Raw()->IsComputing() && Raw()->GetPage(1),
                               StateOf(Raw()), 120000);
    }

    // The raw tab in front, its pages built, whatever was selected before removed (the delete
    // button beside "Selections:"), and its X page's "Manage Data Sections" pressed.
    TabInterface* OpenSectionsDialog()
    {
        Views()->setCurrentIndex(0);
        const quortest::Awaited built = QUOR_AWAIT_OUTCOME(!Raw()->IsComputing() && Raw()->GetPage(1) != nullptr,
                                                          StateOf(Raw()), 120000);
        if (!built)
            return nullptr;
        TabInterface* page = Raw()->GetPage(1);
        for (QToolButton* button : page->findChildren<QToolButton*>())
            if (button->toolTip() == QStringLiteral("Remove all the current selections"))
                QTest::mouseClick(button, Qt::LeftButton);
        if (!page->GetSelections().isEmpty())
            return nullptr;
        QTest::mouseClick(ManageButton(page), Qt::LeftButton);
        return SectionsTable(page) != nullptr ? page : nullptr;
    }

    // "Add Section" in the open sections dialog, `start` and `end` typed into its form.
    void TypeSection(TabInterface* page, double start, double end)
    {
        m_Section = qMakePair(start, end);
        DialogButton(page, QStringLiteral("Add Section"))->click();
        // The form is modal: answered (m_Section taken) by the time the click returns, or soon
        // after on a busy machine.
        QUOR_VERIFY_EVENTUALLY(!m_Section, "the form of \"Add Section\" was not shown", 30000);
    }

    // The view follows the change of the selection: it shows the values of the selection in force
    // or sets its values aside and offers Compute.
    void FollowsTheChange(BaseView* view, const QString& evidence)
    {
        const quortest::Awaited followed =
            QUOR_AWAIT_OUTCOME(ShowsCurrentValues(view) || SetsValuesAside(view), StateOf(view), 120000);
        quortest::GrabEvidence(plugintest::Window(), QStringLiteral("follows-%1").arg(evidence));
        QVERIFY2(followed, followed.Account().c_str());
    }

    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    plugintest::ImportAnswers m_Answers;
    QStringList m_Seen;
    std::optional<QPair<double, double>> m_Section;
    QString m_Long;
    QString m_Longer;
};

QUOR_QTEST_MAIN(ViewsFollowTest)

#include "ViewsFollowTest.moc"
