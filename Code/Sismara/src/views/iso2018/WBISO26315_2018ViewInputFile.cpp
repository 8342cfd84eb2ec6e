// The ISO 2631-5:2018 view's input file: the tables started anew, written to a file and read
// back, the question whether unsaved tables may go (and the recovery file when nobody is there
// to answer), the window events that ask it, and the keys that press a cell's buttons.
#include <Sismara/views/WBISO26315_2018View.h>

#include "views/iso2018/WBISO26315_2018ViewImpl.h"

#include "views/dialogs/RefusedTextQuestion.h"
#include "views/dialogs/SavePath.h"
#include "views/iso2018/ActionButtonsDelegate.h"
#include "views/iso2018/RecordingCellDelegate.h"
#include "views/tables/OpenEditors.h"

#include <Sismara/views/OpenBiometricAnd3rdPartyFile.h>
#include <System/Application.h>
#include <Utils/FileDialogFolder.h>
#include <Utils/FileToRead.h>
#include <Utils/TypedNumberBox.h>

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::system::Application;
using kel::utils::TypedNumberBox;

using namespace iso2018viewdetail;

// ---------------------------------------------------------------------------------------
// Input file

void WBISO26315_2018View::OnNewFile()
{
    if (!d->ConfirmDiscard(true))
        return;
    d->Reset();
    // Every input of a new view, the severe-condition group too, which no file holds.
    d->properties.LoadAllSettings();
    // As a freshly opened view: no recording loaded, Update greyed until one is, and the first
    // year the current one. (A Years row added later starts at the first year of the range.)
    d->RemoveUnusedRecordings();
    d->UpdateSevereState();
    d->update->setEnabled(false);
    d->yearModel->SetYear(d->yearModel->AddRow(), QDate::currentDate().year());
    // The tables in front as they first are: the exposures, which the patterns and years name.
    d->tables->setCurrentWidget(d->exposures);
    d->MarkSaved();
}

void WBISO26315_2018ViewImpl::Reset()
{
    pathLabel->clear();
    pathsFromFile.clear();
    properties.LoadSettings();
    yearModel->Clear();
    patternModel->Clear();
    exposureModel->Clear();
    q->OnExposureChanged();
    // Its rows removed one by one, a table moves its current cell and selection onto the add
    // row, left highlighted where a new view's table has neither.
    for (QTableView* table : {exposures, patterns, years})
        table->selectionModel()->clear();
    ClearResults();
}

ISO263152018InputFile::Content WBISO26315_2018ViewImpl::Content() const
{
    ISO263152018InputFile::Content content;
    content.yearOfBirth = properties.GetYearOfBirth();
    content.heightUnit = properties.GetHeightUnit();
    content.weightUnit = properties.GetWeightUnit();
    content.exposureHeaders = exposureHeaders;
    content.patternHeaders = patternModel->Headers();
    content.yearHeaders = yearModel->Headers();
    // Every row, the add rows too: a file read back shows the same add rows.
    for (int row = 0; row < exposureModel->rowCount(); ++row) {
        const ExposuresTableModel::Exposure& line = exposureModel->At(row);
        ISO263152018InputFile::Exposure exposure;
        exposure.name = line.name;
        exposure.id = line.id;
        exposure.postureGroup = ExposuresTableModel::PostureGroup(line.posture);
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            exposure.paths[file] = line.paths[file];
        content.exposures.append(exposure);
    }
    // Free pairs too, with what their counts hold.
    const auto pairs = [](const PairTableModel& model, int row) {
        QVector<QPair<int, int>> list;
        for (const PairTableModel::Link& link : model.Links(row))
            list.append(qMakePair(link.id, link.count));
        return list;
    };
    for (int row = 0; row < patternModel->rowCount(); ++row) {
        ISO263152018InputFile::Pattern pattern;
        pattern.name = patternModel->Name(row);
        pattern.id = patternModel->Id(row);
        pattern.pairs = pairs(*patternModel, row);
        content.patterns.append(pattern);
    }
    for (int row = 0; row < yearModel->rowCount(); ++row) {
        ISO263152018InputFile::Year year;
        year.year = yearModel->Year(row);
        year.weight = yearModel->Measure(row, YearsTableModel::WEIGHT, properties.GetWeightUnit());
        year.height = yearModel->Measure(row, YearsTableModel::HEIGHT, properties.GetHeightUnit());
        year.pairs = pairs(*yearModel, row);
        content.years.append(year);
    }
    return content;
}

bool WBISO26315_2018ViewImpl::AskSavePath(QString* path)
{
    const QString folder =
        kel::utils::FileDialogFolder(QSettings().value(WBISO26315_2018View::FILE_PATH_KEY).toString());
    *path = CompletedSavePath(
        q, QObject::tr("Save File"),
        QFileDialog::getSaveFileName(q, QObject::tr("Save File"), folder, QStringLiteral("*.quoriso")),
        QStringLiteral(".quoriso"));
    if (path->isEmpty())
        return false;
    QSettings().setValue(WBISO26315_2018View::FILE_PATH_KEY, QFileInfo(*path).absolutePath());
    return true;
}

bool WBISO26315_2018ViewImpl::Refuses(const QString& title, const QString& consequence)
{
    if (refusalsToShow > 0)
        return true;
    // The check that keeps Update from running: the first field of the view that refuses its
    // text, in its own words.
    const QString problem = q->InputProblem();
    if (problem.isEmpty())
        return false;
    QMessageBox::critical(q, title, consequence.isEmpty() ? problem : problem + QLatin1Char('\n') + consequence);
    if (TypedNumberBox* field = TypedNumberBox::FirstRefused(q->Content())) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
    return true;
}

bool WBISO26315_2018ViewImpl::Save(bool askPath)
{
    // Before a name is asked for: none is of use.
    if (Refuses(QObject::tr("Save File"), QObject::tr("Nothing was saved.")))
        return false;
    QString path = askPath ? QString() : pathLabel->text();
    if (path.isEmpty() && !AskSavePath(&path))
        return false;
    return Write(path);
}

bool WBISO26315_2018ViewImpl::Write(const QString& path)
{
    QString error;
    const ISO263152018InputFile::Content content = Content();
    if (!ISO263152018InputFile::Write(path, content, &error)) {
        ReportSaveFailure(q, QObject::tr("Save Failed"), path, error);
        return false;
    }
    QSettings().setValue(WBISO26315_2018View::FILE_PATH_KEY, QFileInfo(path).absolutePath());
    pathLabel->setText(path);
    saved = content;
    return true;
}

bool WBISO26315_2018ViewImpl::HoldsUnsaved() const
{
    return q->IsModified() || refusalsToShow > 0 || !q->InputProblem().isEmpty();
}

bool WBISO26315_2018ViewImpl::ConfirmDiscard(bool mayStay, bool goesLater)
{
    CommitOpenEditors(q);
    if (refusalsToShow > 0 && Application::IsStopUnattended()) {
        // Nobody is there to see its box: the log says what the cell kept.
        CloseOpenEditors(q);
        boxesAnswered = refusalsToShow;
        if (refusedCell.isValid() && refusedBy != nullptr) {
            unanswered = Refusal(refusedCell, refusedText, refusedBy);
            unansweredKept = CellValueBefore(refusedCell);
        }
    } else if (mayStay && refusalsToShow > 0) {
        // A cell's text refused as it was committed here: its box, which follows, takes the user
        // back to the cell, and nothing goes meanwhile; unless a stop signal closes the window,
        // which asks about it instead, as about the tables.
        CloseOpenEditors(q);
        if (!Application::IsStopSignalled() || !AskAboutRefusedEdit())
            return false;
    }
    if (mayStay && Application::IsStopSignalled() && !Application::IsStopUnattended() && !AskAboutRefusedFields())
        return false;
    if (!HoldsUnsaved()) {
        if (!unanswered.isEmpty())
            LogUnansweredRefusal(unanswered, unansweredKept, QString());
        unanswered.clear();
        return true;
    }
    if (!Application::IsStopUnattended()) {
        const bool mayGo = AskToSave(mayStay, goesLater);
        if (!Application::IsStopUnattended() || !HoldsUnsaved())
            return mayGo;
    }
    KeepUnattended();
    return true;
}

QTableView* WBISO26315_2018ViewImpl::TableOf(const QModelIndex& index) const
{
    for (QTableView* table : {exposures, patterns, years})
        if (table->model() == index.model())
            return table;
    return nullptr;
}

bool WBISO26315_2018ViewImpl::AskAboutRefusedEdit()
{
    // The question is its box.
    boxesAnswered = refusalsToShow;
    const QModelIndex cell = refusedCell;
    const QPointer<NumberCellDelegate> cells = refusedBy;
    if (!cell.isValid() || cells == nullptr)
        return true;
    // Should the stop go on unattended while the question waits, the view's window closes from
    // within it and says so, quoting the text the question was last about.
    unansweredKept = CellValueBefore(cell);
    const RefusedTextQuestion::Answer answer =
        AskAboutRefusedCell(q, QStringLiteral("Quor"), cell, refusedText, cells,
                            [this, cell, cells](const QString& text) {
                                return cell.isValid() && cells != nullptr ? Refusal(cell, text, cells) : QString();
                            },
                            &unanswered);
    if (Application::IsStopUnattended())
        return true;
    unanswered.clear();
    if (answer != RefusedTextQuestion::CANCELLED)
        return true;
    // The user keeps the program: back at the cell, as after its box.
    if (QTableView* table = cell.isValid() ? TableOf(cell) : nullptr) {
        table->setCurrentIndex(cell);
        table->setFocus();
    }
    return false;
}

bool WBISO26315_2018ViewImpl::AskAboutRefusedFields()
{
    // Each field once at most: a field that still refuses its text after its answer has been
    // asked about; the tables' question says it is unsaved.
    QList<TypedNumberBox*> asked;
    while (TypedNumberBox* field = TypedNumberBox::FirstRefused(q->Content())) {
        if (asked.contains(field))
            break;
        asked.append(field);
        const RefusedTextQuestion::Answer answer = AskAboutRefusedField(q, QStringLiteral("Quor"), field);
        // Withdrawn unanswered: the field's text is said in the log with the recovery file.
        if (Application::IsStopUnattended())
            return true;
        if (answer == RefusedTextQuestion::CANCELLED) {
            // The user keeps the program: back at the field, its text as typed.
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            return false;
        }
    }
    return true;
}

QString WBISO26315_2018ViewImpl::KeepInRecoveryFile()
{
    const QString untitled = QStringLiteral("ISO 2631-5 2018 tables");
    const QString extension = QStringLiteral(".quoriso");
    const ISO263152018InputFile::Content content = Content();
    // Beside their file (for tables never saved, where tables were saved last); when that
    // folder cannot be written, in the home folder.
    const QString places[] = {
        RecoveryPath(pathLabel->text(), untitled, QSettings().value(WBISO26315_2018View::FILE_PATH_KEY).toString(),
                     extension),
        RecoveryPath(QString(), untitled, QDir::homePath(), extension)};
    for (const QString& path : places) {
        QString error;
        if (!ISO263152018InputFile::Write(path, content, &error)) {
            qCritical("The unsaved exposures, patterns and years could not be kept in %s: %s.",
                      qUtf8Printable(QDir::toNativeSeparators(path)), qUtf8Printable(error));
            continue;
        }
        // Kept: not offered again while the view goes.
        saved = content;
        return path;
    }
    return QString();
}

// No box here: nobody is there to close one.
void WBISO26315_2018ViewImpl::KeepUnattended()
{
    // Taken first: keeping the input does not mend a refused field.
    const QString refused = q->InputProblem();
    const QString path = KeepInRecoveryFile();
    if (!path.isEmpty()) {
        qWarning("The program was stopped with nobody to answer: the unsaved exposures, patterns and years were "
                 "kept in %s.",
                 qUtf8Printable(QDir::toNativeSeparators(path)));
        // The file holds the value before the refused text; read later, it must not pass for the
        // one typed.
        if (!refused.isEmpty())
            qWarning("%s The file %s holds the value from before in its place.", qUtf8Printable(refused),
                     qUtf8Printable(QDir::toNativeSeparators(path)));
    }
    if (!unanswered.isEmpty())
        LogUnansweredRefusal(unanswered, unansweredKept, path);
    unanswered.clear();
}

QString WBISO26315_2018ViewImpl::UnsavedQuestion() const
{
    // What is unsaved, whichever holds: a text refused (a field's, a cell's whose box is still to
    // come), changes to the tables, or both.
    QStringList unsaved;
    const QString refused = q->InputProblem();
    if (!refused.isEmpty())
        unsaved << refused;
    if (refusalsToShow > 0 && refusedCell.isValid() && refusedBy != nullptr)
        unsaved << Refusal(refusedCell, refusedText, refusedBy);
    if (q->IsModified())
        unsaved << QObject::tr("The exposures, patterns and years have changes that are not saved.\n"
                               "Do you want to save them?");
    else
        unsaved << QObject::tr("The text typed is not saved.\nDo you want to save?");
    return unsaved.join(QLatin1Char('\n'));
}

bool WBISO26315_2018ViewImpl::AskToSave(bool mayStay, bool goesLater)
{
    QMessageBox box(QMessageBox::Warning, QObject::tr("Unsaved Tables"), UnsavedQuestion(),
                    QMessageBox::Save | QMessageBox::Discard | (mayStay ? QMessageBox::Cancel : QMessageBox::NoButton),
                    q);
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    if (answer == QMessageBox::Save) {
        const QString refused = q->InputProblem();
        if (mayStay || refused.isEmpty())
            return Save(false) || !mayStay;
        // The view goes whatever the answer: the value typed cannot be saved, and the view's
        // own file is not written with the one before it; the rest is kept apart, and where is
        // said.
        const QString path = KeepInRecoveryFile();
        QMessageBox::warning(
            q, QObject::tr("Save File"),
            refused + QLatin1Char('\n')
                + (path.isEmpty()
                       ? QObject::tr("Nothing was saved, and the exposures, patterns and years could not be kept.")
                       : QObject::tr("Nothing was saved. The view is closing: its exposures, patterns and years are "
                                     "kept in \"%1\", with the value from before in that field.")
                             .arg(QDir::toNativeSeparators(path))));
        return true;
    }
    if (answer == QMessageBox::Discard) {
        if (goesLater) {
            // Should the view stay after all (what was to replace it could not open), it holds
            // what it held, unsaved.
            letGo = true;
            letGoContent = Content();
            letGoRefused = q->InputProblem();
            return true;
        }
        // Asked once: what was discarded is not offered again, a refused text included.
        MarkSaved();
        DropRefusedTexts();
        return true;
    }
    return !mayStay;
}

void WBISO26315_2018ViewImpl::DropRefusedTexts()
{
    for (TypedNumberBox* field : q->Content()->findChildren<TypedNumberBox*>())
        if (!field->Problem().isEmpty())
            field->setValue(field->value());
}

bool WBISO26315_2018ViewImpl::WasLetGo() const
{
    return letGo && refusalsToShow == 0 && !Differ(Content(), letGoContent) && q->InputProblem() == letGoRefused;
}

bool WBISO26315_2018View::MayClose()
{
    d->letGo = false;
    return d->ConfirmDiscard(true, true);
}

bool WBISO26315_2018View::IsModified() const { return Differ(d->Content(), d->saved); }

namespace iso2018viewdetail {

bool Differ(const ISO263152018InputFile::Content& now, const ISO263152018InputFile::Content& was)
{
    if (now.yearOfBirth != was.yearOfBirth || now.heightUnit != was.heightUnit || now.weightUnit != was.weightUnit ||
        now.exposures.size() != was.exposures.size() || now.patterns.size() != was.patterns.size() ||
        now.years.size() != was.years.size())
        return true;
    for (int i = 0; i < now.exposures.size(); ++i) {
        const ISO263152018InputFile::Exposure& a = now.exposures[i];
        const ISO263152018InputFile::Exposure& b = was.exposures[i];
        if (a.name != b.name || a.id != b.id || a.postureGroup != b.postureGroup)
            return true;
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            if (a.paths[file] != b.paths[file])
                return true;
    }
    for (int i = 0; i < now.patterns.size(); ++i)
        if (now.patterns[i].name != was.patterns[i].name || now.patterns[i].id != was.patterns[i].id ||
            now.patterns[i].pairs != was.patterns[i].pairs)
            return true;
    for (int i = 0; i < now.years.size(); ++i)
        if (now.years[i].year != was.years[i].year || now.years[i].weight != was.years[i].weight ||
            now.years[i].height != was.years[i].height || now.years[i].pairs != was.years[i].pairs)
            return true;
    return false;
}

} // namespace iso2018viewdetail

void WBISO26315_2018View::closeEvent(QCloseEvent* event)
{
    // Asked already, when the view made room for another analysis, unless it changed since.
    if (!d->WasLetGo())
        d->ConfirmDiscard(false);
    BaseView::closeEvent(event);
}

void WBISO26315_2018View::showEvent(QShowEvent* event)
{
    BaseView::showEvent(event);
    if (window() == d->watchedWindow)
        return;
    if (d->watchedWindow)
        d->watchedWindow->removeEventFilter(this);
    d->watchedWindow = window();
    d->watchedWindow->installEventFilter(this);
}

bool WBISO26315_2018ViewImpl::PressCell(QTableView* table, const QKeyEvent* key)
{
    const bool pressKey = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                          && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                              || key->key() == Qt::Key_Space || key->key() == Qt::Key_F2);
    const QModelIndex current = table->currentIndex();
    // Not the keys an open editor passes on.
    if (!pressKey || !current.isValid() || !table->hasFocus())
        return false;
    QAbstractItemDelegate* delegate = table->itemDelegate(current);
    if (auto* actions = qobject_cast<ActionButtonsDelegate*>(delegate))
        return actions->Press(table, current);
    if (auto* recordingCells = qobject_cast<RecordingCellDelegate*>(delegate))
        return recordingCells->Press(current);
    return false;
}

bool WBISO26315_2018View::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        for (QTableView* table : {d->exposures, d->patterns, d->years})
            if (watched == table && d->PressCell(table, static_cast<QKeyEvent*>(event)))
                return true;
    if (event->type() == QEvent::Close && watched == d->watchedWindow && !d->ConfirmDiscard(true)) {
        event->ignore();
        return true;
    }
    return BaseView::eventFilter(watched, event);
}

void WBISO26315_2018View::OnSaveAsFile() { d->Save(true); }

void WBISO26315_2018View::OnSaveFile() { d->Save(false); }

void WBISO26315_2018View::OnOpenFile()
{
    if (!d->ConfirmDiscard(true))
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open File"),
                                     kel::utils::FileDialogFolder(QSettings().value(FILE_PATH_KEY).toString()),
                                     QStringLiteral("*.quoriso"));
    if (path.isEmpty())
        return;
    QSettings().setValue(FILE_PATH_KEY, QFileInfo(path).absolutePath());
    OnFileChanged(path);
}

bool WBISO26315_2018View::IsFileValid(const QString& path) const { return ISO263152018InputFile::IsValid(path); }

void WBISO26315_2018View::OnFileChanged(QString _filePath)
{
    // A file that cannot be read changes nothing in the view; the user is told why. A name that
    // is no regular file, a file the user may not read and an empty one are told as at every
    // opener, by the sentence that names them, the name looked at before anything opens it: a
    // named pipe held the window in open() for ever.
    const QString problem = kel::utils::FileToOpenProblem(_filePath);
    if (!problem.isEmpty()) {
        QMessageBox::critical(this, tr("Error opening file"), problem);
        return;
    }
    ISO263152018InputFile::Content content;
    QString error;
    if (!ISO263152018InputFile::IsValid(_filePath, &error) || !ISO263152018InputFile::Read(_filePath, &content, &error)) {
        QMessageBox::critical(this, tr("Error opening file"),
                              tr("The file \"%1\" could not be read.\n%2").arg(QDir::toNativeSeparators(_filePath), error));
        return;
    }
    d->Apply(content, _filePath);
}

namespace {

// Why a recording a file names cannot be read where it says: its name when nothing is there
// (the file moved, or came from another computer), else the sentence that says why; empty when
// it can be read.
QString RecordingProblem(const QString& path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return path;
    const QString problem = kel::utils::FileToOpenProblem(path);
    if (!problem.isEmpty())
        return problem;
    if (!OpenBiometricAnd3rdPartyFile::CanOpen(path))
        return QObject::tr("\"%1\" is no recording: neither a DataLOG file nor a delimited text of three columns or "
                           "more.")
            .arg(QDir::toNativeSeparators(path));
    return QString();
}

} // namespace

void WBISO26315_2018ViewImpl::Apply(const ISO263152018InputFile::Content& content, const QString& path)
{
    // Also without data rows: what the add rows hold (a recording chosen, a pair) is not the
    // file's, and a path the file leaves empty would keep it.
    Reset();
    reading = true;
    for (const ISO263152018InputFile::Exposure& exposure : content.exposures)
        for (const QString& file : exposure.paths)
            if (!file.isEmpty())
                pathsFromFile.insert(file);
    properties.SetYearOfBirth(content.yearOfBirth);
    properties.SetHeightUnit(static_cast<UnitValue::Unit>(content.heightUnit));
    properties.SetWeightUnit(static_cast<UnitValue::Unit>(content.weightUnit));

    // A recording the file names that is not where it says, or that cannot be read there, leaves
    // its cell empty: said once, at the end, so that the file is not saved over without the user
    // knowing. One that cannot be read is told with the reason, as every opener tells it, and
    // is never handed to an opener, which would wait on it without a word.
    QStringList missing;
    QStringList unreadable;
    QStringList toRead;
    int largestExposure = -1;
    for (int i = 0; i < content.exposures.size(); ++i) {
        const ISO263152018InputFile::Exposure& read = content.exposures[i];
        ExposuresTableModel::Exposure exposure;
        exposure.name = read.name;
        exposure.id = read.id;
        exposure.posture = ExposuresTableModel::PostureOf(read.postureGroup);
        for (int file = 0; file < EXPOSURE_FILES; ++file) {
            if (read.paths[file].isEmpty())
                continue;
            const QString why = RecordingProblem(read.paths[file]);
            if (!why.isEmpty()) {
                (why == read.paths[file] ? missing : unreadable).append(why);
                continue;
            }
            exposure.paths[file] = read.paths[file];
            if (!toRead.contains(read.paths[file]))
                toRead.append(read.paths[file]);
        }
        exposureModel->Set(exposureModel->AddRow(), exposure);
        largestExposure = std::max(largestExposure, read.id);
        // "Add row" moves the line into a new row above the add row, which receives the
        // counter as its id.
        exposureCounter = std::max(exposureCounter, largestExposure + 1);
        if (i + 1 < content.exposures.size())
            exposureModel->TakeAddRow(TakeExposureId());
    }
    exposureCounter = std::max(exposureCounter, largestExposure + 1);
    q->OnExposureChanged();
    // Each recording is read once, whichever cells name it.
    for (const QString& file : toRead)
        LoadRecording(file);

    int largestPattern = -1;
    for (int i = 0; i < content.patterns.size(); ++i) {
        const ISO263152018InputFile::Pattern& pattern = content.patterns[i];
        patternModel->SetLine(patternModel->AddRow(), pattern.name, pattern.id);
        FillPairs(patternModel, pattern.pairs);
        largestPattern = std::max(largestPattern, pattern.id);
        patternCounter = std::max(patternCounter, largestPattern + 1);
        if (i + 1 < content.patterns.size())
            patternModel->TakeAddRow(TakePatternId());
    }
    patternCounter = std::max(patternCounter, largestPattern + 1);
    q->OnPatternChanged();

    for (int i = 0; i < content.years.size(); ++i) {
        const ISO263152018InputFile::Year& year = content.years[i];
        const int add = yearModel->AddRow();
        yearModel->SetYear(add, year.year);
        // In the file's units, which the properties show now.
        yearModel->SetMeasure(add, YearsTableModel::WEIGHT, year.weight, properties.GetWeightUnit());
        yearModel->SetMeasure(add, YearsTableModel::HEIGHT, year.height, properties.GetHeightUnit());
        FillPairs(yearModel, year.pairs);
        if (i + 1 < content.years.size())
            yearModel->TakeAddRow();
    }
    pathLabel->setText(path);
    MarkSaved();
    reading = false;
    declined.clear();
    // Reads that go on after the file is shown keep its paths too when they end without one.
    pathsFromFile.intersect(loading);
    QStringList said;
    if (!missing.isEmpty())
        said << QObject::tr("These recordings named by the file could not be found; their cells are left empty:\n%1")
                    .arg(missing.join(QLatin1Char('\n')));
    if (!unreadable.isEmpty())
        said << QObject::tr("These recordings named by the file cannot be read; their cells are left empty:\n%1")
                    .arg(unreadable.join(QLatin1Char('\n')));
    if (!said.isEmpty())
        QMessageBox::warning(q, QObject::tr("Missing Recordings"), said.join(QStringLiteral("\n\n")));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
