#pragma once

// Delimited text recordings with a time column, as loggers write them: the stamps of a rate in
// samples per second rounded (half up) to a number of decimals, computed from whole numbers so
// that no binary rounding comes between the closed form and the text.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <ostream>
#include <set>
#include <vector>

namespace quortest {

struct TimeColumn
{
    qint64 rate = 1000;
    int decimals = 3;
    // Trailing zeros dropped, as a logger that writes the shortest text does ("0.1", "0.101").
    bool shortest = false;
    // The first stamp, in units of the last decimal.
    qint64 startUnits = 0;

    // The text of sample i's stamp: startUnits + i / rate in units of the last decimal, rounded
    // half up.
    QByteArray Stamp(qint64 i) const
    {
        __int128 scale = 1;
        for (int d = 0; d < decimals; ++d)
            scale *= 10;
        const __int128 units = startUnits + (2 * __int128(i) * scale + rate) / (2 * __int128(rate));
        const QByteArray whole = QByteArray::number(qint64(units / scale));
        QByteArray fraction;
        if (decimals > 0)
            fraction = QByteArray::number(qint64(units % scale)).rightJustified(decimals, '0');
        if (shortest)
            while (fraction.endsWith('0'))
                fraction.chop(1);
        return fraction.isEmpty() ? whole : whole + '.' + fraction;
    }
};

// Writes `lines` lines "stamp,x,y,z" to `path`, stamp(i) the time of line i (from 0), with an
// empty line before each row named in `emptyLineBefore`. False when the file could not be
// written.
inline bool WriteTimeColumnRecording(const QString& path, qint64 lines, const std::function<QByteArray(qint64)>& stamp,
                                     const std::set<qint64>& emptyLineBefore = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block;
    for (qint64 i = 0; i < lines; ++i) {
        if (emptyLineBefore.count(i) != 0)
            block += '\n';
        block += stamp(i);
        block += ",0.5,-0.25,1\n";
        if (block.size() > (1 << 20) || i + 1 == lines) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return true;
}

// A clean time column and the rate it is read at.
struct TimeColumnCase
{
    const char* name;
    TimeColumn column;
    qint64 lines;
    int rate;
};

inline void PrintTo(const TimeColumnCase& c, std::ostream* os) { *os << c.name; }

// Rates from 1 to 20000 samples/s with the decimals they need (those of the exact period where
// it ends, else a logger's few), a logger's 2048/s with 3 and with 4 decimals, stamps that do
// not start at 0, and stamps written as short as they go. Each is read at its rate.
inline const std::vector<TimeColumnCase>& CleanTimeColumns()
{
    static const std::vector<TimeColumnCase> cases{
        {"OnePerSecondWholeSeconds", {1, 0}, 1201, 1},
        {"TwoPerSecond", {2, 1}, 1201, 2},
        // Whole seconds at 3/s: 0, 0, 1, 1, 1, 2, ..., each within half a second of i / 3.
        {"ThreePerSecondWholeSeconds", {3, 0}, 3001, 3},
        {"ThreePerSecondTwoDecimals", {3, 2}, 3001, 3},
        {"EightPerSecond", {8, 3}, 1201, 8},
        {"TenPerSecond", {10, 1}, 1201, 10},
        {"Hundred", {100, 2}, 6001, 100},
        {"OneHundredSixty", {160, 5}, 10001, 160},
        {"OneHundredEightySixThreeDecimals", {186, 3}, 2001, 186},
        {"Thousand", {1000, 3}, 60001, 1000},
        // 0.100, 0.101, ...: 1000/s, as the first two stamps gave it.
        {"ThousandFromATenthOfASecond", {1000, 3, false, 100}, 60001, 1000},
        {"ThousandFromATimeOfDay", {1000, 3, false, 36000000}, 60001, 1000},
        {"ThousandShortestText", {1000, 3, true}, 60001, 1000},
        {"ThousandTwentyFourExact", {1024, 10}, 20001, 1024},
        // A logger's 2048/s: its first two stamps gave 2000/s with 4 decimals and no rate with 3.
        {"TwoThousandFortyEightThreeDecimals", {2048, 3}, 25001, 2048},
        {"TwoThousandFortyEightFourDecimals", {2048, 4}, 25001, 2048},
        {"TwoThousandFortyEightExact", {2048, 11}, 25001, 2048},
        {"ThreeThousandThreeHundredThirtyThree", {3333, 4}, 33331, 3333},
        {"FiveThousand", {5000, 4}, 50001, 5000},
        {"TenThousand", {10000, 4}, 100001, 10000},
        {"TwelveThousandFiveDecimals", {12000, 5}, 120001, 12000},
        {"SixteenThousandThreeHundredEightyFourExact", {16384, 14}, 163841, 16384},
        {"TwentyThousand", {20000, 5}, 200001, 20000},
    };
    return cases;
}

} // namespace quortest
