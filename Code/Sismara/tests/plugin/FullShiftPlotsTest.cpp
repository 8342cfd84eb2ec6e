// The plots of a full shift (8 hours at 1 kHz on three axes) in a started program, in a window
// of 1024 x 640: the raw, FFT, PSD, ISO 2631-1 and BS 6841 views, each grabbed as the user sees
// it and each plot shown on its own, and the PDF report of the analysis rendered page by page
// (pdftoppm) into QUOR_EVIDENCE_DIR for a person to look at. Every plot shown and every report
// picture reads: its axes label only ticks that stand apart, whole, with whole titles.
//
// Heavy (a recording of 173 MB written and read, every view computed on 28.8 million samples per
// axis): it runs only when QUOR_FULL_SHIFT is set, e.g.
//   QUOR_FULL_SHIFT=1 QUOR_EVIDENCE_DIR=/tmp/evidence ctest -R SismaraFullShiftPlotsTest
#include "Evidence.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"
#include "ShiftRecording.h"

#include <Sismara/views/BaseView.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace dorvan::kel;
using dorvan::quor::sismara::BaseView;

namespace {

const QSize SMALL(1024, 640);

windara::ViewManagerWidget* Views() { return plugintest::VibrationMode()->GetViewManager(); }

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

BaseView* CurrentView() { return qobject_cast<BaseView*>(Views()->currentWidget()); }

} // namespace

class FullShiftPlotsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QUOR_FULL_SHIFT"))
            QSKIP("a full shift's plots and report take minutes: set QUOR_FULL_SHIFT to look at them");
        // The font a desktop gives, as the window-size test measures the window.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        QVERIFY(m_Folder.isValid());
        m_Recording = m_Folder.filePath(QStringLiteral("shift.log"));
        // The seat's accelerations of the benchmarks, in thousandths of m/s².
        QVERIFY(plugintest::WriteDataLogFile(m_Recording, qint64(8 * 3600) * quorbench::SHIFT_RATE,
                                             1000000 / quorbench::SHIFT_RATE, [](int axis, qint64 i) {
                                                 return static_cast<qint16>(std::lround(quorbench::SeatSample(axis, i) * 1000.0));
                                             }));
        QVERIFY(plugintest::StartProgram());
        plugintest::Window()->resize(SMALL);
        Settle();
        QCOMPARE(plugintest::Window()->size(), SMALL);
        plugintest::ImportAnswers answers;
        answers.file = m_Recording;
        m_Answerer.reset(new quortest::ModalAnswerer(plugintest::AnswerImport(answers, &m_Seen)));
        QSignalSpy opened(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                          SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(opened.count() == 1, m_Seen, 600000);
    }
    void cleanupTestCase()
    {
        m_Answerer.reset();
        if (system::System::GetInstance() != nullptr)
            QVERIFY(system::System::GetInstance()->Stop());
    }

    // ISO 2631-1 and then BS 6841 on the shift: each view current in turn, computed, grabbed,
    // and its plots read on each of its pages.
    void everyViewOfAFullShiftReads_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("ISO 2631-1") << "ISO 2631-1 (1997)";
        QTest::newRow("BS 6841") << "BS 6841 (1987)";
    }
    void everyViewOfAFullShiftReads()
    {
        QFETCH(QString, button);
        Open(button);
        QStringList unreadable;
        int plots = 0;
        for (int i = 0; i < Views()->count(); ++i) {
            Views()->setCurrentIndex(i);
            BaseView* view = CurrentView();
            QVERIFY(view != nullptr);
            QUOR_VERIFY_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), view->IsComputing(), 600000);
            Settle();
            const QString title = view->GetTitle();
            const QString evidence = QStringLiteral("full-shift-1024x640-%1-%2").arg(QTest::currentDataTag(), title);
            quortest::GrabEvidence(plugintest::Window(), evidence);
            QList<QWidget*> pages{view};
            for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
                for (int p = 0; p < tabs->count(); ++p)
                    pages << tabs->widget(p);
            for (QWidget* page : pages) {
                if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(page);
                Settle();
                unreadable += plugintest::UnreadablePlots(page, QStringLiteral("\"%1\"").arg(title), &plots);
            }
            // Each plot of the view's first pages on its own, whole (the view may scroll it).
            int n = 0;
            for (QwtPlot* plot : view->findChildren<QwtPlot*>())
                if (plot->isVisible())
                    quortest::GrabEvidence(plot, QStringLiteral("%1-plot-%2").arg(evidence).arg(++n));
        }
        QVERIFY(plots >= 8);
        unreadable.removeDuplicates();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join('\n')));
    }

    // The analysis' PDF report: every picture's axes read as they are painted; the pages are kept
    // as pictures. The running RMS over a minute, so that its table holds 480 rows, not 288,000.
    void theReportOfAFullShiftReads()
    {
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty());
        Open(QStringLiteral("ISO 2631-1 (1997)"));
        Views()->setCurrentIndex(Views()->count() - 1);
        BaseView* result = CurrentView();
        QVERIFY(result != nullptr);
        QLineEdit* windowLength = result->findChild<QLineEdit*>();
        QVERIFY(windowLength != nullptr);
        windowLength->setText(QStringLiteral("60"));
        QUOR_VERIFY_EVENTUALLY(result->IsCurrent() && !result->IsComputing(), result->IsComputing(), 600000);
        const QString path = m_Folder.filePath(QStringLiteral("report.pdf"));
        quortest::PaintedAxesWatch axes;
        const quortest::Awaited written = plugintest::ExportTo(path);
        QVERIFY2(written, written.Account().c_str());
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY2(axes.Painted() >= 2 * 15, qPrintable(QString::number(axes.Painted())));
        QVERIFY2(axes.Faults().isEmpty(), qPrintable(axes.Faults().join('\n')));
        const QString evidence = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
        if (!evidence.isEmpty() && QDir().mkpath(evidence))
            QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                                       {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"), path,
                                        QDir(evidence).filePath(QStringLiteral("full-shift-report"))}),
                     0);
    }

private:
    // The whole-body analysis of the button open on the shift, its views open.
    void Open(const QString& button)
    {
        QToolButton* analysis = plugintest::Button(QStringLiteral("Whole Body"), button);
        QVERIFY(analysis != nullptr);
        if (analysis->isChecked())
            return;
        QTest::mouseClick(analysis, Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(Views()->count() == 4, m_Seen, 600000);
        QCOMPARE(plugintest::Window()->size(), SMALL);
    }

    QTemporaryDir m_Folder;
    QString m_Recording;
    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    QStringList m_Seen;
};

QUOR_QTEST_MAIN(FullShiftPlotsTest)

#include "FullShiftPlotsTest.moc"
