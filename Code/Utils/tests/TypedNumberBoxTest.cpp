// The number field as a user types into it: select all, keys, Return; under the C and the German
// locale. Each text is either the value in use, exactly as typed, or refused on the field with
// the value before kept.
#include "Evidence.h"
#include "OfferedNumbers.h"
#include "TypeInto.h"

#include <QApplication>

#include <Utils/TypedNumber.h>
#include <Utils/TypedNumberBox.h>

#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using dorvan::kel::utils::ReadTypedNumber;
using dorvan::kel::utils::TypedNumberBox;

namespace {

struct LocaleScope
{
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    // German as in Germany, where a point groups the thousands.
    explicit LocaleScope(QLocale::Language language)
        : LocaleScope(QLocale(language, language == QLocale::German ? QLocale::Germany : QLocale::AnyCountry))
    {
    }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

struct TypedCase
{
    const char* name;
    QLocale::Language language;
    bool whole;
    const char* typed;
    bool taken;
    double value; // the value in use afterwards: the typed one, or the one before (2.5)
    const char* says; // a part of the refusal
};

// Select all, clear, type, Return: the way a user types over a value (an empty text included).
void TypeOver(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class TypedNumberBoxTyping : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedNumberBoxTyping, TheValueInUseIsWhatWasTypedOrTheFieldRefusesIt)
{
    const TypedCase c = GetParam();
    LocaleScope locale(c.language);
    TypedNumberBox box;
    box.SetName(QStringLiteral("low cut-off"));
    box.SetWholeNumber(c.whole);
    box.setDecimals(c.whole ? 0 : 2);
    box.setRange(c.whole ? 0.0 : -10.0, 500.0);
    box.SetRangeReason(QStringLiteral("It can be at most half the sampling rate."));
    box.setValue(c.whole ? 3.0 : 2.5);
    const double before = box.value();
    box.show();
    QSignalSpy changes(&box, &TypedNumberBox::valueChanged);

    TypeOver(&box, QString::fromUtf8(c.typed));
    // Leaving the field changes nothing of what was read.
    box.clearFocus();

    EXPECT_EQ(box.text(), QString::fromUtf8(c.typed)) << "the text typed stays in the field";
    if (c.taken) {
        EXPECT_EQ(box.value(), c.value);
        EXPECT_TRUE(box.Problem().isEmpty()) << box.Problem().toStdString();
        EXPECT_EQ(box.toolTip(), QString());
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last().at(0).toDouble(), c.value);
    } else {
        EXPECT_EQ(box.value(), before);
        EXPECT_TRUE(box.Problem().contains(QString::fromUtf8(c.says))) << box.Problem().toStdString();
        EXPECT_EQ(box.toolTip(), box.Problem()) << "the field says why on itself";
        EXPECT_TRUE(box.styleSheet().contains(QStringLiteral("background-color")));
        EXPECT_EQ(TypedNumberBox::FirstRefused(&box), &box);
    }
}

const QLocale::Language C = QLocale::C;
const QLocale::Language De = QLocale::German;

INSTANTIATE_TEST_SUITE_P(
    CAndGerman, TypedNumberBoxTyping,
    ::testing::Values(
        TypedCase{"C_CommaIsNoGroupSeparator", C, false, "1,5", false, 2.5, "\"1,5\" is not a number."},
        TypedCase{"C_Point", C, false, "1.5", true, 1.5, ""},
        TypedCase{"C_HalfWithPoint", C, false, "0.5", true, 0.5, ""},
        TypedCase{"C_PastTheRange", C, false, "600", false, 2.5,
                  "\"600\" is outside the range -10.00 to 500.00. It can be at most half the sampling rate."},
        TypedCase{"C_NegativeInRange", C, false, "-1", true, -1.0, ""},
        TypedCase{"C_Exponent", C, false, "1e2", true, 100.0, ""},
        TypedCase{"C_ExponentPastTheRange", C, false, "1e3", false, 2.5, "outside the range"},
        TypedCase{"C_Letters", C, false, "abc", false, 2.5, "\"abc\" is not a number."},
        TypedCase{"C_Empty", C, false, "", false, 2.5, "The low cut-off is empty"},
        TypedCase{"C_ManyDecimalsKept", C, false, "1.23456", true, 1.23456, ""},
        TypedCase{"De_Comma", De, false, "1,5", true, 1.5, ""},
        TypedCase{"De_PointIsADecimalPointToo", De, false, "1.5", true, 1.5, ""},
        TypedCase{"De_HalfWithPoint", De, false, "0.5", true, 0.5, ""},
        // Only what the field takes is offered: 1500,5 and 1000 lie past its 500.
        TypedCase{"De_GroupedIsRefused", De, false, "1.500,5", false, 2.5,
                  "The low cut-off \"1.500,5\" groups its digits with points: type a number from -10 to 500."},
        TypedCase{"De_AThousandIsNeitherReading", De, false, "1.000", false, 2.5,
                  "The low cut-off \"1.000\" could be 1 or 1000, and only 1 is a number from -10 to 500: type 1."},
        TypedCase{"De_WholeThousandIsNeitherReading", De, true, "1.000", false, 3.0, "could be 1 or 1000"},
        TypedCase{"De_WholeDigitsAfterAPointAreNoGroup", De, true, "1.0000", true, 1.0, ""},
        TypedCase{"C_AThousandWithAPointIsOne", C, false, "1.000", true, 1.0, ""},
        TypedCase{"De_PastTheRange", De, false, "600", false, 2.5, "outside the range -10,00 to 500,00."},
        TypedCase{"De_Letters", De, false, "abc", false, 2.5, "not a number"},
        TypedCase{"De_Empty", De, false, "", false, 2.5, "is empty"},
        TypedCase{"C_Whole", C, true, "400", true, 400.0, ""},
        // Every advice of a whole-number field says that it takes whole numbers: "2,5" typed
        // after "type a number from 0 to 500" would be refused next.
        TypedCase{"C_WholeWithDecimals", C, true, "100.5", false, 3.0,
                  "The low cut-off \"100.5\" is not a whole number from 0 to 500."},
        TypedCase{"C_WholeExponent", C, true, "1e2", true, 100.0, ""},
        TypedCase{"C_WholeNegative", C, true, "-1", false, 3.0,
                  "The low cut-off \"-1\" is not a whole number from 0 to 500. It can be at most half the sampling "
                  "rate."},
        TypedCase{"C_WholePastTheRange", C, true, "600", false, 3.0,
                  "The low cut-off \"600\" is not a whole number from 0 to 500. It can be at most half the sampling "
                  "rate."},
        TypedCase{"C_WholeEmpty", C, true, "", false, 3.0,
                  "The low cut-off is empty: type a whole number from 0 to 500."},
        TypedCase{"C_WholeLetters", C, true, "abc", false, 3.0, "not a number"},
        TypedCase{"De_WholeWithDecimals", De, true, "2,5", false, 3.0,
                  "The low cut-off \"2,5\" is not a whole number from 0 to 500."},
        TypedCase{"De_WholeEmpty", De, true, "", false, 3.0,
                  "The low cut-off is empty: type a whole number from 0 to 500."},
        TypedCase{"De_WholeGrouped", De, true, "2.500", false, 3.0,
                  "The low cut-off \"2.500\" could be 2,5 or 2500: type a whole number from 0 to 500."},
        TypedCase{"De_WholeFromAPoint", De, true, "100.0", true, 100.0, ""}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

struct ReadCase
{
    const char* name;
    const char* locale;
    const char* typed;
    bool read;
    double value;
    const char* problem; // TypedNumberProblem's sentence for a field named "frequency"
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadingTypedNumbers : public ::testing::TestWithParam<ReadCase>
{
};

// The one reader: a number read one way only, or refused; never a thousand taken as its first
// group where the locale groups thousands with a point.
TEST_P(ReadingTypedNumbers, ANumberIsReadOneWayOrRefusedSayingWhy)
{
    const ReadCase c = GetParam();
    LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
    double value = -7.0;
    EXPECT_EQ(ReadTypedNumber(QString::fromUtf8(c.typed), &value), c.read);
    EXPECT_EQ(value, c.read ? c.value : -7.0);
    EXPECT_EQ(dorvan::kel::utils::TypedNumberProblem(QStringLiteral("frequency"), QString::fromUtf8(c.typed)),
              QString::fromUtf8(c.problem));
}

INSTANTIATE_TEST_SUITE_P(
    CGermanAndOthers, ReadingTypedNumbers,
    ::testing::Values(
        ReadCase{"De_AThousand", "de_DE", "1.000", false, 0.0,
                 "The frequency \"1.000\" could be 1 or 1000: type 1000, or 1,0 for 1."},
        ReadCase{"De_TwoAndAHalfThousand", "de_DE", "2.500", false, 0.0,
                 "The frequency \"2.500\" could be 2,5 or 2500: type 2500 or 2,5."},
        ReadCase{"De_TenThousand", "de_DE", "10.000", false, 0.0,
                 "The frequency \"10.000\" could be 10 or 10000: type 10000, or 10,0 for 10."},
        ReadCase{"De_NegativeThousand", "de_DE", " -1.000 ", false, 0.0,
                 "The frequency \"-1.000\" could be -1 or -1000: type -1000, or -1,0 for -1."},
        ReadCase{"De_AMillion", "de_DE", "1.000.000", false, 0.0,
                 "The frequency \"1.000.000\" groups its digits with points: type 1000000."},
        ReadCase{"De_AThousandAndAHalf", "de_DE", "1.000,5", false, 0.0,
                 "The frequency \"1.000,5\" groups its digits with points: type 1000,5."},
        ReadCase{"De_PointOfOneDigit", "de_DE", "1.5", true, 1.5, ""},
        ReadCase{"De_PointAfterZero", "de_DE", "0.500", true, 0.5, ""},
        ReadCase{"De_Comma", "de_DE", "1,5", true, 1.5, ""},
        ReadCase{"De_AThousandth", "de_DE", "0.001", true, 0.001, ""},
        ReadCase{"De_FourDecimals", "de_DE", "1.0000", true, 1.0, ""},
        ReadCase{"De_TwoDecimals", "de_DE", "1.50", true, 1.5, ""},
        ReadCase{"De_Exponent", "de_DE", "1e3", true, 1000.0, ""},
        ReadCase{"De_Plain", "de_DE", "1000", true, 1000.0, ""},
        ReadCase{"De_CommaIsDecimal", "de_DE", "1,000", true, 1.0, ""},
        ReadCase{"De_Letters", "de_DE", "abc", false, 0.0, "The frequency \"abc\" is not a number."},
        ReadCase{"De_Empty", "de_DE", "  ", false, 0.0, "The frequency is empty."},
        ReadCase{"Es_GroupsWithAPointToo", "es_ES", "2.500", false, 0.0,
                 "The frequency \"2.500\" could be 2,5 or 2500: type 2500 or 2,5."},
        ReadCase{"Fr_PointIsNoGroupSeparator", "fr_FR", "1.000", true, 1.0, ""},
        ReadCase{"C_AThousandWithAPointIsOne", "C", "1.000", true, 1.0, ""},
        ReadCase{"C_CommaIsRefused", "C", "1,000", false, 0.0, "The frequency \"1,000\" is not a number."},
        ReadCase{"C_TwoPoints", "C", "1.000.000", false, 0.0, "The frequency \"1.000.000\" is not a number."},
        ReadCase{"C_Exponent", "C", "1e3", true, 1000.0, ""},
        ReadCase{"En_CommaGroupIsRefused", "en_US", "1,000", false, 0.0,
                 "The frequency \"1,000\" is not a number."},
        ReadCase{"En_Point", "en_US", "1.000", true, 1.0, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(TypedNumberBox, ArrowsAndTheWheelStepFromTheValueInUse)
{
    TypedNumberBox box;
    box.setDecimals(1);
    box.setRange(0.0, 2.0);
    box.setSingleStep(0.5);
    box.setValue(1.0);
    box.show();
    box.setFocus();

    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.value(), 1.5);
    EXPECT_EQ(box.text(), QStringLiteral("1.5"));
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.value(), 2.0) << "a step stops at the range";

    QWheelEvent down(QPointF(5, 5), box.mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &down);
    EXPECT_EQ(box.value(), 1.5);

    // From a refused text a step starts at the value in use, and the text becomes a value again.
    quortest::TypeInto(&box, QStringLiteral("abc"));
    ASSERT_FALSE(box.Problem().isEmpty());
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.value(), 1.0);
    EXPECT_TRUE(box.Problem().isEmpty());
}

// ------------------------------------------------------------------ The arrows as drawn

// stepEnabled is the field's own (protected); reached as the style is, through the base class.
struct ArrowsOf : QAbstractSpinBox
{
    static QAbstractSpinBox::StepEnabled Of(const QAbstractSpinBox& box) { return (box.*(&ArrowsOf::stepEnabled))(); }
};

struct ArrowCase
{
    const char* name;
    double start;
    // What changes the value in use (or the range) once the field is on the screen.
    void (*act)(TypedNumberBox* box);
    QAbstractSpinBox::StepEnabled arrows;
};

void PrintTo(const ArrowCase& c, std::ostream* out) { *out << c.name; }

class ArrowsAsDrawn : public ::testing::TestWithParam<ArrowCase>
{
};

// The field as it stands on the screen (its window's pixels, as last painted) against the field
// drawn afresh: the text aside (its own widget, with its cursor), the same pixels. The arrows
// greyed at a bound are drawn so at once, however the value got there: a year set by the
// program at the least of its range kept its down arrow drawn active, as it was at the value
// before, while a field drawn afresh greyed it.
TEST_P(ArrowsAsDrawn, AreTheArrowsOfAFieldDrawnAfresh)
{
    const ArrowCase& c = GetParam();
    TypedNumberBox box;
    box.SetWholeNumber(true);
    box.setRange(1926, 2126);
    box.setValue(c.start);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();

    c.act(&box);
    // The paints asked for are done: nothing more would come of waiting.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(ArrowsOf::Of(box), c.arrows);
    const auto withoutText = [&box](QImage image) {
        QPainter(&image).fillRect(box.findChild<QLineEdit*>()->geometry(), Qt::magenta);
        return image;
    };
    const QImage onScreen = box.screen()->grabWindow(box.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage afresh = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    quortest::KeepEvidence(onScreen, QStringLiteral("typed-number-arrows-on-screen-%1").arg(c.name));
    quortest::KeepEvidence(afresh, QStringLiteral("typed-number-arrows-afresh-%1").arg(c.name));
    EXPECT_TRUE(withoutText(onScreen) == withoutText(afresh)) << "the arrows on the screen are stale";
}

const QAbstractSpinBox::StepEnabled BOTH = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;

INSTANTIATE_TEST_SUITE_P(
    Values, ArrowsAsDrawn,
    ::testing::Values(
        ArrowCase{"SetAtTheLeast", 1990, [](TypedNumberBox* box) { box->setValue(1926); },
                  QAbstractSpinBox::StepUpEnabled},
        ArrowCase{"SetAtTheGreatest", 1990, [](TypedNumberBox* box) { box->setValue(2126); },
                  QAbstractSpinBox::StepDownEnabled},
        ArrowCase{"SetOffTheLeast", 1926, [](TypedNumberBox* box) { box->setValue(1990); }, BOTH},
        ArrowCase{"SteppedToTheLeast", 1927, [](TypedNumberBox* box) { box->stepBy(-1); },
                  QAbstractSpinBox::StepUpEnabled},
        ArrowCase{"ARangeFromTheValue", 1990, [](TypedNumberBox* box) { box->setMinimum(1990); },
                  QAbstractSpinBox::StepUpEnabled},
        ArrowCase{"ARangeUnderTheValue", 1990, [](TypedNumberBox* box) { box->setMaximum(1950); },
                  QAbstractSpinBox::StepDownEnabled}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST(TypedNumberBox, TheTextShownBeforeATypedValueIsReadWhenTypedAgain)
{
    // A value set by the program, another typed over it, then the first text typed back: the
    // field holds the first value again, not the one typed in between.
    TypedNumberBox box;
    box.setDecimals(2);
    box.setRange(0.0, 500.0);
    box.setValue(500.0);
    box.show();
    const QString shown = box.text();
    QSignalSpy changes(&box, &TypedNumberBox::valueChanged);
    TypeOver(&box, QStringLiteral("10"));
    ASSERT_EQ(box.value(), 10.0);

    TypeOver(&box, shown);
    EXPECT_EQ(box.value(), 500.0);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().at(0).toDouble(), 500.0);
}

TEST(TypedNumberBox, AValueSetByTheProgramIsKeptAtFullPrecisionWhateverItShows)
{
    TypedNumberBox box;
    box.setDecimals(2);
    box.setRange(0.0, 10.0);
    box.setValue(0.125);
    EXPECT_EQ(box.text(), QStringLiteral("0.13"));
    EXPECT_EQ(box.value(), 0.125);
}

TEST(TypedNumberBox, ABoundTypedAsTheFieldShowsItIsThatBound)
{
    // A range computed from other values (the smallest grid step, a size over 249.5) has more
    // decimals than the field shows; its bound typed as shown is the bound, and the refusal of
    // a number below it names the range as shown.
    TypedNumberBox box;
    box.setDecimals(3);
    box.setRange(2 / 249.5, 1.0);
    box.setValue(0.1);
    box.show();
    quortest::TypeInto(&box, QStringLiteral("0.008"));
    EXPECT_EQ(box.Problem(), QString());
    EXPECT_EQ(box.value(), 2 / 249.5);
    quortest::TypeInto(&box, QStringLiteral("0.0074"));
    EXPECT_EQ(box.Problem(), QStringLiteral("The value \"0.0074\" is outside the range 0.008 to 1.000."));
    EXPECT_EQ(box.value(), 2 / 249.5);
    quortest::TypeInto(&box, QStringLiteral("1.0004"));
    EXPECT_FALSE(box.Problem().isEmpty());
    // A bound a hair off the number it stands for (0.1 * 3 is 0.30000000000000004).
    box.setRange(0.1 * 3, 2.0);
    quortest::TypeInto(&box, QStringLiteral("0.3"));
    EXPECT_EQ(box.Problem(), QString());
    EXPECT_EQ(box.value(), 0.1 * 3);
    // At full precision a bound is exact.
    box.setDecimals(-1);
    box.setRange(2 / 249.5, 1.0);
    quortest::TypeInto(&box, QStringLiteral("0.008"));
    EXPECT_FALSE(box.Problem().isEmpty());
}

TEST(TypedNumberBox, ANewRangeReadsTheTypedTextAgain)
{
    // A cut-off typed for one rate is refused once a lower rate's range no longer holds it, and
    // taken again when the range does.
    TypedNumberBox box;
    box.setRange(0.0, 500.0);
    box.setValue(10.0);
    box.show();
    quortest::TypeInto(&box, QStringLiteral("300"));
    ASSERT_EQ(box.value(), 300.0);
    QSignalSpy problems(&box, &TypedNumberBox::ProblemChanged);

    box.setMaximum(80.0);
    EXPECT_EQ(box.text(), QStringLiteral("300"));
    EXPECT_FALSE(box.Problem().isEmpty());
    box.setMaximum(500.0);
    EXPECT_TRUE(box.Problem().isEmpty());
    EXPECT_EQ(box.value(), 300.0);
    EXPECT_EQ(problems.count(), 2);
}

TEST(TypedNumberBox, ASpecialTextStandsForTheMinimum)
{
    TypedNumberBox box;
    box.SetWholeNumber(true);
    box.setRange(0.0, 64.0);
    box.setSpecialValueText(QStringLiteral("Off"));
    box.setValue(8.0);
    box.show();
    quortest::TypeInto(&box, QStringLiteral("Off"));
    EXPECT_EQ(box.value(), 0.0);
    EXPECT_TRUE(box.Problem().isEmpty());
    box.setValue(4.0);
    box.setValue(0.0);
    EXPECT_EQ(box.text(), QStringLiteral("Off"));
}

TEST(TypedNumberBox, TheFirstRefusedFieldIsOneTheUserCanReach)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* disabled = new TypedNumberBox;
    auto* hidden = new TypedNumberBox;
    auto* shown = new TypedNumberBox;
    for (TypedNumberBox* box : {disabled, hidden, shown}) {
        layout->addWidget(box);
        box->findChild<QLineEdit*>()->setText(QStringLiteral("abc"));
    }
    disabled->setEnabled(false);
    hidden->hide();
    form.show();
    EXPECT_EQ(TypedNumberBox::FirstRefused(&form), shown);
    shown->setValue(1.0);
    EXPECT_EQ(TypedNumberBox::FirstRefused(&form), nullptr);
}

TEST(TypedNumberBox, ARefusedFieldOnATabNotInFrontIsStillFound)
{
    // A dialog of tabs: the user types into a field of the first, then goes to the second and
    // presses OK; the field keeps its refused text and must still stop the OK.
    QTabWidget tabs;
    auto* first = new QWidget;
    auto* second = new QWidget;
    auto* typed = new TypedNumberBox(first);
    auto* hidden = new TypedNumberBox(second);
    new QVBoxLayout(first);
    first->layout()->addWidget(typed);
    tabs.addTab(first, QStringLiteral("First"));
    tabs.addTab(second, QStringLiteral("Second"));
    tabs.show();
    quortest::TypeInto(typed, QStringLiteral("abc"));
    ASSERT_FALSE(typed->Problem().isEmpty());
    tabs.setCurrentWidget(second);
    ASSERT_FALSE(typed->isVisible());
    EXPECT_EQ(TypedNumberBox::FirstRefused(&tabs), typed);

    // A field hidden on purpose is still passed over, wherever it is.
    hidden->findChild<QLineEdit*>()->setText(QStringLiteral("abc"));
    hidden->hide();
    typed->setValue(1.0);
    EXPECT_EQ(TypedNumberBox::FirstRefused(&tabs), nullptr);
}

TEST(TypedNumberBox, TheRefusedFieldShowsItself)
{
    TypedNumberBox box;
    box.SetName(QStringLiteral("high cut-off"));
    box.setRange(0.0, 500.0);
    box.resize(box.sizeHint());
    box.show();
    quortest::TypeInto(&box, QStringLiteral("600"));
    const QImage image = quortest::GrabEvidence(&box, QStringLiteral("typed-number-box-refused"));
    // The mark: the field's background is the refusal's pink, not white.
    const QColor middle = image.pixelColor(image.width() / 2, image.height() - 4);
    EXPECT_GT(middle.red(), middle.blue() + 20) << middle.name().toStdString();
}

// ------------------------------------------------------------------ Greyed or re-ranged

// A whole-number field named `name` alone in a form, as a dialog holds one: from `minimum` to
// `maximum`, holding `value`.
struct FieldInAForm
{
    FieldInAForm(const QString& name, double minimum, double maximum, double value)
        : box(new TypedNumberBox(&form))
    {
        new QVBoxLayout(&form);
        form.layout()->addWidget(box);
        box->SetName(name);
        box->SetWholeNumber(true);
        box->setRange(minimum, maximum);
        box->setValue(value);
    }

    // The form shown, and `typed` typed over all the field holds, Return pressed after it when
    // `finished`.
    void Type(const char* typed, bool finished)
    {
        form.show();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(typed));
        if (finished)
            QTest::keyClick(box, Qt::Key_Return);
    }

    QWidget form;
    TypedNumberBox* const box;
};

struct ProgramCase
{
    const char* name;
    QLocale::Language language;
    double minimum, maximum, value;
    const char* typed;
    // Return pressed after the keys; without it the user is still typing when the program acts.
    bool finished;
    // What the program does to the field once it holds the text (and to `form`, its parent).
    void (*act)(QWidget* form, TypedNumberBox* box);
    // Then: the text on show, the value in use, and whether the field still refuses its text.
    const char* shown;
    double used;
    bool refused;
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

class GreyedOrReranged : public ::testing::TestWithParam<ProgramCase>
{
};

// A field the program greys shows the value it stands for, and the value in use lies within the
// range the program gave it, whatever text the user left in it: with a refused text left in a
// greyed X column ("abc", or "1.000" under German) whose range became 2 to 2, OK took column 1,
// the value from before, while the field showed the pink text (a recording's time stamps were
// analysed as its X axis).
TEST_P(GreyedOrReranged, TheValueInUseIsWithinTheRangeAndAGreyedFieldShowsIt)
{
    const ProgramCase c = GetParam();
    LocaleScope locale(c.language);
    FieldInAForm field(QStringLiteral("X column"), c.minimum, c.maximum, c.value);
    QWidget& form = field.form;
    TypedNumberBox* box = field.box;
    field.Type(c.typed, c.finished);
    QSignalSpy changes(box, &TypedNumberBox::valueChanged);

    c.act(&form, box);

    EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(box->value(), c.used);
    EXPECT_GE(box->value(), box->minimum());
    EXPECT_LE(box->value(), box->maximum());
    EXPECT_EQ(!box->Problem().isEmpty(), c.refused) << box->Problem().toStdString();
    EXPECT_EQ(box->toolTip(), box->Problem()) << "the field's mark goes with its refusal";
    // What OK and Calculate look for: a refused field the user can mend, never a greyed one
    // whose text is not the value in use.
    EXPECT_EQ(TypedNumberBox::FirstRefused(&form), c.refused ? box : nullptr);
    if (c.used != c.value) {
        ASSERT_FALSE(changes.isEmpty()) << "those who follow the value are told";
        EXPECT_EQ(changes.last().at(0).toDouble(), c.used);
    }
}

void Grey(QWidget*, TypedNumberBox* box) { box->setEnabled(false); }
void GreyTheForm(QWidget* form, TypedNumberBox*) { form->setEnabled(false); }
// As the import dialog does when its time box is ticked: column 1 holds the time stamps.
void FromTwoThenGrey(QWidget*, TypedNumberBox* box)
{
    box->setMinimum(2);
    box->setEnabled(box->maximum() > box->minimum());
}
void GreyThenFromTwo(QWidget*, TypedNumberBox* box)
{
    box->setEnabled(false);
    box->setMinimum(2);
}
void FromTwo(QWidget*, TypedNumberBox* box) { box->setMinimum(2); }
void UpToThree(QWidget*, TypedNumberBox* box) { box->setMaximum(3); }

INSTANTIATE_TEST_SUITE_P(
    CAndGerman, GreyedOrReranged,
    ::testing::Values(
        // The X column of a four-column file with time stamps: 1 to 2, then 2 to 2 and greyed.
        ProgramCase{"C_RefusedThenRerangedAndGreyed", C, 1, 2, 1, "abc", true, FromTwoThenGrey, "2", 2, false},
        ProgramCase{"De_GroupedThenRerangedAndGreyed", De, 1, 2, 1, "1.000", true, FromTwoThenGrey, "2", 2, false},
        ProgramCase{"C_RefusedThenGreyedThenReranged", C, 1, 2, 1, "abc", true, GreyThenFromTwo, "2", 2, false},
        ProgramCase{"C_RefusedThenGreyed", C, 1, 5, 3, "abc", true, Grey, "3", 3, false},
        ProgramCase{"C_RefusedThenItsFormGreyed", C, 1, 5, 3, "9", true, GreyTheForm, "3", 3, false},
        // Still the user's to mend: the text stays refused, the value in use within the range.
        ProgramCase{"C_RefusedThenReranged", C, 1, 5, 1, "abc", true, FromTwo, "abc", 2, true},
        ProgramCase{"De_GroupedThenReranged", De, 1, 5, 4, "1.000", true, UpToThree, "1.000", 3, true},
        // A value typed is the value in use, also when the field is greyed before Return.
        ProgramCase{"C_TypedThenGreyedBeforeReturn", C, 1, 5, 1, "4", false, Grey, "4", 4, false},
        ProgramCase{"C_TypedThenRerangedAndGreyed", C, 1, 5, 1, "1", true, FromTwoThenGrey, "2", 2, false},
        // A typed value the new range leaves out is refused, the value in use within the range.
        ProgramCase{"C_TypedThenRerangedBelow", C, 1, 5, 1, "5", true, UpToThree, "5", 3, true}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ Greyed, standing for no value

struct NoValueCase
{
    const char* name;
    QLocale::Language language;
    const char* typed;
    bool finished; // Return pressed after the keys
    // The value in use once greyed, and the text the field shows enabled again.
    double used;
    const char* back;
};

void PrintTo(const NoValueCase& c, std::ostream* out) { *out << c.name; }

class GreyedForNoValue : public ::testing::TestWithParam<NoValueCase>
{
};

// A field greyed where it stands for no value of its own (the rate of a recording read at its
// time stamps) shows no number, only its greyed text, whatever the user left in it; its value
// in use is kept, and shown again once it is enabled. It showed the rate typed, which was not
// the rate used.
TEST_P(GreyedForNoValue, ShowsItsGreyedTextAndItsValueComesBack)
{
    const NoValueCase c = GetParam();
    LocaleScope locale(c.language);
    FieldInAForm field(QStringLiteral("sampling frequency"), 1, 999999, 160);
    QWidget& form = field.form;
    TypedNumberBox* box = field.box;
    box->SetGreyedText(QStringLiteral("From the time stamps"));
    field.Type(c.typed, c.finished);

    box->setEnabled(false);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(box->findChild<QLineEdit*>()->placeholderText(), QStringLiteral("From the time stamps"));
    EXPECT_EQ(box->value(), c.used);
    EXPECT_TRUE(box->Problem().isEmpty()) << box->Problem().toStdString();
    EXPECT_EQ(TypedNumberBox::FirstRefused(&form), nullptr);
    // A range set while greyed (the X column's, beside it) shows no number either.
    box->setRange(1, 99999);
    EXPECT_EQ(box->text(), QString());

    box->setEnabled(true);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.back));
    EXPECT_EQ(box->findChild<QLineEdit*>()->placeholderText(), QString());
    EXPECT_EQ(box->value(), c.used);
    EXPECT_TRUE(box->Problem().isEmpty()) << box->Problem().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    CAndGerman, GreyedForNoValue,
    ::testing::Values(NoValueCase{"C_Typed", C, "500", true, 500, "500"},
                      NoValueCase{"De_TypedBeforeReturn", De, "1024", false, 1024, "1024"},
                      // A refused text is given up for the value before it.
                      NoValueCase{"C_Refused", C, "abc", true, 160, "160"},
                      NoValueCase{"De_Grouped", De, "1.000", true, 160, "160"}),
    [](const ::testing::TestParamInfo<NoValueCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ Advice the field takes

struct AdviceCase
{
    const char* name;
    bool whole;
    double minimum, maximum;
    int decimals;
    const char* typed;
    const char* says;
};

void PrintTo(const AdviceCase& c, std::ostream* out) { *out << c.name; }

class AdviceOffersWhatTheFieldTakes : public ::testing::TestWithParam<AdviceCase>
{
};

// Under German a text whose digits a point groups in thousands is refused with both readings;
// the advice offers only a reading the field then takes (whole where a whole number is asked,
// within the range), and where neither fits, says what the field takes: "2.500" in a filter
// order of 1 to 9 was told "type 2500 or 2,5", both refused next.
TEST_P(AdviceOffersWhatTheFieldTakes, EveryNumberOfferedIsTakenByTheField)
{
    const AdviceCase c = GetParam();
    LocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
    TypedNumberBox box;
    box.SetName(QStringLiteral("field"));
    box.SetWholeNumber(c.whole);
    box.setDecimals(c.decimals);
    box.setRange(c.minimum, c.maximum);
    box.setValue(c.minimum);
    box.show();

    TypeOver(&box, QString::fromUtf8(c.typed));
    const QString advice = box.Problem();
    EXPECT_EQ(advice, QStringLiteral("The field \"%1\" %2").arg(QString::fromUtf8(c.typed), QString::fromUtf8(c.says)));
    for (const QString& offered : quortest::OfferedNumbers(advice)) {
        TypeOver(&box, offered);
        EXPECT_EQ(box.Problem(), QString()) << offered.toStdString() << " offered by: " << advice.toStdString();
    }
}

const double NONE = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    German, AdviceOffersWhatTheFieldTakes,
    ::testing::Values(
        // Neither reading fits: both said, and what the field takes.
        AdviceCase{"FilterOrder", true, 1, 9, 0, "2.500", "could be 2,5 or 2500: type a whole number from 1 to 9."},
        AdviceCase{"NegativeCutoff", false, 0.1, 10000, 2, "-1.000",
                   "could be -1 or -1000: type a number from 0,1 to 10000."},
        AdviceCase{"AMillionPastTheRange", true, 1, 999999, 0, "1.000.000",
                   "groups its digits with points: type a whole number from 1 to 999999."},
        AdviceCase{"GroupedWithDecimalsInAWholeField", true, 0, 9, 0, "1.000,5",
                   "groups its digits with points: type a whole number from 0 to 9."},
        // One reading fits: only it is offered.
        AdviceCase{"RateNotWhole", true, 1, 999999, 0, "1.024",
                   "could be 1,024 or 1024, and only 1024 is a whole number from 1 to 999999: type 1024."},
        AdviceCase{"ColumnPastTheRange", true, 1, 2, 0, "1.000",
                   "could be 1 or 1000, and only 1 is a whole number from 1 to 2: type 1."},
        AdviceCase{"DaysPastTheRange", false, 0, 366, 2, "1.000",
                   "could be 1 or 1000, and only 1 is a number from 0 to 366: type 1."},
        AdviceCase{"YearNotWhole", true, 1926, 2126, 0, "1.990",
                   "could be 1,99 or 1990, and only 1990 is a whole number from 1926 to 2126: type 1990."},
        AdviceCase{"BoundAsShown", false, 2 / 249.5, 1.5, 3, "1.000",
                   "could be 1 or 1000, and only 1 is a number from 0,008 to 1,5: type 1."},
        // Both fit: a whole number is offered without decimals; a free field keeps its advice.
        AdviceCase{"RateWhole", true, 1, 999999, 0, "1.000", "could be 1 or 1000: type 1000 or 1."},
        AdviceCase{"CutoffFree", false, -10, 10000, 2, "1.000", "could be 1 or 1000: type 1000, or 1,0 for 1."},
        AdviceCase{"CutoffFreeHalf", false, -10, 10000, 2, "2.500", "could be 2,5 or 2500: type 2500 or 2,5."},
        AdviceCase{"AMillionInRange", false, 0, NONE, -1, "1.000.000", "groups its digits with points: type 1000000."},
        AdviceCase{"NoUpperBound", false, 0.001, NONE, -1, "-2.500",
                   "could be -2,5 or -2500: type a number of at least 0,001."}),
    [](const ::testing::TestParamInfo<AdviceCase>& info) { return std::string(info.param.name); });

} // namespace
