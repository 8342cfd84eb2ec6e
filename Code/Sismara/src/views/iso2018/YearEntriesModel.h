#pragma once

#include <Utils/UnitValue.h>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// The working years typed in the year dialog: year, weight, height, pattern and days per
// year, with an empty row always waiting at the bottom (a change to it appends the next
// one). Weights and heights are held at full precision in kilograms and metres whatever the
// units shown, so a change of unit changes only what is shown. The last column holds the
// text of each data row's Delete button.
class YearEntriesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        YEAR,
        WEIGHT,
        HEIGHT,
        PATTERN,
        DAYS,
        ACTION,
        COLUMNS
    };

    struct Entry
    {
        int year = 0;
        // Kilograms and metres.
        double weight = 0.0;
        double height = 0.0;
        QString pattern;
        int days = 0;
    };

    // The largest weight, height (in the units shown) and days a cell takes.
    static constexpr double MAXIMUM_NUMBER = 999999.0;

    YearEntriesModel(const QStringList& headers, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::EditRole: the number (weight and height in the unit shown, at full precision) or
    // the pattern; Qt::DisplayRole: the text shown.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Refuses (false) a year or a number of days that is not a whole number within its
    // column, and a weight or height that is not a finite number from 0 to the maximum.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Removes a data row; the waiting row stays (false).
    bool RemoveEntry(int row);
    const Entry& At(int row) const { return m_Entries.at(row); }

    // The unit a weight or height column is shown in; a unit of another type is refused.
    bool SetUnit(Column column, kel::utils::UnitValue::Unit unit);
    kel::utils::UnitValue::Unit Unit(Column column) const;

    // The range of the year column: a hundred years either side of the current one.
    static int FirstYear();
    static int LastYear();
    static bool IsNumberColumn(int column) { return column != PATTERN && column != ACTION && column < COLUMNS; }
    // The range of a number column, in the unit shown.
    static double Minimum(int column);
    static double Maximum(int column);

private:
    Entry NewEntry() const;
    double Shown(const Entry& entry, int column) const;

    QStringList m_Headers;
    QVector<Entry> m_Entries;
    kel::utils::UnitValue::Unit m_WeightUnit;
    kel::utils::UnitValue::Unit m_HeightUnit;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
