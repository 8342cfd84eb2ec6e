#pragma once

#include <Sismara/SismaraExport.h>

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QString>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {
class Base8HourEquation;
}
namespace sismara {

class Base8HourExposureDialogImpl;

// The tasks of a working day in front of an eight-hour equation: one row per task (its name
// and measured values typed in, its partial results shown), an empty row waiting at the
// bottom until the table holds the most tasks a task file may, then the daily total. The
// table is a model shown by a table view and is kept in ".8eq" task files.
class SISMARA_EXPORT Base8HourExposureDialog : public QDialog
{
    Q_OBJECT

public:
    // Takes ownership of `equation`. `columns` are the equation's column keys shown between
    // the task name and the row's Delete button, each with true when the user types it.
    Base8HourExposureDialog(tremdex::Base8HourEquation* equation, const QList<QPair<QString, bool>>& columns,
                            QWidget* parent);
    ~Base8HourExposureDialog() override;

    // The settings group under which the dialog remembers the folder of its files.
    virtual QString GetSettingsGroup() = 0;

public slots:
    // Escape, the window's close button: a modified table is offered for saving first, and
    // the dialog stays open when the user cancels or the save does not happen. With nobody to
    // answer (the program is stopped unattended) the table is kept in a recovery file,
    // "<name> (unsaved <yyyy-MM-dd hh-mm-ss>).8eq" beside its file or in the home folder,
    // and the dialog closes.
    void reject() override;

protected slots:
    // The Delete button of a task row; the empty bottom row and the total row stay.
    void RemoveRow(const QModelIndex& index);
    // A typed value that is not a number of the column's range: the box names the cell.
    void OnValueRefused(const QModelIndex& index, const QString& text);
    void OnNewDocument();
    void OnOpenDocument();
    void OnSaveDocument();
    void OnSaveAsDocument();

private:
    friend class Base8HourExposureDialogImpl;

    std::unique_ptr<Base8HourExposureDialogImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
