#pragma once

#include "views/iso2018/LinkChoice.h"
#include "views/iso2018/PairTableModel.h"

#include <QString>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// The Patterns table: a name and a line id, then pairs of an exposure and its seconds a day.
class PatternsTableModel : public PairTableModel
{
    Q_OBJECT

public:
    static constexpr int MAXIMUM_DURATION = 86400;

    PatternsTableModel(int addRowId, QObject* parent);

    QString Name(int row) const { return m_Rows.at(row).name; }
    int Id(int row) const { return m_Rows.at(row).id; }
    bool HasId(int id) const;
    void SetLine(int row, const QString& name, int id);
    // What the add row holds becomes a row above it; the add row, reset, takes `addRowId`.
    void TakeAddRow(int addRowId);
    // A row with a name and an exposure of some seconds: one the years may name.
    bool IsValid(int row) const { return !Name(row).isEmpty() && HasUsedLink(row); }
    QVector<LinkChoice> Choices() const;

protected:
    QVariant LeadingData(int row, int column, int role) const override;
    bool SetLeadingData(int row, int column, const QVariant& value) override;
    void RemoveLeading(int row) override;
    void ResetLeading(int row) override;

private:
    struct Line
    {
        QString name;
        int id = -1;
    };
    QVector<Line> m_Rows;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
