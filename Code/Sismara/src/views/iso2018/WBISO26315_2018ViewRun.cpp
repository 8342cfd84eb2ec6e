// The ISO 2631-5:2018 view's run: the model data checked, the exposures, patterns and years
// gathered from the tables and checked, the calculation run off the window's thread under a
// modal progress dialog, and its end shown.
#include <Sismara/views/WBISO26315_2018View.h>

#include "views/iso2018/WBISO26315_2018ViewImpl.h"

#include <Lumbara/Lumbara.h>
#include <Lumbara/LumbaraSettings.h>
#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/lumbar2018/PatternData.h>
#include <Sismara/lumbar2018/YearData.h>

#include <QDir>
#include <QMessageBox>
#include <QProgressBar>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace iso2018viewdetail;

namespace {

// Window title shared by the boxes here that name missing or unusable table input, so a refused
// run and a list of skipped years look alike to the user.
const QString INVALID_ARGUMENTS = QStringLiteral("Invalid Arguments");

} // namespace

// ---------------------------------------------------------------------------------------
// Run

bool WBISO26315_2018ViewImpl::LoadExposure(RunRecords& records)
{
    // Gathers the exposure rows into the records and returns false when none is usable. The texts
    // follow the column order, as the arrays in the loop do, so one file index picks the path, the
    // recording and its message. They are only marked for translation here and are translated when
    // shown, before the name replaces %1.
    const char* const kinds[] = {QT_TR_NOOP("The seat exposure for %1 is not valid."),
                                 QT_TR_NOOP("The back exposure for %1 is not valid."),
                                 QT_TR_NOOP("The hands exposure for %1 is not valid."),
                                 QT_TR_NOOP("The feet exposure for %1 is not valid.")};
    for (int row = 0; row < exposureModel->rowCount(); ++row) {
        const ExposuresTableModel::Exposure& line = exposureModel->At(row);
        ExposureData exposure;
        exposure.name = line.name;
        exposure.postureGroup = ExposuresTableModel::PostureGroup(line.posture);
        // Pointers into this row's own local exposure, so that one loop can fill its four paths
        // and recordings. They have to be set up again for each row.
        QString* paths[] = {&exposure.seatPath, &exposure.lumbarPath, &exposure.handsPath, &exposure.feetPath};
        RawDataSPtr* loaded[] = {&exposure.seat, &exposure.lumbar, &exposure.hands, &exposure.feet};
        // The columns are seat, back, hands, feet.
        for (int file = 0; file < EXPOSURE_FILES; ++file) {
            *paths[file] = line.paths[file];
            // An unused column leaves its recording null, which later code has to test for.
            if (paths[file]->isEmpty())
                continue;
            // Recordings are only looked up here, never read from disk. One unknown path in any
            // column gives up the whole run, even in a row that would be skipped for having no
            // seat file.
            if (!recordings.contains(*paths[file])) {
                const QString text = QObject::tr(kinds[file]).arg(exposure.name);
                DorvanAssert(false, QStringLiteral("WBISO26315_2018View::LoadExposure"), text);
                QMessageBox::critical(nullptr, QObject::tr("Error loading files."), text);
                records.exposures.clear();
                return false;
            }
            *loaded[file] = recordings.value(*paths[file]);
        }
        // The seat recording is required because the duration comes from it. A row without one,
        // such as a blank add row, is passed over without a message.
        if (exposure.seatPath.isEmpty() || !exposure.seat)
            continue;
        const tremdex::AcquisitionDataSPtr seat = exposure.seat->GetAcquisitionData();
        const double rate = seat->GetSamplingFrequency();
        // Samples divided by samples per second: 60000 samples at 1000 Hz give 60 s. A rate of
        // zero gives a duration of 0 instead of a division by zero.
        exposure.duration = rate > 0 ? seat->GetDataSize() / rate : 0.0;
        // The record is stored first and its address taken afterwards, since the map and later the
        // patterns point into the store. The store must therefore keep its elements in place as it
        // grows. A later row with the same name replaces the earlier one in the map.
        records.exposureStore.push_back(exposure);
        records.exposures.insert(exposure.name, &records.exposureStore.back());
    }
    return !records.exposures.isEmpty();
}

// Needs the exposure map from LoadExposure, because the entries point to its records. Returns
// false when no pattern has a usable entry.
bool WBISO26315_2018ViewImpl::BuildPatterns(RunRecords& records)
{
    for (int row = 0; row < patternModel->rowCount(); ++row) {
        PatternData pattern;
        pattern.name = patternModel->Name(row);
        for (const PairTableModel::Link& link : patternModel->Links(row)) {
            // Matched by the name shown.
            const QString exposure = patternModel->ChoiceName(link.id);
            // An id of -1 means nothing is chosen. A link to an exposure that was passed over, or
            // with a count of 0, is dropped, and a pattern left with no entries is dropped too,
            // without a message.
            if (link.id != -1 && records.exposures.contains(exposure) && link.count != 0)
                pattern.entries.append(qMakePair(records.exposures.value(exposure), double(link.count)));
        }
        if (pattern.entries.isEmpty())
            continue;
        records.patternStore.push_back(pattern);
        records.patterns.insert(pattern.name, &records.patternStore.back());
    }
    return !records.patterns.isEmpty();
}

// Needs the pattern map from BuildPatterns. Problems are collected for all rows and shown in one
// box, and the result is still true when at least one year is left: with three years of which one
// has height 0, the box names that year and the run goes on with the other two.
bool WBISO26315_2018ViewImpl::BuildYears(RunRecords& records)
{
    QString report;
    for (int row = 0; row < yearModel->rowCount(); ++row) {
        YearData year;
        year.year = yearModel->Year(row);
        QString problems;
        // The checks and messages use the values in the units on show, so the user recognises
        // them, while the calculation is handed metres and kilograms.
        const double height = yearModel->Shown(row, YearsTableModel::HEIGHT);
        const double weight = yearModel->Shown(row, YearsTableModel::WEIGHT);
        if (height == 0)
            problems += QObject::tr("    - Height (%1) is not valid for year %2.\n").arg(height).arg(year.year);
        if (weight == 0)
            problems += QObject::tr("    - Weight (%1) is not valid for year %2.\n").arg(weight).arg(year.year);
        year.SetHeightAndWeight(yearModel->Measure(row, YearsTableModel::HEIGHT, UnitValue::METER),
                                yearModel->Measure(row, YearsTableModel::WEIGHT, UnitValue::KILOGRAM));
        for (const PairTableModel::Link& link : yearModel->Links(row)) {
            const QString pattern = yearModel->ChoiceName(link.id);
            if (link.id != -1 && records.patterns.contains(pattern) && link.count != 0)
                year.AddPattern(records.patterns.value(pattern), link.count);
        }
        if (year.entries.isEmpty())
            problems += QObject::tr("    - There is no valid pattern for year %1.\n").arg(year.year);
        if (problems.isEmpty()) {
            records.yearStore.push_back(year);
            // Years are kept as a list in row order, so two rows with the same year both count.
            records.years.append(&records.yearStore.back());
        } else if (!(row == yearModel->AddRow() && yearModel->rowCount() > 1)) {
            report += QObject::tr("The year %1 will be skipped:\n").arg(year.year) + problems;
        }
    }
    if (!report.isEmpty())
        QMessageBox::critical(nullptr, INVALID_ARGUMENTS, report);
    return !records.years.isEmpty();
}

bool WBISO26315_2018ViewImpl::CheckModelData()
{
    QString file;
    const bool available = lumbara::Lumbara::IsModelDataAvailable(&file);
    modelDataNotice->setText(
        available ? QString()
                  : QObject::tr("The ISO 2631-5:2018 model data cannot be read from \"%1\", and Update needs it. "
                                "Supply the data set as that file, or name its file in the setting \"%2\".")
                        .arg(QDir::toNativeSeparators(file), lumbara::KEY_LUMBARA_TRANSFERFUNCTIONFILE));
    modelDataNotice->setVisible(!available);
    return available;
}

// Checks the input in stages, each needing the one before: exposures, then the patterns that point
// to them, then the years that point to patterns. Any stage that fails shows a box and ends here,
// before a job is started.
void WBISO26315_2018View::OnUpdateRelease()
{
    // Nothing runs with the value before one typed that is refused: the results on show stay.
    if (d->Refuses(INVALID_ARGUMENTS, QString()))
        return;
    d->ClearResults();
    d->ShowSegments(!d->properties.GetUseSevereConditions());
    // Looked for again: the data may have been supplied since the view opened.
    if (!d->CheckModelData()) {
        // Takes its text from the notice, which CheckModelData has just filled.
        QMessageBox::critical(nullptr, tr("Missing Model Data"), d->modelDataNotice->text());
        return;
    }

    auto records = std::make_shared<RunRecords>();
    // Kept by the view because OnCalculationDone draws its plots from these exposures once the job
    // has ended. The job's inputs share the same records.
    d->lastRun = records;
    if (!d->LoadExposure(*records)) {
        QMessageBox::critical(nullptr, INVALID_ARGUMENTS,
                              tr("There is no exposure for the calculation or the exposure is invalid.\nPlease enter "
                                 "the exposures."));
        return;
    }
    if (!d->BuildPatterns(*records)) {
        QMessageBox::critical(nullptr, INVALID_ARGUMENTS,
                              tr("There is no pattern for the calculation or the pattern is invalid.\nPlease enter the "
                                 "patterns."));
        return;
    }
    if (!d->BuildYears(*records)) {
        QMessageBox::critical(
            nullptr, INVALID_ARGUMENTS,
            tr("There is no year for the calculation or the year is invalid.\nPlease enter the years."));
        return;
    }

    Iso2018JobInputs inputs;
    inputs.yearOfBirth = d->properties.GetYearOfBirth();
    inputs.taperingBeginning = d->properties.GetTaperingInSecondsBeginning();
    inputs.taperingEnd = d->properties.GetTaperingInSecondsEnd();
    inputs.male = d->properties.IsMale();
    inputs.additionalMassOverPelvis = d->properties.GetAdditionalMassOverPelvis();
    inputs.percentOfMassToUse = d->properties.GetPercentOfMassToUse();
    inputs.useSevereConditions = d->properties.GetUseSevereConditions();
    // The run reads copies of the loaded recordings: the severe path selects in them, and the
    // view's own stay as they were loaded.
    for (ExposureData& exposure : records->exposureStore)
        for (RawDataSPtr* recording : {&exposure.seat, &exposure.lumbar, &exposure.hands, &exposure.feet})
            if (*recording)
                *recording = (*recording)->Copy();
    inputs.records = records;
    d->StartRun(inputs);
}

// Shows the progress dialog and starts the job. The inputs are captured by value, as the job
// outlives this call.
void WBISO26315_2018ViewImpl::StartRun(const Iso2018JobInputs& inputs)
{
    runDialog = new QProgressDialog(QObject::tr("Calculation progress"), QObject::tr("Cancel"), 0, 100, q);
    // Its own bar: the dialog's setValue would let events run while it is modal.
    QProgressBar* bar = ModalProgressBar(runDialog);
    runDialog->setModal(true);
    runDialog->show();
    DorvanAssert(static_cast<bool>(QObject::connect(runDialog, &QProgressDialog::canceled, q, [this] { run.Cancel(); })),
                 QStringLiteral("WBISO26315_2018View::OnUpdateRelease"),
                 QStringLiteral("Could not connect progressDialog canceled to the run's progress"));
    runFace = ProgressBarFace(bar);
    run.Start(
        [this, inputs](const ComputationProgress& progress) {
            // The texts are the overall risk factor, the six levels from T12L1 to L5S1, then the
            // message. A missing one becomes an empty string. This callback writes to widgets, so
            // it must run on the window's thread, not within the job.
            return RunIso2018Job(inputs, progress, [this](const QStringList& texts) {
                q->OnCalculationDone(texts.value(0), texts.value(1), texts.value(2), texts.value(3), texts.value(4),
                                     texts.value(5), texts.value(6), texts.value(7));
            });
        },
        [this](const JobEnd& end) { OnRunEnded(end); }, &runFace);
}

void WBISO26315_2018ViewImpl::OnRunEnded(const JobEnd& end)
{
    // Removed first, so that no modal dialog stands over the results or the error box. Deleting it
    // does not emit canceled, as closing it would.
    delete runDialog.data();
    switch (end.GetKind()) {
    case JobEnd::Kind::RESULT:
    case JobEnd::Kind::NOTHING:
        end.TakeShow();
        break;
    case JobEnd::Kind::CANCELLED:
        q->OnCalculationCancelled();
        break;
    case JobEnd::Kind::FAILED:
        q->OnCalculationError(end.GetText());
        break;
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
