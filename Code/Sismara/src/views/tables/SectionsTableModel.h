#pragma once

#include <QAbstractTableModel>
#include <QVector>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

// The "Manage Data Sections" table of a raw page: one row per selection of the page, read
// from the page's own list whenever the table asks, so a row never shows a selection the page
// no longer has. Columns: "Section %1" (the row's number), the start and the end in seconds
// (3 decimals shown, the exact value under Qt::UserRole) and the row's "Delete" button. Column
// 0 holds the selection's id under Qt::UserRole.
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

    // The page's list changed: the rows follow, numbered 1, 2, 3... by their places, as a
    // newly opened table numbers them. Names kept across a deletion met the next addition's
    // number ("Section 2" twice after deleting "Section 1" and adding one), and a reopened
    // table named them otherwise than the one open had.
    void SelectionsChanged();

private:
    std::function<QVector<Section>()> m_Sections;
    QVector<Section> m_Rows;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
