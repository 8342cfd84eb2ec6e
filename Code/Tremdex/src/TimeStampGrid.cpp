#include "TimeStampGrid.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

namespace {

// The places of a last digit that a stamp can have (LastDigitPlace clamps to them).
constexpr int LOWEST_PLACE = -127;
constexpr int PLACES = 255;

// A load, a multiply-add, a comparison per stamp.
constexpr qint64 UNITS_PER_STAMP = 2;

// The whole number of samples per second of `steps` steps over `span` seconds; 0 when that is
// below 1 per second (or no number).
int RateOfSteps(qint64 steps, double span)
{
    const double exact = double(steps) / span;
    return exact >= 0.5 && exact < INT_MAX ? static_cast<int>(std::lround(exact)) : 0;
}

// The rate of the column's stretches: the median of the rates of PIECES stretches of it, each
// over its own span. A jump or a pause in the column changes the rate of its span and of one
// stretch only.
int RateOfMostStretches(const QVector<double>& stamps)
{
    constexpr qint64 PIECES = 32;
    const qint64 count = stamps.size();
    const qint64 length = std::max<qint64>(1, (count - 1) / PIECES);
    std::vector<double> rates;
    for (qint64 begin = 0; begin + 1 < count; begin += length) {
        const qint64 end = std::min(count - 1, begin + length);
        const double span = stamps[int(end)] - stamps[int(begin)];
        rates.push_back(span > 0 ? double(end - begin) / span : 0.0);
    }
    if (rates.empty())
        return 0;
    std::nth_element(rates.begin(), rates.begin() + std::ptrdiff_t(rates.size() / 2), rates.end());
    return RateOfSteps(1, 1.0 / rates[rates.size() / 2]);
}

} // namespace

qint64 TimeStampGrid::FirstRowOff(const QVector<double>& stamps, const DelimitedTextColumns::FirstColumn& digits,
                                  int rate, qint64 from, int threads, const ComputationProgress& progress)
{
    const qint64 count = stamps.size();
    if (from >= count)
        return count;
    // Half a unit of each place, plus the jitter.
    const double jitter = 0.1 / rate;
    double allowed[PLACES];
    for (int p = 0; p < PLACES; ++p)
        allowed[p] = 0.5 * std::pow(10.0, p + LOWEST_PLACE) + jitter;

    // The first stamp off the grid, found by whichever thread reads it; pieces after one found
    // need not be read.
    std::atomic<qint64> offRow{count};
    const double* const t = stamps.constData();
    const double first = t[0];
    // A product, not a quotient, per stamp: it differs from i / rate by a bit or two, which the
    // allowance for round-off below takes.
    const double period = 1.0 / rate;
    // Whether stamp i is on the grid, its last digit at `place`.
    const auto onGrid = [&](qint64 i, int place) {
        const double expected = first + double(i) * period;
        const double deviation = std::fabs(t[i] - expected);
        // The stamps and the grid are doubles near decimals: a few units of their last bit.
        const double roundoff = 4 * DBL_EPSILON * (std::fabs(t[i]) + std::fabs(expected));
        return deviation <= allowed[place - LOWEST_PLACE] + roundoff;
    };
    const auto& stretches = digits.stretches;
    ParallelForEachPiece(threads, progress, count - from, UNITS_PER_STAMP, [&](qint64 begin, qint64 end) {
        begin += from;
        end += from;
        if (begin >= offRow.load(std::memory_order_relaxed))
            return;
        // The rows of each stretch in the piece, with the stretch's places.
        for (size_t s = digits.StretchOfRow(begin); s < stretches.size() && begin < end; ++s) {
            const auto& stretch = stretches[s];
            const qint64 stop = std::min(end, s + 1 < stretches.size() ? stretches[s + 1].firstRow : count);
            for (qint64 i = begin; i < stop; ++i) {
                const int place = stretch.places.empty() ? stretch.place : stretch.places[size_t(i - stretch.firstRow)];
                if (!onGrid(i, place)) {
                    qint64 known = offRow.load(std::memory_order_relaxed);
                    while (i < known && !offRow.compare_exchange_weak(known, i, std::memory_order_relaxed)) {
                    }
                    return;
                }
            }
            begin = std::max(begin, stop);
        }
    });
    return offRow.load();
}

TimeStampGrid TimeStampGrid::Check(const QVector<double>& stamps, const DelimitedTextColumns::FirstColumn& digits,
                                   int threads, const ComputationProgress& progress)
{
    TimeStampGrid grid;
    const qint64 count = stamps.size();
    if (count < 2)
        return grid;
    grid.rate = RateOfSteps(count - 1, stamps[int(count - 1)] - stamps[0]);
    if (grid.rate == 0)
        return grid;
    const qint64 offRow = FirstRowOff(stamps, digits, grid.rate, 0, threads, progress);
    if (offRow == count) {
        grid.outcome = ON_GRID;
        return grid;
    }
    grid.outcome = OFF_GRID;
    grid.offRow = offRow;
    grid.expected = stamps[0] + double(grid.offRow) / grid.rate;
    grid.FindBreak(stamps, digits, threads, progress);
    return grid;
}

void TimeStampGrid::FindBreak(const QVector<double>& stamps, const DelimitedTextColumns::FirstColumn& digits,
                              int threads, const ComputationProgress& progress)
{
    const qint64 count = stamps.size();
    const double* const t = stamps.constData();
    // The rate whose grid the rows before `off` keep; it moves to another rate whose grid keeps
    // more rows, and to one that keeps as many where it was the span's own rate, which a break
    // further on may have changed. None keeps all: the column is off the grid of its own rate.
    int kept = rate;
    qint64 off = offRow;
    const auto moveTo = [&](int candidate, bool asFar) {
        if (candidate == 0 || candidate == kept)
            return false;
        const qint64 reached = FirstRowOff(stamps, digits, candidate, 0, threads, progress);
        if (reached == count || reached < off || (reached == off && (!asFar || kept != rate)))
            return false;
        const bool further = reached > off;
        kept = candidate;
        off = reached;
        return further;
    };
    if (off == 1) {
        // The second stamp alone, or every stamp after it, is off: the rate of the first step
        // must keep more rows than the column's own rate does without the second stamp.
        const int firstStep = RateOfSteps(1, t[1] - t[0]);
        const qint64 withoutSecond = FirstRowOff(stamps, digits, rate, 2, threads, progress);
        if (firstStep == 0 || withoutSecond == count)
            return;
        const qint64 reached = FirstRowOff(stamps, digits, firstStep, 0, threads, progress);
        if (reached <= withoutSecond || reached == count)
            return;
        kept = firstStep;
        off = reached;
    }
    moveTo(RateOfMostStretches(stamps), true);
    // The rate of the rows before the break, closer with every row they reach; a rate of
    // stamps with few digits is whole within one sample per second.
    for (int tries = 0; off >= 2 && tries < 64; ++tries) {
        if (!moveTo(RateOfSteps(off - 1, t[off - 1] - t[0]), true) && !moveTo(kept - 1, false) &&
            !moveTo(kept + 1, false))
            break;
    }
    if (off < 2)
        return;
    if (kept == rate) {
        // Steps as even as the rows' before it: the stamps drift off the rate, and break nowhere.
        const double step = (t[off - 1] - t[0]) / double(off - 1);
        const double deviation = std::fabs(t[off] - t[off - 1] - step);
        const double roundoff = 4 * DBL_EPSILON * (std::fabs(t[off]) + std::fabs(t[off - 1]));
        if (deviation <= 0.5 * std::pow(10.0, digits.PlaceOfRow(off)) + 0.1 * step + roundoff)
            return;
    }
    breakRow = off;
    breakRate = kept;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
