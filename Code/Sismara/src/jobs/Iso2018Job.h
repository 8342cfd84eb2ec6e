#pragma once

#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/lumbar2018/PatternData.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/lumbar2018/YearData.h>
#include <Sismara/jobs/JobEnd.h>
#include <Utils/ComputationProgress.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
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

// What shows a run's results on the window's thread: the R factor, the six disc levels' texts
// T12L1 .. L5S1 and the message, as the calculator's Done gives them.
using Iso2018Shown = std::function<void(const QStringList& texts)>;

// The whole ISO 2631-5:2018 run as one job off the window's thread: reports how far it is to
// `progress` and stops at its next step once it is cancelled (ComputationStopped). It ends as
// the calculator's signals say: Done a result that `shown` shows, Error a failure with the
// calculator's own words, Cancelled a stop. Whether a run that went to its end counts is
// decided by its job (PoolJob), at its point of no return.
JobEnd RunIso2018Job(const Iso2018JobInputs& inputs, const ComputationProgress& progress, const Iso2018Shown& shown);

} // namespace sismara
} // namespace quor
} // namespace dorvan
