#pragma once

#include <QObject>

class QTableView;

namespace dorvan {
namespace quor {
namespace sismara {

// Keeps the columns of a running-RMS table as wide as the table's room gives them, so that the
// sum's column shows beside the axes' without a scroll where they fit: every heading on one
// line when all fit so; else on two, the unit under the name, and never broken within the unit
// (a column as wide as "X RMS (m/" would break "m/s²" at its slash). The table is given that
// least width (headings on two lines) as its minimum. The widths follow the table's size and its
// model's columns.
class HistoryColumnWidths : public QObject
{
public:
    // Made a child of `table`.
    explicit HistoryColumnWidths(QTableView* table);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();

    QTableView* m_Table;
    QObject* m_Viewport;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
