#pragma once

#include "views/iso2018/PairTableModel.h"

#include <Utils/UnitValue.h>

#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// The Years table: the year, the subject's weight and height, then pairs of a pattern and its
// days. Weights and heights are held at full precision in kilograms and metres; the units they
// are shown and typed in change only what is shown.
class YearsTableModel : public PairTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        YEAR,
        WEIGHT,
        HEIGHT
    };
    static constexpr int MAXIMUM_DAYS = 365;
    // The largest weight and height a cell takes, in the unit shown.
    static constexpr double MAXIMUM_MEASURE = 999999.0;

    explicit YearsTableModel(QObject* parent);

    int Year(int row) const { return m_Rows.at(row).year; }
    void SetYear(int row, int year);
    // The weight or height of a row in `unit`.
    double Measure(int row, Column column, kel::utils::UnitValue::Unit unit) const;
    double Shown(int row, Column column) const { return Measure(row, column, Unit(column)); }
    void SetMeasure(int row, Column column, double value, kel::utils::UnitValue::Unit unit);

    bool SetUnit(Column column, kel::utils::UnitValue::Unit unit);
    kel::utils::UnitValue::Unit Unit(Column column) const { return column == WEIGHT ? m_WeightUnit : m_HeightUnit; }
    // Decimals that show a weight to 0.01 kg, a height to 1 mm, in `unit`.
    static int Decimals(kel::utils::UnitValue::Unit unit);

    // What the add row holds becomes a row above it; the add row is reset, its year the first
    // of the range.
    void TakeAddRow();
    // A row above the add row copying `from`, with the year `year`; its index.
    int InsertCopy(int from, int year);
    // The add row reset, its year the first of the range.
    void ResetAddRow();

    // A hundred years either side of the current one.
    static int FirstYear();
    static int LastYear();

protected:
    QVariant LeadingData(int row, int column, int role) const override;
    bool SetLeadingData(int row, int column, const QVariant& value) override;
    void RemoveLeading(int row) override;
    void ResetLeading(int row) override;

private:
    struct Line
    {
        int year = 0;
        // Kilograms and metres.
        double weight = 0.0;
        double height = 0.0;
    };
    QVector<Line> m_Rows;
    kel::utils::UnitValue::Unit m_WeightUnit;
    kel::utils::UnitValue::Unit m_HeightUnit;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
