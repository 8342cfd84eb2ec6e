// The ISO 2631-5:2018 calculator: its settings and inputs, the run that takes each year's
// exposures along the normal or the severe path, its cancel, and the test that tells a severe
// exposure from a normal one. The parts of the run live beside it: the exposure spectra, band
// limits and spinal forces in WBISO26315_2018Spectra.cpp, the normal path in
// WBISO26315_2018Normal.cpp, the severe path in WBISO26315_2018Severe.cpp.
#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include "WBISO26315_2018Impl.h"

#include <Utils/IIRFilters.h>

#include <QMetaType>

#include <algorithm>
#include <mutex>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;
using namespace iso2018detail;

namespace {

// Registered when the library is loaded, under both names that queued connections may use.
struct RegisterCalculationResults
{
    RegisterCalculationResults()
    {
        qRegisterMetaType<WBISO26315_2018::CalculationResults>("WBISO26315_2018::CalculationResults");
        qRegisterMetaType<WBISO26315_2018::CalculationResults>(
            "dorvan::quor::sismara::WBISO26315_2018::CalculationResults");
    }
} registerCalculationResults;

// The samples in a vector of their own, copied a piece at a time (a full shift's axis is fresh
// memory of some hundred megabytes).
std::vector<double> CopyAsked(const QVector<double>& samples, const ComputationProgress& progress)
{
    std::vector<double> copy;
    copy.reserve(std::size_t(samples.size()));
    InPieces(samples.size(), progress, [&](qint64 first, qint64 end) {
        copy.insert(copy.end(), samples.cbegin() + first, samples.cbegin() + end);
    });
    return copy;
}

} // namespace

const double WBISO26315_2018::SEVERE_THRESHOLD = 9.81;

WBISO26315_2018::WBISO26315_2018(const AcquisitionDataSPtr&)
    : d(new WBISO26315_2018Impl)
{
}

WBISO26315_2018::~WBISO26315_2018() = default;

void WBISO26315_2018::SetYearOfBirth(int year)
{
    d->yearOfBirth = year;
}

void WBISO26315_2018::SetTaperingInSecondsBeginning(double seconds)
{
    d->taperingBeginning = seconds;
}

void WBISO26315_2018::SetTaperingInSecondsEnd(double seconds)
{
    d->taperingEnd = seconds;
}

void WBISO26315_2018::SetIsMaleOrFemale(bool male)
{
    d->male = male;
}

void WBISO26315_2018::SetAdditionalMassOverPelvis(double kilograms)
{
    d->additionalMassOverPelvis = kilograms;
}

void WBISO26315_2018::SetPercentOfMassToUse(double fraction)
{
    d->percentOfMassToUse = fraction;
}

void WBISO26315_2018::SetUseSevereConditions(bool use)
{
    d->useSevereConditions = use;
}

void WBISO26315_2018::SetInputs(const Exposures& exposures, const Patterns& patterns, const Years& years)
{
    d->exposures = exposures;
    d->patterns = patterns;
    d->years = years;
}

WBISO26315_2018::Exposures WBISO26315_2018::GetExposures() const
{
    return d->exposures;
}

WBISO26315_2018::Patterns WBISO26315_2018::GetPatterns() const
{
    return d->patterns;
}

WBISO26315_2018::Years WBISO26315_2018::GetYears() const
{
    return d->years;
}

WBISO26315_2018::CalculationResults WBISO26315_2018::GetRiskFactors() const
{
    return d->riskFactors;
}

double WBISO26315_2018::GetMaximumRiskFactor() const
{
    return d->maximumRiskFactor;
}

void WBISO26315_2018::CancelCalculation()
{
    d->own.Cancel();
    ComputationProgress running;
    {
        const std::lock_guard<std::mutex> lock(d->running);
        running = d->run;
    }
    running.Cancel();
}

// ---- Run and severity test

bool WBISO26315_2018::IsSevereExposure(const AcquisitionDataSPtr& recording) const
{
    if (!recording)
        Fail(QStringLiteral("The exposure is null."));
    const QVector<double> z = recording->GetDataByDirection(AcquisitionData::Z_DIRECTION);
    if (z.isEmpty())
        Fail(QStringLiteral("The exposure doesn't contain a Z direction."));
    const double fs = recording->GetSamplingFrequency();
    // A full shift's filters take a second or so on one core: they run a stretch at a time
    // in a copy of their own, the run asked between the stretches (the bits of the filters
    // run at once).
    const ComputationProgress step = d->step;
    std::vector<double> filtered = CopyAsked(z, step.Stage(0.0, 0.2));
    using kel::utils::Filter;
    if (!kel::utils::CreateButterworthFilterInPlace(Filter::HIGH_PASS, 2, 0.4, 0.0, fs, filtered.data(),
                                                    filtered.size(), step.Stage(0.2, 0.6)))
        return false;
    if (!kel::utils::CreateButterworthFilterInPlace(Filter::LOW_PASS, 2, 100.0, 0.0, fs, filtered.data(),
                                                    filtered.size(), step.Stage(0.6, 1.0)))
        return false;
    // The signed maximum: a large negative excursion alone is not a severe shock.
    return *std::max_element(filtered.cbegin(), filtered.cend()) > SEVERE_THRESHOLD;
}

bool WBISO26315_2018::ValidateExposures(const Exposures& exposures) const
{
    bool severe = false;
    const ComputationProgress step = d->step;
    int index = 0;
    for (auto it = exposures.cbegin(); it != exposures.cend(); ++it) {
        const StepOf exposureStep(*d, step.Stage(index++, exposures.size()));
        const ExposureData* exposure = it.value();
        const AcquisitionDataSPtr recording =
            exposure && exposure->seat ? exposure->seat->GetAcquisitionData() : AcquisitionDataSPtr();
        if (!recording)
            Fail(QStringLiteral("The exposure %1 doesn't contain a seat/ground.").arg(exposure ? exposure->name : it.key()));
        if (recording->GetDataByDirection(AcquisitionData::Z_DIRECTION).isEmpty())
            Fail(QStringLiteral("The exposure %1 doesn't contain a Z direction for the seat/ground exposure.")
                     .arg(exposure->name));
        // Every exposure is tested, also after a severe one, so that each is checked.
        if (IsSevereExposure(recording))
            severe = true;
    }
    return severe;
}

void WBISO26315_2018::CalculateLumbarSpine()
{
    CalculateLumbarSpine(d->own);
}

void WBISO26315_2018::CalculateLumbarSpine(const ComputationProgress& progress)
{
    {
        const std::lock_guard<std::mutex> lock(d->running);
        d->run = progress;
    }
    // A CancelCalculation before the run began reaches it too.
    if (d->own.IsCancelled())
        progress.Cancel();
    try {
        // The check of the exposures (their filters over every sample) a tenth of the run.
        bool severe = false;
        {
            const StepOf validation(*d, progress.Stage(0.0, 0.1));
            severe = ValidateExposures(d->exposures);
        }
        const StepOf path(*d, progress.Stage(0.1, 1.0));
        if (!severe && !d->useSevereConditions)
            CalculateNormalConditions(d->exposures, d->patterns, d->years);
        else
            CalculateSevereConditions(d->exposures, d->patterns, d->years);
    } catch (const tremdex::ComputationStopped&) {
        emit Cancelled();
    } catch (const CalculationError& error) {
        qWarning("%s", qPrintable(QStringLiteral("WBISO26315_2018::CalculateLumbarSpine - %1")
                                      .arg(QString::fromStdString(error.what()))));
        emit Error(error.Shown());
    } catch (const std::exception& error) {
        const QString text = QString::fromStdString(error.what());
        qWarning("%s", qPrintable(QStringLiteral("WBISO26315_2018::CalculateLumbarSpine - %1").arg(text)));
        emit Error(text);
    } catch (...) {
        // Whatever went wrong, the caller's thread waits for a final signal.
        const QString text = QStringLiteral("The calculation failed.");
        qWarning("%s", qPrintable(QStringLiteral("WBISO26315_2018::CalculateLumbarSpine - %1").arg(text)));
        emit Error(text);
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
