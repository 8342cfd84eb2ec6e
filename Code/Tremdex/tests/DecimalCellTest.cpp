#include "RecordingTestSupport.h"

#include <DecimalCell.h>

#include <gtest/gtest.h>

#include <QTextCodec>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

using dorvan::quor::tremdex::LastDigitPlace;
using dorvan::quor::tremdex::ParseDecimalCell;
using dorvan::quor::tremdex::ParseDecimalCellAndPlace;
using dorvan::quor::tremdex::ParseShortDecimal;
using recordingtest::SameDouble;

namespace {

// QString::toDouble is the contract: every cell it accepts, with its value, and no other.
void ExpectAsQt(const std::string& cell)
{
    bool qtOk = false;
    const double qtValue = QString::fromUtf8(cell.data(), static_cast<int>(cell.size())).toDouble(&qtOk);
    double value = -12345.0;
    const bool ok = ParseDecimalCell(cell.data(), cell.data() + cell.size(), QTextCodec::codecForName("UTF-8"), value);
    ASSERT_EQ(qtOk, ok) << "'" << cell << "'";
    if (ok)
    {
        ASSERT_TRUE(SameDouble(qtValue, value)) << "'" << cell << "': " << value << " instead of " << qtValue;
    }
}

TEST(DecimalCellTest, Spellings)
{
    for (const char* cell :
         {"1", "+1", "-1", "+-1", "-+1", "--1", "1.", ".5", "-.5", "+.5", ".", "-", "+", "", " ", "1e5", "1E5", "1e",
          "1e+", "1e+5", "1e-5", "1.5e3", "1.e5", ".e5", "e5", "1e05", "1e+-5", "1e2e3", "1..2", "1e5.5", "00.5",
          "0000000000000000000000000000000000001", "inf", "+inf", "-inf", "INF", "Inf", "infinity", "nan", "NaN",
          "NAN", "-nan", "+nan", "nan(1)", "0x10", "0X1p3", "1,5", "1 000", "1_0", "1d", "1f", " 1 ", "\t1\t",
          "1\v", "\f1", "\r1\n", "\xc2\xa0" "1", "1\xc2\xa0", "\xc2\x85" "1", "\xd9\xa1", "\xef\xbc\x91", "1\xff",
          "1e400", "-1e400", "1e-400", "0e-400", "0e999999", "5e-324", "2e-324", "3e-324", "1e-310", "1e-320",
          "2.2250738585072011e-308", "1.7976931348623157e308", "1.7976931348623159e308", "-0", "-0.0", "0.0",
          "123456789012345678901234567890", "0.1000000000000000055511151231257827021181583404541015625",
          "9007199254740993", "1e99999999999999999999", "1e-99999999999999999999", "+ 1", "- 1"})
    {
        ExpectAsQt(cell);
        if (HasFatalFailure())
            return;
    }
}

TEST(DecimalCellTest, RandomNumbersAndNearNumbers)
{
    std::mt19937_64 random(20240611);
    char buffer[64];
    // Printed doubles of every magnitude, in every format the field writes them in.
    for (int n = 0; n < 20000; ++n)
    {
        double value = 0.0;
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (std::isnan(value) || std::isinf(value))
            continue;
        static const char* formats[] = {"%.17g", "%.6g", "%.3e", "%+.10f", "%.20e", "%a"};
        std::snprintf(buffer, sizeof buffer, formats[n % 6], value);
        ExpectAsQt(buffer);
        if (HasFatalFailure())
            return;
    }
    // Strings from number characters, mostly close to a number: where the two paths
    // could disagree.
    const std::string alphabet = "0123456789012345678900000.....eE++--  \tinfa";
    for (int n = 0; n < 100000; ++n)
    {
        std::string cell;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            cell += alphabet[random() % alphabet.size()];
        if (random() % 4 == 0)
            cell += "e" + std::to_string(static_cast<int>(random() % 800) - 400);
        ExpectAsQt(cell);
        if (HasFatalFailure())
            return;
    }
}

// The quick reading of short decimals gives, for every number it takes, the double that the
// full conversion gives, bit for bit; `takes` says whether it must take the number at all.
void ExpectAsFullConversion(const std::string& cell, bool takes)
{
    double full = 0.0;
    const char* end = cell.data() + cell.size();
    const std::from_chars_result result = std::from_chars(cell.data(), end, full, std::chars_format::general);
    double quick = -12345.0;
    const bool took = ParseShortDecimal(cell.data(), end, quick);
    ASSERT_EQ(takes, took) << "'" << cell << "'";
    if (took)
    {
        ASSERT_TRUE(result.ec == std::errc() && result.ptr == end) << "'" << cell << "'";
        ASSERT_TRUE(SameDouble(full, quick)) << "'" << cell << "': " << quick << " instead of " << full;
    }
}

TEST(DecimalCellTest, ShortDecimalsAtTheLimitsOfTheQuickReading)
{
    const struct
    {
        const char* cell;
        bool takes;
    } cases[] = {
        // A recorder's values, signs, points at either end, zeros.
        {"12345.678", true}, {"-0.1234567", true}, {"9.8123456", true}, {"0.1", true}, {"0.3", true},
        {"5.", true}, {".5", true}, {"-.5", true}, {"0", true}, {"-0", true}, {"-0.0e0", true}, {"00.5", true},
        // Digits: 2^53 is exact, one more is not; 19 digits at most, leading zeros included.
        {"9007199254740992", true}, {"9007199254740993", false}, {"900719925474099.2", true},
        {"1234567890123456789", false}, {"0000000000000000001", true}, {"00000000000000000001", false},
        {"1.000000000000000", true}, {"1.0000000000000000", false}, {"0000000000000000001.", true},
        // Powers of ten up to 22 either way, the point's shift included.
        {"1e22", true}, {"1e23", false}, {"1e-22", true}, {"1e-23", false}, {"1.5e21", true}, {"1.5e23", true},
        {"0.0000000000000000000001", false}, {"123456789e-22", true}, {"12345678.9e-21", true},
        {"12345678.9e-22", false}, {"1E+05", true}, {"1e005", true}, {"1e0005", false},
        // Other spellings are left to the full conversion.
        {"", false}, {"-", false}, {".", false}, {"-.", false}, {"e5", false}, {"1e", false}, {"1e+", false},
        {"1e+-5", false}, {"1..2", false}, {"1e5.5", false}, {"+1", false}, {"--1", false}, {"1 ", false},
        {"inf", false}, {"nan", false}, {"0x10", false}, {"1,5", false}, {"1d", false}};
    for (const auto& c : cases)
    {
        ExpectAsFullConversion(c.cell, c.takes);
        if (HasFatalFailure())
            return;
    }
}

TEST(DecimalCellTest, RandomShortDecimalsReadAsInFull)
{
    // Numbers of 1 to 20 digits with the point anywhere and powers of ten around the limits:
    // those the quick reading takes must come out as the full conversion's.
    std::mt19937_64 random(20261213);
    int taken = 0;
    for (int n = 0; n < 300000; ++n)
    {
        const int digits = 1 + static_cast<int>(random() % 20);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2)) - 1; // -1: none
        std::string cell = random() % 2 == 0 ? "-" : "";
        for (int i = 0; i < digits; ++i)
        {
            if (i == point)
                cell += '.';
            cell += char('0' + random() % 10);
        }
        if (random() % 3 == 0)
            cell += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
        double quick = 0.0;
        const bool takes = ParseShortDecimal(cell.data(), cell.data() + cell.size(), quick);
        taken += takes ? 1 : 0;
        ExpectAsFullConversion(cell, takes);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(taken, 100000);
}

// The place of a stamp's last digit decides how far it may lie from its rate's grid: trailing
// zeros count (a logger wrote them), and an exponent moves the place.
TEST(DecimalCellTest, LastDigitPlace)
{
    const std::pair<const char*, int> cases[] = {
        {"0.125", -3}, {"1.000", -3}, {"60.010", -3}, {"0.0005", -4}, {"12", 0}, {"12.", 0}, {".5", -1},
        {" -0.25 ", -2}, {"+3.5\r", -1}, {"1.5e-3", -4}, {"1.50E-3", -5}, {"5e2", 2}, {"2.5e+1", 0},
        {"1e-400", -127}, {"1e999", 127}, {"0.00000000000000000000000000000000000000000001", -44},
        // Beyond the quick reading: more digits than it takes, and a power of ten beyond 22.
        {"12345678901234567890.5", -1}, {"1.25e-30", -32},
        // A line, for its first cell, whatever separates the cells.
        {"28799.999,0.1,0.2", -3}, {"0.5\t1.25\t2", -1}, {"  12.25 3.5 4", -2}, {"1e3;2;3", 3}, {"7:1.5:2", 0}};
    for (const auto& c : cases)
    {
        const std::string cell = c.first;
        EXPECT_EQ(c.second, LastDigitPlace(cell.data(), cell.data() + cell.size())) << "'" << cell << "'";
        // The reading of a cell gives the same place with the value, by whichever of its paths,
        // and the same value as without it.
        QTextCodec* codec = QTextCodec::codecForName("UTF-8");
        double value = 0.0;
        double valueAlone = 0.0;
        int place = 1000;
        const bool read = ParseDecimalCellAndPlace(cell.data(), cell.data() + cell.size(), codec, value, place);
        ASSERT_EQ(ParseDecimalCell(cell.data(), cell.data() + cell.size(), codec, valueAlone), read) << "'" << cell << "'";
        if (read)
        {
            EXPECT_EQ(c.second, place) << "'" << cell << "'";
            EXPECT_TRUE(SameDouble(valueAlone, value)) << "'" << cell << "'";
        }
    }
}

} // namespace
