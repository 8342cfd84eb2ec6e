#pragma once

#include <Sismara/SismaraExport.h>

#include <QAbstractTableModel>
#include <QMap>
#include <QPointF>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// The running-RMS table of a weighted-acceleration analysis: one row per window, the columns
// "Time (s)", then the RMS of X, Y, Z and their combination (keys 1 to 4 of the analysis'
// time history), each shown with two decimals. A cell's text is made when it is shown, so
// the 288,000 rows of an eight-hour shift at 0.1 s cost no more than the history itself.
class SISMARA_EXPORT RMSTimeHistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RMSTimeHistoryModel(QObject* parent = nullptr);
    ~RMSTimeHistoryModel() override;

    // Shows a new history: as many rows as the series of the lowest key has points, five
    // columns; the time column from the combination's series. An empty history empties the
    // cells and keeps the rows and columns shown so far.
    void SetHistory(const QMap<int, QVector<QPointF>>& history);
    // No rows: the view has no values to show; the columns stay with their headings.
    void Clear();

    // What the "Sum RMS" column holds, said beside the table and in every report's history:
    // read beside the summary's Sum, which weights the axes by the standard's multiplying
    // factors (1.4, 1.4 and 1 for ISO 2631-1 health), its lower values look like an error.
    static QString SumNote();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QMap<int, QVector<QPointF>> m_History;
    int m_Rows = 0;
    int m_Columns = 0;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
