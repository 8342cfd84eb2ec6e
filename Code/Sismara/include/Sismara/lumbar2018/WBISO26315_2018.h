#pragma once

#include <Lumbara/BSK.h>
#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/lumbar2018/PatternData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/lumbar2018/YearData.h>
#include <Tremdex/AcquisitionData.h>
#include <Utils/ComputationProgress.h>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <complex>
#include <functional>
#include <memory>
#include <stdexcept>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;

class WBISO26315_2018Impl;

// The ISO 2631-5:2018 assessment of the lumbar spine of one subject, from the exposures
// (recordings taken in a vehicle posture group), the daily patterns of exposures and the
// working years of the subject.
//
// A run computes either the risk factor R per disc level from the spinal forces that the
// model's transfer functions give (normal path), or, when an exposure holds shocks above
// 9.81 m/s² or severe conditions are asked for, the probability of injury from the seat's
// vertical acceleration (severe path).
//
// How to run it: make it, fill it (setters, SetInputs) and call CalculateLumbarSpine on the
// thread that made it, with the job's progress or without (the calculator's own); the view does
// all of that in one job off the window's thread, and its Cancel reaches the run through the
// progress. The run reports to its progress how far it is and asks it between pieces of its
// work (a millisecond or two each), emits Progress several times, then exactly one of Done,
// Cancelled or Error, directly. CancelCalculation may also be called from another thread: it
// cancels the run's progress. A calculator runs once.
//
// The records handed to SetInputs belong to the caller, must outlive the run and must not be
// touched while it runs: the run writes the derived spectra into the ExposureData records and,
// on the severe path, adds selections to their RawData objects.
//
// Indices: input id 0 seat/ground, 1 lumbar/back, 2 hands, 3 feet; direction 1 x, 2 y, 3 z;
// disc level 0 T12/L1 .. 5 L5/S1; force component 1 .. 3 (x, y, z).
class SISMARA_EXPORT WBISO26315_2018 : public QObject
{
    Q_OBJECT

public:
    typedef QMap<int, double> CalculationResults;
    typedef QMap<QString, ExposureData*> Exposures;
    typedef QMap<QString, PatternData*> Patterns;
    typedef QList<YearData*> Years;
    // Complex vectors by two keys: input id and direction (displacement spectra), or disc
    // level and force component (force spectra).
    typedef QMap<int, QMap<int, QVector<std::complex<double>>>> SpectrumTable;
    // Real series by disc level and force component.
    typedef QMap<int, QMap<int, QVector<double>>> SeriesTable;
    // Complex vectors by force component 1 .. 3.
    typedef QMap<int, QVector<std::complex<double>>> ComponentSpectra;
    // Segments of samples per input id.
    typedef QMap<int, QVector<QVector<double>>> SegmentTable;
    // The segments of one input one after another in one vector. A recording with a shock
    // every few samples cuts into millions of segments: so stored they are two blocks to fill
    // and to give back (a run stopped late frees two blocks, not one for each segment).
    struct SISMARA_EXPORT SegmentSeries
    {
        QVector<double> values;
        // Where each segment ends in `values`; a segment starts where the one before it ends.
        QVector<int> ends;

        int Count() const { return ends.size(); }
        int Start(int segment) const { return segment == 0 ? 0 : ends[segment - 1]; }
        int Size(int segment) const { return ends[segment] - Start(segment); }
        const double* Data(int segment) const { return values.constData() + Start(segment); }
        // Ends the segment begun after the last one with the values appended since.
        void EndSegment() { ends.append(values.size()); }
        // The segments as vectors of their own, and back.
        QVector<QVector<double>> ToVectors() const;
        static SegmentSeries FromVectors(const QVector<QVector<double>>& segments);
    };

    // Vertical acceleration above which a recording holds severe shocks, m/s².
    static const double SEVERE_THRESHOLD;

    // The argument is not kept.
    explicit WBISO26315_2018(const tremdex::AcquisitionDataSPtr& data);
    ~WBISO26315_2018() override;

    void SetYearOfBirth(int year);
    void SetTaperingInSecondsBeginning(double seconds);
    void SetTaperingInSecondsEnd(double seconds);
    // true for a male subject.
    void SetIsMaleOrFemale(bool male);
    void SetAdditionalMassOverPelvis(double kilograms);
    void SetPercentOfMassToUse(double fraction);
    void SetUseSevereConditions(bool use);

    // Copies the containers; the records stay shared with the caller.
    void SetInputs(const Exposures& exposures, const Patterns& patterns, const Years& years);
    Exposures GetExposures() const;
    Patterns GetPatterns() const;
    Years GetYears() const;
    // R per disc level of the last normal run.
    CalculationResults GetRiskFactors() const;
    // The largest R of a normal run, the probability of injury (0 .. 1) of a severe run.
    double GetMaximumRiskFactor() const;

    // True when the largest sample of the z axis, high-passed at 0.4 Hz and then low-passed
    // at 100 Hz (second order Butterworth), is above 9.81 m/s². Throws for a null recording
    // and for one without z samples.
    bool IsSevereExposure(const tremdex::AcquisitionDataSPtr& recording) const;
    // The severity test on the seat/ground recording of every exposure (all of them, in name
    // order, so that every one is checked): true when at least one is severe. Throws for an
    // exposure without seat/ground recording or without its z samples.
    bool ValidateExposures(const Exposures& exposures) const;

    // ---- Steps of a run. Public so that each can be checked on its own; they run on the
    // calculator's thread and throw std::exception on bad input.

    // Both paths: the one-sided spectra of every input of the exposure, the padded transform
    // length giving their frequency resolution. Inputs already done are skipped.
    void CalculateInputSpectra(ExposureData* exposure);
    // The spectra cut to 0.5 .. 100 Hz and transformed back on a 0.01 s time axis; sets the
    // magnitude class from the seat/ground input. Inputs already done are skipped.
    void BandLimitInputs(ExposureData* exposure);
    // The same for the band low .. high, time step 1 / (2 high).
    void BandLimitInputs(ExposureData* exposure, double low, double high);
    // 1 below an RMS value of 0.65 m/s², 3 above 1.35, else 2; the RMS value is that of the
    // band-limited signal of the largest of the spectra, by Parseval's theorem over the
    // two-sided spectrum of `transformLength` values, taken over `sampleCount` samples.
    static int GetMagnitudeClass(const QVector<QVector<std::complex<double>>>& spectra, int transformLength,
                                 int sampleCount);

    // Normal path: risk factor per disc level from the spinal forces. Emits Progress, then
    // Done, Cancelled or (for empty inputs) Error; other errors are thrown.
    void CalculateNormalConditions(const Exposures& exposures, const Patterns& patterns, const Years& years);
    // The extreme of every half wave of the series around its mean: a run of values below
    // the mean gives its smallest value to `negativePeaks`, a run above it its largest value
    // to `positivePeaks`, each recorded when the run ends at a change of sign (a value equal
    // to the mean continues the run it is in). The last run, which no change of sign ends,
    // is not recorded. A single value goes, as it is, into both lists.
    static void FindHalfWavePeaks(const QVector<double>& series, QVector<double>& negativePeaks,
                                  QVector<double>& positivePeaks, double& mean);
    // The same over `count` values from `series` on.
    static void FindHalfWavePeaks(const double* series, int count, QVector<double>& negativePeaks,
                                  QVector<double>& positivePeaks, double& mean);

    // Force series per disc level and component for an exposure in a year: the inverse
    // transforms of the force spectra. `pattern` is not read.
    SeriesTable CalculateSpinalForces(YearData* year, PatternData* pattern, ExposureData* exposure);
    // Displacement spectra of the exposure per input id and direction (acceleration over
    // -(2 pi f)², 0 at 0 Hz), on the seat/ground frequencies; kept for the run.
    SpectrumTable CalculateDisplacementSpectra(ExposureData* exposure);
    // Force spectra per disc level and component, summed over inputs and directions, for the
    // transfer functions of the year's weight and BMI classes and the exposure's magnitude
    // class; kept for the run per case and exposure.
    SpectrumTable CalculateSpinalForceSpectra(YearData* year, ExposureData* exposure);
    static ComponentSpectra GetTransferFunctions(const lumbara::BSK& bsk, int input, int direction, int level);
    static QVector<double> GetTransferFunctionFrequencies(const lumbara::BSK& bsk, int input, int direction);
    // Each component's transfer function interpolated onto the exposure frequencies and
    // multiplied by the displacement spectrum. Throws when a transfer function is shorter
    // than its frequencies or the displacement spectrum shorter than the exposure frequencies.
    // Reports to `progress` and asks as InterpolateTransferFunction does.
    static ComponentSpectra ApplyTransferFunctions(const ComponentSpectra& transferFunctions,
                                                   const QVector<double>& transferFunctionFrequencies,
                                                   const QVector<std::complex<double>>& displacement,
                                                   const QVector<double>& exposureFrequencies,
                                                   const ComputationProgress& progress);
    // Linear interpolation of real and imaginary parts onto the exposure frequencies from
    // 0.25 Hz up to, not including, the last table frequency; 0 elsewhere. The table's
    // frequencies ascend (the run checks them where it reads them). Throws when the table has
    // fewer than two frequencies or fewer values than frequencies. A full shift's spectrum has
    // millions of values, so `progress` is told how far it is and asked every millisecond or
    // two of work.
    static QVector<std::complex<double>> InterpolateTransferFunction(
        const QVector<double>& transferFunctionFrequencies, const QVector<double>& exposureFrequencies,
        const QVector<std::complex<double>>& transferFunction, const ComputationProgress& progress);
    // Index of the value with the smallest positive difference x - value (the first of equal
    // ones); -1 when no value is below x. The values ascend (equal neighbours allowed, no NaN):
    // it halves them instead of looking at each.
    static int FindLowerIndex(double x, const QVector<double>& values);

    // Severe path: probability of injury from the seat/ground z acceleration. Emits Progress,
    // then Done, Cancelled or (for empty inputs) Error; other errors are thrown.
    void CalculateSevereConditions(const Exposures& exposures, const Patterns& patterns, const Years& years);
    // The seat/ground z samples cut into the runs between shocks, brought to 1280 samples per
    // second, band-passed 0.01 .. 80 Hz forward and backward, decimated to 256 per second,
    // centred and tapered. Adds the runs as selections to the exposure's recordings.
    SegmentSeries PrepareSevereSegments(ExposureData* exposure);
    // The same segments under input id 0.
    SegmentTable PrepareSevereConditionSeries(ExposureData* exposure);
    // The recursive spine filter at 256 samples per second, from rest, on every segment.
    // `progress` is told how far it is and asked every millisecond or two of work.
    static SegmentSeries ApplySevereConditionFilter(const SegmentSeries& series, const ComputationProgress& progress);
    static SegmentTable ApplySevereConditionFilter(const SegmentTable& series, const ComputationProgress& progress);
    // Samples taken at `samplingFrequency` brought to 1280 per second: the zero insertion of
    // the method at 1120 Hz (a zero after every seven samples), nothing at 1280 Hz, band-limited
    // interpolation at any other rate, which reports to `progress` and asks it every
    // millisecond or two of work.
    static QVector<double> ResampleTo1280(const QVector<double>& samples, double samplingFrequency,
                                          const ComputationProgress& progress);
    // 1 - exp(-(R / lambda)^kappa) with the parameters of the subject's sex; 0 for a result
    // that is not a number.
    static double InjuryProbability(double riskFactor, bool male);

    // The result texts: R truncated to three decimals, a probability as a percentage truncated
    // to one decimal followed by " %".
    static QString FormatRiskFactor(double riskFactor);
    static QString FormatProbability(double probability);

public slots:
    // Cancels the run (its progress); safe from any thread.
    void CancelCalculation();
    // The whole run: checks the exposures, takes the normal or the severe path, and turns any
    // exception into Error (with a log warning), a cancel into Cancelled. Its progress is the
    // calculator's own.
    void CalculateLumbarSpine();

public:
    // The same reporting to `progress` and asking it: a job's run, cancelled through the job's
    // progress (or CancelCalculation).
    void CalculateLumbarSpine(const ComputationProgress& progress);

signals:
    void Progress(int _progressValue);
    void Done(QString _riskFactor, QString _riskFactorT12L1, QString _riskFactorL1L2, QString _riskFactorL2L3,
              QString _riskFactorL3L4, QString _riskFactorL4L5, QString _riskFactorL5S1, QString _message);
    void Cancelled();
    void Error(QString _msg);

private:
    std::unique_ptr<WBISO26315_2018Impl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan

