#include "TimeStampGrid.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>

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

} // namespace

TimeStampGrid TimeStampGrid::Check(const QVector<double>& stamps, const DelimitedTextColumns::FirstColumn& digits,
                                   int threads, const ComputationProgress& progress)
{
    TimeStampGrid grid;
    const qint64 count = stamps.size();
    if (count < 2)
        return grid;
    const double first = stamps[0];
    const double exact = double(count - 1) / (stamps[count - 1] - first);
    if (!(exact >= 0.5 && exact < INT_MAX))
        return grid;
    grid.rate = static_cast<int>(std::lround(exact));

    // Half a unit of each place, plus the jitter.
    const double jitter = 0.1 / grid.rate;
    double allowed[PLACES];
    for (int p = 0; p < PLACES; ++p)
        allowed[p] = 0.5 * std::pow(10.0, p + LOWEST_PLACE) + jitter;

    // The first stamp off the grid, found by whichever thread reads it; pieces after one found
    // need not be read.
    std::atomic<qint64> offRow{count};
    const double* const t = stamps.constData();
    const double rate = grid.rate;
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
    ParallelForEachPiece(threads, progress, count, UNITS_PER_STAMP, [&](qint64 begin, qint64 end) {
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
    if (offRow.load() == count) {
        grid.outcome = ON_GRID;
        return grid;
    }
    grid.outcome = OFF_GRID;
    grid.offRow = offRow.load();
    grid.expected = first + double(grid.offRow) / rate;
    return grid;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
