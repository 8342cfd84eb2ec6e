#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/UnitValue.h>

#include <QDialog>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class CSVPropertiesDialogImpl;

// Asks how a delimited text recording is to be read: the unit of the accelerations, whether
// column 0 holds time stamps (files of more than three columns), which column holds X (Y and
// Z are the two after it, so any column but the last two; files of more than three columns)
// and, without time stamps, the sampling frequency. Only collects the options; the opener hands them to the loader.
class SISMARA_EXPORT CSVPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    // The dialog for a file of `columns` columns; no parent, modal.
    explicit CSVPropertiesDialog(int columns);
    ~CSVPropertiesDialog() override;

    // The time-stamp box exists and is checked.
    bool IsFirstColumnFrequency() const;
    // The zero-based X column; 0 without the X-column box.
    int GetXColumn() const;
    // Samples per second; 0 without the frequency box.
    int GetFrequency() const;
    // METERSECONDSQUARED or GRAVITY.
    kel::utils::UnitValue::Unit GetUnit() const;

public slots:
    // Refuses, with a box that says which and why, while the frequency or the X column refuses
    // its text; the dialog then stays open with what was typed.
    void accept() override;

private:
    void OnFirstColumnChanged(int state);

    std::unique_ptr<CSVPropertiesDialogImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
