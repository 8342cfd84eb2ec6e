#include <Sismara/recording/SelectionRule.h>

#include <Utils/TypedNumber.h>

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// A line names at most this many selections or lines, then how many more there are: a file
// of a thousand selections must not fill the window with starts.
const int NAMED = 10;

// "a, b and 3 more" of the first NAMED texts.
QString Listed(const QStringList& texts)
{
    if (texts.size() <= NAMED)
        return texts.join(QStringLiteral(", "));
    return texts.mid(0, NAMED).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(texts.size() - NAMED);
}

QString Starts(const QVector<QRectF>& selections)
{
    QStringList starts;
    for (const QRectF& selection : selections)
        starts << SelectionRule::Seconds(selection.left()) + QStringLiteral(" s");
    return Listed(starts);
}

QString Numbers(const QVector<int>& lines)
{
    QStringList numbers;
    for (int line : lines)
        numbers << QString::number(line);
    return Listed(numbers);
}

} // namespace

qint64 SelectionRule::SampleIndex(double seconds, double frequency)
{
    const double index = std::floor(seconds * frequency + 1e-6);
    // A time no recording reaches (read from a damaged file; past 1e308 s it is infinite) is
    // taken as an index beyond any recording, on its side, far enough inside the range of an
    // index that a count between two of them still has one; a time that is no number, as 0.
    constexpr double LIMIT = 4.0e18;
    if (std::isnan(index))
        return 0;
    return qint64(std::clamp(index, -LIMIT, LIMIT));
}

qint64 SelectionRule::SampleCount(double start, double end, double frequency)
{
    return SampleIndex(end, frequency) - SampleIndex(start, frequency);
}

quint32 SelectionRule::WholeFrequency(double frequency)
{
    return frequency > 0.0 && frequency < 4294967296.0 ? quint32(frequency) : 0u;
}

double SelectionRule::Duration(const tremdex::AcquisitionData& recording)
{
    const quint32 frequency = WholeFrequency(recording.GetSamplingFrequency());
    return frequency > 0 ? double(recording.GetDataSize()) / frequency : 0.0;
}

SelectionRule::Fitted SelectionRule::Fit(const QVector<QRectF>& selections, const tremdex::AcquisitionData& recording)
{
    Fitted fitted;
    fitted.duration = Duration(recording);
    const quint32 frequency = WholeFrequency(recording.GetSamplingFrequency());
    const qint64 samples = recording.GetDataSize();
    for (const QRectF& given : selections) {
        QRectF rect = given.normalized();
        if (!std::isfinite(rect.left()) || !std::isfinite(rect.right())) {
            fitted.tooShort.append(given);
            continue;
        }
        if (SampleIndex(rect.left(), frequency) >= samples) {
            fitted.afterEnd.append(given);
            continue;
        }
        // Told apart from a selection too short: clamped, it would hold no sample, and "fewer
        // than 1024 samples" would send the user looking at its length rather than its place
        // (a file made with times from another clock, or one whose times lost their sign).
        if (rect.right() <= 0.0) {
            fitted.beforeStart.append(given);
            continue;
        }
        const bool cut = rect.right() > fitted.duration;
        const bool cutAtStart = rect.left() < 0.0;
        rect.setLeft(std::max(0.0, rect.left()));
        rect.setRight(std::min(fitted.duration, rect.right()));
        if (rect.right() < rect.left() || SampleCount(rect.left(), rect.right(), frequency) < MINIMUM_SAMPLES) {
            fitted.tooShort.append(given);
            continue;
        }
        fitted.kept.append(rect);
        if (cut)
            fitted.cut.append(given);
        if (cutAtStart)
            fitted.cutAtStart.append(given);
    }
    return fitted;
}

QString SelectionRule::Seconds(double seconds)
{
    // Below a million seconds (eleven days) every recording's times fit in a fixed form.
    constexpr double FIXED_BELOW = 1.0e6;
    // Written the user's way, as the window's fields are ("-50,00" under German).
    if (std::isfinite(seconds) && std::abs(seconds) < FIXED_BELOW)
        return kel::utils::NumberText(seconds, 'f', 2);
    return kel::utils::NumberText(seconds, 'g', 6);
}

QStringList SelectionRule::Sentences(const Fitted& fitted, const QVector<int>& skippedLines,
                                     const QVector<int>& backwardLines)
{
    const QString start = Seconds(0.0);
    const QString end = Seconds(fitted.duration);
    QStringList sentences;
    if (!skippedLines.isEmpty())
        sentences << (skippedLines.size() == 1 ? QStringLiteral("Line %1 is not a selection and was skipped.")
                                               : QStringLiteral("Lines %1 are not selections and were skipped."))
                         .arg(Numbers(skippedLines));
    if (!backwardLines.isEmpty())
        sentences << (backwardLines.size() == 1
                          ? QStringLiteral("Line %1 ends before it starts (its length is below zero) and was skipped.")
                          : QStringLiteral("Lines %1 end before they start (their lengths are below zero) and were "
                                           "skipped."))
                         .arg(Numbers(backwardLines));
    if (!fitted.beforeStart.isEmpty())
        sentences << (fitted.beforeStart.size() == 1
                          ? QStringLiteral("The selection from %1 was dropped: it ends before the recording starts "
                                           "(%2 s).")
                          : QStringLiteral("The selections from %1 were dropped: they end before the recording "
                                           "starts (%2 s)."))
                         .arg(Starts(fitted.beforeStart), start);
    if (!fitted.afterEnd.isEmpty())
        sentences << (fitted.afterEnd.size() == 1
                          ? QStringLiteral("The selection from %1 was dropped: it starts after the recording's end (%2 s).")
                          : QStringLiteral("The selections from %1 were dropped: they start after the recording's end "
                                           "(%2 s)."))
                         .arg(Starts(fitted.afterEnd), end);
    if (!fitted.tooShort.isEmpty())
        sentences << (fitted.tooShort.size() == 1
                          ? QStringLiteral("The selection from %1 was dropped: on this recording, which ends at %2 s, "
                                           "it holds fewer than %3 samples.")
                          : QStringLiteral("The selections from %1 were dropped: on this recording, which ends at %2 s, "
                                           "each holds fewer than %3 samples."))
                         .arg(Starts(fitted.tooShort), end, QString::number(MINIMUM_SAMPLES));
    if (!fitted.cutAtStart.isEmpty())
        sentences << (fitted.cutAtStart.size() == 1
                          ? QStringLiteral("The selection from %1 was cut at the recording's start (%2 s).")
                          : QStringLiteral("The selections from %1 were cut at the recording's start (%2 s)."))
                         .arg(Starts(fitted.cutAtStart), start);
    if (!fitted.cut.isEmpty())
        sentences << (fitted.cut.size() == 1
                          ? QStringLiteral("The selection from %1 was cut at the recording's end (%2 s).")
                          : QStringLiteral("The selections from %1 were cut at the recording's end (%2 s)."))
                         .arg(Starts(fitted.cut), end);
    return sentences;
}

QString SelectionRule::Describe(const Fitted& fitted) { return Sentences(fitted).join(QLatin1Char(' ')); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
