#pragma once

#include "DelimitedTextColumns.h"

#include <Tremdex/ParallelWork.h>

#include <QVector>
#include <QtGlobal>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// The sampling rate of a column of time stamps in seconds, and whether the whole column bears
// it out. The rate is the number of steps over the span of the column, (N - 1) / (last - first),
// rounded to a whole number. Stamp i must then lie at first + i / rate within the rounding of
// the digits it is written with (half a unit of its last digit) and a tenth of a sample period
// for the jitter of a logger's clock: a column with a jump, a pause or uneven steps does not,
// and is read at no rate.
struct TimeStampGrid
{
    enum Outcome
    {
        ON_GRID,  // every stamp on the grid of `rate`
        NO_RATE,  // fewer than two stamps, or a span that gives no rate of 1 per second or more
        OFF_GRID  // `offRow` is the first stamp off the grid of `rate`, which puts it at `expected`
    };

    Outcome outcome = NO_RATE;
    int rate = 0;
    qint64 offRow = -1;
    double expected = 0.0;

    // Where an OFF_GRID column breaks: `breakRow`, the first row (2 or later) off the grid of a
    // rate that every row before it keeps, `breakRate`. A jump or a pause in the column changes
    // the rate of its span, so that the stamps leave that rate long before the break; the
    // rate the rows before a break keep does not. -1 when the rows before `offRow` keep the
    // column's own rate and the step to it is one of theirs: the stamps step evenly and drift
    // off that rate, or the second stamp alone is off.
    qint64 breakRow = -1;
    int breakRate = 0;

    // `digits`: the places of the last digits the stamps are written with, as the reading kept
    // them. The column is checked on `threads` threads, a piece at a time: `progress` is told
    // the share done and asked between pieces.
    static TimeStampGrid Check(const QVector<double>& stamps, const DelimitedTextColumns::FirstColumn& digits,
                               int threads, const ComputationProgress& progress);

private:
    // The first row from `from` on off the grid of `rate` that starts at the first stamp; the
    // number of stamps when there is none.
    static qint64 FirstRowOff(const QVector<double>& stamps, const DelimitedTextColumns::FirstColumn& digits, int rate,
                              qint64 from, int threads, const ComputationProgress& progress);
    // Fills breakRow and breakRate of a column found OFF_GRID.
    void FindBreak(const QVector<double>& stamps, const DelimitedTextColumns::FirstColumn& digits, int threads,
                   const ComputationProgress& progress);
};

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
