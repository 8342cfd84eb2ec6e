#include "views/raw/RawPageSelectionFiles.h"

#include "views/WrappedText.h"
#include "views/dialogs/SavePath.h"
#include "views/raw/SelectionFile.h"
#include "views/raw/TabInterfaceImpl.h"

#include <Sismara/recording/SelectionRule.h>
#include <Sismara/views/TabInterface.h>
#include <Utils/FileDialogFolder.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

const QString SELECTION_FILTER = QStringLiteral("*.quor_sel");

// Says why the file is refused in a box no wider than a line that reads on the page's screen,
// a file's name longer than that broken within it: Qt's box grew as wide as the name and then cut
// it at its edge (886 pixels for a name of 177 characters, cut three times).
void Refuse(QWidget* page, const QString& text)
{
    const QFontMetrics metrics(page->font());
    const int width = wrappedtext::LineWidth(metrics, page->screen()->availableGeometry().width());
    QMessageBox::critical(page, QStringLiteral("Error"), wrappedtext::LongWordsBroken(text, metrics, width));
}

} // namespace

void RawPageSelectionFiles::OnOpenSelection()
{
    QSettings settings;
    const QString folder =
        kel::utils::FileDialogFolder(settings.value(TabInterface::LAST_SELECTION_DIR_KEY).toString());
    const QString path = QFileDialog::getOpenFileName(q, QStringLiteral("Open File"), folder, SELECTION_FILTER);
    // A cancelled dialog forgets the current file too: the next save asks for a name.
    if (path.isEmpty()) {
        d->selectionFile.clear();
        return;
    }
    settings.setValue(TabInterface::LAST_SELECTION_DIR_KEY, QFileInfo(path).absolutePath());
    OpenSelectionFile(path);
}

bool RawPageSelectionFiles::OpenSelectionFile(const QString& path)
{
    QString problem;
    const selectionfile::Contents contents = selectionfile::Read(path, &problem);
    const tremdex::AcquisitionDataSPtr recording = d->data ? d->data->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
    // Refused as every file that gives no selection is: it does not become the current file,
    // or the next Save would write to a file the user never read.
    if (!problem.isEmpty() || !recording) {
        Refuse(q, problem.isEmpty() ? QStringLiteral("Could not open file.") : problem);
        return false;
    }
    // A wrong file chosen must not cost the user the selections on show: a file that gives this
    // recording no selection replaces none. Nor does it become the current file, or the next
    // Save would write the selections over what the user chose by mistake: Save goes on writing
    // to the file it wrote before.
    const QString name = QFileInfo(path).fileName();
    if (contents.selections.isEmpty() && contents.backwardLines.isEmpty()) {
        Refuse(q, QStringLiteral("The file %1 holds no selection: none of its lines reads as one. The selections on "
                                 "show are kept.")
                      .arg(name));
        return false;
    }
    const SelectionRule::Fitted fitted = SelectionRule::Fit(contents.selections, *recording);
    // The file named once, what became of its lines under it, one thing a line.
    const QStringList sentences = SelectionRule::Sentences(fitted, contents.skippedLines, contents.backwardLines);
    if (fitted.kept.isEmpty()) {
        Refuse(q, QStringLiteral("The file %1 holds no selection of this recording:\n%2\nThe selections on show are "
                                 "kept.")
                      .arg(name, sentences.join(QLatin1Char('\n'))));
        return false;
    }
    d->selectionFile = path;
    q->OnRemoveAllSelection();
    q->AddSelections(fitted.kept);
    // What was not taken as the file gives it (lines skipped, selections cut or dropped at the
    // recording's end) is said beside the pages' tabs, as for selections carried to a new recording,
    // until the selections change.
    d->data->SetSelectionsNote(sentences.isEmpty() ? QString()
                                                   : QStringLiteral("The selection file %1:\n%2")
                                                         .arg(name, sentences.join(QLatin1Char('\n'))));
    return true;
}

bool RawPageSelectionFiles::RefuseSavingNone()
{
    if (!q->GetSelections().isEmpty())
        return false;
    // A file of no lines is one that Open then refuses ("holds no selection"): an empty file
    // written without a word, and over the user's own file by Save, was all it gave.
    QMessageBox::information(q, QStringLiteral("Save file"),
                             QStringLiteral("There is no selection to save: none is on show. No selection file was "
                                            "written."));
    return true;
}

void RawPageSelectionFiles::OnSaveSelection()
{
    if (RefuseSavingNone())
        return;
    if (d->selectionFile.isEmpty())
        OnSaveAsSelection();
    else
        WriteSelectionFile(d->selectionFile);
}

void RawPageSelectionFiles::OnSaveAsSelection()
{
    if (RefuseSavingNone())
        return;
    QSettings settings;
    const QString folder =
        kel::utils::FileDialogFolder(settings.value(TabInterface::LAST_SELECTION_DIR_KEY).toString());
    const QString path = CompletedSavePath(
        q, QStringLiteral("Save file"),
        QFileDialog::getSaveFileName(q, QStringLiteral("Save file"), folder, SELECTION_FILTER),
        QStringLiteral(".quor_sel"));
    if (path.isEmpty())
        return;
    settings.setValue(TabInterface::LAST_SELECTION_DIR_KEY, QFileInfo(path).absolutePath());
    if (WriteSelectionFile(path))
        d->selectionFile = path;
}

bool RawPageSelectionFiles::WriteSelectionFile(const QString& path)
{
    QString error;
    if (selectionfile::Write(path, q->GetSelections(), &error))
        return true;
    ReportSaveFailure(q, QStringLiteral("Error"), path, error);
    return false;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
