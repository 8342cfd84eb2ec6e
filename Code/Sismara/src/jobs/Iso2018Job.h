#pragma once

#include <Sismara/ExposureData.h>
#include <Sismara/PatternData.h>
#include <Sismara/WBISO26315_2018.h>
#include <Sismara/YearData.h>
#include <Utils/ComputationProgress.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
using kel::utils::ComputationStopped;

// The records of one run, pointing into each other (patterns to exposures, years to patterns),
// and the containers the calculation takes. The run writes its per-exposure results into the
// exposure records; until it has ended only the run touches them.
struct RunRecords
{
    std::deque<ExposureData> exposureStore;
    std::deque<PatternData> patternStore;
    std::deque<YearData> yearStore;
    WBISO26315_2018::Exposures exposures;
    WBISO26315_2018::Patterns patterns;
    WBISO26315_2018::Years years;
};

// What one run reads, taken on the window's thread before it starts: the subject's properties
// as they stand and the run's records, whose recordings are the run's own copies (the severe
// path adds selections to them).
struct Iso2018JobInputs
{
    int yearOfBirth = 0;
    double taperingBeginning = 0.0; // s
    double taperingEnd = 0.0; // s
    bool male = true;
    double additionalMassOverPelvis = 0.0; // kg
    double percentOfMassToUse = 0.0;
    bool useSevereConditions = false;
    std::shared_ptr<RunRecords> records;
};

// How a run ended.
struct Iso2018JobOutcome
{
    enum Ending
    {
        DONE,
        CANCELLED,
        FAILED
    };
    Ending ending = CANCELLED;
    // DONE: the R factor, the six disc levels' texts T12L1 .. L5S1 and the message.
    QStringList texts;
    // FAILED: what went wrong.
    QString error;
};

// The whole ISO 2631-5:2018 run as one job off the window's thread: reports how far it is to
// `progress` and stops at its next step once it is cancelled. Whether a run that went to its
// end counts is decided by its job (PoolJob), at its point of no return.
Iso2018JobOutcome RunIso2018Job(const Iso2018JobInputs& inputs, const ComputationProgress& progress);

} // namespace sismara
} // namespace quor
} // namespace dorvan
