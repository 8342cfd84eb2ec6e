// The properties dialog: nine tabs, OK writes every tab's settings (also of tabs never shown),
// Cancel writes nothing, and what OK wrote is what the next dialog shows.
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/HAACGIHPropertiesWidgets.h>
#include <Sismara/views/ISO263111997PropertiesWidgets.h>
#include <Sismara/views/BS6841PropertiesWidgets.h>
#include <Sismara/views/ISO263152004PropertiesWidgets.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/SystemPropertiesDialog.h>
#include <Sismara/views/WBACGIHPropertiesWidgets.h>

#include <Utils/TypedNumberBox.h>

#include <AwaitOutcome.h>
#include <Evidence.h>
#include <FileBytes.h>
#include <ModalAnswerer.h>
#include <ModalScript.h>

#include <QuorTest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::TypedNumberBox;
using quortest::ModalScript;

namespace {

const QString AUTO_OFFSET = QStringLiteral("/Properties/RawDataView/AutoOffset");
const QString OVERLAY = QStringLiteral("/Properties/RawDataView/OverlayDigital");
const QString OVERLAY_COLOUR = QStringLiteral("/Properties/RawDataView/OverlayDigitalColor");
const QString AVERAGES = QStringLiteral("/Properties/RawDataView/NumberOfAverages");
const QString PSD_SEGMENT = QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/SegmentLength");
const QString PSD_AVERAGING = QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/Averaging");
const QString PSD_OVERLAP = QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/Overlap");

QVariantMap AllSettings()
{
    QSettings settings;
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

QTabWidget* Tabs(QDialog& dialog) { return dialog.findChild<QTabWidget*>(); }

QWidget* Tab(QDialog& dialog, const QString& title)
{
    QTabWidget* tabs = Tabs(dialog);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title)
            return tabs->widget(i);
    return nullptr;
}

void Press(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

// The input of the raw tab's form row labelled `label`.
template <typename T>
T* RawInput(QDialog& dialog, const QString& label)
{
    auto* form = qobject_cast<QFormLayout*>(Tab(dialog, "Raw Data View")->layout());
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* text = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        if (text != nullptr && text->text() == label) {
            QWidget* field = form->itemAt(row, QFormLayout::FieldRole)->widget();
            return qobject_cast<T*>(field) ? qobject_cast<T*>(field) : field->findChild<T*>();
        }
    }
    return nullptr;
}

void TypeInto(QAbstractSpinBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

// The input of the PSD tab's form row labelled `label`.
template <typename T>
T* PsdInput(QDialog& dialog, const QString& label)
{
    for (QLabel* text : Tab(dialog, "PSD Data View")->findChildren<QLabel*>())
        if (text->text() == label)
            return qobject_cast<T*>(text->buddy());
    return nullptr;
}

// Typed over what the Welch segment length's field holds, as a user types into the list.
void TypeSegmentLength(QDialog& dialog, const QString& text)
{
    QLineEdit* field = PsdInput<QComboBox>(dialog, "Segment Length")->lineEdit();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// The PSD method chosen with the keys: 0 Periodogram, 1 Welch.
void ChooseMethod(QDialog& dialog, int index)
{
    QComboBox* method = PsdInput<QComboBox>(dialog, "PSD Method");
    method->setFocus();
    QTest::keyClick(method, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(method, Qt::Key_Down);
}

} // namespace

class SystemPropertiesDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }

    void nineTabsInOrder()
    {
        SystemPropertiesDialog dialog(nullptr, {});
        QVERIFY(dialog.isModal());
        QStringList titles;
        for (int i = 0; i < Tabs(dialog)->count(); ++i)
            titles.append(Tabs(dialog)->tabText(i));
        QCOMPARE(titles, (QStringList{"Raw Data View", "FFT Data View", "PSD Data View", "ISO 2631 1 1997 View",
                                      "ISO 2631 5 2004 View", "BS 6841 View", "Whole Body ACGIGH 2001 View",
                                      "Hand-Arm ACGIGH 2001 View", "ISO 2631 5 2018 View"}));
        // The 2004 exposure is edited here without the view's "Calculate".
        for (QPushButton* button : Tab(dialog, "ISO 2631 5 2004 View")->findChildren<QPushButton*>())
            QVERIFY(button->text() != "Calculate");
        dialog.resize(900, 600);
        dialog.show();
        for (int i = 0; i < Tabs(dialog)->count(); ++i) {
            Tabs(dialog)->setCurrentIndex(i);
            QString name = titles[i].toLower().replace(' ', '-');
            const QImage picture = quortest::GrabEvidence(&dialog, "properties-dialog-" + name);
            QVERIFY(quortest::DistinctColours(picture) > 2);
        }
    }

    void okWritesEveryTabAlsoTabsNeverShown()
    {
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        Press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        using W18 = ISO263152018PropertiesWidgets;
        using W04 = ISO263152004PropertiesWidgets;
        QStringList expected{AUTO_OFFSET,
                             OVERLAY,
                             OVERLAY_COLOUR,
                             AVERAGES,
                             FFTSpectrumPropertiesWidgets::FILTER_ORDER_KEY,
                             FFTSpectrumPropertiesWidgets::LOW_CUTOFF_KEY,
                             FFTSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY,
                             FFTSpectrumPropertiesWidgets::FILTER_WINDOW_KEY,
                             FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY,
                             PSDSpectrumPropertiesWidgets::FILTER_ORDER_KEY,
                             PSDSpectrumPropertiesWidgets::LOW_CUTOFF_KEY,
                             PSDSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY,
                             PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY,
                             PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY,
                             PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY,
                             PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY,
                             PSD_SEGMENT,
                             PSD_AVERAGING,
                             PSD_OVERLAP,
                             ISO263111997PropertiesWidgets::APPLICATION_KEY,
                             W04::HOUR_OF_DAILY_EXPOSURE_KEY,
                             W04::NUMBER_OF_DAYS_PER_YEAR_KEY,
                             W04::NUMBER_OF_YEARS_KEY,
                             W04::AGE_START_KEY,
                             BS6841PropertiesWidgets::APPLICATION_KEY,
                             WBACGIHPropertiesWidgets::THRESHOLD_KEY,
                             HAACGIHPropertiesWidgets::THRESHOLD_KEY,
                             W18::YEAR_OF_BIRTH_KEY,
                             W18::WEIGHT_UNIT_KEY,
                             W18::HEIGHT_UNIT_KEY,
                             W18::IS_MALE_OR_FEMALE_KEY,
                             W18::ADDITIONAL_MASS_OVER_PELVIS_KEY,
                             W18::PERCENT_OF_MASS_TO_USE_KEY,
                             W18::USE_SEVERE_CONDITIONS_KEY,
                             W18::TAPERING_IN_SECONDS_BEGINNING_KEY,
                             W18::TAPERING_IN_SECONDS_END_KEY};
        QStringList written = QSettings().allKeys();
        // QSettings gives keys without their leading slash.
        for (QString& key : expected)
            key.remove(0, 1);
        expected.sort();
        written.sort();
        QCOMPARE(written, expected);
    }

    void cancelWritesNothingAfterEditingEveryTab()
    {
        QSettings().setValue(AVERAGES, 100);
        QSettings().setValue(ISO263152004PropertiesWidgets::HOUR_OF_DAILY_EXPOSURE_KEY, 4.0);
        const QVariantMap before = AllSettings();
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        QTabWidget* tabs = Tabs(dialog);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QWidget* tab = tabs->widget(i);
            for (QCheckBox* box : tab->findChildren<QCheckBox*>())
                if (box->isEnabled())
                    box->click();
            for (QAbstractSpinBox* spin : tab->findChildren<QAbstractSpinBox*>())
                if (spin->isEnabled())
                    spin->stepUp();
            for (QComboBox* combo : tab->findChildren<QComboBox*>())
                combo->setCurrentIndex(combo->count() - 1);
            const QList<QRadioButton*> radios = tab->findChildren<QRadioButton*>();
            if (!radios.isEmpty())
                radios.last()->click();
        }
        Press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(AllSettings(), before);
    }

    // A band limit whose low cut-off is at or above the high one passes nothing (the next FFT
    // view was a flat zero line): OK says so, keeps the dialog open on that tab with the
    // user's edits, and saves nothing.
    void okRefusesCutoffsThatPassNothing_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("said");
        for (const char* tab : {"FFT Data View", "PSD Data View"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 above").arg(tab)))
                << tab << "600" << "10"
                << "The low cut-off (600.00 Hz) must be below the high cut-off (10.00 Hz): the band between them would "
                   "pass nothing.";
            QTest::newRow(qPrintable(QStringLiteral("%1 equal").arg(tab)))
                << tab << "80" << "80"
                << "The low cut-off (80.00 Hz) must be below the high cut-off (80.00 Hz): the band between them would "
                   "pass nothing.";
        }
    }
    void okRefusesCutoffsThatPassNothing()
    {
        QFETCH(QString, tab);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QString, said);
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Tabs(dialog)->setCurrentWidget(Tab(dialog, tab));
        const auto spin = [&](const QString& label) {
            for (QLabel* text : Tab(dialog, tab)->findChildren<QLabel*>())
                if (text->text() == label)
                    return qobject_cast<TypedNumberBox*>(text->buddy());
            return static_cast<TypedNumberBox*>(nullptr);
        };
        TypeInto(spin(QStringLiteral("Low Cutoff (Hz)")), low);
        TypeInto(spin(QStringLiteral("High Cutoff (Hz)")), high);
        Tabs(dialog)->setCurrentIndex(0);
        QStringList boxes;
        {
            quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes << box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            Press(dialog, QDialogButtonBox::Ok);
            QUOR_COMPARE_EVENTUALLY(boxes.size(), 1, 30000);
        }
        QCOMPARE(boxes.first(), said);
        QVERIFY(dialog.isVisible());
        QCOMPARE(Tabs(dialog)->currentWidget(), Tab(dialog, tab));
        QCOMPARE(spin(QStringLiteral("Low Cutoff (Hz)"))->value(), low.toDouble());
        QCOMPARE(AllSettings(), QVariantMap());

        // Ordered again, OK saves and closes.
        TypeInto(spin(QStringLiteral("Low Cutoff (Hz)")), QStringLiteral("5"));
        Press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QSettings().value(tab.startsWith(QStringLiteral("FFT")) ? FFTSpectrumPropertiesWidgets::LOW_CUTOFF_KEY
                                                                        : PSDSpectrumPropertiesWidgets::LOW_CUTOFF_KEY)
                     .toDouble(),
                 5.0);
    }

    // A cut-off typed as a user types it, under the C and the German locale: OK writes the
    // number typed ("1,5" under C was once written as 15), or says which field refuses its text
    // and why, stays open and writes nothing.
    void typedCutoffsAreWrittenAsTypedOrRefused_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("typed");
        // The number written; negative: refused with a message holding `said`.
        QTest::addColumn<double>("written");
        QTest::addColumn<QString>("said");
        for (const char* tab : {"FFT Data View", "PSD Data View"}) {
            const auto row = [tab](const char* name) { return QStringLiteral("%1, %2").arg(tab, name).toUtf8(); };
            QTest::newRow(row("C 1,5")) << tab << false << "1,5" << -1.0 << "The low cut-off \"1,5\" is not a number.";
            QTest::newRow(row("C 1.5")) << tab << false << "1.5" << 1.5 << QString();
            QTest::newRow(row("C 0.5")) << tab << false << "0.5" << 0.5 << QString();
            QTest::newRow(row("C -1")) << tab << false << "-1" << -1.0 << "The low cut-off \"-1\" is outside the range";
            QTest::newRow(row("C abc")) << tab << false << "abc" << -1.0 << "The low cut-off \"abc\" is not a number.";
            QTest::newRow(row("C empty")) << tab << false << "" << -1.0 << "The low cut-off is empty";
            QTest::newRow(row("C 1e1")) << tab << false << "1e1" << 10.0 << QString();
            QTest::newRow(row("German 1,5")) << tab << true << "1,5" << 1.5 << QString();
            QTest::newRow(row("German 1.5")) << tab << true << "1.5" << 1.5 << QString();
            QTest::newRow(row("German grouped"))
                << tab << true << "1.000,5" << -1.0
                << "The low cut-off \"1.000,5\" groups its digits with points: type 1000,5.";
            QTest::newRow(row("German 1.000"))
                << tab << true << "1.000" << -1.0
                << "The low cut-off \"1.000\" could be 1 or 1000: type 1000, or 1,0 for 1.";
            QTest::newRow(row("German 0.500")) << tab << true << "0.500" << 0.5 << QString();
            QTest::newRow(row("C 1.000")) << tab << false << "1.000" << 1.0 << QString();
        }
    }
    void typedCutoffsAreWrittenAsTypedOrRefused()
    {
        QFETCH(QString, tab);
        QFETCH(bool, german);
        QFETCH(QString, typed);
        QFETCH(double, written);
        QFETCH(QString, said);
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        const QString key = tab.startsWith(QStringLiteral("FFT")) ? FFTSpectrumPropertiesWidgets::LOW_CUTOFF_KEY
                                                                  : PSDSpectrumPropertiesWidgets::LOW_CUTOFF_KEY;
        QSettings().setValue(key, 2.0);
        const QVariantMap before = AllSettings();
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Tabs(dialog)->setCurrentWidget(Tab(dialog, tab));
        QAbstractSpinBox* low = nullptr;
        for (QLabel* text : Tab(dialog, tab)->findChildren<QLabel*>())
            if (text->text() == QStringLiteral("Low Cutoff (Hz)"))
                low = qobject_cast<QAbstractSpinBox*>(text->buddy());
        QVERIFY(low != nullptr);
        low->setFocus();
        QTest::keyClick(low, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(low, Qt::Key_Backspace);
        QTest::keyClicks(low, typed);
        QTest::keyClick(low, Qt::Key_Tab);
        QStringList boxes;
        {
            quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes << box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            Press(dialog, QDialogButtonBox::Ok);
            if (written < 0)
                QUOR_COMPARE_EVENTUALLY(boxes.size(), 1, 30000);
        }
        if (written >= 0) {
            QCOMPARE(boxes, QStringList());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(QSettings().value(key).toDouble(), written);
            return;
        }
        QVERIFY2(boxes.first().contains(said), qPrintable(boxes.first()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(Tabs(dialog)->currentWidget(), Tab(dialog, tab));
        QCOMPARE(low->text(), typed);
        QCOMPARE(AllSettings(), before);
    }

    void whatOkWroteTheNextDialogShows()
    {
        {
            SystemPropertiesDialog dialog(nullptr, {});
            dialog.show();
            RawInput<QCheckBox>(dialog, "Always offset the data:")->click();
            TypeInto(RawInput<TypedNumberBox>(dialog, "Number of averages:"), "2048");
            QWidget* exposure = Tab(dialog, "ISO 2631 5 2004 View");
            TypeInto(exposure->findChildren<TypedNumberBox*>()[0], "7.5");
            Press(dialog, QDialogButtonBox::Ok);
        }
        QSettings settings;
        // The check state: 2 for checked.
        QCOMPARE(settings.value(AUTO_OFFSET).toUInt(), 2u);
        QCOMPARE(settings.value(OVERLAY).toUInt(), 0u);
        QCOMPARE(settings.value(AVERAGES).toUInt(), 2048u);
        QCOMPARE(settings.value(ISO263152004PropertiesWidgets::HOUR_OF_DAILY_EXPOSURE_KEY).toDouble(), 7.5);

        SystemPropertiesDialog again(nullptr, {});
        QVERIFY(RawInput<QCheckBox>(again, "Always offset the data:")->isChecked());
        QVERIFY(!RawInput<QCheckBox>(again, "Always overlay digital data:")->isChecked());
        QCOMPARE(RawInput<TypedNumberBox>(again, "Number of averages:")->value(), 2048.0);
        QCOMPARE(Tab(again, "ISO 2631 5 2004 View")->findChildren<TypedNumberBox*>()[0]->value(), 7.5);
    }

    // OK while the settings cannot be written (a file has taken the settings folder's place):
    // the user is told, naming the file; the dialog stays open with the edits; once the folder
    // is back, OK writes them and closes.
    void okThatCannotWriteKeepsTheDialogOpen()
    {
        QSettings().setValue(AVERAGES, 512);
        const QString file = QSettings().fileName();
        const QString folder = QFileInfo(file).absolutePath();
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        TypeInto(RawInput<TypedNumberBox>(dialog, "Number of averages:"), "2048");
        QVERIFY(QDir(folder).removeRecursively());
        {
            QFile stand(folder);
            QVERIFY(stand.open(QIODevice::WriteOnly));
        }
        QStringList boxes;
        {
            ModalScript script({[&boxes](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box != nullptr);
                boxes << box->windowTitle() + ": " + box->text();
                quortest::GrabEvidence(box, "properties-dialog-not-saved");
                box->button(QMessageBox::Ok)->click();
            }},
                               &dialog);
            Press(dialog, QDialogButtonBox::Ok);
            QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
        }
        const bool open = dialog.isVisible();
        const int result = dialog.result();
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(boxes, QStringList{"Properties: The settings could not be saved to " + file +
                                    ". Check that the file can be written, then press OK again."});
        QVERIFY(open);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(RawInput<TypedNumberBox>(dialog, "Number of averages:")->value(), 2048.0);

        Press(dialog, QDialogButtonBox::Ok);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QSettings().value(AVERAGES).toUInt(), 2048u);
        QSettings written(file, QSettings::IniFormat);
        QCOMPARE(written.value(AVERAGES).toUInt(), 2048u);
    }

    // The default number of averages typed as a user types it, under the C and the German
    // locale: OK writes what was typed, or says which field refuses its text and why, stays
    // open on its tab (also from another tab) and writes nothing.
    void typedAveragesAreWrittenAsTypedOrRefused_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("typed");
        // Enter (which presses OK), else Tab, then OK clicked.
        QTest::addColumn<bool>("enter");
        // Another tab brought to the front before OK.
        QTest::addColumn<bool>("away");
        // The number written; 0: refused with `said`.
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("said");
        const QString field = QStringLiteral("The number of averages \"%1\" ");
        // A whole number, as every advice of the field says.
        const QString range = QStringLiteral("is not a whole number from 1 to 20000.");
        for (const bool german : {false, true}) {
            const QString locale = german ? QStringLiteral("German") : QStringLiteral("C");
            const auto row = [&](const char* name) { return (locale + QStringLiteral(", ") + name).toUtf8(); };
            QTest::newRow(row("1,5").constData()) << german << "1,5" << false << false << 0
                                      << field.arg("1,5") + (german ? range : QStringLiteral("is not a number."));
            QTest::newRow(row("1.5").constData()) << german << "1.5" << true << false << 0
                                      << field.arg("1.5") + range;
            QTest::newRow(row("0.5").constData()) << german << "0.5" << false << true << 0
                                      << field.arg("0.5") + range;
            QTest::newRow(row("600").constData()) << german << "600" << true << false << 600 << QString();
            QTest::newRow(row("past the range").constData()) << german << "30000" << false << false << 0
                                                 << field.arg("30000") + range;
            QTest::newRow(row("-1").constData()) << german << "-1" << true << true << 0 << field.arg("-1") + range;
            QTest::newRow(row("1e3").constData()) << german << "1e3" << false << false << 1000 << QString();
            QTest::newRow(row("abc").constData())
                << german << "abc" << true << false << 0 << field.arg("abc") + "is not a number.";
            QTest::newRow(row("empty").constData()) << german << "" << false << false << 0
                                        << "The number of averages is empty: type a whole number from 1 to 20000.";
            QTest::newRow(row("1000.5").constData()) << german << "1000.5" << true << false << 0
                                         << field.arg("1000.5") + range;
        }
        QTest::newRow("German, 1000,5") << true << "1000,5" << false << false << 0
                                        << field.arg("1000,5") + range;
        // Under German, where the point groups thousands, "1.000" could be 1 or 1000: neither is
        // written, both are named (1 was once written); typed plainly, a thousand is written.
        QTest::newRow("German, a thousand grouped")
            << true << "1.000" << true << false << 0
            << field.arg("1.000") + "could be 1 or 1000: type 1000 or 1.";
        // A count is whole: 2,5 is not offered.
        QTest::newRow("German, two and a half thousand grouped")
            << true << "2.500" << false << true << 0
            << field.arg("2.500") + "could be 2,5 or 2500, and only 2500 is a whole number from 1 to 20000: type 2500.";
        QTest::newRow("German, a thousand") << true << "1000" << true << false << 1000 << QString();
        QTest::newRow("German, one with a point") << true << "1.0" << false << false << 1 << QString();
        QTest::newRow("C, a thousand with a point is one") << false << "1.000" << true << false << 1 << QString();
        QTest::newRow("C, a thousand with a comma") << false << "1,000" << false << false << 0
                                                    << field.arg("1,000") + "is not a number.";
    }
    void typedAveragesAreWrittenAsTypedOrRefused()
    {
        QFETCH(bool, german);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(bool, away);
        QFETCH(int, written);
        QFETCH(QString, said);
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        {
            QSettings settings;
            settings.setValue(AVERAGES, 512);
            settings.sync();
        }
        const QVariantMap before = AllSettings();
        const QByteArray bytesBefore = quortest::ReadBytes(QSettings().fileName());
        QVERIFY(!bytesBefore.isEmpty());
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Found as any spin box, so that the test drives the field whatever its class.
        QAbstractSpinBox* averages = RawInput<QAbstractSpinBox>(dialog, "Number of averages:");
        QVERIFY(averages != nullptr);
        averages->setFocus();
        QTest::keyClick(averages, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(averages, Qt::Key_Backspace);
        QTest::keyClicks(averages, typed);
        QStringList boxes;
        {
            quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes << box->windowTitle() + ": " + box->text();
                    if (boxes.size() == 1)
                        quortest::GrabEvidence(box, "properties-dialog-refused-averages");
                    box->button(QMessageBox::Ok)->click();
                }
            });
            if (enter && !away) {
                QTest::keyClick(averages, Qt::Key_Return);
            } else {
                QTest::keyClick(averages, Qt::Key_Tab);
                if (away)
                    Tabs(dialog)->setCurrentWidget(Tab(dialog, "FFT Data View"));
                Press(dialog, QDialogButtonBox::Ok);
            }
            if (written == 0)
                QUOR_COMPARE_EVENTUALLY(boxes.size(), 1, 30000);
        }
        if (written != 0) {
            QCOMPARE(boxes, QStringList());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(QSettings().value(AVERAGES).toInt(), written);
            return;
        }
        QCOMPARE(boxes, QStringList{"Properties: " + said});
        QVERIFY(dialog.isVisible());
        QCOMPARE(Tabs(dialog)->currentWidget(), Tab(dialog, "Raw Data View"));
        QCOMPARE(averages->text(), typed);
        QCOMPARE(averages->toolTip(), said);
        QCOMPARE(AllSettings(), before);
        // Nothing reached the settings file, nor waits to reach it.
        QSettings().sync();
        QCOMPARE(quortest::ReadBytes(QSettings().fileName()), bytesBefore);
        if (typed == "1.000" && german)
            quortest::GrabEvidence(&dialog, "properties-dialog-refused-averages-a-thousand");
        if (typed == "1000.5" && !german)
            quortest::GrabEvidence(&dialog, "properties-dialog-refused-averages-field");

        // Typed again with a number the field takes, OK writes it.
        TypeInto(averages, "2048");
        Press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QSettings().value(AVERAGES).toInt(), 2048);
    }

    // The Welch segment length, a list the user types into, refusing its text ("1.024" under
    // German could be 1,024 or 1024; "abc"; a length the estimate cannot take): OK says so
    // naming it, before the averaging below it, stays open on the PSD tab with the field's text
    // selected to be typed over, and writes nothing. OK once closed the dialog with the text
    // on show and nothing written for it. Mended, OK writes the length typed.
    void okNamesARefusedSegmentLength_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("segment");
        // Typed into the averaging too when not empty.
        QTest::addColumn<QString>("averaging");
        QTest::addColumn<QString>("said");
        QTest::newRow("German, grouped") << true << "1.024" << QString()
                                         << "The Welch segment length \"1.024\" could be ";
        QTest::newRow("C, no number") << false << "abc" << QString()
                                      << "The Welch segment length \"abc\" is not a number.";
        QTest::newRow("C, too long a segment")
            << false << "65536" << QString()
            << "The Welch segment length \"65536\" is not a whole number from 64 to 32768.";
        QTest::newRow("C, the averaging refused too")
            << false << "1,024" << "abc" << "The Welch segment length \"1,024\" is not a number.";
        QTest::newRow("German, the averaging refused too")
            << true << "2.048" << "1.000" << "The Welch segment length \"2.048\" could be ";
    }
    void okNamesARefusedSegmentLength()
    {
        QFETCH(bool, german);
        QFETCH(QString, segment);
        QFETCH(QString, averaging);
        QFETCH(QString, said);
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Tabs(dialog)->setCurrentWidget(Tab(dialog, "PSD Data View"));
        ChooseMethod(dialog, 1);
        TypeSegmentLength(dialog, segment);
        if (!averaging.isEmpty())
            TypeInto(PsdInput<QAbstractSpinBox>(dialog, "Averaging"), averaging);
        // OK pressed from another tab.
        Tabs(dialog)->setCurrentIndex(0);
        QStringList boxes;
        {
            quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes << box->text();
                    if (boxes.size() == 1)
                        quortest::GrabEvidence(box, "properties-dialog-refused-segment-length-box");
                    box->button(QMessageBox::Ok)->click();
                }
            });
            Press(dialog, QDialogButtonBox::Ok);
            QUOR_COMPARE_EVENTUALLY(boxes.size(), 1, 30000);
        }
        QVERIFY2(boxes.first().startsWith(said), qPrintable(boxes.first()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(Tabs(dialog)->currentWidget(), Tab(dialog, "PSD Data View"));
        QComboBox* list = PsdInput<QComboBox>(dialog, "Segment Length");
        // The focus the dialog gives back when it is active again (the list's, which types into
        // its field).
        QCOMPARE(dialog.focusWidget(), list);
        QCOMPARE(list->lineEdit()->selectedText(), segment);
        QCOMPARE(AllSettings(), QVariantMap());
        if (german && !averaging.isEmpty())
            quortest::GrabEvidence(&dialog, "properties-dialog-refused-segment-length");

        // Mended: OK writes the length typed, once the averaging takes its text too.
        TypeSegmentLength(dialog, QStringLiteral("2048"));
        if (!averaging.isEmpty())
            TypeInto(PsdInput<QAbstractSpinBox>(dialog, "Averaging"), QStringLiteral("16"));
        Press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QSettings().value(PSD_SEGMENT).toInt(), 2048);
    }

    void overlayColourIsChosenInTheColourDialog()
    {
        QSettings().setValue(OVERLAY_COLOUR, "#123456");
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        auto* overlay = RawInput<QCheckBox>(dialog, "Always overlay digital data:");
        auto* select = RawInput<QPushButton>(dialog, "Digital value color:");
        QVERIFY(!select->isEnabled());
        overlay->click();
        QVERIFY(select->isEnabled());

        // Cancelled: the stored colour stays.
        QColor initial;
        {
            ModalScript script({[&initial](QWidget* modal) {
                auto* colours = qobject_cast<QColorDialog*>(modal);
                QVERIFY(colours != nullptr);
                initial = colours->currentColor();
                colours->reject();
            }},
                               &dialog);
            QTest::mouseClick(select, Qt::LeftButton);
            QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
        }
        QCOMPARE(initial, QColor(Qt::white));
        Press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(QSettings().value(OVERLAY_COLOUR).toString(), QString("#123456"));

        SystemPropertiesDialog again(nullptr, {});
        again.show();
        auto* swatch = RawInput<QLabel>(again, "Digital value color:");
        QVERIFY(swatch->styleSheet().contains("#123456"));
        // The overlay stored as checked (2) opens checked, the colour button enabled.
        QVERIFY(RawInput<QCheckBox>(again, "Always overlay digital data:")->isChecked());
        QVERIFY(RawInput<QPushButton>(again, "Digital value color:")->isEnabled());
        {
            ModalScript script({[](QWidget* modal) {
                auto* colours = qobject_cast<QColorDialog*>(modal);
                QVERIFY(colours != nullptr);
                colours->setCurrentColor(QColor("#ff8000"));
                colours->accept();
            }},
                               &again);
            QTest::mouseClick(RawInput<QPushButton>(again, "Digital value color:"), Qt::LeftButton);
            QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
        }
        QCOMPARE(swatch->styleSheet(), QString("QLabel { background-color : #ff8000}"));
        Press(again, QDialogButtonBox::Ok);
        QCOMPARE(QSettings().value(OVERLAY_COLOUR).toString(), QString("#ff8000"));
    }
};

QUOR_QTEST_MAIN(SystemPropertiesDialogTest)
#include "SystemPropertiesDialogTest.moc"
