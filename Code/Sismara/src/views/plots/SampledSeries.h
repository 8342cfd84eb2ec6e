#pragma once

#include <Sismara/recording/SelectedSampleTimes.h>
#include <Sismara/SismaraExport.h>

#include <qwt_series_data.h>

#include <QVector>

#include <memory>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

// The minimum and maximum of every block of SampledSeries::BLOCK values of a series, and of
// all of them: what a curve of a long series draws from. Found by one pass over the values,
// which a view makes off the window's thread before the first drawing.
struct SISMARA_EXPORT SampledEnvelope
{
    QVector<double> blockMinimum;
    QVector<double> blockMaximum;
    double minimum = 0.0;
    double maximum = 0.0;

    static std::shared_ptr<const SampledEnvelope> Of(const QVector<double>& values);
};

// Sampled values as the points of a Qwt curve without copying them, read from the shared
// vector they came in. Point i is value i + offset at the time of selected sample i x step of
// `times` (SelectedSampleTimes): evenly spaced within each section of the selection, with the
// sections' gaps between them, so that a point computed from the selected samples lies where
// they were taken. Each section's points are a run, drawn joined; nothing joins two runs.
// The minimum and maximum of every block of BLOCK values are kept, so that the extremes of
// any stretch cost a few block reads: a curve of a full shift draws one column per pixel.
// They are found on the first question that needs them, so a curve never drawn costs nothing.
class SISMARA_EXPORT SampledSeries : public QwtSeriesData<QPointF>
{
public:
    static constexpr int BLOCK = 64;

    // Points [first, end) of one section, drawn joined.
    struct Run
    {
        qint64 first;
        qint64 end;
    };

    // One run from time 0: point i at i / pointsPerSecond.
    SampledSeries(const QVector<double>& values, double pointsPerSecond, double offset = 0.0);
    // Point i at the time of selected sample i x `step` (step >= 1): every step-th selected
    // sample, or one value per block of `step` selected samples placed where the block starts.
    SampledSeries(const QVector<double>& values, const SelectedSampleTimes& times, qint64 step, double offset = 0.0);

    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;

    // The values, shared with whoever handed them.
    const QVector<double>& Values() const { return m_Values; }
    // Points per second within a run.
    double PointsPerSecond() const;
    // The selected samples one point stands for.
    qint64 Step() const { return m_Step; }
    double Offset() const { return m_Offset; }
    void SetOffset(double offset) { m_Offset = offset; }

    // The runs, in time order, none of them empty.
    int RunCount() const { return m_Runs.size(); }
    const Run& RunAt(int run) const { return m_Runs[run]; }
    // The first run whose last point lies at or after `time` (RunCount() when none does).
    int FirstRunFrom(double time) const;

    // The smallest and largest value (offset not included), when the caller knows them: the
    // bounding rectangle then needs no pass over the values.
    void SetExtremes(double minimum, double maximum);
    // The envelope of the values, found beforehand: the first drawing then makes no pass over
    // them. It must be that of the same values.
    void SetEnvelope(std::shared_ptr<const SampledEnvelope> envelope);
    // Smallest and largest value + offset of the points [first, last); the range must not be empty.
    std::pair<double, double> Extremes(qint64 first, qint64 last) const;

private:
    void FindBlockExtremes() const;

    QVector<double> m_Values;
    SelectedSampleTimes m_Times;
    qint64 m_Step;
    QVector<Run> m_Runs;
    double m_Offset;
    mutable bool m_ExtremesFound = false;
    mutable std::shared_ptr<const SampledEnvelope> m_Envelope;
    mutable double m_Minimum = 0.0;
    mutable double m_Maximum = 0.0;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
