// The FFT and PSD panels as a user meets them: what an empty or stored settings store shows,
// what the inputs do when they are used, what SaveSettings keeps, and the overlap in samples.
#include "QuorTest.h"
#include "Evidence.h"

#include <Sismara/spectra/PSDData.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>

#include <QComboBox>
#include <Utils/TypedNumberBox.h>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>

#include <memory>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::WindowFilterCalculator;

namespace {

// A window holding a panel's groups side by side, as the views lay them out.
struct Host
{
    // The window comes before the layout because the layout's initialiser takes its address.
    QWidget window;
    // The window owns the layout and deletes it, so there is no delete here.
    QHBoxLayout* layout = new QHBoxLayout(&window);

    // Adding a group to the layout makes it a child of the window. That is why a search from the
    // window finds the inputs of every group, and why the groups go when the window goes.
    void Add(QGroupBox* group) { layout->addWidget(group); }
    void Show()
    {
        window.show();
        // A QVERIFY that fails here returns from Show only; the test that called it continues.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// The input of a form row, found by its label.
template <class Input>
Input* Row(QWidget* group, const QString& label)
{
    // The first label that has this text and a buddy decides the result. The answer is null when
    // there is no such label, and also when its buddy is not an Input, so a wrong template type
    // looks like a missing row.
    for (QLabel* text : group->findChildren<QLabel*>()) {
        if (text->text() == label && text->buddy())
            return qobject_cast<Input*>(text->buddy());
    }
    return nullptr;
}

// The FFT panel with its groups in a window. The order of the members matters: the panel takes the
// address of the host's window, and the groups are made by the panel. Destruction runs the other
// way, so the panel is gone before its window. Settings a test wants loaded have to be stored
// before one of these is built.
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

// The PSD panel, built in the same order as FFTPanel, with a third group for the method and the
// Welch inputs. The accessors below search the group anew at each call and keep no pointers.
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
    TypedNumberBox* Averaging() { return Row<TypedNumberBox>(psd, QStringLiteral("Averaging")); }
    // The slider is found by its type and not by a label, so a second slider in this group could
    // make the result ambiguous.
    QSlider* Overlap() { return psd->findChild<QSlider*>(); }
    // The label beside the overlap slider.
    QString OverlapText()
    {
        // The label has no fixed text to search for, so the trailing percent sign identifies it.
        // The first match wins, and an empty string means that there was none.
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
    // The key goes through the widget's own key handling, so the list reacts as it does for a
    // user, signals included. From a default at index 0 this gives index 1, which the saving tests
    // rely on.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
}

} // namespace

// Each private slot is a test, and a slot named with _data fills the table for the test of the
// same name, which then runs once per row.
class SpectrumPropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and before every row of a table, so no stored value
    // leaks from one to the next.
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
        // The methods count from 1 (1 Periodogram, 2 Welch), unlike the scaling unit and the graph
        // style, which start at 0.
        QCOMPARE(psd.panel.GetPSDMethod(), 1);
        QCOMPARE(psd.panel.GetScalingUnit(), 0);
        QCOMPARE(psd.panel.GetSegmentLength(), 1024);
        QCOMPARE(psd.panel.GetAveraging(), 8);
        QCOMPARE(psd.panel.GetGraphStyle(), 0);
        QCOMPARE(psd.panel.GetOverlap(), 50);
        QCOMPARE(psd.OverlapText(), QStringLiteral("50%"));
        // Lets events that are still queued run before the enabled states are read.
        QCoreApplication::processEvents();
        // The default method is the periodogram, which uses none of the Welch inputs. They are
        // disabled but still hold the 1024, 8 and 50 read above.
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
        // A window type added to the list has to be counted here as well.
        QCOMPARE(list->count(), 6);
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            // The type comes from the selected item's data and its name from the calculator, so an
            // entry whose text and data disagree fails at its own index.
            QCOMPARE(WindowFilterCalculator::GetWindowTypeName(fft.panel.GetFilterWindow()), list->currentText());
        }
    }

    void storedValuesAreLoadedWithinTheInputsRanges_data()
    {
        // The stored columns are QVariant so that a row can hold a number or a text; the shown
        // columns have the type that the getter returns.
        QTest::addColumn<QVariant>("storedOrder");
        QTest::addColumn<int>("shownOrder");
        QTest::addColumn<QVariant>("storedLow");
        QTest::addColumn<double>("shownLow");
        QTest::addColumn<QVariant>("storedHigh");
        QTest::addColumn<double>("shownHigh");
        QTest::newRow("in range") << QVariant(5) << 5 << QVariant(3.5) << 3.5 << QVariant(80.0) << 80.0;
        // The order stops at 9 and both cut-offs stop at 10000 Hz, so 12 becomes 9 and 20000
        // becomes 10000.
        QTest::newRow("above the limit") << QVariant(12) << 9 << QVariant(20000.0) << 10000.0 << QVariant(20000.0)
                                         << 10000.0;
        // A value that is no number (edited by hand) is the default, not 0: a high cut-off of
        // 0 Hz once passed nothing.
        QTest::newRow("not numbers") << QVariant(QStringLiteral("abc")) << 2 << QVariant(QStringLiteral("x")) << 0.1
                                     << QVariant(QStringLiteral("abc")) << 10000.0;
        // Qt converts the texts "nan" and "inf" to a double without reporting an error, so a check
        // that the conversion worked does not catch them. They need a test for finite values of
        // their own.
        QTest::newRow("not finite") << QVariant(QStringLiteral("nan")) << 2 << QVariant(QStringLiteral("inf")) << 0.1
                                    << QVariant(QStringLiteral("nan")) << 10000.0;
    }
    void storedValuesAreLoadedWithinTheInputsRanges()
    {
        QFETCH(QVariant, storedOrder);
        QFETCH(int, shownOrder);
        QFETCH(QVariant, storedLow);
        QFETCH(double, shownLow);
        QFETCH(QVariant, storedHigh);
        QFETCH(double, shownHigh);
        {
            // Both panels have their own keys, so the same values are stored twice, and before
            // either panel is built.
            QSettings settings;
            settings.setValue(FFTSpectrumPropertiesWidgets::FILTER_ORDER_KEY, storedOrder);
            settings.setValue(FFTSpectrumPropertiesWidgets::LOW_CUTOFF_KEY, storedLow);
            settings.setValue(FFTSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY, storedHigh);
            settings.setValue(PSDSpectrumPropertiesWidgets::FILTER_ORDER_KEY, storedOrder);
            settings.setValue(PSDSpectrumPropertiesWidgets::LOW_CUTOFF_KEY, storedLow);
            settings.setValue(PSDSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY, storedHigh);
        }
        // The panels are not shown here: the stored values have to be in the inputs as soon as the
        // groups exist.
        FFTPanel fft;
        QCOMPARE(fft.panel.GetFilterOrder(), shownOrder);
        QCOMPARE(fft.panel.GetLowCutoff(), shownLow);
        QCOMPARE(fft.panel.GetHighCutoff(), shownHigh);
        PSDPanel psd;
        QCOMPARE(psd.panel.GetFilterOrder(), shownOrder);
        QCOMPARE(psd.panel.GetLowCutoff(), shownLow);
        QCOMPARE(psd.panel.GetHighCutoff(), shownHigh);
    }

    // A stored list index that no entry has (a settings file of another installation, or
    // edited by hand) selects the list's first entry, the default: with no entry selected the
    // PSD was empty and the spectra had no window.
    void storedIndexOutsideTheListSelectsTheDefault_data()
    {
        // The list column holds a four-character panel prefix followed by the label of the row, as
        // in "PSD Filter Window". The test splits it again.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        const QString fft = QStringLiteral("FFT ");
        const QString psd = QStringLiteral("PSD ");
        // 17 lies past the end of each list, and -1 is the index that QComboBox itself uses for no
        // selection, so it would leave the list blank if it were passed on.
        for (const QVariant& stored : {QVariant(17), QVariant(-1)}) {
            // The index becomes part of the row name, so that the two passes of the loop give
            // different names.
            const QString index = stored.toString();
            QTest::newRow(qPrintable("fft window " + index))
                << FFTSpectrumPropertiesWidgets::FILTER_WINDOW_KEY << fft + "Filter Window" << stored << "Hanning";
            QTest::newRow(qPrintable("fft graph style " + index))
                << FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY << fft + "Graph Style" << stored << "1/3 Octave Band";
            QTest::newRow(qPrintable("psd window " + index))
                << PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY << psd + "Filter Window" << stored << "Hanning";
            QTest::newRow(qPrintable("psd method " + index))
                << PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY << psd + "PSD Method" << stored << "Periodogram";
            QTest::newRow(qPrintable("psd scaling " + index))
                << PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY << psd + "Scaling Unit" << stored << "Linear";
            QTest::newRow(qPrintable("psd graph style " + index))
                << PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY << psd + "Graph Style" << stored << "1/3 Octave Band";
        }
    }
    void storedIndexOutsideTheListSelectsTheDefault()
    {
        QFETCH(QString, key);
        QFETCH(QString, list);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        // Has to come before the panels, which read the store while they are built.
        QSettings().setValue(key, stored);
        FFTPanel fft;
        PSDPanel psd;
        QWidget* host = list.startsWith(QStringLiteral("FFT")) ? &fft.host.window : &psd.host.window;
        // Cutting off four characters turns "PSD PSD Method" into the label "PSD Method". The
        // search starts at the window, so it does not matter which group holds the list.
        QComboBox* box = Row<QComboBox>(host, list.mid(4));
        QVERIFY(box != nullptr);
        QCOMPARE(box->currentText(), shown);
        QCOMPARE(box->currentIndex(), 0);
        // The text and the index show only what the user sees. This checks the value handed to the
        // calculation, which is 1 for the entry at index 0.
        if (list == QStringLiteral("PSD PSD Method"))
            QCOMPARE(psd.panel.GetPSDMethod(), 1);
        if (list.endsWith(QStringLiteral("Filter Window")))
            QCOMPARE(list.startsWith(QStringLiteral("FFT")) ? fft.panel.GetFilterWindow() : psd.panel.GetFilterWindow(),
                     WindowFilterCalculator::HANNING);
    }

    void welchEnablesItsThreeInputs()
    {
        PSDPanel psd;
        psd.host.Show();
        // The spy starts after the panel is built and shown, so it counts only what the key press
        // causes.
        QSignalSpy changed(&psd.panel, &PSDSpectrumPropertiesWidgets::PropertyChanged);
        SelectNext(psd.Method());
        QCOMPARE(psd.Method()->currentText(), QStringLiteral("Welch"));
        QCOMPARE(psd.panel.GetPSDMethod(), 2);
        QVERIFY(psd.SegmentLength()->isEnabled());
        QVERIFY(psd.Averaging()->isEnabled());
        QVERIFY(psd.Overlap()->isEnabled());
        // One change of the method is announced once, although it also enables three inputs.
        QCOMPARE(changed.count(), 1);
        quortest::GrabEvidence(&psd.host.window, QStringLiteral("psd-properties-welch"));

        // Going back to the periodogram has to disable the inputs again, not just leave them as
        // they are.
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
        // Welch has to be selected first, because the inputs are disabled otherwise. The spy comes
        // after it, since the change of method does announce itself.
        SelectNext(psd.Method());
        QSignalSpy changed(&psd.panel, &PSDSpectrumPropertiesWidgets::PropertyChanged);

        psd.Overlap()->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(psd.Overlap(), Qt::Key_Right);
        // Three single steps of 5 from the default: 50, 55, 60, 65.
        QCOMPARE(psd.panel.GetOverlap(), 65);
        QCOMPARE(psd.OverlapText(), QStringLiteral("65%"));

        psd.Averaging()->setFocus();
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(psd.Averaging(), Qt::Key_Down);
        // Seven presses take 8 down to 1, and the other three have no effect. The lowest value is
        // 1, and the box shows it as "Off".
        QCOMPARE(psd.panel.GetAveraging(), 1);
        QCOMPARE(psd.Averaging()->text(), QStringLiteral("Off"));

        QLineEdit* segment = psd.SegmentLength()->lineEdit();
        // With the text selected, the typed digits replace 1024 instead of being added to it.
        segment->selectAll();
        QTest::keyClicks(segment, QStringLiteral("2000"));
        // The length counts while it is typed; neither Enter nor a change of focus is needed.
        QCOMPARE(psd.panel.GetSegmentLength(), 2000);
        // Every keystroke stays: a text that is no length is no number, and the list says why.
        QTest::keyClicks(segment, QStringLiteral("ab"));
        QCOMPARE(segment->text(), QStringLiteral("2000ab"));
        QCOMPARE(psd.panel.GetSegmentLength(), 0);
        QCOMPARE(psd.SegmentLength()->toolTip(), QStringLiteral("The Welch segment length \"2000ab\" is not a number."));
        segment->selectAll();
        QTest::keyClick(segment, Qt::Key_Backspace);
        // An empty field is no length either and does not fall back to 1024.
        QCOMPARE(psd.panel.GetSegmentLength(), 0);

        // Covers all the steps above, the invalid texts included.
        QCOMPARE(changed.count(), 0);
    }

    // The segment length is typed as any number of the program: either decimal separator, a
    // whole number of samples within the lengths a segment may have; anything else is no length
    // (the view then computes nothing) and the list is marked.
    void segmentLengthIsReadAsTyped_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("length");
        // A length of 0 in the last column means that the text is refused.
        QTest::newRow("c: plain") << false << "4096" << 4096;
        QTest::newRow("c: exponent") << false << "1e3" << 1000;
        QTest::newRow("c: decimals") << false << "1000.5" << 0;
        // A comma is a decimal separator and not a thousands separator, so this reads as 1.024,
        // which is no whole number.
        QTest::newRow("c: comma") << false << "1,024" << 0;
        // The longest segment is 32768.
        QTest::newRow("c: past the range") << false << "99999" << 0;
        QTest::newRow("c: negative") << false << "-1" << 0;
        QTest::newRow("c: letters") << false << "abc" << 0;
        QTest::newRow("c: empty") << false << "" << 0;
        QTest::newRow("de: plain") << true << "2048" << 2048;
        QTest::newRow("de: decimals") << true << "1000,5" << 0;
        QTest::newRow("de: point is a decimal point") << true << "1.024" << 0;
        // A decimal part is accepted as long as the value is whole: 512,0 is 512.
        QTest::newRow("de: whole with a comma") << true << "512,0" << 512;
    }

    void segmentLengthIsReadAsTyped()
    {
        QFETCH(bool, german);
        QFETCH(QString, typed);
        QFETCH(int, length);
        // Set before the panel exists, so that its widgets are created under this locale.
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        // A failing QCOMPARE returns from the test at once. The guard resets the locale on that
        // path too, so a German row cannot change the tests that follow.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        PSDPanel psd;
        psd.host.Show();
        SelectNext(psd.Method());
        QLineEdit* segment = psd.SegmentLength()->lineEdit();
        segment->setFocus();
        segment->selectAll();
        // Clears the 1024 first, so that the row with no text also ends with an empty field.
        QTest::keyClick(segment, Qt::Key_Backspace);
        QTest::keyClicks(segment, typed);
        // Leaving the field must not correct or reformat the text, which the next line checks.
        QTest::keyClick(segment, Qt::Key_Tab);
        QCOMPARE(segment->text(), typed);
        QCOMPARE(psd.panel.GetSegmentLength(), length);
        // The tool tip carries the complaint: it is empty exactly when the length was accepted.
        QCOMPARE(psd.SegmentLength()->toolTip().isEmpty(), length != 0);
    }

    // Each recording's half rate caps the high cut-off, but the cap is no choice: the next
    // recording gets the chosen cut-off again, or its own half rate. A 160 Hz recording once
    // left 80 Hz to a 5 kHz one. What the user sets is the new choice.
    void highCutoffFollowsEachRecording_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("fft") << "fft";
        QTest::newRow("psd") << "psd";
    }
    void highCutoffFollowsEachRecording()
    {
        QFETCH(QString, panel);
        // 1500 Hz is the choice of the user that the half rates below cap and release.
        QSettings().setValue(panel == QStringLiteral("fft") ? FFTSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY
                                                            : PSDSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY,
                             1500.0);
        FFTPanel fft;
        PSDPanel psd;
        // The two panels are different classes, so the test holds them by their common base and
        // uses the SIGNAL text form for the spy, which finds the signal by name at run time.
        QObject* announcer = panel == QStringLiteral("fft") ? static_cast<QObject*>(&fft.panel) : &psd.panel;
        QWidget* butterworth = panel == QStringLiteral("fft") ? fft.butterworth : psd.butterworth;
        const auto setMaximum = [&](double maximum) {
            if (panel == QStringLiteral("fft"))
                fft.panel.SetHighCutoffMaximum(maximum);
            else
                psd.panel.SetHighCutoffMaximum(maximum);
        };
        TypedNumberBox* high = Row<TypedNumberBox>(butterworth, QStringLiteral("High Cutoff (Hz)"));
        QSignalSpy changed(announcer, SIGNAL(PropertyChanged()));

        // The value shown is the smaller of choice and half rate: 1500 against 80 gives 80.
        setMaximum(80.0); // 160 Hz
        QCOMPARE(high->value(), 80.0);
        QCOMPARE(changed.count(), 1);
        setMaximum(2500.0); // 5 kHz
        // The choice of 1500 fits under 2500 and returns. Keeping the capped value would have left
        // 80 here.
        QCOMPARE(high->value(), 1500.0);
        QCOMPARE(changed.count(), 2);
        setMaximum(5000.0); // 10 kHz: the choice is below, nothing changes
        QCOMPARE(high->value(), 1500.0);
        // The announcement follows the value and not the call: the maximum went up, but 1500
        // stayed.
        QCOMPARE(changed.count(), 2);

        // The user types 50 Hz on a 160 Hz recording: that is the choice from now on.
        setMaximum(80.0);
        // The windows are needed only from here on, where keys are typed; the caps above work on
        // hidden panels.
        fft.host.Show();
        psd.host.Show();
        high->setFocus();
        high->selectAll();
        QTest::keyClicks(high, QStringLiteral("50"));
        // Enter completes the typed number, which makes it the new choice.
        QTest::keyClick(high, Qt::Key_Enter);
        QCOMPARE(high->value(), 50.0);
        setMaximum(2500.0);
        // 50 and not 1500: the typed value has replaced the stored choice, and a higher maximum
        // does not bring the old one back.
        QCOMPARE(high->value(), 50.0);
    }

    void fftSavesEveryInput()
    {
        {
            // The inner block destroys this panel before the next one is built, so the values
            // found later can only come from the store.
            FFTPanel fft;
            fft.host.Show();
            TypedNumberBox* order = Row<TypedNumberBox>(fft.butterworth, QStringLiteral("Filter Order"));
            order->setFocus();
            QTest::keyClick(order, Qt::Key_Up);
            SelectNext(Row<QComboBox>(fft.parameters, QStringLiteral("Filter Window")));
            SelectNext(Row<QComboBox>(fft.parameters, QStringLiteral("Graph Style")));
            // The default choice of 10000 Hz is capped to 400 before saving.
            fft.panel.SetHighCutoffMaximum(400);
            fft.panel.SaveSettings();
        }
        FFTPanel again;
        QCOMPARE(again.panel.GetFilterOrder(), 3);
        QCOMPARE(again.panel.GetFilterWindow(), WindowFilterCalculator::HAMMING);
        QCOMPARE(again.panel.GetGraphStyle(), 1);
        // What is saved is the cut-off shown, 400, and not the 10000 behind it. The new panel was
        // given no maximum, so the cap cannot be the source.
        QCOMPARE(again.panel.GetHighCutoff(), 400.0);
        // An input that nobody touched comes back with its default.
        QCOMPARE(again.panel.GetLowCutoff(), 0.1);
    }

    // Every input of the PSD panel is saved and is what the next panel starts with: method,
    // window and graph style were once loaded but never saved, and the Welch inputs started at
    // 1024, 8 and 50 % whatever was chosen.
    void psdSavesEveryInput()
    {
        {
            PSDPanel psd;
            psd.host.Show();
            // Comes first because it enables the segment length, averaging and overlap used
            // further down.
            SelectNext(psd.Method());
            SelectNext(Row<QComboBox>(psd.parameters, QStringLiteral("Filter Window")));
            SelectNext(Row<QComboBox>(psd.psd, QStringLiteral("Graph Style")));
            SelectNext(psd.Scaling());
            TypedNumberBox* order = Row<TypedNumberBox>(psd.butterworth, QStringLiteral("Filter Order"));
            order->setFocus();
            QTest::keyClick(order, Qt::Key_Up);
            // A length typed that the list has no entry for.
            QLineEdit* segment = Row<QComboBox>(psd.psd, QStringLiteral("Segment Length"))->lineEdit();
            segment->selectAll();
            QTest::keyClicks(segment, QStringLiteral("3000"));
            TypedNumberBox* averaging = Row<TypedNumberBox>(psd.psd, QStringLiteral("Averaging"));
            averaging->setFocus();
            averaging->selectAll();
            QTest::keyClicks(averaging, QStringLiteral("20"));
            // Tab leaves the box and so completes the typed 20 before SaveSettings reads it.
            QTest::keyClick(averaging, Qt::Key_Tab);
            auto* overlap = psd.psd->findChild<QSlider*>();
            overlap->setFocus();
            // A page step is 10, so 50 becomes 60; an arrow key moves by 5.
            QTest::keyClick(overlap, Qt::Key_PageUp);
            psd.panel.SaveSettings();
        }
        PSDPanel again;
        QCOMPARE(again.panel.GetPSDMethod(), 2);
        QCOMPARE(again.panel.GetFilterWindow(), WindowFilterCalculator::HAMMING);
        QCOMPARE(again.panel.GetGraphStyle(), 1);
        QCOMPARE(again.panel.GetScalingUnit(), 1);
        QCOMPARE(again.panel.GetFilterOrder(), 3);
        QCOMPARE(again.panel.GetSegmentLength(), 3000);
        // The list has no entry for 3000, so the text has to be restored as well as the number.
        QCOMPARE(Row<QComboBox>(again.psd, QStringLiteral("Segment Length"))->currentText(), QStringLiteral("3000"));
        QCOMPARE(again.panel.GetAveraging(), 20);
        QCOMPARE(again.panel.GetOverlap(), 60);
        QStringList labels;
        // The label beside the slider has to follow the loaded value too, and not only a move of
        // the slider.
        for (QLabel* label : again.psd->findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("60%")), qPrintable(labels.join('|')));
    }

    // Stored Welch inputs the panel cannot take start at what it can: a length outside 64 to
    // 32768 or no number at all at 1024, an averaging or overlap outside their ranges at the
    // nearest bound.
    void psdStoredWelchInputsOutsideTheirRanges_data()
    {
        QTest::addColumn<QVariant>("segment");
        QTest::addColumn<QVariant>("averaging");
        QTest::addColumn<QVariant>("overlap");
        QTest::addColumn<int>("segmentShown");
        QTest::addColumn<int>("averagingShown");
        QTest::addColumn<int>("overlapShown");
        // The length falls back to its default, while the other two are clamped: 500 becomes 100
        // and 95 becomes 90.
        QTest::newRow("too large") << QVariant(65536) << QVariant(500) << QVariant(95) << 1024 << 100 << 90;
        // The lower bounds differ: averaging stops at 1 and overlap at 0.
        QTest::newRow("too small") << QVariant(32) << QVariant(0) << QVariant(-5) << 1024 << 1 << 0;
        QTest::newRow("no numbers") << QVariant("abc") << QVariant("abc") << QVariant("abc") << 1024 << 8 << 50;
        // The bounds belong to the ranges, so these values are kept as they are.
        QTest::newRow("bounds") << QVariant(64) << QVariant(100) << QVariant(90) << 64 << 100 << 90;
    }
    void psdStoredWelchInputsOutsideTheirRanges()
    {
        QFETCH(QVariant, segment);
        QFETCH(QVariant, averaging);
        QFETCH(QVariant, overlap);
        QFETCH(int, segmentShown);
        QFETCH(int, averagingShown);
        QFETCH(int, overlapShown);
        // QSettings objects in one process see each other's changes to the same store at once, so
        // this one may stay open while the panel loads.
        QSettings settings;
        settings.setValue(PSDSpectrumPropertiesWidgets::SEGMENT_LENGTH_KEY, segment);
        settings.setValue(PSDSpectrumPropertiesWidgets::AVERAGING_KEY, averaging);
        settings.setValue(PSDSpectrumPropertiesWidgets::OVERLAP_KEY, overlap);
        PSDPanel psd;
        QCOMPARE(psd.panel.GetSegmentLength(), segmentShown);
        // A replaced stored length leaves no complaint behind, unlike a wrong length that was
        // typed.
        QCOMPARE(psd.panel.GetSegmentLengthProblem(), QString());
        QCOMPARE(psd.panel.GetAveraging(), averagingShown);
        QCOMPARE(psd.panel.GetOverlap(), overlapShown);
    }

    // SaveSettings writes nothing for groups that were never built.
    void savingUnbuiltGroupsWritesNothing()
    {
        // Declared first and so destroyed last, after the two panels that were given its address.
        QWidget parent;
        PSDSpectrumPropertiesWidgets psd(&parent);
        psd.SaveSettings();
        FFTSpectrumPropertiesWidgets fft(&parent);
        fft.SaveSettings();
        // The store was cleared before the test, so a single key here would have been written by
        // one of the two calls. Writing values for missing inputs would replace what the user had
        // stored.
        QVERIFY(QSettings().allKeys().isEmpty());
        // Without their inputs the getters return 0, not the defaults of 8 and 1024.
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
        // The first three are the panel's defaults, which this test leaves alone. The scaling unit
        // was moved from 0 to 1, so it shows that the current input is read.
        QCOMPARE(data.GetSegmentLengthValue(), 1024);
        QCOMPARE(data.GetAveragingValue(), 8);
        QCOMPARE(data.GetOverlapValue(), 50);
        QCOMPARE(data.GetScalingUnit(), 1);
    }

    // A panel deleted before the data leaves them reading nothing.
    void psdDataOutlivingThePanelReadsNothing()
    {
        // Declared outside the block so that it lives longer than the panel it was given.
        PSDData data;
        {
            PSDPanel psd;
            data.SetPropertiesWidget(&psd.panel);
        }
        // The read must notice that the panel is gone and give 0, the same value as a panel
        // without inputs.
        QCOMPARE(data.GetSegmentLengthValue(), 0);
    }

    void overlapSamples_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("samples");
        QTest::newRow("half") << 1024 << 50 << 512;
        // 90 % of 1024 is 921.6, which rounds to 922.
        QTest::newRow("90 % rounds up") << 1024 << 90 << 922;
        // The percentage is limited to 90 first, so the result is that of the row above.
        QTest::newRow("above 90 % is 90 %") << 1024 << 100 << 922;
        QTest::newRow("none") << 256 << 0 << 0;
        QTest::newRow("negative is none") << 256 << -10 << 0;
        // 10 samples at 1 % are 0.1, which would round to 0; a percentage above 0 gives at least
        // one sample.
        QTest::newRow("small percent is one sample") << 10 << 1 << 1;
        // 50 % of 3 is 1.5 and becomes 2.
        QTest::newRow("rounds half up") << 3 << 50 << 2;
        // 1.8 rounds to 2, the whole segment, and is cut to 1. Segments advance by their length
        // minus the overlap, so a full overlap would not advance at all.
        QTest::newRow("less than the segment") << 2 << 90 << 1;
        // The limit of one less than the segment beats the minimum of one sample: 0.5 would round
        // to 1 but ends at 0.
        QTest::newRow("one-sample segment") << 1 << 50 << 0;
        QTest::newRow("no segment") << 0 << 50 << 0;
    }
    void overlapSamples()
    {
        QFETCH(int, segment);
        QFETCH(int, percent);
        QFETCH(int, samples);
        // The function is static and needs no panel, so the rows test the arithmetic alone.
        QCOMPARE(PSDSpectrumPropertiesWidgets::CalculateOverlapSamples(segment, percent), samples);
    }
};

QUOR_QTEST_MAIN(SpectrumPropertiesTest)
#include "SpectrumPropertiesTest.moc"
