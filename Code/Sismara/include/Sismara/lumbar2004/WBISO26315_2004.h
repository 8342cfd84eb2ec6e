#pragma once

#include <Sismara/SismaraExport.h>
#include <Tremdex/AcquisitionData.h>
#include <Utils/ComputationProgress.h>

#include <QMap>
#include <QVector>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;

class WBISO26315_2004Impl;

// Whole-body vibration containing multiple shocks after ISO 2631-5:2004: the lumbar-spine
// acceleration response of each direction of the whole recording (at 160 values per
// second: every k-th sample at whole multiples of 160, the recording resampled to 160 Hz at
// any other rate), its RMS, peak, crest factor and acceleration dose, the daily static compression
// dose Sed and the risk factor R over the years of exposure. The ISO 2631-5:2004 view holds
// one, sets the exposure, calls Calculate and reads the results.
class SISMARA_EXPORT WBISO26315_2004
{
public:
    explicit WBISO26315_2004(tremdex::AcquisitionDataSPtr data);
    virtual ~WBISO26315_2004();

    WBISO26315_2004(const WBISO26315_2004&) = delete;
    WBISO26315_2004& operator=(const WBISO26315_2004&) = delete;

    void SetAcquisitionData(const tremdex::AcquisitionDataSPtr& data);
    // Daily exposure td, given in hours and kept in seconds.
    void SetHourOfDailyExposure(double hours);
    void SetNumberOfDaysPerYear(double days);
    void SetNumberOfYears(double years);
    void SetAgeStart(double years);

    // The whole evaluation; true when it ran. On a recording the models refuse (Refusal) they
    // cannot run: false, the user is told so in a message box (of a missing recording, only
    // the log), and the previous results stay.
    virtual bool Calculate();
    // The same reporting to `progress` how far it is and asking it every millisecond or two of
    // work: a cancel throws ComputationStopped, and the responses are cleared. A refusal shows no
    // box: false, and whoever shows the analysis says why (Refusal).
    bool Calculate(const ComputationProgress& progress);

    // Response per direction (1 X, 2 Y, 3 Z), m/s², one value per 1/160 s.
    QMap<int, QVector<double>> GetLumbarSpineAccelerations() const;
    // Per direction: 0 RMS, 1 peak, 2 crest factor, 3 acceleration dose (m/s²).
    QMap<int, QMap<int, double>> GetLumbarSpineAccelerationSummaries() const;
    // Sed, MPa.
    double GetStaticCompressionDose() const;
    double GetRFactor() const;

    // Why the models cannot evaluate `recording`: there is none (NO_RECORDING), or its rate is
    // refused (SAMPLING_RATE_TOO_LOW, see lumbarspine2004::AcceptsSamplingRate); empty when they
    // can. Calculate refuses by it, and so does the view before it computes.
    static QString Refusal(const tremdex::AcquisitionDataSPtr& recording);

    // The text of the message box shown below 160 samples per second.
    static const QString SAMPLING_RATE_TOO_LOW;
    static const QString NO_RECORDING;

private:
    // The user-facing edge of Calculate: a modal critical box titled with the program's
    // name, closed with OK. Tests answer it through QApplication::activeModalWidget().
    static void ShowSamplingRateTooLow();

    std::unique_ptr<WBISO26315_2004Impl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
