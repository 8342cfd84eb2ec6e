#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

// The "Manage Data Sections" table of a raw page: one row per selection of the page, read
// from the page's own list whenever the table asks, so a row never shows a selection the page
// no longer has. Columns: "Section %1", the start and the end in seconds (3 decimals shown, the
// exact value under Qt::UserRole) and the row's "Delete" button. Column 0 holds the
// selection's id under Qt::UserRole.
class SectionsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Section
    {
        int id;
        double start;
        double end;
    };

    // `sections` gives the page's selections in list order.
    SectionsTableModel(std::function<QVector<Section>()> sections, QObject* parent);
    ~SectionsTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The page's list changed: the rows follow. A selection new to the table is numbered by
    // its row; the others keep their numbers, so deleting "Section 2" of three leaves
    // "Section 1" and "Section 3".
    void SelectionsChanged();
    // Numbers the rows 1, 2, 3... afresh, as a newly opened table shows them.
    void Renumber();

private:
    std::function<QVector<Section>()> m_Sections;
    QVector<Section> m_Rows;
    QHash<int, int> m_Numbers; // selection id -> the number its row shows
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
