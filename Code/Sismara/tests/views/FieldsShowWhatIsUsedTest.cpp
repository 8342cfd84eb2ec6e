// The value a field stands for is the one it shows, as a user meets it: a field the program greys
// or gives another range (the import dialog's X column when the time box is ticked, the PSD Welch
// inputs under Periodogram, the ISO 2631-5:2018 severe-condition inputs, the cut-offs bounded by a
// recording's rate) shows the value OK or Calculate then uses, and the import dialog's frequency,
// greyed by the time box, shows no rate but where the rate comes from; and the advice of a refused
// German grouped text offers only what its field then takes.
#include "AnalysisStandIn.h"
#include "ImportDialogAnswers.h"
#include "PanelDriver.h"
#include "RawViewTestSupport.h"
#include "TypingAsAUser.h"

#include <Evidence.h>
#include <ModalAnswerer.h>
#include <OfferedNumbers.h>
#include <TestEnvironment.h>

#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/PSDData.h>
#include <Sismara/views/CSVPropertiesDialog.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/SystemPropertiesDialog.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Utils/TypedNumber.h>
#include <Utils/TypedNumberBox.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using dorvan::kel::utils::ReadTypedNumber;
using dorvan::kel::utils::TypedNumberBox;
using namespace dorvan::quor::sismara;
using viewstest::LocaleScope;
using viewstest::OnTheWindowsThread;
using viewstest::TypeOver;

namespace {

const QLocale::Language C = QLocale::C;
const QLocale::Language GERMAN = QLocale::German;

QString TextOf(QWidget* field)
{
    if (auto* list = qobject_cast<QComboBox*>(field))
        return list->currentText();
    return qobject_cast<QAbstractSpinBox*>(field)->text();
}

void ClickOk(QWidget* dialog)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(2, box->height() / 2)); }

TypedNumberBox* NamedField(QWidget* window, const QString& name)
{
    for (TypedNumberBox* field : window->findChildren<TypedNumberBox*>())
        if (field->Name() == name)
            return field;
    return nullptr;
}

// The message boxes a scene's OK raises, answered with OK, and what they said.
struct Boxes
{
    QStringList said;
    quortest::ModalAnswerer answerer{[this](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            said << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    }};
};

// ------------------------------------------------------------------ Greyed or re-ranged

// One field in its window, the user's move after which the program greys it or gives it another
// range, the user's OK or Calculate (true when it went through), and the value the program then
// uses.
struct Scene
{
    std::shared_ptr<void> keep;
    QWidget* window = nullptr;
    QWidget* field = nullptr;
    std::function<void()> act;
    std::function<bool()> confirm;
    std::function<double()> used;
};

// The import options of a delimited text file of `columns` columns; `field` the X column or the
// frequency; the move: the time box ticked.
Scene ImportOptions(int columns, bool xColumn)
{
    auto dialog = std::make_shared<CSVPropertiesDialog>(columns);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    Scene scene;
    scene.keep = dialog;
    scene.window = dialog.get();
    scene.field = xColumn ? static_cast<QWidget*>(viewstest::XColumnBox(dialog.get()))
                          : static_cast<QWidget*>(viewstest::FrequencyBox(dialog.get()));
    CSVPropertiesDialog* options = dialog.get();
    scene.act = [options] { ClickBox(options->findChild<QCheckBox*>()); };
    scene.confirm = [options] {
        Boxes boxes;
        ClickOk(options);
        QTest::qWait(50);
        return options->result() == QDialog::Accepted && !options->isVisible();
    };
    scene.used = [options, xColumn] {
        return xColumn ? double(options->GetXColumn() + 1) : double(options->GetFrequency());
    };
    return scene;
}

Scene XColumnOfFour() { return ImportOptions(4, true); }
Scene XColumnOfSeven() { return ImportOptions(7, true); }
Scene FrequencyOfFour() { return ImportOptions(4, false); }

// The PSD view of the sine fixture with Welch chosen; `field` the averaging or the segment
// length; the move: Periodogram chosen.
Scene WelchInput(bool averaging)
{
    auto analysis = std::make_shared<viewstest::Analysis>();
    analysis->Show(analysis->psd);
    PSDDataView* view = analysis->psd;
    viewstest::Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
    Scene scene;
    scene.keep = analysis;
    scene.window = view;
    if (averaging) {
        scene.field = NamedField(view, QStringLiteral("averaging"));
    } else {
        for (QComboBox* list : view->findChildren<QComboBox*>())
            if (list->isEditable())
                scene.field = list;
    }
    scene.act = [view] { viewstest::Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 0); };
    scene.confirm = [view] {
        viewstest::Calculate(view);
        return QUOR_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 60000) && view->IsCurrent();
    };
    const FileAnalysisDataSPtr file = analysis->file;
    scene.used = [file, averaging] {
        return double(averaging ? file->GetPSDData()->GetAveragingValue() : file->GetPSDData()->GetSegmentLengthValue());
    };
    return scene;
}

Scene WelchAveraging() { return WelchInput(true); }
Scene WelchSegmentLength() { return WelchInput(false); }

// The Properties dialog's ISO 2631-5:2018 tab with "Use severe condition" ticked; `field` one of
// the severe-condition inputs; the move: the box unticked; OK writes what it stands for.
Scene SevereInput(const char* name, const QString& key)
{
    auto dialog = std::make_shared<SystemPropertiesDialog>(nullptr, Qt::WindowFlags());
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* tabs = dialog->findChild<QTabWidget*>();
    const int tab = tabs->count() - 1;
    EXPECT_EQ(tabs->tabText(tab), QStringLiteral("ISO 2631 5 2018 View"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(tab).center());
    QCheckBox* use = nullptr;
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>())
        if (group->title() == QLatin1String("Severe Condition"))
            use = qobject_cast<QCheckBox*>(
                qobject_cast<QGridLayout*>(group->layout())->itemAtPosition(0, 1)->widget());
    EXPECT_NE(use, nullptr);
    ClickBox(use);
    Scene scene;
    scene.keep = dialog;
    scene.window = dialog.get();
    scene.field = NamedField(dialog.get(), QString::fromLatin1(name));
    scene.act = [use] { ClickBox(use); };
    SystemPropertiesDialog* properties = dialog.get();
    scene.confirm = [properties] {
        Boxes boxes;
        ClickOk(properties);
        QTest::qWait(50);
        return properties->result() == QDialog::Accepted && !properties->isVisible();
    };
    scene.used = [key] { return QSettings().value(key).toDouble(); };
    return scene;
}

Scene AdditionalMass()
{
    return SevereInput("additional mass over pelvis", ISO263152018PropertiesWidgets::ADDITIONAL_MASS_OVER_PELVIS_KEY);
}
Scene PercentOfMass()
{
    return SevereInput("percentage of mass to use", ISO263152018PropertiesWidgets::PERCENT_OF_MASS_TO_USE_KEY);
}
Scene TaperAtTheBeginning()
{
    return SevereInput("number of seconds to taper from the beginning",
                       ISO263152018PropertiesWidgets::TAPERING_IN_SECONDS_BEGINNING_KEY);
}
Scene TaperAtTheEnd()
{
    return SevereInput("number of seconds to taper from the end",
                       ISO263152018PropertiesWidgets::TAPERING_IN_SECONDS_END_KEY);
}

// The FFT view of the sine fixture (1000 Hz); `field` the high cut-off; the move: a recording of
// 500 Hz opened, whose half rate bounds it at 250 Hz.
Scene HighCutoffOfANewRate()
{
    auto analysis = std::make_shared<viewstest::Analysis>();
    analysis->Show(analysis->fft);
    FFTDataView* view = analysis->fft;
    const FileAnalysisDataSPtr slower = rawviewtest::FileOf(
        rawviewtest::Recording(500, 5000, [](int direction, int i) { return std::sin(0.01 * direction * i); }));
    Scene scene;
    scene.keep = analysis;
    scene.window = view;
    scene.field = viewstest::HighCutoff(view);
    viewstest::ControllerStandIn* host = &analysis->host;
    scene.act = [host, slower] { host->NewFileOpened(slower); };
    scene.confirm = [view] {
        viewstest::Calculate(view);
        return QUOR_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 60000) && view->IsCurrent();
    };
    scene.used = [slower] { return slower->GetFFTData()->GetButterworthParameters().highCutOff; };
    return scene;
}

struct GreyedCase
{
    const char* name;
    QLocale::Language language;
    Scene (*make)();
    // A value taken first, then a text the field refuses.
    const char* before;
    const char* refused;
    // After the move: the text on show, whether the field is greyed and still refuses its text
    // (OK or Calculate then says so); the value used after OK or Calculate.
    const char* shown;
    bool greyed;
    bool stillRefused;
    double used;
};

void PrintTo(const GreyedCase& c, std::ostream* os) { *os << c.name; }

class GreyedOrRerangedField : public ::testing::TestWithParam<GreyedCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

// With "abc" (or "1.000" under German) left in the X column, ticking the time box greyed it on
// its pink text and OK read the recording with X from column 1, the time stamps: every analysis
// after it was wrong without a word. A field the program greys shows the value it stands for,
// one it re-ranges holds a value within its range, and OK or Calculate uses what is shown.
TEST_P(GreyedOrRerangedField, OkAndCalculateUseTheValueOnShow)
{
    const GreyedCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Scene scene = c.make();
    ASSERT_NE(scene.field, nullptr);
    if (c.before != nullptr)
        TypeOver(scene.field, QString::fromUtf8(c.before));
    TypeOver(scene.field, QString::fromUtf8(c.refused));
    ASSERT_EQ(TypedNumberBox::FirstRefused(scene.window) != nullptr ||
                  !scene.field->styleSheet().isEmpty(),
              true)
        << "the text is refused before the move";

    scene.act();

    EXPECT_EQ(TextOf(scene.field), QString::fromUtf8(c.shown));
    EXPECT_EQ(scene.field->isEnabled(), !c.greyed);
    if (auto* box = qobject_cast<TypedNumberBox*>(scene.field)) {
        EXPECT_EQ(box->Problem().isEmpty(), !c.stillRefused) << box->Problem().toStdString();
        EXPECT_GE(box->value(), box->minimum());
        EXPECT_LE(box->value(), box->maximum());
    } else {
        EXPECT_EQ(scene.field->toolTip().isEmpty(), !c.stillRefused) << scene.field->toolTip().toStdString();
    }
    quortest::GrabEvidence(scene.window, QStringLiteral("greyed-%1").arg(QString::fromLatin1(c.name)));

    EXPECT_EQ(scene.confirm(), !c.stillRefused);
    if (!c.stillRefused) {
        EXPECT_EQ(scene.used(), c.used);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GreyedOrRerangedField,
    ::testing::Values(
        // Time, X, Y, Z: X is column 2, the only one left, and the box is greyed.
        GreyedCase{"XColumnOfFour_C", C, XColumnOfFour, nullptr, "abc", "2", true, false, 2},
        GreyedCase{"XColumnOfFour_German", GERMAN, XColumnOfFour, nullptr, "1.000", "2", true, false, 2},
        GreyedCase{"XColumnOfFourTypedTwoFirst_C", C, XColumnOfFour, "2", "0", "2", true, false, 2},
        // Seven columns leave X a choice from 2 to 5: the text stays the user's to mend.
        GreyedCase{"XColumnOfSeven_C", C, XColumnOfSeven, "3", "abc", "abc", false, true, 0},
        // The rate comes from the time stamps: the greyed field shows no rate (none it holds is
        // used), and holds the one taken before for the box unticked (the recording is read at
        // its stamps' rate, RecordingOpenerTest).
        GreyedCase{"FrequencyOfFour_C", C, FrequencyOfFour, "500", "abc", "", true, false, 500},
        GreyedCase{"FrequencyOfFour_German", GERMAN, FrequencyOfFour, "500", "1.000", "", true, false, 500},
        // A periodogram averages nothing and has no segments: the greyed Welch inputs show the
        // values a Welch estimate takes again.
        GreyedCase{"WelchAveraging_C", C, WelchAveraging, "16", "abc", "16", true, false, 16},
        GreyedCase{"WelchSegmentLength_German", GERMAN, WelchSegmentLength, "2048", "1.024", "2048", true, false,
                   2048},
        GreyedCase{"AdditionalMass_C", C, AdditionalMass, "12", "abc", "12.00", true, false, 12},
        GreyedCase{"PercentOfMass_German", GERMAN, PercentOfMass, "50", "1.000", "50,00", true, false, 50},
        GreyedCase{"TaperAtTheBeginning_C", C, TaperAtTheBeginning, "1.5", "-1", "1.50", true, false, 1.5},
        GreyedCase{"TaperAtTheEnd_German", GERMAN, TaperAtTheEnd, "2,5", "abc", "2,50", true, false, 2.5},
        // Half the new rate bounds the high cut-off: the field shows the bound it holds.
        GreyedCase{"HighCutoffOfANewRate_C", C, HighCutoffOfANewRate, "300", "abc", "250.00", false, false, 250}),
    [](const ::testing::TestParamInfo<GreyedCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ Advice the field takes

// A field with a range in its window, and the message the user reads of a refused text (a box at
// OK, or the field's own tooltip).
struct AdviceScene
{
    std::shared_ptr<void> keep;
    QWidget* window = nullptr;
    TypedNumberBox* field = nullptr;
    std::function<QString()> message;
};

AdviceScene ImportField(bool xColumn)
{
    auto dialog = std::make_shared<CSVPropertiesDialog>(4);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    AdviceScene scene;
    scene.keep = dialog;
    scene.window = dialog.get();
    scene.field = xColumn ? viewstest::XColumnBox(dialog.get()) : viewstest::FrequencyBox(dialog.get());
    CSVPropertiesDialog* options = dialog.get();
    scene.message = [options] {
        Boxes boxes;
        ClickOk(options);
        EXPECT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.said.isEmpty(); }, 30000)) << "awaited OK's box";
        return boxes.said.value(0);
    };
    return scene;
}

AdviceScene ImportFrequency() { return ImportField(false); }
AdviceScene ImportXColumn() { return ImportField(true); }

AdviceScene FftFilterOrder()
{
    auto analysis = std::make_shared<viewstest::Analysis>();
    analysis->Show(analysis->fft);
    AdviceScene scene;
    scene.keep = analysis;
    scene.window = analysis->fft;
    scene.field = NamedField(analysis->fft, QStringLiteral("filter order"));
    TypedNumberBox* field = scene.field;
    scene.message = [field] { return field->Problem(); };
    return scene;
}

AdviceScene DaysPerYear()
{
    struct Keep
    {
        viewstest::ControllerStandIn host;
        FileAnalysisDataSPtr file = rawviewtest::FileOf(rawviewtest::SineRecording());
    };
    auto keep = std::make_shared<Keep>();
    auto* view = keep->host.Open(new WBISO26315_2004View(QStringLiteral("ISO 2631-5:2004"), keep->file, nullptr));
    keep->host.NewFileOpened(keep->file);
    keep->host.Show(view);
    AdviceScene scene;
    scene.keep = keep;
    scene.window = view;
    scene.field = NamedField(view, QStringLiteral("number of days of exposure per year"));
    TypedNumberBox* field = scene.field;
    scene.message = [field] { return field->Problem(); };
    return scene;
}

AdviceScene YearOfBirth()
{
    struct Keep
    {
        QWidget window;
        ISO263152018PropertiesWidgets properties;
    };
    auto keep = std::make_shared<Keep>();
    keep->properties.CreatePropertiesGroup(new QGridLayout(&keep->window));
    keep->window.show();
    AdviceScene scene;
    scene.keep = keep;
    scene.window = &keep->window;
    scene.field = NamedField(&keep->window, QStringLiteral("year of birth"));
    TypedNumberBox* field = scene.field;
    scene.message = [field] { return field->Problem(); };
    return scene;
}

struct AdviceCase
{
    const char* name;
    AdviceScene (*make)();
    const char* typed;
    QString says;
};

void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.name; }

class GroupedTextAdvice : public ::testing::TestWithParam<AdviceCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

// Typed into `field`, `text` is taken (its value the one read) or refused.
::testing::AssertionResult Taken(TypedNumberBox* field, const QString& text)
{
    TypeOver(field, text);
    double read = 0.0;
    if (!field->Problem().isEmpty())
        return ::testing::AssertionFailure() << text.toStdString() << " refused: " << field->Problem().toStdString();
    if (!ReadTypedNumber(text, &read) || field->value() != read)
        return ::testing::AssertionFailure() << text.toStdString() << " read as " << field->value();
    return ::testing::AssertionSuccess();
}

// Under German "2.500" in the FFT filter order (1 to 9) was told "type 2500 or 2,5", both refused
// next; "1.000" in the import frequency "or 1,0 for 1"; "1.000" in the X column (1 to 2) and in
// the days per year (0 to 366) "type 1000"; "1.990" in the year of birth "or 1,99". Every number
// the advice offers is one the same field then takes; a reading it names and does not offer is
// one the field refuses; where it offers a kind of number, its bounds are taken.
TEST_P(GroupedTextAdvice, EveryValueOfferedIsOneTheFieldTakes)
{
    const AdviceCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(GERMAN);
    AdviceScene scene = c.make();
    ASSERT_NE(scene.field, nullptr);

    TypeOver(scene.field, QString::fromUtf8(c.typed));
    const QString message = scene.message();
    EXPECT_EQ(message, c.says);
    quortest::GrabEvidence(scene.window, QStringLiteral("advice-%1").arg(QString::fromLatin1(c.name)));

    const QStringList offered = quortest::OfferedNumbers(message);
    for (const QString& number : offered)
        EXPECT_TRUE(Taken(scene.field, number)) << "offered by: " << message.toStdString();
    const QRegularExpressionMatch readings =
        QRegularExpression(QStringLiteral("could be (\\S+) or ([^\\s,:]+)")).match(message);
    ASSERT_TRUE(readings.hasMatch());
    for (const QString& reading : {readings.captured(1), readings.captured(2)})
        if (!offered.contains(reading)) {
            EXPECT_FALSE(Taken(scene.field, reading)) << "named and not offered: " << reading.toStdString();
        }
    const QRegularExpressionMatch kind =
        QRegularExpression(QStringLiteral("type a (?:whole )?number from (\\S+) to (\\S+)\\.$")).match(message);
    if (offered.isEmpty()) {
        ASSERT_TRUE(kind.hasMatch()) << message.toStdString();
        EXPECT_TRUE(Taken(scene.field, kind.captured(1)));
        EXPECT_TRUE(Taken(scene.field, kind.captured(2)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    German, GroupedTextAdvice,
    ::testing::Values(
        AdviceCase{"FftFilterOrder", FftFilterOrder, "2.500",
                   "The filter order \"2.500\" could be 2,5 or 2500: type a whole number from 1 to 9."},
        AdviceCase{"ImportFrequencyAThousand", ImportFrequency, "1.000",
                   "The frequency \"1.000\" could be 1 or 1000: type 1000 or 1."},
        AdviceCase{"ImportFrequency1024", ImportFrequency, "1.024",
                   "The frequency \"1.024\" could be 1,024 or 1024, and only 1024 is a whole number from 1 to 999999: "
                   "type 1024."},
        AdviceCase{"ImportXColumn", ImportXColumn, "1.000",
                   "The X column \"1.000\" could be 1 or 1000, and only 1 is a whole number from 1 to 2: type 1."},
        AdviceCase{"DaysPerYear", DaysPerYear, "1.000",
                   "The number of days of exposure per year \"1.000\" could be 1 or 1000, and only 1 is a number from "
                   "0 to 366: type 1."},
        AdviceCase{"YearOfBirth", YearOfBirth, "1.990",
                   QStringLiteral("The year of birth \"1.990\" could be 1,99 or 1990, and only 1990 is a whole number "
                                  "from %1 to %2: type 1990.")
                       .arg(QDate::currentDate().year() - 100)
                       .arg(QDate::currentDate().year() + 100)}),
    [](const ::testing::TestParamInfo<AdviceCase>& info) { return std::string(info.param.name); });

} // namespace
