#include "jobs/Iso2018Job.h"

#include <QObject>

namespace dorvan {
namespace quor {
namespace sismara {

JobEnd RunIso2018Job(const Iso2018JobInputs& inputs, const ComputationProgress& progress, const Iso2018Shown& shown)
{
    // The calculator's signals, which its Part gives it, told as the job's one end.
    bool done = false;
    bool cancelled = false;
    QStringList texts;
    QString error;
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
        calculator.SetInputs(inputs.records->exposures, inputs.records->patterns, inputs.records->years);
        QObject::connect(&calculator, &WBISO26315_2018::Done,
                         [&](QString r, QString t12l1, QString l1l2, QString l2l3, QString l3l4, QString l4l5,
                             QString l5s1, QString message) {
                             done = true;
                             texts = QStringList{r, t12l1, l1l2, l2l3, l3l4, l4l5, l5s1, message};
                         });
        QObject::connect(&calculator, &WBISO26315_2018::Cancelled, [&cancelled] { cancelled = true; });
        QObject::connect(&calculator, &WBISO26315_2018::Error, [&error](QString message) { error = message; });
        progress.Ask();
        calculator.CalculateLumbarSpine(progress);
    }
    if (!error.isEmpty())
        return JobEnd::Failed(error);
    if (cancelled || !done)
        throw ComputationStopped();
    return JobEnd::Result([shown, texts] { shown(texts); });
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
