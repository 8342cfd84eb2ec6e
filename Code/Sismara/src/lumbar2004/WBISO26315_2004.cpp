#include <Sismara/lumbar2004/LumbarSpineModel2004.h>
#include <Sismara/lumbar2004/WBISO26315_2004.h>

#include <Tremdex/ParallelWork.h>
#include <Utils/DorvanAssert.h>

#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>
#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using tremdex::AcquisitionData;

const QString WBISO26315_2004::SAMPLING_RATE_TOO_LOW =
    QStringLiteral("The sampling rate must be equal to or greater than 160 samples/sec in order to perform the "
                   "ISO-2631-5-2004 analyses");
const QString WBISO26315_2004::NO_RECORDING = QStringLiteral("No recording to evaluate.");

class WBISO26315_2004Impl
{
public:
    QMap<int, QVector<double>> responses;
    double R = 0.0;
    double Sed = 0.0;
    QMap<int, QMap<int, double>> summaries;
    tremdex::AcquisitionDataSPtr recording;
    // Per direction, at a rate that is resampled: the 160 Hz series, kept so that a second
    // calculation reuses their storage.
    QVector<double> series[4];
    // Seconds.
    double dailyExposure = 0.0;
    double daysPerYear = 0.0;
    double years = 0.0;
    double ageAtStart = 0.0;
};

WBISO26315_2004::WBISO26315_2004(tremdex::AcquisitionDataSPtr data)
    : d(new WBISO26315_2004Impl)
{
    d->recording = std::move(data);
}

WBISO26315_2004::~WBISO26315_2004() = default;

void WBISO26315_2004::SetAcquisitionData(const tremdex::AcquisitionDataSPtr& data) { d->recording = data; }

void WBISO26315_2004::SetHourOfDailyExposure(double hours) { d->dailyExposure = hours * 60 * 60; }

void WBISO26315_2004::SetNumberOfDaysPerYear(double days) { d->daysPerYear = days; }

void WBISO26315_2004::SetNumberOfYears(double years) { d->years = years; }

void WBISO26315_2004::SetAgeStart(double years) { d->ageAtStart = years; }

bool WBISO26315_2004::Calculate()
{
    // The user-facing form: a refused rate is said here, in the box.
    if (d->recording != nullptr && Refusal(d->recording) == SAMPLING_RATE_TOO_LOW) {
        ShowSamplingRateTooLow();
        return false;
    }
    return Calculate(ComputationProgress());
}

bool WBISO26315_2004::Calculate(const ComputationProgress& progress)
{
    // The view may ask before any recording is open.
    if (!DorvanAssert(d->recording != nullptr, QStringLiteral("WBISO26315_2004::Calculate"), NO_RECORDING))
        return false;
    // Refused without a word: whoever shows the analysis says why (Refusal), as Calculate() does.
    if (!Refusal(d->recording).isEmpty())
        return false;
    const double rate = d->recording->GetSamplingFrequency();
    const int factor = lumbarspine2004::DecimationFactor(rate);

    d->summaries.clear();
    const int count = static_cast<int>(d->recording->GetDataSize());
    // At whole multiples of 160 every k-th sample is the 160 Hz series; any other rate is
    // resampled to 160 Hz, and the models then take every value of it.
    const bool everyKth = lumbarspine2004::TakesEveryKthSample(rate);
    const int modelCount = everyKth ? count : lumbarspine2004::ModelRateLength(count, rate);
    const int modelFactor = everyKth ? factor : 1;
    // Each axis's series: the recording's samples as they are, or resampled into a buffer kept
    // for the next calculation, the output split across the workers. The models are recurrences,
    // each serial in itself: the vertical one, much the longest, runs on a thread of its own
    // while x and y are resampled and modelled, so the three axes take about as long as it.
    // Each model is fed its input less the input's mean: a constant in the recording (gravity
    // on a DC-coupled sensor, an offset) would otherwise pass through both models, and a
    // response that never crosses zero has no half-wave and a dose of 0.
    const int threads = std::max(1, tremdex::WorkerThreadCount());
    // The progress is told how far each part is, and asked, every millisecond or two of work
    // within the resampling and the models (from either thread); what a cancelled calculation
    // computed is not used. The parts have ranges one after the other, in the order one thread
    // runs them (z resampled, x, y, the z model); on two, the z model runs beside x and y and
    // the progress shows the further of them.
    QVector<double> samples[4];
    const auto series = [&](AcquisitionData::ChannelDirection direction, int workers,
                            const ComputationProgress& part) -> const QVector<double>& {
        samples[direction] = d->recording->GetDataByDirection(direction);
        if (everyKth)
            return samples[direction];
        lumbarspine2004::ResampleToModelRate(samples[direction], count, rate, d->series[direction], workers, part);
        return d->series[direction];
    };
    progress.Report(0.0);
    QVector<double>* const responses[] = {nullptr, &d->responses[AcquisitionData::X_DIRECTION],
                                          &d->responses[AcquisitionData::Y_DIRECTION],
                                          &d->responses[AcquisitionData::Z_DIRECTION]};
    QMap<int, double> summaries[4];
    try {
        const QVector<double>& z = series(AcquisitionData::Z_DIRECTION, threads, progress.Stage(0.0, 0.3));
        tremdex::ParallelFor(threads > 1 ? 2 : 1, 2, [&](qint64 begin, qint64 end) {
            if (begin == 0) {
                for (const auto direction : {AcquisitionData::X_DIRECTION, AcquisitionData::Y_DIRECTION}) {
                    const ComputationProgress part =
                        progress.Stage(direction == AcquisitionData::X_DIRECTION ? 0.3 : 0.45,
                                       direction == AcquisitionData::X_DIRECTION ? 0.45 : 0.6);
                    const QVector<double>& input = series(direction, std::max(1, threads - 1), part.Stage(0.0, 0.5));
                    lumbarspine2004::HorizontalResponse(input, modelCount, modelFactor, *responses[direction],
                                                        lumbarspine2004::HorizontalInputMean(input, modelCount, modelFactor),
                                                        part.Stage(0.5, 1.0));
                    summaries[direction] = lumbarspine2004::Summarise(*responses[direction]);
                }
            }
            if (end == 2) {
                lumbarspine2004::VerticalResponse(z, modelCount, modelFactor, *responses[AcquisitionData::Z_DIRECTION],
                                                  lumbarspine2004::VerticalInputMean(z, modelCount, modelFactor),
                                                  progress.Stage(0.6, 0.95));
                summaries[AcquisitionData::Z_DIRECTION] =
                    lumbarspine2004::Summarise(*responses[AcquisitionData::Z_DIRECTION]);
            }
        });
        progress.Report(0.95);
    } catch (const tremdex::ComputationStopped&) {
        d->responses.clear();
        throw;
    }
    for (int direction = AcquisitionData::X_DIRECTION; direction <= AcquisitionData::Z_DIRECTION; ++direction)
        d->summaries.insert(direction, summaries[direction]);

    const auto dose = [this](int direction) {
        return d->summaries.value(direction).value(lumbarspine2004::SUMMARY_DOSE, 0.0);
    };
    const double measuredDuration = count / rate;
    d->Sed = lumbarspine2004::StaticCompressionDose(dose(AcquisitionData::X_DIRECTION),
                                                    dose(AcquisitionData::Y_DIRECTION),
                                                    dose(AcquisitionData::Z_DIRECTION), d->dailyExposure,
                                                    measuredDuration);
    d->R = lumbarspine2004::RiskFactor(d->Sed, d->daysPerYear, d->years, d->ageAtStart);
    return true;
}

QString WBISO26315_2004::Refusal(const tremdex::AcquisitionDataSPtr& recording)
{
    if (!recording)
        return NO_RECORDING;
    if (!lumbarspine2004::AcceptsSamplingRate(recording->GetSamplingFrequency()))
        return SAMPLING_RATE_TOO_LOW;
    return QString();
}

QMap<int, QVector<double>> WBISO26315_2004::GetLumbarSpineAccelerations() const { return d->responses; }

QMap<int, QMap<int, double>> WBISO26315_2004::GetLumbarSpineAccelerationSummaries() const { return d->summaries; }

double WBISO26315_2004::GetStaticCompressionDose() const { return d->Sed; }

double WBISO26315_2004::GetRFactor() const { return d->R; }

void WBISO26315_2004::ShowSamplingRateTooLow()
{
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), SAMPLING_RATE_TOO_LOW, QMessageBox::Ok);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
