// A recording imported while an analysis is open, as a user does it through the ribbon: the
// results of the open views equal those of a fresh analysis of the same recording, whatever the
// recording before it left behind.
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <Evidence.h>

#include <Sismara/views/BaseView.h>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>
#include <qwt_scale_div.h>

#include <Utils/TypedNumberBox.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>

#include <cmath>
#include <memory>

using namespace dorvan::kel;
using dorvan::quor::sismara::FileAnalysisDataSPtr;
using dorvan::quor::sismara::WeightedAccelerometerBasedView;

namespace {

windara::ViewManagerWidget* Views() { return plugintest::VibrationMode()->GetViewManager(); }

QObject* ImportExport() { return plugintest::Controller(QStringLiteral("Import-Export Controller")); }

struct Tone
{
    double frequency; // Hz
    double rms;       // m/s²
};

// A delimited text recording of `seconds` at `rate`, one tone on each axis.
QString WriteTones(const QString& name, int rate, double seconds, const Tone (&tones)[3])
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text;
    const int samples = int(seconds * rate);
    for (int i = 0; i < samples; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            const double t = double(i) / rate;
            const double value = tones[axis].rms * std::sqrt(2.0) * std::sin(2.0 * M_PI * tones[axis].frequency * t);
            text += QByteArray::number(value, 'g', 9) + (axis < 2 ? '\t' : '\n');
        }
    }
    file.write(text);
    return path;
}

// Every text of the result view's summary grid, row by row.
QStringList Summaries(QWidget* view)
{
    QStringList texts;
    for (QGroupBox* box : view->findChildren<QGroupBox*>()) {
        if (box->title() != QStringLiteral("Weighted Acceleration Summaries"))
            continue;
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (QLayoutItem* item = grid->itemAtPosition(r, c))
                    if (auto* label = qobject_cast<QLabel*>(item->widget()))
                        texts << label->text();
    }
    return texts;
}

} // namespace

class RecordingChangeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The font a desktop gives (Sans Serif at 9 points), not the offscreen platform's 12
        // points: the window at its first size is pictured as users see it.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        QVERIFY(plugintest::StartProgram());
        plugintest::Window()->resize(1280, 860);
        m_Imports.reset(new QSignalSpy(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr))));
    }
    void cleanupTestCase()
    {
        m_Imports.reset();
        QVERIFY(system::System::GetInstance()->Stop());
    }
    void init()
    {
        quortest::TestEnvironment::ClearSettings();
        m_Log.reset(new quortest::ScopedLogCapture);
        m_Seen.clear();
        m_Answers = plugintest::ImportAnswers();
        m_Answerer.reset(new quortest::ModalAnswerer(
            [this](QWidget* modal) { plugintest::AnswerImport(m_Answers, &m_Seen)(modal); }));
    }
    void cleanup()
    {
        m_Answerer.reset();
        plugintest::FlushDeletions();
        m_Log.reset();
    }

    // A 160 Hz recording lowers the FFT and PSD panels' high cut-off to its half rate, 80 Hz.
    // That limit once stayed for the next recording opened in the same views: the 630 Hz and
    // 1000 Hz tones of a 5 kHz hand-arm recording then weighed 0.0061 and 0.0029 m/s²
    // instead of 0.245 and 0.135, and the exposure limit was 50 years away.
    void theNextRecordingIsAnalysedAsInFreshViews_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("analysis");
        QTest::newRow("ISO 2631-1") << "Whole Body" << "ISO 2631-1 (1997)";
        QTest::newRow("ISO 5349-1") << "Hand-Arm" << "ISO 5349 (2001)";
    }
    void theNextRecordingIsAnalysedAsInFreshViews()
    {
        QFETCH(QString, group);
        QFETCH(QString, analysis);
        const Tone slowTones[3] = {{8.0, 1.0}, {4.0, 0.5}, {16.0, 1.0}};
        const QString slow = WriteTones(QStringLiteral("slow_160.txt"), 160, 30.0, slowTones);
        const Tone fastTones[3] = {{630.0, 10.0}, {100.0, 2.0}, {1000.0, 10.0}};
        const QString fast = WriteTones(QStringLiteral("fast_5000.txt"), 5000, 4.0, fastTones);

        // The 160 Hz recording, seen through every tab.
        StartWithoutARecording();
        Open(group, analysis, slow, 160);
        const QStringList slowSummaries = ShowEveryTab();

        // The 5 kHz recording imported into the open views.
        Import(fast, 5000);
        const QStringList afterSlow = ShowEveryTab();

        // The same recording in fresh views.
        StartWithoutARecording();
        Open(group, analysis, fast, 5000);
        const QStringList fresh = ShowEveryTab();

        QVERIFY(!fresh.isEmpty());
        QVERIFY2(fresh != slowSummaries, qPrintable(fresh.join(QLatin1Char('|'))));
        QCOMPARE(afterSlow, fresh);
    }

    // The FFT and PSD band plots of a 1000 samples/s recording imported after a 5000 samples/s
    // one long enough to be computed off the window's thread: their frequency axes are those of
    // fresh views of it, spanning its bands up to the one of 500 Hz. The axis once stayed at
    // the 10 kHz Qwt had rounded the faster recording's bands out to, with bands drawn past
    // half the rate.
    void theBandPlotsOfTheNextRecordingAreAsInFreshViews()
    {
        const Tone fastTones[3] = {{630.0, 1.0}, {100.0, 1.0}, {1000.0, 1.0}};
        const QString fast = WriteTones(QStringLiteral("fast_5000_long.txt"), 5000, 210.0, fastTones);
        const Tone tones[3] = {{8.0, 1.0}, {4.0, 1.0}, {16.0, 1.0}};
        const QString sine = WriteTones(QStringLiteral("sine_1000.txt"), 1000, 60.0, tones);

        StartWithoutARecording();
        Open(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)"), fast, 5000);
        const QStringList fastAxes = BandAxes(QStringLiteral("after-5000"));
        Import(sine, 1000);
        const QStringList after = BandAxes(QStringLiteral("1000-after-5000"));

        StartWithoutARecording();
        Open(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)"), sine, 1000);
        const QStringList fresh = BandAxes(QStringLiteral("1000-fresh"));
        QVERIFY2(fresh != fastAxes, qPrintable(fresh.join(QLatin1Char('|'))));
        QCOMPARE(after, fresh);
    }

    // A recording imported while a field of the view on show refuses its text: the view computes
    // nothing for it, and the values it keeps on show, set aside, are those of the recording
    // before (but in the raw view, whose pages are built anew for it). Its strip said "The values shown are those of the previous settings.", which the
    // user read as: of the recording now, with other settings. It now says whose they are: of
    // the previous recording; and of other settings too where those changed, a setting typed
    // before the import (the low cut-off while the filter order refuses its text), or one that
    // follows the recording's rate (the high cut-off, at most half the rate, which the FFT, PSD
    // and weighted views compute with; not the ISO 2631-5:2004 worker's exposure).
    void theStripSpeaksOfThePreviousRecording_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<int>("views");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("alsoTyped");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("whose");
        const QString wholeBody = QStringLiteral("Whole Body");
        const QString handArm = QStringLiteral("Hand-Arm");
        const QString iso = QStringLiteral("ISO 2631-1 (1997)");
        const QString order = QStringLiteral("filter order");
        const QString window = QStringLiteral("window length");
        const QString recording = QStringLiteral("the previous recording");
        const QString both = QStringLiteral("the previous recording and settings");
        QTest::newRow("FFT") << wholeBody << iso << 4 << 1 << "C" << order << "abc" << QString() << 1000 << recording;
        QTest::newRow("FFT, German, another rate")
            << wholeBody << iso << 4 << 1 << "de_DE" << order << "1.000" << QString() << 2000 << both;
        QTest::newRow("FFT, its low cut-off typed too")
            << wholeBody << iso << 4 << 1 << "C" << order << "abc" << "2" << 1000 << both;
        QTest::newRow("PSD") << wholeBody << "BS 6841 (1987)" << 4 << 2 << "C" << order << "abc" << QString() << 1000
                             << recording;
        QTest::newRow("ISO 2631-1") << wholeBody << iso << 4 << 3 << "C" << window << "abc" << QString() << 1000
                                    << recording;
        QTest::newRow("ISO 2631-1, another rate")
            << wholeBody << iso << 4 << 3 << "C" << window << "abc" << QString() << 2000 << both;
        QTest::newRow("BS 6841, German") << wholeBody << "BS 6841 (1987)" << 4 << 3 << "de_DE" << window << "1.000"
                                         << QString() << 1000 << recording;
        QTest::newRow("whole-body ACGIH") << wholeBody << "ACGIH (2001)" << 4 << 3 << "C" << window << "abc"
                                          << QString() << 1000 << recording;
        QTest::newRow("ISO 5349-1") << handArm << "ISO 5349 (2001)" << 4 << 3 << "C" << window << "abc" << QString()
                                    << 1000 << recording;
        // The raw view builds its pages anew for the next recording: the field refused on the
        // pages before goes with them, and the new pages show the new recording.
        QTest::newRow("Raw Data View, another rate") << wholeBody << iso << 4 << 0 << "C" << "offset" << "abc"
                                                     << QString() << 2000 << QString();
        QTest::newRow("ISO 2631-5 (2004), another rate")
            << wholeBody << "ISO 2631-5 (2004)" << 2 << 1 << "C" << "hours of daily exposure" << "abc" << QString()
            << 2000 << recording;
    }
    void theStripSpeaksOfThePreviousRecording()
    {
        QFETCH(QString, group);
        QFETCH(QString, analysis);
        QFETCH(int, views);
        QFETCH(int, view);
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, alsoTyped);
        QFETCH(int, rate);
        QFETCH(QString, whose);
        const Tone firstTones[3] = {{8.0, 1.0}, {4.0, 0.5}, {16.0, 1.0}};
        const QString first = WriteTones(QStringLiteral("first_1000.txt"), 1000, 30.0, firstTones);
        // Another recording, of other tones and length.
        const Tone nextTones[3] = {{12.0, 2.0}, {6.0, 1.0}, {31.5, 0.5}};
        const QString next = WriteTones(QStringLiteral("next_%1.txt").arg(rate), rate, 20.0, nextTones);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] {
            QLocale::setDefault(QLocale::c());
            plugintest::Window()->resize(1280, 860);
        });

        StartWithoutARecording();
        Open(group, analysis, first, 1000, views);
        auto* shown = Show(view);
        QVERIFY(shown != nullptr);
        QVERIFY2(!viewstest::StripOf(shown).shown, viewstest::StripOf(shown).text.c_str());
        // Active, as the window a user types into is: the focus leaving a field enters its value.
        plugintest::Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(plugintest::Window()));
        TypeInto(Field(shown, field), typed);
        if (!alsoTyped.isEmpty())
            TypeInto(Field(shown, QStringLiteral("low cut-off")), alsoTyped);
        // The weighted views wait for a pause in the typing.
        QUOR_VERIFY_EVENTUALLY(viewstest::StripOf(shown).shown, viewstest::StripOf(shown).text, 30000);

        Import(next, rate);
        shown = Show(view);
        QVERIFY(shown != nullptr);
        QUOR_VERIFY_EVENTUALLY(!shown->IsComputing(), viewstest::StateOf(shown), 60000);
        if (whose.isEmpty()) {
            QVERIFY2(!viewstest::StripOf(shown).shown, viewstest::StripOf(shown).text.c_str());
            QVERIFY(shown->IsCurrent());
            return;
        }
        // Why, as the field says it for the recording now (the window length's least is one sample).
        const QString refused = shown->WhyResultsNotCurrent();
        QVERIFY2(refused.startsWith(QStringLiteral("Not computed for the current settings: the %1 \"%2\" ").arg(field, typed)),
                 qPrintable(refused));
        const std::string says = (refused + QStringLiteral(" The values shown are those of %1.").arg(whose)).toStdString();
        QUOR_VERIFY_EVENTUALLY(viewstest::StripOf(shown).text == says, viewstest::StripOf(shown).text, 30000);
        // The size a first start opens with.
        plugintest::Window()->resize(1024, 700);
        QCoreApplication::processEvents();
        QCOMPARE(plugintest::Window()->size(), QSize(1024, 700));
        quortest::GrabEvidence(plugintest::Window(),
                               QStringLiteral("previous-recording-%1").arg(QTest::currentDataTag()));
    }

private:
    // The view of that tab brought to the front.
    static dorvan::quor::sismara::BaseView* Show(int index)
    {
        Views()->setCurrentIndex(index);
        QTest::qWait(100);
        return qobject_cast<dorvan::quor::sismara::BaseView*>(Views()->widget(index));
    }

    // The number field on show that the view's messages name so (the raw view's of the page in
    // front), or for the window length its text field.
    static QWidget* Field(QWidget* view, const QString& name)
    {
        for (auto* box : view->findChildren<dorvan::kel::utils::TypedNumberBox*>())
            if (box->Name() == name && box->isVisible())
                return box;
        if (name == QLatin1String("window length"))
            for (auto* field : view->findChildren<QLineEdit*>())
                if (qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr &&
                    qobject_cast<QComboBox*>(field->parentWidget()) == nullptr)
                    return field;
        return nullptr;
    }

    static void TypeInto(QWidget* field, const QString& text)
    {
        QVERIFY(field != nullptr);
        plugintest::TypeInto(field, text);
        QCoreApplication::processEvents();
    }

    // The FFT and PSD tabs brought to the front in turn, once drawn: each band plot's frequency
    // axis and the span of its bars. The window is kept as a picture under `name`.
    QStringList BandAxes(const QString& name)
    {
        QStringList axes;
        for (int i = 1; i <= 2; ++i) {
            Views()->setCurrentIndex(i);
            auto* view = qobject_cast<dorvan::quor::sismara::BaseView*>(Views()->widget(i));
            if (view == nullptr)
                return {QStringLiteral("(no view)")};
            const quortest::Awaited drawn = QUOR_AWAIT_OUTCOME(
                !view->IsComputing() && view->IsCurrent() && !BandPlots(view).isEmpty(), view->IsComputing(), 120000);
            if (!drawn)
                return {QString::fromStdString(drawn.Account())};
            for (QwtPlot* plot : BandPlots(view)) {
                const QwtInterval axis = plot->axisScaleDiv(QwtPlot::xBottom).interval();
                const auto* bars = static_cast<const QwtPlotHistogram*>(plot->itemList(QwtPlotItem::Rtti_PlotHistogram).first());
                axes << QStringLiteral("%1: axis %2..%3, bars %4..%5")
                            .arg(view->GetTitle())
                            .arg(axis.minValue())
                            .arg(axis.maxValue())
                            .arg(bars->sample(0).interval.minValue())
                            .arg(bars->sample(int(bars->dataSize()) - 1).interval.maxValue());
            }
            quortest::GrabEvidence(plugintest::Window(), QStringLiteral("band-axes-%1-%2").arg(name).arg(i));
        }
        return axes;
    }

    // The plots of a spectrum view that show bars.
    static QList<QwtPlot*> BandPlots(QWidget* view)
    {
        QList<QwtPlot*> plots;
        for (QwtPlot* plot : view->findChildren<QwtPlot*>())
            if (!plot->itemList(QwtPlotItem::Rtti_PlotHistogram).isEmpty())
                plots << plot;
        return plots;
    }

    // Brings the program back to no recording: the last recording imported is announced closed
    // and the analysis that reads none takes the place of the open one.
    void StartWithoutARecording()
    {
        for (int i = m_Imports->count() - 1; i >= 0; --i) {
            const auto recording = m_Imports->at(i).at(0).value<FileAnalysisDataSPtr>();
            if (recording->GetAcquisitionData()->GetDataSize() >= 1024) {
                QVERIFY(QMetaObject::invokeMethod(ImportExport(), "FileClosed", Q_ARG(FileAnalysisDataSPtr, recording)));
                break;
            }
        }
        Click(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-5 (2018)")));
        QCOMPARE(Views()->count(), 1);
    }

    // Chooses the analysis, which asks for the recording, typed in with its rate.
    void Open(const QString& group, const QString& analysis, const QString& path, int rate, int views = 4)
    {
        const int before = m_Imports->count();
        m_Answers.file = path;
        m_Answers.frequency = rate;
        Click(plugintest::Button(group, analysis));
        QUOR_COMPARE_EVENTUALLY(m_Imports->count(), before + 1, 30000);
        QUOR_COMPARE_EVENTUALLY(Views()->count(), views, 30000);
    }

    // "Import a file" with the recording and its rate typed in.
    void Import(const QString& path, int rate)
    {
        const int before = m_Imports->count();
        m_Answers.file = path;
        m_Answers.frequency = rate;
        Click(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")));
        QUOR_COMPARE_EVENTUALLY(m_Imports->count(), before + 1, 30000);
        QCOMPARE(m_Imports->last().at(0).value<FileAnalysisDataSPtr>()->GetAcquisitionData()->GetSamplingFrequency(),
                 double(rate));
    }

    // Shows the raw, FFT, PSD and result tabs in turn; the result tab's summaries once computed.
    QStringList ShowEveryTab()
    {
        for (int i = 0; i < Views()->count(); ++i) {
            Views()->setCurrentIndex(i);
            QTest::qWait(100);
        }
        auto* view = qobject_cast<WeightedAccelerometerBasedView*>(Views()->widget(3));
        if (view == nullptr)
            return {QStringLiteral("(no result view)")};
        QStringList summaries;
        // Equal twice in a row: the computation has ended.
        const auto sameAgain = [&] {
            const QStringList now = Summaries(view);
            const bool same = !now.isEmpty() && now == summaries;
            summaries = now;
            return same;
        };
        const quortest::Awaited settled = QUOR_AWAIT_OUTCOME(sameAgain(), summaries, 30000);
        if (!settled)
            return {QStringLiteral("(still computing)"), QString::fromStdString(settled.Account())};
        return summaries;
    }

    void Click(QToolButton* button)
    {
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(200);
    }

    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    plugintest::ImportAnswers m_Answers;
    QStringList m_Seen;
    std::unique_ptr<QSignalSpy> m_Imports;
};

QUOR_QTEST_MAIN(RecordingChangeTest)

#include "RecordingChangeTest.moc"
