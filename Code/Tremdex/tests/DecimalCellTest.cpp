#include "RecordingTestSupport.h"

#include <DecimalCell.h>

#include <gtest/gtest.h>

#include <QTextCodec>

#include <cstdio>
#include <random>
#include <string>

using dorvan::quor::tremdex::ParseDecimalCell;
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

} // namespace
