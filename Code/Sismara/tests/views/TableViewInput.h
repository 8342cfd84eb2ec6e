#pragma once

// A user's clicks and keys on a table view's cells, shared by the tests of the editable tables.
#include <QApplication>
#include <QTableView>
#include <QTest>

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

} // namespace tableinput
