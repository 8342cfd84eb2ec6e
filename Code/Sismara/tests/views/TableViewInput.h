#pragma once

// A user's clicks and keys on a table view's cells, shared by the tests of the editable tables.
#include <QApplication>
#include <QHelpEvent>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace tableinput {

// A click on a cell, in sight first, in the active window as a user's click would be.
inline void ClickCell(QTableView* table, const QModelIndex& index)
{
    if (!table->window()->isActiveWindow()) {
        table->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(table->window()));
    }
    table->scrollTo(index);
    const QPoint centre = table->visualRect(index).center();
    // An editor open over the cell takes the click.
    if (QWidget* editor = table->viewport()->childAt(centre))
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, editor->mapFrom(table->viewport(), centre));
    else
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Keys typed one by one into whichever widget has the focus: the first key of a cell opens
// its editor, which takes the next ones.
inline void KeyIn(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Where hovering over the action cell (the last column) of `row` shows `toolTip`, in the table's
// viewport: the buttons a delegate draws there are found by the tips they show. A null point
// when no button there has it.
inline QPoint ActionPoint(QTableView* table, int row, const QString& toolTip)
{
    const QModelIndex cell = table->model()->index(row, table->model()->columnCount() - 1);
    table->scrollTo(cell);
    const QRect rect = table->visualRect(cell);
    for (int x = rect.left() + 2; x < rect.right(); x += 4) {
        const QPoint point(x, rect.center().y());
        QHelpEvent hover(QEvent::ToolTip, point, table->viewport()->mapToGlobal(point));
        QApplication::sendEvent(table->viewport(), &hover);
        const bool found = QToolTip::isVisible() && QToolTip::text() == toolTip;
        QToolTip::hideText();
        if (found)
            return point;
    }
    return QPoint();
}

} // namespace tableinput
