// What the parts of the ISO 2631-5:2018 calculator share: its private state, the step of the
// run the parts report within, and the helpers that more than one part uses.
#pragma once

#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include <Tremdex/ParallelWork.h>
#include <Utils/DorvanException.h>

#include <QLocale>
#include <QStringList>

#include <functional>
#include <mutex>
#include <stdexcept>

namespace dorvan {
namespace quor {
namespace sismara {

// Why a run failed, written twice: what() for the log, the numbers the run worked out with the
// point; Shown() for the user, those numbers in the default locale's way, as the window writes
// its numbers ("-0,6924 MPa" under German).
class CalculationError : public kel::utils::DorvanException<std::runtime_error>
{
public:
    CalculationError(const QString& logged, const QString& shown)
        : DorvanException(logged.toStdString())
        , m_Shown(shown)
    {
    }

    const QString& Shown() const { return m_Shown; }

private:
    QString m_Shown;
};

namespace iso2018detail {

const double OneSixth = 0.16666666666666666;

const int DiscLevels = 6;

inline const QString EmptyInputText = QStringLiteral("The exposure, patter or year doesn't contain any data.");

[[noreturn]] inline void Fail(const QString& text)
{
    throw CalculationError(text, text);
}

// A failure that quotes numbers the run worked out, `text` writing it for a locale.
[[noreturn]] inline void Fail(const std::function<QString(const QLocale&)>& text)
{
    throw CalculationError(text(QLocale::c()), text(QLocale()));
}

inline double SixthPower(double value)
{
    const double square = value * value;
    return square * square * square;
}

// Group number 1 .. 5 of the exposure's posture group.
inline int PostureGroupNumber(const ExposureData* exposure)
{
    static const QStringList groups = {QStringLiteral("group1"), QStringLiteral("group2"), QStringLiteral("group3"),
                                       QStringLiteral("group4"), QStringLiteral("group5")};
    const int index = groups.indexOf(exposure->postureGroup);
    if (index < 0)
        Fail(QStringLiteral("The exposure %1 has an unknown posture group \"%2\".")
                 .arg(exposure->name, exposure->postureGroup));
    return index + 1;
}

// What a value costs where the run copies, fills or walks a recording, in units of work
// (Utils/ParallelWork.h): a copy into fresh memory with its page faults, some 8 units, so that
// a piece is some 2^18 values, a few milliseconds on one core. The first write to fresh memory
// is a page fault (some 10 microseconds a page on the virtual machines this is measured on),
// so a loop that fills a new vector of a full shift needs the asks as much as one that
// computes.
constexpr qint64 ValueCost = 8;

// body(first, end) over [0, count) through the piece loop, a value ValueCost units.
template <class Body>
void InPieces(qint64 count, const ComputationProgress& progress, const Body& body)
{
    tremdex::ForEachPiece(progress, count, ValueCost, body);
}

} // namespace iso2018detail

class WBISO26315_2018Impl
{
public:
    WBISO26315_2018::Exposures exposures;
    WBISO26315_2018::Patterns patterns;
    WBISO26315_2018::Years years;
    int yearOfBirth = 0;
    double taperingBeginning = 0.0;
    double taperingEnd = 0.0;
    double referenceArea = 0.0;
    bool male = true;
    double additionalMassOverPelvis = 0.0;
    double percentOfMassToUse = 0.0;
    bool useSevereConditions = false;
    double maximumRiskFactor = 0.0;
    WBISO26315_2018::CalculationResults riskFactors;
    QMap<QString, WBISO26315_2018::SpectrumTable> displacementCache;
    QMap<QString, WBISO26315_2018::SpectrumTable> forceCache;
    // The run of CalculateLumbarSpine(), which CancelCalculation cancels from any thread: made
    // with the calculator, never replaced.
    const ComputationProgress own;
    // The progress of the run under way (own, or the one CalculateLumbarSpine was given), and
    // of its current step: the share of the run between two of the values Progress emits.
    // The run's thread only.
    ComputationProgress run = own;
    // The share of the run of the step under way: the run's steps (the methods below, which
    // tests also call one by one) report within it, each part of a step in its own stage.
    ComputationProgress step = own;
    // Guards `run` between the run's thread, which sets it as the run starts, and
    // CancelCalculation.
    std::mutex running;
};

namespace iso2018detail {

// Makes `stage` the step of the run while it lives, and the former step again after.
class StepOf
{
public:
    StepOf(WBISO26315_2018Impl& run, const ComputationProgress& stage)
        : m_Run(run)
        , m_Former(run.step)
    {
        run.step = stage;
    }
    ~StepOf() { m_Run.step = m_Former; }
    StepOf(const StepOf&) = delete;
    StepOf& operator=(const StepOf&) = delete;

private:
    WBISO26315_2018Impl& m_Run;
    const ComputationProgress m_Former;
};

} // namespace iso2018detail

} // namespace sismara
} // namespace quor
} // namespace dorvan
