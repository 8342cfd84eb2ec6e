#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/UnitValue.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class YearDialogImpl;

// The working years of a subject typed in a table: year, weight, height, a pattern and its
// days per year; an empty row always waits at the bottom. The units of weight and height are
// chosen above the table, and a year file path is remembered.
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

protected slots:
    void OnCellChanged();
    void OnAccepted();

private:
    void ResetTable();
    void AddRow();
    void RemoveRow();

    std::unique_ptr<YearDialogImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
