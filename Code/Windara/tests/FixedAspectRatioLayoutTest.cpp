/*
 * Checks how a layout fits its single item into the largest centred rectangle of a given ratio,
 * and how two widgets hold their content. Most tests call setGeometry() or the item methods on a
 * layout directly, so results can be read at once without showing a window. The view test goes
 * through a shown window and has to wait for resize events. Item ownership moves between layout
 * and test, so the order of adding, replacing, taking and deleting matters.
 */
#include "QuorTest.h"

#include "FixedAspectRatioLayout.h"

#include <Windara/ToolWidget.h>
#include <Windara/ViewWidget.h>

#include <AwaitOutcome.h>

#include <QLabel>
#include <QWidgetItem>

using namespace dorvan::kel::windara;

namespace {

// A widget item that counts the rectangles it is given.
class CountingItem : public QWidgetItem
{
public:
    explicit CountingItem(QWidget* widget)
        : QWidgetItem(widget)
    {
    }
    // Counts the call and then passes it on, so the widget is still placed as usual.
    void setGeometry(const QRect& rect) override
    {
        ++m_Calls;
        QWidgetItem::setGeometry(rect);
    }
    int m_Calls = 0;
};

} // namespace

class FixedAspectRatioLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void fitsTheLargestRectangleOfTheRatio_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // The width limits: 800 / 2 = 400 high, and (600 - 400) / 2 = 100 down.
        QTest::newRow("wide in landscape") << 2.0f << QRect(0, 0, 800, 600) << QRect(0, 100, 800, 400);
        QTest::newRow("wide in portrait") << 2.0f << QRect(0, 0, 400, 600) << QRect(0, 200, 400, 200);
        // The height limits: 600 * 0.5 = 300 wide, and (800 - 300) / 2 = 250 across.
        QTest::newRow("tall in landscape") << 0.5f << QRect(0, 0, 800, 600) << QRect(250, 0, 300, 600);
        // 101 / 1.5 gives 67 high. Half of the spare 33 is 16.5 and comes out as 17; x comes out
        // as 1 although no width is spare.
        QTest::newRow("odd sizes, width filled yet offset") << 1.5f << QRect(0, 0, 101, 100) << QRect(1, 17, 101, 67);
        QTest::newRow("square in square") << 1.0f << QRect(0, 0, 300, 300) << QRect(0, 0, 300, 300);
        // Centred from the owner's origin, not from the rectangle's corner.
        QTest::newRow("rectangle not at the origin") << 2.0f << QRect(10, 20, 800, 600) << QRect(0, 100, 800, 400);
    }
    void fitsTheLargestRectangleOfTheRatio()
    {
        QFETCH(float, ratio);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        // Owns the content and is declared before the layout, so the layout is destroyed while the
        // widget still exists.
        QWidget owner;
        auto* content = new QWidget(&owner);
        FixedAspectRatioLayout layout(ratio, 0);
        layout.AddLayoutWidget(content);
        layout.setGeometry(available);
        QCOMPARE(layout.GetItemGeometry(), expected);
        QCOMPARE(content->geometry(), expected);
    }

    void aViewKeepsItsContentAtTheRatio()
    {
        ViewWidget view("V");
        auto* content = new QLabel("content", &view);
        view.SetWidget(content, 2.0f);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(content->geometry(), QRect(0, 100, 800, 400));
        view.resize(400, 600);
        // The resize reaches the content through events, hence the wait. 400 / 2 = 200 high, and
        // (600 - 200) / 2 = 200 down.
        QUOR_COMPARE_EVENTUALLY(content->geometry(), QRect(0, 200, 400, 200), 30000);
    }

    void theSameRectangleIsLaidOutOnce()
    {
        QWidget owner;
        auto* item = new CountingItem(new QWidget(&owner));
        FixedAspectRatioLayout layout(1.0f, 0);
        layout.AddLayoutItem(item);
        // Adding may already place the item, so the calls are counted from here.
        const int afterAdding = item->m_Calls;
        layout.setGeometry(QRect(0, 0, 200, 100));
        layout.setGeometry(QRect(0, 0, 200, 100));
        QCOMPARE(item->m_Calls, afterAdding + 1);
        // The same size at another position counts as a new rectangle and is laid out again.
        layout.setGeometry(QRect(5, 0, 200, 100));
        QCOMPARE(item->m_Calls, afterAdding + 2);
    }

    void holdsOneItemAtMost()
    {
        QWidget first, second;
        FixedAspectRatioLayout layout(1.5f, 0);
        QCOMPARE(layout.count(), 0);
        QVERIFY(!layout.HasLayoutItem());
        QCOMPARE(layout.sizeHint(), QSize());
        layout.AddLayoutWidget(&first);
        auto* ignored = new QWidgetItem(&second);
        // The layout is full and leaves this item alone; it stays with the test, which hands it
        // over again below.
        layout.addItem(ignored);
        QCOMPARE(layout.count(), 1);
        QCOMPARE(layout.itemAt(0)->widget(), &first);
        QCOMPARE(layout.itemAt(1), nullptr);
        QCOMPARE(layout.takeAt(1), nullptr);
        // 300 / 1.5 = 200. The layout can answer this although it does not announce a height for
        // width.
        QCOMPARE(layout.heightForWidth(300), 200);
        QVERIFY(!layout.hasHeightForWidth());

        // The replaced item comes back to the caller, who has to delete it. Deleting a QWidgetItem
        // leaves its widget alone, which matters as both widgets are on the stack.
        QLayoutItem* old = layout.ReplaceLayoutItem(ignored);
        QCOMPARE(old->widget(), &first);
        delete old;
        QLayoutItem* taken = layout.TakeLayoutItem();
        QCOMPARE(taken, static_cast<QLayoutItem*>(ignored));
        QCOMPARE(layout.count(), 0);
        delete taken;
    }

    void sizeHintIsTheItemsMinimum()
    {
        QWidget owner;
        auto* content = new QWidget(&owner);
        content->setMinimumSize(40, 30);
        FixedAspectRatioLayout layout(1.0f, 0);
        layout.AddLayoutWidget(content);
        QCOMPARE(layout.sizeHint(), QSize(40, 30));
        QCOMPARE(layout.minimumSize(), QSize(40, 30));
    }

    void toolWidgetTitleIsFixedAtConstruction()
    {
        ToolWidget tool("Panel");
        QCOMPARE(tool.windowTitle(), QString("Panel"));
        QCOMPARE(tool.objectName(), QString("Panel"));
        // Only GetTitle() follows a later SetTitle(); the window title and object name keep the
        // constructor's text.
        tool.SetTitle("Other");
        QCOMPARE(tool.GetTitle(), QString("Other"));
        QCOMPARE(tool.windowTitle(), QString("Panel"));
        QCOMPARE(tool.objectName(), QString("Panel"));
        auto* content = new QLabel("inside");
        tool.SetWidget(content);
        QCOMPARE(tool.GetWidget(), content);
        QCOMPARE(tool.property("Widget").value<QWidget*>(), content);
    }
};

QUOR_QTEST_MAIN(FixedAspectRatioLayoutTest)
#include "FixedAspectRatioLayoutTest.moc"
