#pragma once

#include <Sismara/SismaraExport.h>
#include <Tremdex/AcquisitionData.h>

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// What a selection holds of a recording, by one rule for every way a selection is made: a drag
// on the raw page, times typed into the sections dialog, a selection file, and the selections
// carried over to a recording imported after the one they were made on. A selection holds at
// least MINIMUM_SAMPLES samples, counted as the analyses take them (RawViewData), and lies
// within the recording.
class SISMARA_EXPORT SelectionRule
{
public:
    // The fewest samples a selection holds: a 1024-point spectrum.
    static constexpr int MINIMUM_SAMPLES = 1024;

    // The sample taken at `seconds` at `frequency` samples per second: the whole part of
    // seconds x frequency, where a product within a millionth of a sample below a whole number
    // is that number (1.001 s x 1000 is 1000.9999999999999 in doubles, and means sample 1001).
    static qint64 SampleIndex(double seconds, double frequency);
    // The samples from `start` up to, not including, `end`: SampleIndex(end) - SampleIndex(start).
    static qint64 SampleCount(double start, double end, double frequency);

    // The sampling frequency the raw page works with: the recording's, cut to whole hertz (0
    // for none, or for one out of the range of 32 bits).
    static quint32 WholeFrequency(double frequency);
    // The recording's duration in seconds at its whole-number frequency: its number of samples
    // over WholeFrequency (0 without a frequency).
    static double Duration(const tremdex::AcquisitionData& recording);

    // Selections laid on a recording they may not have been made on, sorted into what becomes
    // of each; every list keeps the order of the selections given.
    struct Fitted
    {
        // Within the recording, each clamped to it, and holding at least MINIMUM_SAMPLES.
        QVector<QRectF> kept;
        // As given, those of `kept` whose end the recording's end cut.
        QVector<QRectF> cut;
        // As given, those of `kept` that started before the recording and were cut at its start.
        QVector<QRectF> cutAtStart;
        // As given, those left with fewer than MINIMUM_SAMPLES once clamped.
        QVector<QRectF> tooShort;
        // As given, those that end at or before the recording's start: they hold no sample of it.
        QVector<QRectF> beforeStart;
        // As given, those that start at or after the recording's end: they hold no sample of it.
        QVector<QRectF> afterEnd;
        // The recording's duration (Duration).
        double duration = 0.0;
    };
    static Fitted Fit(const QVector<QRectF>& selections, const tremdex::AcquisitionData& recording);

    // The sentences that say what of the selections given was not taken as given (dropped, and
    // why: ending before the recording starts, starting after it ends, or too short; or cut at
    // the recording's start or end), and which lines of a selection file were no selection, or
    // ended before they started, and were skipped (counted from 1), one thing each; none when
    // there is nothing to say. They name no file: a message about a file names it once, above
    // them. Times are written as Seconds writes them.
    static QStringList Sentences(const Fitted& fitted, const QVector<int>& skippedLines = QVector<int>(),
                                 const QVector<int>& backwardLines = QVector<int>());
    // The sentences on one line: what became of the selections carried over from the recording
    // before.
    static QString Describe(const Fitted& fitted);

    // A time as a message shows it: with two decimals ("12.50"), and in the exponent form of
    // six digits once it is so large or so far below zero that a fixed form would fill a line
    // with digits ("1e+300"), as a damaged file can hold; written the user's way, as the
    // window's fields are ("12,50" under German).
    static QString Seconds(double seconds);
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
