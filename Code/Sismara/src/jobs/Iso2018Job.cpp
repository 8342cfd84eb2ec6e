/*
 * Runs one lumbar spine calculation from start to end and turns the signals the calculator emits
 * into a returned outcome. The inputs are set first, then the handlers are connected, and only
 * then does the calculation start, so that no signal is missed. The handlers write to a local
 * outcome by reference, which outlives the calculator because of the inner scope.
 */
#include "jobs/Iso2018Job.h"

#include <QObject>

namespace dorvan {
namespace quor {
namespace sismara {

Iso2018JobOutcome RunIso2018Job(const Iso2018JobInputs& inputs, const ComputationProgress& progress)
{
    Iso2018JobOutcome outcome;
    {
        // Made, run and destroyed here, on the job's thread; its signals reach only this function.
        WBISO26315_2018 calculator{tremdex::AcquisitionDataSPtr()};
        calculator.SetYearOfBirth(inputs.yearOfBirth);
        calculator.SetTaperingInSecondsBeginning(inputs.taperingBeginning);
        calculator.SetTaperingInSecondsEnd(inputs.taperingEnd);
        calculator.SetIsMaleOrFemale(inputs.male);
        calculator.SetAdditionalMassOverPelvis(inputs.additionalMassOverPelvis);
        calculator.SetPercentOfMassToUse(inputs.percentOfMassToUse);
        calculator.SetUseSevereConditions(inputs.useSevereConditions);
        // The records are read unchecked, so the inputs must hold a non-null pointer.
        calculator.SetInputs(inputs.records->exposures, inputs.records->patterns, inputs.records->years);
        QObject::connect(&calculator, &WBISO26315_2018::Done,
                         [&outcome](QString r, QString t12l1, QString l1l2, QString l2l3, QString l3l4, QString l4l5,
                                    QString l5s1, QString message) {
                             outcome.ending = Iso2018JobOutcome::DONE;
                             // Keeps the signal's order: R at index 0, the disc levels at 1 to 6,
                             // the message at 7.
                             outcome.texts = QStringList{r, t12l1, l1l2, l2l3, l3l4, l4l5, l5s1, message};
                         });
        QObject::connect(&calculator, &WBISO26315_2018::Cancelled,
                         [&outcome] { outcome.ending = Iso2018JobOutcome::CANCELLED; });
        QObject::connect(&calculator, &WBISO26315_2018::Error, [&outcome](QString message) {
            outcome.ending = Iso2018JobOutcome::FAILED;
            outcome.error = message;
        });
        // With a cancel already asked for, nothing is calculated and the outcome returns as it was
        // constructed.
        if (!progress.IsCancelled())
            calculator.CalculateLumbarSpine(progress);
    }
    return outcome;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
