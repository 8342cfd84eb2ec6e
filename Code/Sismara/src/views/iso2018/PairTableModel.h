#pragma once

#include "views/iso2018/LinkChoice.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// A table whose rows name rows of another table in pairs of columns (the entry chosen, a count):
// the Patterns (exposures, seconds a day) and the Years (patterns, days a year). Every row has
// as many pairs as the table has, with always one pair column free in every row: choosing an
// entry in a row's last free pair adds a pair to the table. A chosen pair moves only into the
// nearest free pair on its left, so a row may keep a free pair between chosen ones; pair
// columns that no row uses go, but the leftmost free one.
class PairTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Link
    {
        // The line id of the row named; -1 for none.
        int id = -1;
        int count = 0;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A choice column takes a line id among the choices (or -1); a count column a whole number
    // from 0 to the maximum count. Anything else is refused (false).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int AddRow() const { return m_Links.size() - 1; }
    int LeadingColumns() const { return m_LeadingHeaders.size(); }
    int PairCount() const { return m_Pairs; }
    int ActionColumn() const { return LeadingColumns() + 2 * m_Pairs; }
    bool IsChoiceColumn(int column) const;
    bool IsCountColumn(int column) const;
    int MaximumCount() const { return m_MaximumCount; }
    // Every title but "Action".
    QStringList Headers() const;

    const QVector<Link>& Links(int row) const { return m_Links.at(row); }
    // The name of the choice with `id`; empty for none.
    QString ChoiceName(int id) const;
    // The entries the pairs may name; a link to a row that is no longer among them becomes none
    // (keeping its count), and the pairs close up.
    void SetChoices(const QVector<LinkChoice>& choices);
    // As the user chooses: the pair takes `id`, and the pairs close up or grow.
    void Choose(int row, int pair, int id);
    void SetCount(int row, int pair, int count);
    // A row with a chosen pair of a count other than 0.
    bool HasUsedLink(int row) const;

    // Removes a data row (not the add row).
    bool RemoveLine(int row);
    // Only the add row left, reset (a pattern's add row keeps its id, a year's takes the first
    // year of the range).
    void Clear();

signals:
    // The user changed a cell of `row`.
    void Edited(int row, int column);

protected:
    PairTableModel(const QStringList& leadingHeaders, const QString& choiceHeader, const QString& countHeader,
                   int maximumCount, QObject* parent);

    // The links of a new row at `row`, those of `from` (none when -1), between the caller's
    // beginInsertRows and endInsertRows.
    void InsertLinks(int row, int from);
    void ResetLinks(int row);
    void EmitRowChanged(int row);

    virtual QVariant LeadingData(int row, int column, int role) const = 0;
    virtual bool SetLeadingData(int row, int column, const QVariant& value) = 0;
    virtual void RemoveLeading(int row) = 0;
    virtual void ResetLeading(int row) = 0;

private:
    bool RowHasFreePair(int row) const;
    void Compact();
    void AddPair();

    QStringList m_LeadingHeaders;
    QString m_ChoiceHeader;
    QString m_CountHeader;
    int m_MaximumCount;
    int m_Pairs = 1;
    QVector<QVector<Link>> m_Links;
    QVector<LinkChoice> m_Choices;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
