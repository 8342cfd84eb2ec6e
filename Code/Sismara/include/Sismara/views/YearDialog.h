#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/UnitValue.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QModelIndex;

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class YearDialogImpl;

// The working years of a subject typed in a table: year, weight, height, a pattern and its
// days per year; an empty row always waits at the bottom. The units of weight and height are
// chosen above the table (a change of unit converts what is shown), and a year file path is
// remembered. What a cell cannot hold is refused where it is typed, with a box naming the
// cell and why; OK pressed with such a text in a cell shows that box and stays open.
class SISMARA_EXPORT YearDialog : public QDialog
{
    Q_OBJECT

public:
    // The folder of the last year file.
    static const QString YEAR_PATH_KEY;

    struct YearEntry
    {
        int year = 0;
        kel::utils::UnitValue weight;
        kel::utils::UnitValue height;
        QString pattern;
        int daysPerYear = 0;
    };

    YearDialog();
    ~YearDialog() override;

    // One entry per row, the waiting bottom row included.
    QList<YearEntry> GetYears();
    QString GetFilePath();
    QStringList GetHeaders();

public slots:
    // Closes the dialog, unless an edit of a cell was refused and its box is still to come.
    void accept() override;

protected slots:
    void OnAccepted();
    void OnValueRefused(const QModelIndex& index, const QString& text);

private:
    void RemoveRow(const QModelIndex& index);

    std::unique_ptr<YearDialogImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
