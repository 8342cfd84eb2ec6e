#pragma once

#include <Utils/UnitValue.h>

#include <QAbstractTableModel>
#include <QVector>

#include <array>

namespace dorvan {
namespace quor {
namespace sismara {

// The weights and heights of the ISO 2631-5:2018 Years table, one row per table row, held at
// full precision in kilograms and metres whatever the units shown. A change of unit changes
// only what is shown (the number and its decimals), so switching units back and forth never
// wears a value down, and the run and the saved file read the value as typed.
class YearMeasuresModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        WEIGHT = 0,
        HEIGHT = 1
    };

    explicit YearMeasuresModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::EditRole: the number in the unit shown; Qt::DisplayRole: that number as text with the
    // unit's decimals.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Qt::EditRole: a number in the unit shown.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // New rows hold 0.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The unit a column is shown in; a unit of another type is refused (false).
    bool SetUnit(Column column, kel::utils::UnitValue::Unit unit);
    kel::utils::UnitValue::Unit Unit(Column column) const;

    // The value of a cell in `unit` (a mass for the weight, a length for the height).
    double Value(int row, Column column, kel::utils::UnitValue::Unit unit) const;
    void SetValue(int row, Column column, double value, kel::utils::UnitValue::Unit unit);
    // The value of a cell in the unit it is shown in.
    double Shown(int row, Column column) const { return Value(row, column, Unit(column)); }
    void CopyRow(int from, int to);

    // Decimals that show a weight to 0.01 kg, a height to 1 mm, in `unit`.
    static int Decimals(kel::utils::UnitValue::Unit unit);

private:
    // Kilograms, metres.
    QVector<std::array<double, 2>> m_Rows;
    kel::utils::UnitValue::Unit m_Units[2];
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
