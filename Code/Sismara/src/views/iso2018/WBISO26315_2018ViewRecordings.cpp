// The ISO 2631-5:2018 view's recordings: a recording chosen for a cell, read once per path,
// its severe shocks judged and the cells emptied when its read ends without one; and the
// getters that hand out what the tables, the results and the last run hold.
#include <Sismara/views/WBISO26315_2018View.h>

#include "views/iso2018/WBISO26315_2018ViewImpl.h"

#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/views/ExposureFileSelectorWidget.h>
#include <Sismara/views/OpenBiometricAnd3rdPartyFile.h>
#include <Utils/FileDialogFolder.h>
#include <Utils/FileToRead.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include <boost/make_shared.hpp>

#include <qwt_plot.h>

#include <exception>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace iso2018viewdetail;

// ---------------------------------------------------------------------------------------
// Recordings

void WBISO26315_2018ViewImpl::OnBrowse(const QModelIndex& index)
{
    const int file = index.column() - ExposuresTableModel::FIRST_FILE;
    const QString folder =
        kel::utils::FileDialogFolder(QSettings().value(ExposureFileSelectorWidget::LAST_DIR_KEY).toString());
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QObject::tr("Select %1 a file").arg(exposureHeaders[index.column()]),
                                                        folder, QStringLiteral("*.txt | *.log"));
    if (chosen.isEmpty())
        return;
    QSettings().setValue(ExposureFileSelectorWidget::LAST_DIR_KEY, QFileInfo(chosen).absolutePath());
    SetRecording(index.row(), file, chosen);
}

bool WBISO26315_2018ViewImpl::SetRecording(int row, int file, const QString& path)
{
    if (path.isEmpty())
        return false;
    // Said, where a name that was no file went unanswered: the cell keeps what it held. Told
    // by the name, before the opener looks into the file on the window's thread; a file the user
    // may not read, or an empty one, is named with the reason, not called invalid.
    const QString problem = kel::utils::FileToOpenProblem(path);
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, QObject::tr("Invalid File"), problem);
        return false;
    }
    if (!recordings.contains(path) && !loading.contains(path) && !declined.contains(path)
        && !OpenBiometricAnd3rdPartyFile::CanOpen(path)) {
        QMessageBox::critical(nullptr, QObject::tr("Invalid File"),
                              QObject::tr("The file you chose for the exposure is invalid. Please choose another file."));
        exposureModel->SetPath(row, file, QString());
        q->OnExposureChanged();
        return true;
    }
    exposureModel->SetPath(row, file, path);
    RemoveUnusedRecordings();
    q->OnExposureChanged();
    LoadRecording(path);
    return true;
}

void WBISO26315_2018ViewImpl::LoadRecording(const QString& path)
{
    if (path.isEmpty() || recordings.contains(path) || loading.contains(path) || declined.contains(path))
        return;
    auto* opener = new OpenBiometricAnd3rdPartyFile;
    loading.insert(path);
    QObject::connect(opener, &OpenBiometricAnd3rdPartyFile::FileLoaded, q,
                     [this, path](FileAnalysisDataSPtr data) { OnExposureFileLoaded(path, data); });
    QObject::connect(opener, &OpenBiometricAnd3rdPartyFile::Done, q, [this, path] { loading.remove(path); });
    QObject::connect(opener, &OpenBiometricAnd3rdPartyFile::Done, opener, &QObject::deleteLater);
    // A load that ends otherwise leaves no opener behind either, and no cell that waited for it
    // keeps its path.
    for (auto signal : {&OpenBiometricAnd3rdPartyFile::Cancelled, &OpenBiometricAnd3rdPartyFile::Error}) {
        QObject::connect(opener, signal, q, [this, path] { LoadEnded(path); });
        QObject::connect(opener, signal, opener, &QObject::deleteLater);
    }
    opener->AsynchronousOpenFile(path);
}

void WBISO26315_2018ViewImpl::RemoveUnusedRecordings()
{
    QSet<QString> used;
    for (int row = 0; row < exposureModel->AddRow(); ++row)
        for (const QString& path : exposureModel->At(row).paths)
            if (!path.isEmpty())
                used.insert(path);
    for (const QString& path : recordings.keys())
        if (!used.contains(path)) {
            recordings.remove(path);
            severe.remove(path);
        }
}

bool WBISO26315_2018ViewImpl::IsSevere(const QString& path)
{
    if (severe.contains(path) || !recordings.contains(path))
        return severe.value(path, false);
    bool isSevere = false;
    try {
        isSevere = WBISO26315_2018(tremdex::AcquisitionDataSPtr())
                       .IsSevereExposure(recordings.value(path)->GetAcquisitionData());
    } catch (const std::exception& error) {
        // Without a vertical axis there is nothing to judge: not severe, and said so.
        QMessageBox::warning(nullptr, QObject::tr("Seat recording"),
                             QObject::tr("%1 cannot be checked for severe shocks (%2). It is taken as not severe.")
                                 .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(error.what())));
    }
    severe.insert(path, isSevere);
    return isSevere;
}

void WBISO26315_2018ViewImpl::UpdateSevereState()
{
    // Forced while the seat recording of any exposure holds severe shocks, not only the one
    // loaded last.
    bool forced = false;
    for (int row = 0; row < exposureModel->rowCount(); ++row)
        forced = IsSevere(exposureModel->At(row).paths[0]) || forced;
    properties.SetSevereConditionsForced(forced);
}

void WBISO26315_2018ViewImpl::LoadEnded(const QString& path)
{
    loading.remove(path);
    if (recordings.contains(path))
        return;
    if (pathsFromFile.contains(path)) {
        if (reading)
            declined.insert(path);
        else
            pathsFromFile.remove(path);
        return;
    }
    bool cleared = false;
    for (int row = 0; row < exposureModel->rowCount(); ++row)
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            if (exposureModel->At(row).paths[file] == path) {
                exposureModel->SetPath(row, file, QString());
                cleared = true;
            }
    // An exposure left without recordings leaves the pattern lists.
    if (cleared)
        q->OnExposureChanged();
}

void WBISO26315_2018ViewImpl::OnExposureFileLoaded(const QString& path, const FileAnalysisDataSPtr& data)
{
    if (!data)
        return;
    loading.remove(path);
    pathsFromFile.remove(path);
    recordings.insert(path, boost::make_shared<RawData>(data->GetAcquisitionData()));
    // A later load of the same file replaces the recording: judged again.
    severe.remove(path);
    UpdateSevereState();
    q->OnExposureChanged();
    update->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Getters

QVector<WBISO26315_2018View::ExposureRow> WBISO26315_2018View::GetExposures() const
{
    QVector<ExposureRow> rows;
    for (int row = 0; row < d->exposureModel->AddRow(); ++row) {
        const ExposuresTableModel::Exposure& exposure = d->exposureModel->At(row);
        ExposureRow entry;
        entry.name = exposure.name;
        entry.posture = ExposuresTableModel::PostureText(exposure.posture);
        entry.seatPath = exposure.paths[0];
        entry.lumbarPath = exposure.paths[1];
        entry.handsPath = exposure.paths[2];
        entry.feetPath = exposure.paths[3];
        rows.append(entry);
    }
    return rows;
}

namespace {

// The chosen pairs of a row: (name shown, count).
QVector<QPair<QString, int>> ChosenPairs(const PairTableModel& model, int row)
{
    QVector<QPair<QString, int>> pairs;
    for (const PairTableModel::Link& link : model.Links(row))
        if (link.id != -1)
            pairs.append(qMakePair(model.ChoiceName(link.id), link.count));
    return pairs;
}

// Empty when the table has only its add row; else every header but the trailing free pair.
QStringList UsedHeaders(const PairTableModel& model)
{
    if (model.rowCount() <= 1)
        return QStringList();
    const QStringList headers = model.Headers();
    return headers.mid(0, headers.size() - 2);
}

} // namespace

QVector<WBISO26315_2018View::PatternRow> WBISO26315_2018View::GetPatterns() const
{
    QVector<PatternRow> rows;
    for (int row = 0; row < d->patternModel->AddRow(); ++row) {
        PatternRow entry;
        entry.name = d->patternModel->Name(row);
        entry.exposures = ChosenPairs(*d->patternModel, row);
        rows.append(entry);
    }
    return rows;
}

QVector<WBISO26315_2018View::YearRow> WBISO26315_2018View::GetYears() const
{
    QVector<YearRow> rows;
    for (int row = 0; row < d->yearModel->AddRow(); ++row) {
        YearRow entry;
        entry.year = QString::number(d->yearModel->Year(row));
        entry.height = d->yearModel->Shown(row, YearsTableModel::HEIGHT);
        entry.weight = d->yearModel->Shown(row, YearsTableModel::WEIGHT);
        entry.patterns = ChosenPairs(*d->yearModel, row);
        rows.append(entry);
    }
    return rows;
}

QStringList WBISO26315_2018View::GetPatternHeaders() const { return UsedHeaders(*d->patternModel); }

QStringList WBISO26315_2018View::GetYearHeaders() const { return UsedHeaders(*d->yearModel); }

QString WBISO26315_2018View::GetFilePath() const { return d->pathLabel->text(); }

QString WBISO26315_2018View::GetHeightUnit() const { return d->properties.GetHeightUnitName(); }

QString WBISO26315_2018View::GetWeightUnit() const { return d->properties.GetWeightUnitName(); }

int WBISO26315_2018View::GetYearOfBirth() const { return d->properties.GetYearOfBirth(); }

QString WBISO26315_2018View::GetRefusedInput() const { return InputProblem(); }

QString WBISO26315_2018View::GetRefusedYearOfBirth() const
{
    const QString problem = d->properties.GetYearOfBirthProblem();
    return problem.isEmpty() || IsClosing() ? QString() : NamedAsFieldOf(GetTitle(), problem);
}

QString WBISO26315_2018View::GetRFactorText() const { return d->rFactor->text(); }

QwtPlot* WBISO26315_2018View::GetGraph(const QString& tab, const QString& subTab) const
{
    QwtPlot* found = nullptr;
    for (int i = 0; i < d->resultTabs->count(); ++i) {
        if (d->resultTabs->tabText(i) != tab)
            continue;
        auto* sites = qobject_cast<QTabWidget*>(d->resultTabs->widget(i));
        for (int j = 0; sites != nullptr && j < sites->count(); ++j)
            if (sites->tabText(j) == subTab)
                found = qobject_cast<QwtPlot*>(sites->widget(j));
    }
    return found;
}

bool WBISO26315_2018View::IsCalculating() const { return d->run.IsRunning(); }

WBISO26315_2018::Years WBISO26315_2018View::GetRunYears() const
{
    return d->lastRun ? d->lastRun->years : WBISO26315_2018::Years();
}

QProgressDialog* WBISO26315_2018View::GetProgressDialog() const { return d->run.IsRunning() ? d->runDialog : nullptr; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
