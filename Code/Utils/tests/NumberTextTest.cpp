// The numbers the program writes itself: under the user's locale for the window, with the
// locale's decimal mark and never a group separator, so that what the window shows reads back
// as the value it is; under the C locale as the files and reports have always written them.
#include <Utils/TypedNumber.h>

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <string>

using dorvan::kel::utils::NumberText;
using dorvan::kel::utils::ReadTypedNumber;

namespace {

struct WrittenCase
{
    const char* name;
    double value;
    char format;
    int precision;
    const char* locale;
    const char* shown;
};

void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

class NumberTextTest : public ::testing::TestWithParam<WrittenCase>
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Written under the case's locale as the user's default, and read back by the fields' reader
// under it: the value the C text of the same number stands for, what the window showed before.
TEST_P(NumberTextTest, IsWrittenTheLocalesWayAndReadsBackAsTheValueShown)
{
    const WrittenCase& c = GetParam();
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const QString shown = NumberText(c.value, c.format, c.precision);
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    double read = 0.0;
    ASSERT_TRUE(ReadTypedNumber(shown, &read)) << shown.toStdString();
    EXPECT_EQ(read, QString::number(c.value, c.format, c.precision).toDouble());
    // The files' form is the C one whatever the user's locale.
    EXPECT_EQ(NumberText(c.value, c.format, c.precision, QLocale::c()), QString::number(c.value, c.format, c.precision));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextTest,
    ::testing::Values(
        // Ten seconds in the sections table: "10.000" is ten thousand to a German reader.
        WrittenCase{"TenSecondsUnderGerman", 10.0, 'f', 3, "de_DE", "10,000"},
        WrittenCase{"TenSecondsUnderC", 10.0, 'f', 3, "C", "10.000"},
        WrittenCase{"AnRmsUnderGerman", 0.1789, 'f', 2, "de_DE", "0,18"},
        WrittenCase{"ATimeBeforeTheStartUnderGerman", -50.0, 'f', 2, "de_DE", "-50,00"},
        WrittenCase{"AShiftInSecondsUnderGerman", 28800.0, 'f', 2, "de_DE", "28800,00"},
        // No group separator under any locale: English groups with the comma, French with a
        // blank, Swiss German with an apostrophe.
        WrittenCase{"AShiftInSecondsUnderEnglish", 28800.0, 'f', 2, "en_US", "28800.00"},
        WrittenCase{"AShiftInSecondsUnderFrench", 28800.5, 'f', 1, "fr_FR", "28800,5"},
        WrittenCase{"AShiftInSecondsUnderSwissGerman", 28800.25, 'f', 2, "de_CH", "28800.25"},
        // Six significant digits, as a cursor read-out and an axis label write them.
        WrittenCase{"SixDigitsUnderGerman", 123.456789, 'g', 6, "de_DE", "123,457"},
        WrittenCase{"ATickOfAShiftUnderGerman", 20000.0, 'g', 6, "de_DE", "20000"},
        WrittenCase{"AMillionUnderGerman", 1.5e6, 'e', 2, "de_DE", "1,50e+06"}),
    [](const ::testing::TestParamInfo<WrittenCase>& info) { return info.param.name; });

} // namespace
