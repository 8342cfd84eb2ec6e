// The FFT and PSD panels as a user meets them: what an empty or stored settings store shows,
// what the inputs do when they are used, what SaveSettings keeps, and the overlap in samples.
#include "QuorTest.h"
#include "Evidence.h"

#include <Sismara/PSDData.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <memory>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::WindowFilterCalculator;

namespace {

// A window holding a panel's groups side by side, as the views lay them out.
struct Host
{
    QWidget window;
    QHBoxLayout* layout = new QHBoxLayout(&window);

    void Add(QGroupBox* group) { layout->addWidget(group); }
    void Show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// The input of a form row, found by its label.
template <class Input>
Input* Row(QWidget* group, const QString& label)
{
    for (QLabel* text : group->findChildren<QLabel*>()) {
        if (text->text() == label && text->buddy())
            return qobject_cast<Input*>(text->buddy());
    }
    return nullptr;
}

struct FFTPanel
{
    Host host;
    FFTSpectrumPropertiesWidgets panel{&host.window};
    QGroupBox* butterworth = panel.CreateButterworthGroup();
    QGroupBox* parameters = panel.CreateFFTParametersGroup();

    FFTPanel()
    {
        host.Add(butterworth);
        host.Add(parameters);
    }
};

struct PSDPanel
{
    Host host;
    PSDSpectrumPropertiesWidgets panel{&host.window};
    QGroupBox* butterworth = panel.CreateButterworthGroup();
    QGroupBox* parameters = panel.CreateFFTParametersGroup();
    QGroupBox* psd = panel.CreatePSDParametersGroup();

    PSDPanel()
    {
        host.Add(butterworth);
        host.Add(parameters);
        host.Add(psd);
    }
    QComboBox* Method() { return Row<QComboBox>(psd, QStringLiteral("PSD Method")); }
    QComboBox* SegmentLength() { return Row<QComboBox>(psd, QStringLiteral("Segment Length")); }
    QSpinBox* Averaging() { return Row<QSpinBox>(psd, QStringLiteral("Averaging")); }
    QSlider* Overlap() { return psd->findChild<QSlider*>(); }
    // The label beside the overlap slider.
    QString OverlapText()
    {
        for (QLabel* label : psd->findChildren<QLabel*>())
            if (label->text().endsWith(QLatin1Char('%')))
                return label->text();
        return QString();
    }
    QComboBox* Scaling() { return Row<QComboBox>(psd, QStringLiteral("Scaling Unit")); }
};

// Moves a list one entry down with the keyboard, as a user selecting the next entry.
void SelectNext(QComboBox* list)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
}

} // namespace

class SpectrumPropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { quortest::TestEnvironment::ClearSettings(); }

    void emptySettingsShowTheDefaults()
    {
        FFTPanel fft;
        fft.host.Show();
        QCOMPARE(fft.panel.GetFilterOrder(), 2);
        QCOMPARE(fft.panel.GetLowCutoff(), 0.1);
        QCOMPARE(fft.panel.GetHighCutoff(), 10000.0);
        QCOMPARE(fft.panel.GetFilterWindow(), WindowFilterCalculator::HANNING);
        QCOMPARE(fft.panel.GetGraphStyle(), 0);
        QCOMPARE(Row<QComboBox>(fft.parameters, QStringLiteral("Graph Style"))->currentText(),
                 QStringLiteral("1/3 Octave Band"));
        quortest::GrabEvidence(&fft.host.window, QStringLiteral("fft-properties"));

        PSDPanel psd;
        psd.host.Show();
        QCOMPARE(psd.panel.GetFilterOrder(), 2);
        QCOMPARE(psd.panel.GetLowCutoff(), 0.1);
        QCOMPARE(psd.panel.GetHighCutoff(), 10000.0);
        QCOMPARE(psd.panel.GetFilterWindow(), WindowFilterCalculator::HANNING);
        QCOMPARE(psd.panel.GetPSDMethod(), 1);
        QCOMPARE(psd.panel.GetScalingUnit(), 0);
        QCOMPARE(psd.panel.GetSegmentLength(), 1024);
        QCOMPARE(psd.panel.GetAveraging(), 8);
        QCOMPARE(psd.panel.GetGraphStyle(), 0);
        QCOMPARE(psd.panel.GetOverlap(), 50);
        QCOMPARE(psd.OverlapText(), QStringLiteral("50%"));
        QCoreApplication::processEvents();
        QVERIFY(!psd.SegmentLength()->isEnabled());
        QVERIFY(!psd.Averaging()->isEnabled());
        QVERIFY(!psd.Overlap()->isEnabled());
        quortest::GrabEvidence(&psd.host.window, QStringLiteral("psd-properties"));
    }

    // The window list's item data is the window type the calculators take, whatever the order
    // of the entries.
    void windowEntriesCarryTheirTypes()
    {
        FFTPanel fft;
        QComboBox* list = Row<QComboBox>(fft.parameters, QStringLiteral("Filter Window"));
        QCOMPARE(list->count(), 6);
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            QCOMPARE(WindowFilterCalculator::GetWindowTypeName(fft.panel.GetFilterWindow()), list->currentText());
        }
    }

    void storedValuesAreLoadedWithinTheInputsRanges_data()
    {
        QTest::addColumn<QVariant>("storedOrder");
        QTest::addColumn<int>("shownOrder");
        QTest::addColumn<QVariant>("storedLow");
        QTest::addColumn<double>("shownLow");
        QTest::newRow("in range") << QVariant(5) << 5 << QVariant(3.5) << 3.5;
        QTest::newRow("above the limit") << QVariant(12) << 9 << QVariant(20000.0) << 10000.0;
        QTest::newRow("not numbers") << QVariant(QStringLiteral("abc")) << 1 << QVariant(QStringLiteral("x")) << 0.1;
    }
    void storedValuesAreLoadedWithinTheInputsRanges()
    {
        QFETCH(QVariant, storedOrder);
        QFETCH(int, shownOrder);
        QFETCH(QVariant, storedLow);
        QFETCH(double, shownLow);
        {
            QSettings settings;
            settings.setValue(FFTSpectrumPropertiesWidgets::FILTER_ORDER_KEY, storedOrder);
            settings.setValue(FFTSpectrumPropertiesWidgets::LOW_CUTOFF_KEY, storedLow);
            settings.setValue(PSDSpectrumPropertiesWidgets::FILTER_ORDER_KEY, storedOrder);
            settings.setValue(PSDSpectrumPropertiesWidgets::LOW_CUTOFF_KEY, storedLow);
        }
        FFTPanel fft;
        QCOMPARE(fft.panel.GetFilterOrder(), shownOrder);
        QCOMPARE(fft.panel.GetLowCutoff(), shownLow);
        PSDPanel psd;
        QCOMPARE(psd.panel.GetFilterOrder(), shownOrder);
        QCOMPARE(psd.panel.GetLowCutoff(), shownLow);
    }

    // A stored list index that no entry has leaves no entry selected: the getters give 0.
    void storedIndexOutsideTheListSelectsNothing()
    {
        QSettings().setValue(FFTSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, 17);
        FFTPanel fft;
        QCOMPARE(int(fft.panel.GetFilterWindow()), 0);
    }

    void welchEnablesItsThreeInputs()
    {
        PSDPanel psd;
        psd.host.Show();
        QSignalSpy changed(&psd.panel, &PSDSpectrumPropertiesWidgets::PropertyChanged);
        SelectNext(psd.Method());
        QCOMPARE(psd.Method()->currentText(), QStringLiteral("Welch"));
        QCOMPARE(psd.panel.GetPSDMethod(), 2);
        QVERIFY(psd.SegmentLength()->isEnabled());
        QVERIFY(psd.Averaging()->isEnabled());
        QVERIFY(psd.Overlap()->isEnabled());
        QCOMPARE(changed.count(), 1);
        quortest::GrabEvidence(&psd.host.window, QStringLiteral("psd-properties-welch"));

        psd.Method()->setFocus();
        QTest::keyClick(psd.Method(), Qt::Key_Up);
        QCOMPARE(psd.panel.GetPSDMethod(), 1);
        QVERIFY(!psd.SegmentLength()->isEnabled());
        QVERIFY(!psd.Averaging()->isEnabled());
        QVERIFY(!psd.Overlap()->isEnabled());
    }

    // Segment length, averaging, overlap and graph style are read when the view computes; they
    // do not announce themselves.
    void welchInputsAreReadWithoutAnnouncing()
    {
        PSDPanel psd;
        psd.host.Show();
        SelectNext(psd.Method());
        QSignalSpy changed(&psd.panel, &PSDSpectrumPropertiesWidgets::PropertyChanged);

        psd.Overlap()->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(psd.Overlap(), Qt::Key_Right);
        QCOMPARE(psd.panel.GetOverlap(), 65);
        QCOMPARE(psd.OverlapText(), QStringLiteral("65%"));

        psd.Averaging()->setFocus();
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(psd.Averaging(), Qt::Key_Down);
        QCOMPARE(psd.panel.GetAveraging(), 1);
        QCOMPARE(psd.Averaging()->text(), QStringLiteral("Off"));

        QLineEdit* segment = psd.SegmentLength()->lineEdit();
        segment->selectAll();
        QTest::keyClicks(segment, QStringLiteral("2000"));
        QCOMPARE(psd.panel.GetSegmentLength(), 2000);
        // Letters are refused as they are typed; an emptied field is no number.
        QTest::keyClicks(segment, QStringLiteral("ab"));
        QCOMPARE(psd.panel.GetSegmentLength(), 2000);
        segment->selectAll();
        QTest::keyClick(segment, Qt::Key_Backspace);
        QCOMPARE(psd.panel.GetSegmentLength(), 0);

        QCOMPARE(changed.count(), 0);
    }

    void highCutoffFollowsItsMaximum()
    {
        FFTPanel fft;
        QSignalSpy changed(&fft.panel, &FFTSpectrumPropertiesWidgets::PropertyChanged);
        fft.panel.SetHighCutoffMaximum(512);
        QCOMPARE(fft.panel.GetHighCutoff(), 512.0);
        QCOMPARE(changed.count(), 1);
        // Below the maximum, the value stays and nothing is announced.
        fft.panel.SetHighCutoffMaximum(1000);
        QCOMPARE(fft.panel.GetHighCutoff(), 512.0);
        QCOMPARE(changed.count(), 1);

        PSDPanel psd;
        psd.panel.SetHighCutoffMaximum(250);
        QCOMPARE(psd.panel.GetHighCutoff(), 250.0);
    }

    void fftSavesEveryInput()
    {
        {
            FFTPanel fft;
            fft.host.Show();
            QSpinBox* order = Row<QSpinBox>(fft.butterworth, QStringLiteral("Filter Order"));
            order->setFocus();
            QTest::keyClick(order, Qt::Key_Up);
            SelectNext(Row<QComboBox>(fft.parameters, QStringLiteral("Filter Window")));
            SelectNext(Row<QComboBox>(fft.parameters, QStringLiteral("Graph Style")));
            fft.panel.SetHighCutoffMaximum(400);
            fft.panel.SaveSettings();
        }
        FFTPanel again;
        QCOMPARE(again.panel.GetFilterOrder(), 3);
        QCOMPARE(again.panel.GetFilterWindow(), WindowFilterCalculator::HAMMING);
        QCOMPARE(again.panel.GetGraphStyle(), 1);
        QCOMPARE(again.panel.GetHighCutoff(), 400.0);
        QCOMPARE(again.panel.GetLowCutoff(), 0.1);
    }

    // Method, window and graph style of the PSD panel are loaded but never saved.
    void psdSavesBandLimitAndScalingOnly()
    {
        {
            PSDPanel psd;
            psd.host.Show();
            SelectNext(psd.Method());
            SelectNext(Row<QComboBox>(psd.parameters, QStringLiteral("Filter Window")));
            SelectNext(Row<QComboBox>(psd.psd, QStringLiteral("Graph Style")));
            SelectNext(psd.Scaling());
            QSpinBox* order = Row<QSpinBox>(psd.butterworth, QStringLiteral("Filter Order"));
            order->setFocus();
            QTest::keyClick(order, Qt::Key_Up);
            psd.panel.SaveSettings();
        }
        PSDPanel again;
        QCOMPARE(again.panel.GetPSDMethod(), 1);
        QCOMPARE(again.panel.GetFilterWindow(), WindowFilterCalculator::HANNING);
        QCOMPARE(again.panel.GetGraphStyle(), 0);
        QCOMPARE(again.panel.GetScalingUnit(), 1);
        QCOMPARE(again.panel.GetFilterOrder(), 3);
    }

    // SaveSettings writes nothing for groups that were never built.
    void savingUnbuiltGroupsWritesNothing()
    {
        QWidget parent;
        PSDSpectrumPropertiesWidgets psd(&parent);
        psd.SaveSettings();
        FFTSpectrumPropertiesWidgets fft(&parent);
        fft.SaveSettings();
        QVERIFY(QSettings().allKeys().isEmpty());
        QCOMPARE(psd.GetAveraging(), 0);
        QCOMPARE(psd.GetSegmentLength(), 0);
    }

    // The file's PSD data read the Welch and scaling values through the panel.
    void psdDataReadsThePanel()
    {
        PSDPanel psd;
        psd.host.Show();
        SelectNext(psd.Method());
        SelectNext(psd.Scaling());
        PSDData data;
        data.SetPropertiesWidget(&psd.panel);
        QCOMPARE(data.GetSegmentLengthValue(), 1024);
        QCOMPARE(data.GetAveragingValue(), 8);
        QCOMPARE(data.GetOverlapValue(), 50);
        QCOMPARE(data.GetScalingUnit(), 1);
    }

    // A panel deleted before the data leaves them reading nothing.
    void psdDataOutlivingThePanelReadsNothing()
    {
        PSDData data;
        {
            PSDPanel psd;
            data.SetPropertiesWidget(&psd.panel);
        }
        QCOMPARE(data.GetSegmentLengthValue(), 0);
    }

    void overlapSamples_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("samples");
        QTest::newRow("half") << 1024 << 50 << 512;
        QTest::newRow("90 % rounds up") << 1024 << 90 << 922;
        QTest::newRow("above 90 % is 90 %") << 1024 << 100 << 922;
        QTest::newRow("none") << 256 << 0 << 0;
        QTest::newRow("negative is none") << 256 << -10 << 0;
        QTest::newRow("small percent is one sample") << 10 << 1 << 1;
        QTest::newRow("rounds half up") << 3 << 50 << 2;
        QTest::newRow("less than the segment") << 2 << 90 << 1;
        QTest::newRow("one-sample segment") << 1 << 50 << 0;
        QTest::newRow("no segment") << 0 << 50 << 0;
    }
    void overlapSamples()
    {
        QFETCH(int, segment);
        QFETCH(int, percent);
        QFETCH(int, samples);
        QCOMPARE(PSDSpectrumPropertiesWidgets::CalculateOverlapSamples(segment, percent), samples);
    }
};

QUOR_QTEST_MAIN(SpectrumPropertiesTest)
#include "SpectrumPropertiesTest.moc"
