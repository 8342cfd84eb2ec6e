// The option dialogs of the recording opener, driven as a user would: what each shows for a
// file, what the user's choices give back to the opener.
#include <Sismara/views/BiomecDataLogV1V2Dialog.h>
#include <Sismara/views/CSVPropertiesDialog.h>

#include <Utils/TypedNumberBox.h>

#include <Evidence.h>
#include <ModalAnswerer.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <boost/make_shared.hpp>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::TypedNumberBox;
using dorvan::kel::utils::UnitValue;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::DataLOGFileChannelDescriptor;
using dorvan::quor::tremdex::DataLOGFileChannelDescriptorSPtr;

namespace {

// The field of a form row, found by its label as the user reads it.
template <class Field>
Field* RowField(QDialog& dialog, const QString& label)
{
    for (QFormLayout* form : dialog.findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* text = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole) != nullptr
                                                    ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                                    : nullptr);
            if (text != nullptr && text->text() == label)
                return qobject_cast<Field*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        }
    return nullptr;
}

const QString UNIT = QStringLiteral("Unit");
const QString TIME_STAMPS = QStringLiteral("Is the first row for frequency/timestamp?");
const QString X_COLUMN = QStringLiteral("Which column is the X column?");
const QString FREQUENCY = QStringLiteral("What is the frequency?");

struct CsvCase
{
    const char* name;
    int columns;
    // How often the user clicks the time-stamp box: ticked after an odd number.
    int timeStampClicks;
    bool hasTimeStamps;
    bool hasXColumn;
    int xMinimum, xMaximum;
    bool xEnabled;
    bool frequencyEnabled;
    int xColumnResult;
};

void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

class CsvDialogTest : public ::testing::TestWithParam<CsvCase>
{
};

TEST_P(CsvDialogTest, ShowsTheRowsTheFileNeeds)
{
    const CsvCase& c = GetParam();
    CSVPropertiesDialog dialog(c.columns);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_NE(RowField<QComboBox>(dialog, UNIT), nullptr);
    auto* stamps = RowField<QCheckBox>(dialog, TIME_STAMPS);
    auto* xColumn = RowField<TypedNumberBox>(dialog, X_COLUMN);
    auto* frequency = RowField<TypedNumberBox>(dialog, FREQUENCY);
    ASSERT_EQ(stamps != nullptr, c.hasTimeStamps);
    ASSERT_EQ(xColumn != nullptr, c.hasXColumn);
    ASSERT_NE(frequency, nullptr);
    for (int click = 0; click < c.timeStampClicks; ++click)
        QTest::mouseClick(stamps, Qt::LeftButton, Qt::NoModifier, QPoint(2, stamps->height() / 2));
    const bool ticked = c.timeStampClicks % 2 == 1;

    if (xColumn != nullptr) {
        EXPECT_EQ(xColumn->minimum(), c.xMinimum);
        EXPECT_EQ(xColumn->maximum(), c.xMaximum);
        EXPECT_EQ(xColumn->isEnabled(), c.xEnabled);
    }
    EXPECT_EQ(frequency->isEnabled(), c.frequencyEnabled);
    EXPECT_EQ(frequency->value(), 160);
    EXPECT_EQ(dialog.IsFirstColumnFrequency(), ticked);
    EXPECT_EQ(dialog.GetXColumn(), c.xColumnResult);
    EXPECT_EQ(dialog.GetFrequency(), 160);
    EXPECT_EQ(dialog.GetUnit(), UnitValue::METERSECONDSQUARED);
    quortest::GrabEvidence(&dialog, QStringLiteral("csv-options-%1").arg(QString::fromLatin1(c.name)));

    // The last column the box offers is one the user can type, and the opener gets it.
    if (xColumn != nullptr && xColumn->isEnabled()) {
        xColumn->setFocus();
        xColumn->selectAll();
        QTest::keyClicks(xColumn, QString::number(c.xMaximum));
        EXPECT_EQ(xColumn->text(), QString::number(c.xMaximum));
        EXPECT_EQ(dialog.GetXColumn(), c.xMaximum - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, CsvDialogTest,
                         ::testing::Values(
                             // X, Y, Z: nothing to choose but unit and rate.
                             CsvCase{"Three", 3, 0, false, false, 0, 0, false, true, 0},
                             // Time stamp, X, Y, Z: X must be column 2 (zero-based 1), the rate
                             // comes from the stamps.
                             CsvCase{"FourWithTimeStamps", 4, 1, true, true, 2, 2, false, false, 1},
                             // X may be any column with two after it for Y and Z.
                             CsvCase{"FourWithoutTimeStamps", 4, 0, true, true, 1, 2, true, true, 0},
                             CsvCase{"FiveWithoutTimeStamps", 5, 0, true, true, 1, 3, true, true, 0},
                             CsvCase{"FiveWithTimeStamps", 5, 1, true, true, 2, 3, true, false, 1},
                             CsvCase{"SixWithoutTimeStamps", 6, 0, true, true, 1, 4, true, true, 0},
                             CsvCase{"SixWithTimeStamps", 6, 1, true, true, 2, 4, true, false, 1},
                             // Three sensors side by side: X at 1, 4 or 7.
                             CsvCase{"NineWithoutTimeStamps", 9, 0, true, true, 1, 7, true, true, 0},
                             CsvCase{"NineWithTimeStamps", 9, 1, true, true, 2, 7, true, false, 1},
                             // Unticked again: column 1 is X's again, the X box keeps the 2
                             // that ticking put there.
                             CsvCase{"NineTickedThenUnticked", 9, 2, true, true, 1, 7, true, true, 1},
                             // Time and three sensors: X at 2, 5 or 8.
                             CsvCase{"TenWithTimeStamps", 10, 1, true, true, 2, 8, true, false, 1}),
                         [](const ::testing::TestParamInfo<CsvCase>& info) { return info.param.name; });

struct FrequencyCase
{
    const char* name;
    const char* typed;
    // OK closes the dialog with this frequency; 0: a box says the typed text is no frequency
    // and the dialog stays open (the user then cancels it).
    int accepted;
};

class CsvFrequencyTest : public ::testing::TestWithParam<FrequencyCase>
{
};

// Every rate a recording may have is taken as typed (a DataLOG logger records at any rate;
// the analyses that need 160 Hz refuse slower recordings themselves): 100 Hz once became
// 160 Hz without a word, and a 60-s recording 37.5 s. What the box cannot take is said.
TEST_P(CsvFrequencyTest, TypedAndConfirmedWithOk)
{
    const FrequencyCase& c = GetParam();
    CSVPropertiesDialog dialog(3);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* frequency = RowField<TypedNumberBox>(dialog, FREQUENCY);
    frequency->setFocus();
    frequency->selectAll();
    QTest::keyClick(frequency, Qt::Key_Delete);
    QTest::keyClicks(frequency, QString::fromLatin1(c.typed));
    QStringList boxes;
    {
        quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTest::qWait(100);
    }
    if (c.accepted != 0) {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.GetFrequency(), c.accepted);
        EXPECT_EQ(boxes, QStringList());
    } else {
        EXPECT_TRUE(dialog.isVisible());
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(boxes, QStringList{(typed.isEmpty() ? QStringLiteral("No sampling frequency is typed in")
                                                      : QStringLiteral("\"%1\" is not a sampling frequency").arg(typed)) +
                                     QStringLiteral(": type the recording's rate in samples per second, a whole number "
                                                    "from 1 to 999999.")});
        dialog.reject();
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, CsvFrequencyTest,
                         ::testing::Values(FrequencyCase{"OneHundred", "100", 100}, FrequencyCase{"One", "1", 1},
                                           FrequencyCase{"FiveKilohertz", "5000", 5000},
                                           FrequencyCase{"Highest", "999999", 999999}, FrequencyCase{"Zero", "0", 0},
                                           FrequencyCase{"Nothing", "", 0}),
                         [](const ::testing::TestParamInfo<FrequencyCase>& info) { return info.param.name; });

// ------------------------------------------------------------------ Typed as a user types

struct LocaleScope
{
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

struct TypedOptionCase
{
    const char* name;
    QLocale::Language language;
    // The row typed into, the text, and whether Enter (which presses OK) or Tab then a click on
    // OK ends it.
    const char* row;
    const char* typed;
    bool enter;
    // What the opener reads after OK (the rate, or the one-based X column); 0: the field is
    // refused, a box names it and the dialog stays open with the value before.
    int read;
    // What the refusal's box says, where it is not the usual sentence of a text that is no rate
    // or no column.
    const char* says = nullptr;
};

void PrintTo(const TypedOptionCase& c, std::ostream* os) { *os << c.name; }

class CsvTypedOptionTest : public ::testing::TestWithParam<TypedOptionCase>
{
};

// Each text typed into the frequency or the X column is read as it was meant, or refused: never
// another number (a spin box read "1000.5" as 10005 samples/s, "1e3" as 13, "-1" as 1).
TEST_P(CsvTypedOptionTest, TheOpenerReadsWhatWasTypedOrTheDialogSaysWhichFieldRefusesIt)
{
    const TypedOptionCase& c = GetParam();
    LocaleScope locale(c.language == QLocale::German ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    // Six columns: X may be column 1 to 4.
    CSVPropertiesDialog dialog(6);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString label = QString::fromLatin1(c.row);
    // Found as any spin box, so that the test drives the field whatever its class.
    auto* field = RowField<QAbstractSpinBox>(dialog, label);
    ASSERT_NE(field, nullptr);
    const bool frequencyRow = label == FREQUENCY;
    const int before = frequencyRow ? dialog.GetFrequency() : dialog.GetXColumn() + 1;

    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromUtf8(c.typed));
    QStringList boxes;
    {
        quortest::ModalAnswerer answerer([&boxes, &c](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(" | ") + box->text();
                if (QString::fromLatin1(c.name) == QStringLiteral("De_FrequencyAThousand"))
                    quortest::GrabEvidence(box, QStringLiteral("csv-options-refused-frequency-a-thousand-box"));
                box->button(QMessageBox::Ok)->click();
            }
        });
        if (c.enter) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QTest::keyClick(field, Qt::Key_Tab);
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }
        // The refusal's box is answered by the answerer's timer; an accepted dialog opens none.
        if (c.read == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.isEmpty(); }, 30000)) << "awaited the refusal's box";
        }
    }
    const int read = frequencyRow ? dialog.GetFrequency() : dialog.GetXColumn() + 1;
    if (c.read != 0) {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(boxes, QStringList());
        return;
    }
    const QString typed = QString::fromUtf8(c.typed);
    const QString title = frequencyRow ? QStringLiteral("Sampling frequency | ") : QStringLiteral("X column | ");
    const QString said =
        title + (c.says != nullptr ? QString::fromUtf8(c.says)
                 : frequencyRow
                     ? (typed.isEmpty() ? QStringLiteral("No sampling frequency is typed in")
                                        : QStringLiteral("\"%1\" is not a sampling frequency").arg(typed)) +
                           QStringLiteral(": type the recording's rate in samples per second, a whole number from 1 "
                                          "to 999999.")
                     : (typed.isEmpty() ? QStringLiteral("No X column is typed in")
                                        : QStringLiteral("\"%1\" is not an X column").arg(typed)) +
                           QStringLiteral(": type the number of the column that holds X, a whole number from 1 to "
                                          "4."));
    EXPECT_EQ(boxes, QStringList{said});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(read, before) << "the value before stays";
    // The field keeps the text and says why on itself.
    EXPECT_EQ(field->text(), typed);
    EXPECT_FALSE(field->toolTip().isEmpty());
    if (QString::fromLatin1(c.name) == QStringLiteral("C_FrequencyWithDecimals"))
        quortest::GrabEvidence(&dialog, QStringLiteral("csv-options-refused-frequency"));
    if (QString::fromLatin1(c.name) == QStringLiteral("De_FrequencyAThousand"))
        quortest::GrabEvidence(&dialog, QStringLiteral("csv-options-refused-frequency-a-thousand"));

    // Typed again with a number the field takes, OK gives it to the opener.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, frequencyRow ? QStringLiteral("1000") : QStringLiteral("4"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(frequencyRow ? dialog.GetFrequency() : dialog.GetXColumn() + 1, frequencyRow ? 1000 : 4);
}

const QLocale::Language C = QLocale::C;
const QLocale::Language De = QLocale::German;
const char* const F = "What is the frequency?";
const char* const X = "Which column is the X column?";

INSTANTIATE_TEST_SUITE_P(
    CAndGerman, CsvTypedOptionTest,
    ::testing::Values(
        // The sampling frequency: a whole number of samples per second, 1 to 999999.
        TypedOptionCase{"C_FrequencyCommaIsNoGroupSeparator", C, F, "1,5", false, 0},
        TypedOptionCase{"C_FrequencyHalf", C, F, "1.5", true, 0},
        TypedOptionCase{"C_FrequencyBelowOne", C, F, "0.5", false, 0},
        TypedOptionCase{"C_Frequency600", C, F, "600", true, 600},
        TypedOptionCase{"C_FrequencyPastTheRange", C, F, "1000000", false, 0},
        TypedOptionCase{"C_FrequencyNegative", C, F, "-1", true, 0},
        TypedOptionCase{"C_FrequencyExponent", C, F, "1e3", false, 1000},
        TypedOptionCase{"C_FrequencyLetters", C, F, "abc", true, 0},
        TypedOptionCase{"C_FrequencyEmpty", C, F, "", false, 0},
        TypedOptionCase{"C_FrequencyWithDecimals", C, F, "1000.5", true, 0},
        TypedOptionCase{"De_FrequencyComma", De, F, "1,5", true, 0},
        TypedOptionCase{"De_FrequencyPoint", De, F, "1.5", false, 0},
        TypedOptionCase{"De_FrequencyBelowOne", De, F, "0.5", true, 0},
        TypedOptionCase{"De_Frequency600", De, F, "600", false, 600},
        TypedOptionCase{"De_FrequencyNegative", De, F, "-1", false, 0},
        TypedOptionCase{"De_FrequencyExponent", De, F, "1e3", true, 1000},
        TypedOptionCase{"De_FrequencyLetters", De, F, "abc", false, 0},
        TypedOptionCase{"De_FrequencyEmpty", De, F, "", true, 0},
        TypedOptionCase{"De_FrequencyWithDecimals", De, F, "1000,5", false, 0},
        // Under German "1.000" could be 1 or 1000 samples/s: neither is imported, the box names
        // both (a recording was once read at 1 sample/s) and offers what the field takes, a
        // whole number within its range; a point that groups no thousands is a decimal point.
        TypedOptionCase{"De_FrequencyAThousand", De, F, "1.000", false, 0,
                        "The frequency \"1.000\" could be 1 or 1000: type 1000 or 1."},
        TypedOptionCase{"De_FrequencyTenThousand", De, F, "10.000", true, 0,
                        "The frequency \"10.000\" could be 10 or 10000: type 10000 or 10."},
        TypedOptionCase{"De_FrequencyTwoAndAHalfThousand", De, F, "2.500", false, 0,
                        "The frequency \"2.500\" could be 2,5 or 2500, and only 2500 is a whole number from 1 to "
                        "999999: type 2500."},
        TypedOptionCase{"De_FrequencyAMillion", De, F, "1.000.000", true, 0,
                        "The frequency \"1.000.000\" groups its digits with points: type a whole number from 1 to "
                        "999999."},
        TypedOptionCase{"De_FrequencyOneWithFourDecimals", De, F, "1.0000", false, 1},
        TypedOptionCase{"De_FrequencyAThousandPlainly", De, F, "1000", true, 1000},
        TypedOptionCase{"C_FrequencyAThousandWithAPointIsOne", C, F, "1.000", false, 1},
        TypedOptionCase{"C_FrequencyAThousandWithACommaIsRefused", C, F, "1,000", true, 0},
        // The X column: a whole column number, 1 to 4 of six columns.
        TypedOptionCase{"C_XColumnComma", C, X, "1,5", true, 0},
        TypedOptionCase{"C_XColumnHalf", C, X, "1.5", false, 0},
        TypedOptionCase{"C_XColumnBelowOne", C, X, "0.5", true, 0},
        TypedOptionCase{"C_XColumnPastTheRange", C, X, "600", false, 0},
        TypedOptionCase{"C_XColumnNegative", C, X, "-1", true, 0},
        TypedOptionCase{"C_XColumnExponentPastTheRange", C, X, "1e3", false, 0},
        TypedOptionCase{"C_XColumnLetters", C, X, "abc", true, 0},
        TypedOptionCase{"C_XColumnEmpty", C, X, "", false, 0},
        TypedOptionCase{"C_XColumnThree", C, X, "3", true, 3},
        TypedOptionCase{"De_XColumnComma", De, X, "1,5", false, 0},
        TypedOptionCase{"De_XColumnPastTheRange", De, X, "600", true, 0},
        TypedOptionCase{"De_XColumnWithDecimals", De, X, "2,0", false, 2},
        TypedOptionCase{"De_XColumnLetters", De, X, "abc", false, 0},
        TypedOptionCase{"De_XColumnAThousand", De, X, "1.000", true, 0,
                        "The X column \"1.000\" could be 1 or 1000, and only 1 is a whole number from 1 to 4: type 1."},
        TypedOptionCase{"C_XColumnTwoWithAPoint", C, X, "2.000", false, 2}),
    [](const ::testing::TestParamInfo<TypedOptionCase>& info) { return info.param.name; });

TEST(CsvDialogTest, OkAcceptsWithTheChosenUnitAndCancelRejects)
{
    {
        CSVPropertiesDialog dialog(6);
        quortest::ModalAnswerer answerer([](QWidget* modal) {
            auto* unit = RowField<QComboBox>(*qobject_cast<QDialog*>(modal), UNIT);
            unit->setCurrentIndex(unit->findText(QStringLiteral("g")));
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetUnit(), UnitValue::GRAVITY);
    }
    CSVPropertiesDialog declined(3);
    quortest::ModalAnswerer no([](QWidget* modal) {
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(declined.exec(), QDialog::Rejected);
}

// ------------------------------------------------------------------ DataLOG channels

DataLOGFileChannelDescriptorSPtr Channel(int number, const QString& title, UnitValue::Unit unit = UnitValue::METERSECONDSQUARED)
{
    auto descriptor = boost::make_shared<DataLOGFileChannelDescriptor>();
    descriptor->channelNumber = number;
    descriptor->title = title;
    descriptor->unit = unit;
    descriptor->samplingRate = 1000;
    descriptor->zero = 7;
    descriptor->fullScale = 2.5;
    descriptor->sampleCount = 60000;
    return descriptor;
}

QVector<DataLOGFileChannelDescriptorSPtr> Channels(const QStringList& titles)
{
    QVector<DataLOGFileChannelDescriptorSPtr> header;
    for (int i = 0; i < titles.size(); ++i)
        header.append(Channel(i, titles[i]));
    return header;
}

// The widget in a cell of the channel table.
template <class Widget>
Widget* Cell(QDialog& dialog, int row, int column)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    QLayoutItem* item = grid != nullptr ? grid->itemAtPosition(row, column) : nullptr;
    return item != nullptr ? qobject_cast<Widget*>(item->widget()) : nullptr;
}

QString DirectionShown(QDialog& dialog, int channel) { return Cell<QComboBox>(dialog, channel + 1, 2)->currentText(); }

struct ProposalCase
{
    const char* name;
    QStringList titles;
    QStringList proposed;
};

void PrintTo(const ProposalCase& c, std::ostream* os) { *os << c.name; }

class DataLogProposalTest : public ::testing::TestWithParam<ProposalCase>
{
};

TEST_P(DataLogProposalTest, ProposesADirectionPerTitleAndEachDirectionOnce)
{
    const ProposalCase& c = GetParam();
    BiomecDataLogV1V2Dialog dialog(Channels(c.titles), DataLOGFileChannelDescriptorSPtr());
    for (int channel = 0; channel < c.titles.size(); ++channel) {
        EXPECT_EQ(DirectionShown(dialog, channel), c.proposed[channel]) << "channel " << channel;
        const int expected = QStringList({"None", "X-Axis", "Y-Axis", "Z-Axis"}).indexOf(c.proposed[channel]);
        EXPECT_EQ(int(dialog.GetDirection(channel)), expected) << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, DataLogProposalTest,
    ::testing::Values(
        ProposalCase{"AccelerometerAxes", {"ACC X", "ACC Y", "ACC Z"}, {"X-Axis", "Y-Axis", "Z-Axis"}},
        ProposalCase{"NumberedChannels", {"CH1", "CH2", "CH3", "CH4"}, {"X-Axis", "Y-Axis", "Z-Axis", "None"}},
        ProposalCase{"LowerCaseTitles", {"acc x", "seat y "}, {"X-Axis", "Y-Axis"}},
        // XZ proposes X, then Z: it takes both from the channels before it.
        ProposalCase{"LaterChannelKeepsADirection", {"ACC X", "ACC Z", "XZ"}, {"None", "None", "Z-Axis"}},
        ProposalCase{"TitleWithoutHint", {"Marker", "Force"}, {"None", "None"}}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) { return info.param.name; });

TEST(DataLogDialogTest, ChoosingADirectionTakesItFromTheChannelThatHadIt)
{
    BiomecDataLogV1V2Dialog dialog(Channels({"ACC X", "ACC Y", "ACC Z"}), DataLOGFileChannelDescriptorSPtr());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The user picks Y for channel 1 from the list.
    QComboBox* first = Cell<QComboBox>(dialog, 1, 2);
    first->setCurrentIndex(first->findText(QStringLiteral("Y-Axis")));
    EXPECT_EQ(DirectionShown(dialog, 0), QStringLiteral("Y-Axis"));
    EXPECT_EQ(DirectionShown(dialog, 1), QStringLiteral("None"));
    EXPECT_EQ(DirectionShown(dialog, 2), QStringLiteral("Z-Axis"));
    // None takes nothing from anyone.
    QComboBox* third = Cell<QComboBox>(dialog, 3, 2);
    third->setCurrentIndex(0);
    EXPECT_EQ(DirectionShown(dialog, 0), QStringLiteral("Y-Axis"));
    EXPECT_EQ(dialog.GetDirection(2), AcquisitionData::NO_DIRECTION);
}

TEST(DataLogDialogTest, AbsentChannelsOfferNothingAndAnswerZero)
{
    auto digital = boost::make_shared<DataLOGFileChannelDescriptor>();
    digital->title = QStringLiteral("Marker");
    digital->samplingRate = 100;
    digital->sampleCount = 6000;
    BiomecDataLogV1V2Dialog dialog({Channel(0, QStringLiteral("ACC X")), Channel(2, QStringLiteral("ACC Z"), UnitValue::GRAVITY)},
                                   digital);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    quortest::GrabEvidence(&dialog, QStringLiteral("datalog-channels"));

    for (int channel : {1, 3, 4, 5, 6, 7}) {
        QComboBox* direction = Cell<QComboBox>(dialog, channel + 1, 2);
        EXPECT_EQ(direction->count(), 1);
        EXPECT_EQ(direction->itemText(0), QStringLiteral("None"));
        EXPECT_FALSE(direction->isEnabled());
        EXPECT_FALSE(Cell<QComboBox>(dialog, channel + 1, 3)->isEnabled());
        for (int column = 4; column <= 7; ++column)
            EXPECT_TRUE(Cell<QLineEdit>(dialog, channel + 1, column)->text().isEmpty()) << channel << "," << column;
        EXPECT_EQ(dialog.GetDirection(channel), AcquisitionData::NO_DIRECTION);
        EXPECT_EQ(dialog.GetUnit(channel), UnitValue::INVALID_UNIT);
        EXPECT_EQ(dialog.GetZero(channel), 0u);
        EXPECT_EQ(dialog.GetFullScale(channel), 0.0);
    }
    EXPECT_EQ(dialog.GetSamplingRate(1), 0u);

    // Present channels: the header's values, the unit from the header.
    EXPECT_EQ(Cell<QLineEdit>(dialog, 1, 6)->text(), QStringLiteral("2.500"));
    EXPECT_EQ(Cell<QLineEdit>(dialog, 1, 7)->text(), QStringLiteral("60000"));
    EXPECT_EQ(dialog.GetSamplingRate(0), 1000u);
    EXPECT_EQ(dialog.GetZero(0), 7u);
    EXPECT_EQ(dialog.GetFullScale(2), 2.5);
    EXPECT_EQ(dialog.GetUnit(0), UnitValue::METERSECONDSQUARED);
    EXPECT_EQ(dialog.GetUnit(2), UnitValue::GRAVITY);
    EXPECT_EQ(Cell<QLabel>(dialog, 9, 0)->text(), QStringLiteral("Channel D"));
    EXPECT_EQ(Cell<QLabel>(dialog, 9, 1)->text(), QStringLiteral("Marker"));
    EXPECT_EQ(Cell<QLineEdit>(dialog, 9, 4)->text(), QStringLiteral("100"));
    EXPECT_EQ(Cell<QLineEdit>(dialog, 9, 7)->text(), QStringLiteral("6000"));
}

// A channel's full scale as the dialog writes it, three decimals, under the user's locale: with
// its decimal mark and no group separator, as the program's number fields write their values,
// and read back as the value the header gives.
struct FullScaleCase
{
    const char* name;
    const char* locale;
    double fullScale;
    const char* shown;
};

void PrintTo(const FullScaleCase& c, std::ostream* os) { *os << c.name; }

class FullScaleTest : public ::testing::TestWithParam<FullScaleCase>
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(FullScaleTest, IsWrittenTheUsersWayAndReadBack)
{
    const FullScaleCase& c = GetParam();
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    DataLOGFileChannelDescriptorSPtr channel = Channel(0, QStringLiteral("ACC X"));
    channel->fullScale = c.fullScale;
    BiomecDataLogV1V2Dialog dialog({channel}, DataLOGFileChannelDescriptorSPtr());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(Cell<QLineEdit>(dialog, 1, 6)->text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(dialog.GetFullScale(0), c.fullScale);
    // The sample count, a whole number, is never grouped.
    EXPECT_EQ(Cell<QLineEdit>(dialog, 1, 7)->text(), QStringLiteral("60000"));
    if (std::string(c.name) == "TwoAndAHalfUnderGerman")
        quortest::GrabEvidence(&dialog, QStringLiteral("datalog-channels-german"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScaleTest,
                         ::testing::Values(FullScaleCase{"TwoAndAHalfUnderC", "C", 2.5, "2.500"},
                                           // "2.500" is two thousand five hundred to a German reader.
                                           FullScaleCase{"TwoAndAHalfUnderGerman", "de_DE", 2.5, "2,500"},
                                           FullScaleCase{"AThousandUnderGerman", "de_DE", 1000.0, "1000,000"},
                                           FullScaleCase{"AThousandUnderEnglish", "en_US", 1000.0, "1000.000"}),
                         [](const ::testing::TestParamInfo<FullScaleCase>& info) { return info.param.name; });

} // namespace
