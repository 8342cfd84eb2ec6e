#include "views/tables/HistoryColumnWidths.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVector>

#include <algorithm>
#include <numeric>

namespace dorvan {
namespace quor {
namespace sismara {

HistoryColumnWidths::HistoryColumnWidths(QTableView* table)
    : QObject(table)
    , m_Table(table)
    , m_Viewport(table->viewport())
{
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_Viewport->installEventFilter(this);
    connect(table->model(), &QAbstractItemModel::modelReset, this, &HistoryColumnWidths::Fit);
    Fit();
}

bool HistoryColumnWidths::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is still sent events while the table is destroyed, when the table may no
    // longer be asked for it.
    if (event->type() == QEvent::Resize && watched == m_Viewport)
        Fit();
    return QObject::eventFilter(watched, event);
}

void HistoryColumnWidths::Fit()
{
    QAbstractItemModel* model = m_Table->model();
    QHeaderView* header = m_Table->horizontalHeader();
    const int columns = model->columnCount();
    if (columns == 0)
        return;
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics headings(bold);
    // The room the style leaves around a heading's text, and a little more to breathe.
    const int padding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int margins = padding + 8;
    // The time of an eight-hour shift, the widest value of any column.
    const int cell = QFontMetrics(m_Table->font()).horizontalAdvance(QStringLiteral("28800.00")) + margins;
    QVector<int> oneLine(columns);
    QVector<int> twoLines(columns);
    QVector<int> widest(columns);
    for (int c = 0; c < columns; ++c) {
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        oneLine[c] = std::max(headings.horizontalAdvance(heading) + margins, cell);
        const int blank = heading.lastIndexOf(QLatin1String(" ("));
        if (blank < 0) {
            twoLines[c] = widest[c] = oneLine[c];
            continue;
        }
        twoLines[c] = std::max({headings.horizontalAdvance(heading.left(blank)) + margins,
                                headings.horizontalAdvance(heading.mid(blank + 1)) + margins, cell});
        const int slash = heading.indexOf(QLatin1Char('/'), blank);
        // Narrower than the heading up to the unit's slash, it breaks at the blank.
        widest[c] = slash < 0 ? oneLine[c]
                              : std::max(twoLines[c], headings.horizontalAdvance(heading.left(slash + 1)) + padding - 1);
    }
    // The table is never narrower than its columns with their headings on two lines, beside
    // its frame and its scroll bar: the panel that holds it keeps that much of the window.
    const int least = std::accumulate(twoLines.begin(), twoLines.end(), 0) + 2 * m_Table->frameWidth() +
                      m_Table->verticalScrollBar()->sizeHint().width();
    if (m_Table->minimumWidth() != least)
        m_Table->setMinimumWidth(least);
    const int room = m_Table->viewport()->width();
    const bool onOneLine = std::accumulate(oneLine.begin(), oneLine.end(), 0) <= room;
    QVector<int> widths = onOneLine ? oneLine : twoLines;
    // What is left goes to every column alike, as far as each may grow.
    int left = room - std::accumulate(widths.begin(), widths.end(), 0);
    for (int growing = columns; left > 0 && growing > 0;) {
        const int share = std::max(1, left / growing);
        growing = 0;
        for (int c = 0; c < columns && left > 0; ++c) {
            const int most = onOneLine ? room : widest[c];
            const int more = std::min({share, most - widths[c], left});
            if (more <= 0)
                continue;
            widths[c] += more;
            left -= more;
            if (widths[c] < most)
                ++growing;
        }
    }
    for (int c = 0; c < columns; ++c)
        header->resizeSection(c, widths[c]);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
