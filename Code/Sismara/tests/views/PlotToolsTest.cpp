// The raw page's plot tools: wheel zoom, the reset key, the context menu of a selection, the
// sections table and the numeric selection dialog, driven as a user would.
#include "RawViewTestSupport.h"

#include <Sismara/recording/RawData.h>
#include <Sismara/views/WheelZoomer.h>

#include <Eventually.h>
#include <Evidence.h>
#include <ModalAnswerer.h>
#include <PlotDriver.h>
#include <UsersWay.h>

#include <gtest/gtest.h>

#include <qwt_scale_div.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace rawviewtest;
using namespace dorvan::quor::sismara;

namespace {

QPair<double, double> Bounds(QwtPlot* plot, int axis)
{
    const QwtScaleDiv& scale = plot->axisScaleDiv(axis);
    return {scale.lowerBound(), scale.upperBound()};
}

class PlotToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        // 60 s at 1000 Hz; X's samples are their own time in seconds.
        view = ShownView(FileOf(Recording(1000, 60000, [](int, int i) { return i / 1000.0; })));
        page = view->GetPage(1);
        plot = page->GetSignalPlot();
    }

    // The value the zoom takes as its centre when the cursor is put at `value`.
    double SeenX(double value) const { return quortest::PlotValue(plot, quortest::CanvasPoint(plot, {value, 0.0})).x(); }

    std::unique_ptr<RawDataView> view;
    TabInterface* page = nullptr;
    QwtPlot* plot = nullptr;
};

TEST_F(PlotToolsTest, ControlWheelZoomsTimeWithinTheRecording)
{
    plot->setAxisScale(QwtPlot::xBottom, 0.0, 60.0);
    plot->replot();
    const double c = SeenX(30.0);
    quortest::WheelOnPlot(plot, QPointF(30.0, 0.0), true, Qt::ControlModifier);
    EXPECT_NEAR(Bounds(plot, QwtPlot::xBottom).first, c - c * 0.8, 1e-9);
    EXPECT_NEAR(Bounds(plot, QwtPlot::xBottom).second, c + (60.0 - c) * 0.8, 1e-9);
    EXPECT_NEAR(Bounds(plot, QwtPlot::xBottom).first, 6.0, 0.1);
    EXPECT_NEAR(Bounds(plot, QwtPlot::xBottom).second, 54.0, 0.1);
    // Out again: -7.5 and 67.5 are held to the recording.
    quortest::WheelOnPlot(plot, QPointF(30.0, 0.0), false, Qt::ControlModifier);
    quortest::WheelOnPlot(plot, QPointF(30.0, 0.0), false, Qt::ControlModifier);
    EXPECT_EQ(Bounds(plot, QwtPlot::xBottom), qMakePair(0.0, 60.0));
}

TEST_F(PlotToolsTest, ShiftWheelZoomsTheAmplitudeAndAPlainWheelDoesNothing)
{
    plot->setAxisScale(QwtPlot::yLeft, -10.0, 10.0);
    plot->replot();
    const double a = quortest::PlotValue(plot, quortest::CanvasPoint(plot, {30.0, 0.0})).y();
    quortest::WheelOnPlot(plot, QPointF(30.0, 0.0), true, Qt::ShiftModifier);
    EXPECT_NEAR(Bounds(plot, QwtPlot::yLeft).first, a - (a + 10.0) * 0.8, 1e-9);
    EXPECT_NEAR(Bounds(plot, QwtPlot::yLeft).second, a + (10.0 - a) * 0.8, 1e-9);
    EXPECT_NEAR(Bounds(plot, QwtPlot::yLeft).first, -8.0, 0.1);
    const auto amplitude = Bounds(plot, QwtPlot::yLeft);
    const auto time = Bounds(plot, QwtPlot::xBottom);
    quortest::WheelOnPlot(plot, QPointF(30.0, 0.0), true);
    EXPECT_EQ(Bounds(plot, QwtPlot::yLeft), amplitude);
    EXPECT_EQ(Bounds(plot, QwtPlot::xBottom), time);
}

TEST_F(PlotToolsTest, KeyHShowsTheWholeRecordingAgain)
{
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    quortest::WheelOnPlot(plot, QPointF(30.0, 0.0), true, Qt::ControlModifier);
    quortest::WheelOnPlot(plot, QPointF(20.0, 0.0), true, Qt::ShiftModifier);
    ASSERT_FALSE(plot->axisAutoScale(QwtPlot::yLeft));
    ASSERT_NE(Bounds(plot, QwtPlot::xBottom), qMakePair(0.0, 60.0));
    QTest::keyClick(plot->canvas(), Qt::Key_H);
    EXPECT_EQ(Bounds(plot, QwtPlot::xBottom), qMakePair(0.0, 60.0));
    EXPECT_TRUE(plot->axisAutoScale(QwtPlot::yLeft));
    // Autoscaled to X's samples, 0 to 60.
    EXPECT_LE(Bounds(plot, QwtPlot::yLeft).first, 0.0);
    EXPECT_GE(Bounds(plot, QwtPlot::yLeft).second, 59.9);
}

// ------------------------------------------------------------------ context menu

// Answers a context menu by choosing the action with that text (or closing it), keeping the
// texts it offered.
std::function<void(QWidget*)> ChooseFromMenu(const QString& choice, QStringList& offered)
{
    return [choice, &offered](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions())
            offered << action->text();
        for (QAction* action : menu->actions())
            if (action->text() == choice) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    };
}

TEST_F(PlotToolsTest, TheMenuOffersToRemoveTheSelectionThatStartsLastUnderTheCursor)
{
    page->RawDataWasPicked(QRectF(10, 0, 10, 1));
    page->RawDataWasPicked(QRectF(15, 0, 15, 1));
    QStringList offered;
    quortest::ModalAnswerer answerer(ChooseFromMenu(QStringLiteral("Remove Selection"), offered),
                                     quortest::ModalAnswerer::POPUPS);
    quortest::ContextMenuOnPlot(plot, QPointF(17.0, 0.0));
    EXPECT_EQ(offered, QStringList({"Remove Selection"}));
    const QVector<QRectF> left = page->GetSelections();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].left(), 10.0);
    EXPECT_EQ(left[0].right(), 20.0);
    // The data lose what only [15, 30] covered and keep the [10, 20] that the page still
    // shows; every page does the same.
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_EQ(view->GetPage(direction)->GetSelections(), left) << direction;
        const QVector<QRectF> data = view->GetRawViewData(direction)->GetSelections();
        ASSERT_EQ(data.size(), 1);
        EXPECT_EQ(data[0].left(), 10.0);
        EXPECT_EQ(data[0].right(), 20.0);
        EXPECT_EQ(Statistic(view->GetPage(direction), QStringLiteral("Length: ")), QStringLiteral("10.00"));
    }
}


TEST_F(PlotToolsTest, OutsideEverySelectionNoMenuOpensButTheStatisticsAreRefreshed)
{
    page->RawDataWasPicked(QRectF(10, 0, 10, 1));
    // The data change behind the page's back; the right click brings the labels up to date.
    page->GetRawViewData()->SetOffset(100.0);
    ASSERT_EQ(Statistic(page, QStringLiteral("Minimum Value: ")), QStringLiteral("10.00"));
    QStringList offered;
    quortest::ModalAnswerer answerer(ChooseFromMenu(QString(), offered), quortest::ModalAnswerer::POPUPS);
    quortest::ContextMenuOnPlot(plot, QPointF(40.0, 0.0));
    QTest::qWait(100);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(Statistic(page, QStringLiteral("Minimum Value: ")), QStringLiteral("110.00"));
}

// ------------------------------------------------------------------ sections table

QTableView* SectionsTable(TabInterface* page)
{
    for (QDialog* dialog : page->findChildren<QDialog*>())
        if (dialog->windowTitle() == QStringLiteral("Manage Data Sections") && dialog->isVisible())
            return dialog->findChild<QTableView*>();
    return nullptr;
}

QPushButton* DialogButton(TabInterface* page, const QString& text)
{
    for (QDialog* dialog : page->findChildren<QDialog*>())
        if (dialog->windowTitle() == QStringLiteral("Manage Data Sections"))
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == text)
                    return button;
    return nullptr;
}

QStringList Column(QTableView* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

// A click on the "Delete" button of a row.
void ClickDelete(QTableView* table, int row)
{
    const QRect cell = table->visualRect(table->model()->index(row, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

QPushButton* ManageButton(TabInterface* page)
{
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Manage Data Sections"))
            return button;
    return nullptr;
}

// The rows are named by their places: after a deletion the rows below move up and take the
// numbers a reopened table gives them.
TEST_F(PlotToolsTest, TheTableListsTheSelectionsAndDeletesRowsNamingTheOthersByTheirPlaces)
{
    page->RawDataWasPicked(QRectF(1, 0, 2, 1));
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    page->RawDataWasPicked(QRectF(20.123456, 0, 5, 1));
    ManageButton(page)->click();
    QTableView* table = SectionsTable(page);
    ASSERT_NE(table, nullptr);
    QStringList headers;
    for (int column = 0; column < 4; ++column)
        headers << table->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Section", "Start (s)", "End (s)", "Action"}));
    EXPECT_EQ(Column(table, 0), QStringList({"Section 1", "Section 2", "Section 3"}));
    EXPECT_EQ(Column(table, 1), QStringList({"1.000", "10.000", "20.123"}));
    EXPECT_EQ(Column(table, 2), QStringList({"3.000", "12.500", "25.123"}));
    EXPECT_EQ(table->model()->index(2, 1).data(Qt::UserRole).toDouble(), 20.123456);
    EXPECT_FALSE(table->model()->index(0, 0).flags() & Qt::ItemIsEditable);
    quortest::GrabEvidence(table->window(), QStringLiteral("sections-table"));

    ClickDelete(table, 1);
    EXPECT_EQ(Column(table, 0), QStringList({"Section 1", "Section 2"}));
    EXPECT_EQ(Column(table, 1), QStringList({"1.000", "20.123"}));
    EXPECT_EQ(page->GetSelections().size(), 2);
    EXPECT_EQ(page->GetRawViewData()->GetSelections().size(), 2);
    // Mirrored: the other pages lose it too.
    EXPECT_EQ(view->GetPage(3)->GetSelections(), page->GetSelections());

    // The last row's button still removes its own selection.
    ClickDelete(table, 1);
    EXPECT_EQ(Column(table, 0), QStringList({"Section 1"}));
    ASSERT_EQ(page->GetSelections().size(), 1);
    EXPECT_EQ(page->GetSelections()[0].left(), 1.0);
}

// The open table shows the page's selections whichever way they change: picked, removed
// because another page removed them, all removed, picked again.
TEST_F(PlotToolsTest, TheOpenTableFollowsEveryChangeOfTheSelections)
{
    ManageButton(page)->click();
    QTableView* table = SectionsTable(page);
    ASSERT_NE(table, nullptr);
    const auto starts = [this] {
        QStringList texts;
        for (const QRectF& rect : page->GetSelections())
            texts << QString::number(rect.left(), 'f', 3);
        return texts;
    };
    page->RawDataWasPicked(QRectF(1, 0, 2, 1));
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    page->RawDataWasPicked(QRectF(20, 0, 5, 1));
    EXPECT_EQ(Column(table, 1), starts());
    page->OnSelectionRemoved(QRectF(10, 0, 2.5, 1));
    EXPECT_EQ(Column(table, 1), QStringList({"1.000", "20.000"}));
    EXPECT_EQ(Column(table, 1), starts());
    EXPECT_EQ(Column(table, 0), QStringList({"Section 1", "Section 2"}));
    page->OnRemoveAllSelection();
    EXPECT_EQ(table->model()->rowCount(), 0);
    page->RawDataWasPicked(QRectF(30, 0, 2, 1));
    EXPECT_EQ(Column(table, 1), QStringList({"30.000"}));
    EXPECT_EQ(Column(table, 0), QStringList({"Section 1"}));
}

// Deleting "Section 1" and adding a section: no two rows share a name, and the open table
// names its rows as it does once it is closed and opened again.
TEST_F(PlotToolsTest, AfterADeleteThenAnAddNoTwoRowsShareANameAndAReopenedTableAgrees)
{
    page->RawDataWasPicked(QRectF(10, 0, 5, 1));
    page->RawDataWasPicked(QRectF(20, 0, 5, 1));
    ManageButton(page)->click();
    QTableView* table = SectionsTable(page);
    ASSERT_NE(table, nullptr);
    ClickDelete(table, 0);
    quortest::ModalAnswerer answerer([](QWidget* modal) {
        const QList<QLineEdit*> fields = modal->findChildren<QLineEdit*>();
        if (fields.size() != 2) {
            modal->close();
            return;
        }
        for (int i = 0; i < 2; ++i) {
            fields[i]->selectAll();
            QTest::keyClicks(fields[i], i == 0 ? QStringLiteral("40") : QStringLiteral("45"));
        }
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    DialogButton(page, QStringLiteral("Add Section"))->click();
    QUOR_ASSERT_EVENTUALLY(table->model()->rowCount() == 2, table->model()->rowCount(), 30000);
    const QStringList names = Column(table, 0);
    EXPECT_EQ(names, QStringList({"Section 1", "Section 2"}));
    EXPECT_EQ(Column(table, 1), QStringList({"20.000", "40.000"}));
    table->window()->resize(500, 300);
    quortest::GrabEvidence(table->window(), QStringLiteral("sections-after-delete-then-add"));

    DialogButton(page, QStringLiteral("Close"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ManageButton(page)->click();
    ASSERT_NE(SectionsTable(page), nullptr);
    EXPECT_EQ(Column(SectionsTable(page), 0), names);
    EXPECT_EQ(Column(SectionsTable(page), 1), QStringList({"20.000", "40.000"}));
}

TEST_F(PlotToolsTest, TheMenuRemovesTheRowOfItsSelectionFromAnOpenTable)
{
    page->RawDataWasPicked(QRectF(10, 0, 5, 1));
    page->RawDataWasPicked(QRectF(30, 0, 5, 1));
    ManageButton(page)->click();
    QTableView* table = SectionsTable(page);
    ASSERT_NE(table, nullptr);
    QStringList offered;
    quortest::ModalAnswerer answerer(ChooseFromMenu(QStringLiteral("Remove Selection"), offered),
                                     quortest::ModalAnswerer::POPUPS);
    quortest::ContextMenuOnPlot(plot, QPointF(12.0, 0.0));
    EXPECT_EQ(Column(table, 1), QStringList({"30.000"}));
    ASSERT_EQ(page->GetSelections().size(), 1);
    EXPECT_EQ(page->GetSelections()[0].left(), 30.0);
}

TEST_F(PlotToolsTest, ClosingTheTableForgetsIt)
{
    ManageButton(page)->click();
    ASSERT_NE(SectionsTable(page), nullptr);
    DialogButton(page, QStringLiteral("Close"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SectionsTable(page), nullptr);
    // Without the table a new selection has no row to go to; opening again lists it.
    page->RawDataWasPicked(QRectF(5, 0, 5, 1));
    ManageButton(page)->click();
    ASSERT_NE(SectionsTable(page), nullptr);
    EXPECT_EQ(Column(SectionsTable(page), 1), QStringList({"5.000"}));
}

// Selections of a page may overlap (or repeat) while the data hold them merged: removing one,
// by whichever way, leaves the data covering exactly what the page's other selections cover,
// so the analyses read what the page shows as selected; the change is announced once
// when the data change.
struct OverlapCase
{
    const char* name;
    QVector<QRectF> added; // in this order; the last one is removed
    bool throughTable;   // else through the context menu at the middle of the last one
    std::vector<std::pair<double, double>> left; // the data's merged selections afterwards
    int changes;                                 // PropertyChanged of the data: 1, or 0 when they keep all
};

class OverlapRemovalTest : public PlotToolsTest, public ::testing::WithParamInterface<OverlapCase>
{
};

TEST_P(OverlapRemovalTest, TheDataKeepWhatTheOtherSelectionsCover)
{
    const OverlapCase& c = GetParam();
    for (const QRectF& rect : c.added)
        page->RawDataWasPicked(rect);
    QSignalSpy changes(page->GetRawViewData()->Announcer(), &ChangeAnnouncer::PropertyChanged);
    const QRectF last = c.added.last();
    if (c.throughTable) {
        ManageButton(page)->click();
        QTableView* table = SectionsTable(page);
        ASSERT_NE(table, nullptr);
        ClickDelete(table, table->model()->rowCount() - 1);
    } else {
        QStringList offered;
        quortest::ModalAnswerer answerer(ChooseFromMenu(QStringLiteral("Remove Selection"), offered),
                                         quortest::ModalAnswerer::POPUPS);
        quortest::ContextMenuOnPlot(plot, QPointF(last.center().x(), 0.0));
        ASSERT_EQ(offered, QStringList({"Remove Selection"}));
    }
    ASSERT_EQ(page->GetSelections().size(), c.added.size() - 1);
    std::vector<std::pair<double, double>> data;
    for (const QRectF& rect : page->GetRawViewData()->GetSelections())
        data.emplace_back(rect.left(), rect.right());
    EXPECT_EQ(data, c.left);
    double seconds = 0.0;
    for (const auto& stretch : c.left)
        seconds += stretch.second - stretch.first;
    EXPECT_EQ(Statistic(page, QStringLiteral("Length: ")).toStdString(), QString::number(seconds, 'f', 2).toStdString());
    EXPECT_EQ(changes.count(), c.changes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapRemovalTest,
    ::testing::Values(
        OverlapCase{"MenuOverlapping", {QRectF(10, 0, 10, 1), QRectF(15, 0, 15, 1)}, false, {{10.0, 20.0}}, 1},
        OverlapCase{"TableOverlapping", {QRectF(10, 0, 10, 1), QRectF(15, 0, 15, 1)}, true, {{10.0, 20.0}}, 1},
        OverlapCase{"MenuInside", {QRectF(10, 0, 30, 1), QRectF(20, 0, 5, 1)}, false, {{10.0, 40.0}}, 0},
        OverlapCase{"TableTwice", {QRectF(10, 0, 5, 1), QRectF(10, 0, 5, 1)}, true, {{10.0, 15.0}}, 0},
        OverlapCase{"TableApart", {QRectF(10, 0, 5, 1), QRectF(30, 0, 5, 1)}, true, {{10.0, 15.0}}, 1}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// However a selection is removed, every axis loses it: the analyses add up the axes (the "Sum"
// of the result views), which must cover the same stretches. The raw data announce it once.
enum class RemovalWay
{
    TABLE_DELETE,       // the row's "Delete" button in "Manage Data Sections"
    MENU,               // "Remove Selection" of the context menu
    MENU_WITH_TABLE,    // the same while the table is open (its row goes too)
    REMOVE_ALL_BUTTON,  // the page's button that removes every selection
};

std::string NameOf(RemovalWay way)
{
    static const char* const names[] = {"TableDelete", "Menu", "MenuWithTheTableOpen", "RemoveAllButton"};
    return names[int(way)];
}

class RemovalOnEveryPageTest : public PlotToolsTest, public ::testing::WithParamInterface<RemovalWay>
{
};

TEST_P(RemovalOnEveryPageTest, EveryAxisKeepsTheSameStretches)
{
    page->RawDataWasPicked(QRectF(5, 0, 5, 1));
    page->RawDataWasPicked(QRectF(20, 0, 10, 1));
    page->RawDataWasPicked(QRectF(40, 0, 5, 1));
    QSignalSpy announced(view->GetFileAnalysisData()->GetRawData()->Announcer(), &ChangeAnnouncer::PropertyChanged);
    QVector<QRectF> expected{QRectF(5, 0, 5, 1), QRectF(40, 0, 5, 1)};
    QStringList offered;
    quortest::ModalAnswerer answerer(ChooseFromMenu(QStringLiteral("Remove Selection"), offered),
                                     quortest::ModalAnswerer::POPUPS);
    const RemovalWay way = GetParam();
    if (way == RemovalWay::TABLE_DELETE || way == RemovalWay::MENU_WITH_TABLE)
        ManageButton(page)->click();
    switch (way) {
    case RemovalWay::TABLE_DELETE:
        ClickDelete(SectionsTable(page), 1);
        break;
    case RemovalWay::MENU:
    case RemovalWay::MENU_WITH_TABLE:
        quortest::ContextMenuOnPlot(plot, QPointF(25.0, 0.0));
        ASSERT_EQ(offered, QStringList({"Remove Selection"}));
        break;
    case RemovalWay::REMOVE_ALL_BUTTON:
        for (QToolButton* button : page->findChildren<QToolButton*>())
            if (button->toolTip() == QStringLiteral("Remove all the current selections"))
                QTest::mouseClick(button, Qt::LeftButton);
        expected.clear();
        break;
    }
    if (way == RemovalWay::MENU_WITH_TABLE) {
        EXPECT_EQ(Column(SectionsTable(page), 1), QStringList({"5.000", "40.000"}));
    }

    const int selected = page->GetRawViewData()->GetSelectedSampleCount();
    EXPECT_EQ(selected, expected.isEmpty() ? 60000 : 10000);
    for (int direction = 1; direction <= 3; ++direction) {
        TabInterface* axis = view->GetPage(direction);
        EXPECT_EQ(axis->GetSelections(), expected) << direction;
        EXPECT_EQ(axis->GetRawViewData()->GetSelections(), expected) << direction;
        // What the analyses read of this axis.
        EXPECT_EQ(axis->GetRawViewData()->GetSelectedData().size(), selected) << direction;
        EXPECT_EQ(Statistic(axis, QStringLiteral("Length: ")), expected.isEmpty() ? QStringLiteral("60.00")
                                                                                   : QStringLiteral("10.00"))
            << direction;
    }
    EXPECT_EQ(announced.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalOnEveryPageTest,
                         ::testing::Values(RemovalWay::TABLE_DELETE, RemovalWay::MENU, RemovalWay::MENU_WITH_TABLE,
                                           RemovalWay::REMOVE_ALL_BUTTON),
                         [](const ::testing::TestParamInfo<RemovalWay>& info) { return NameOf(info.param); });

// ------------------------------------------------------------------ numeric selection

// Start and end typed into the form of "Add Section" as a user types them, under the user's
// locale, then OK: a section added on every page, holding the samples counted as a drag's are
// (one rule, whatever the start); or a box that says why not, and the form still open with both
// times as typed and the field to mend marked, its tooltip saying why, the focus in it with its
// text selected; the time typed over it, Return adds the section.
struct TypedCase
{
    const char* name;
    const char* start;
    const char* end;
    const char* locale; // the user's; empty for the test's own (English)
    const char* title;  // of the box shown; empty when the section is added at once
    const char* text;
    int marked;         // the field marked then: 1 the start, 2 the end
    const char* mend;   // typed over it
    double left, right; // the section added
    int samples;        // the samples of it that every analysis reads
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedSelectionTest : public PlotToolsTest, public ::testing::WithParamInterface<TypedCase>
{
protected:
    void TearDown() override { QLocale::setDefault(m_Locale); }

private:
    const QLocale m_Locale; // the default before the case
};

// Whether a time field of the form is marked as refusing its text, and why.
bool Marked(const QLineEdit* field) { return field->styleSheet().contains(QStringLiteral("#ffd6d6")); }

TEST_P(TypedSelectionTest, AddsOnEveryPageOrExplainsAndKeepsTheFormToMend)
{
    const TypedCase& c = GetParam();
    QLocale::setDefault(c.locale[0] == '\0' ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(c.locale));
    const bool refused = c.title[0] != '\0';
    ManageButton(page)->click();
    QList<BoxRecord> boxes;
    int forms = 0;
    // The form as it stands when it shows again after the box.
    QStringList kept;
    QList<bool> marks;
    QStringList tips;
    bool readyToMend = false;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (qobject_cast<QMessageBox*>(modal) != nullptr) {
            RecordAndClose(boxes)(modal);
            return;
        }
        ++forms;
        const QList<QLineEdit*> fields = modal->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 2);
        if (forms == 1) {
            // Start, then end, typed as a user would.
            for (int i = 0; i < 2; ++i) {
                fields[i]->selectAll();
                QTest::keyClick(fields[i], Qt::Key_Backspace);
                QTest::keyClicks(fields[i], QString::fromUtf8(i == 0 ? c.start : c.end));
            }
            quortest::GrabEvidence(modal, QStringLiteral("numeric-selection"));
            // Clicked once this answer has returned: the box it may raise is the answerer's to
            // answer next, which it cannot from within this answer.
            QPushButton* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            return;
        }
        for (QLineEdit* field : fields) {
            kept << field->text();
            marks << Marked(field);
            tips << field->toolTip();
        }
        QLineEdit* toMend = fields[std::max(0, c.marked - 1)];
        readyToMend = QUOR_EVENTUALLY(toMend->hasFocus() && toMend->selectedText() == toMend->text(),
                                      QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                  : "no widget",
                                      30000);
        if (std::string(c.name) == "AGroupedThousandUnderGerman")
            quortest::GrabEvidence(modal, QStringLiteral("add-section-start-refused"));
        QTest::keyClicks(toMend, QString::fromUtf8(c.mend));
        QTimer::singleShot(0, toMend, [toMend] { QTest::keyClick(toMend, Qt::Key_Return); });
    });
    DialogButton(page, QStringLiteral("Add Section"))->click();
    QTest::qWait(50);
    if (!refused) {
        EXPECT_EQ(forms, 1);
        EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes[0].text.toStdString());
    } else {
        EXPECT_EQ(forms, 2) << "the form stays open";
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(kept, QStringList({QString::fromUtf8(c.start), QString::fromUtf8(c.end)})) << "both times kept";
        for (int i = 0; i < marks.size(); ++i) {
            const bool marked = i + 1 == c.marked;
            EXPECT_EQ(marks[i], marked) << "field " << i + 1;
            EXPECT_EQ(tips[i], marked ? QString::fromUtf8(c.text) : QString()) << "field " << i + 1;
        }
        EXPECT_TRUE(readyToMend) << "the focus in the field to mend, its text selected";
    }
    for (int direction = 1; direction <= 3; ++direction) {
        ASSERT_EQ(view->GetPage(direction)->GetSelections().size(), 1) << direction;
        EXPECT_EQ(view->GetPage(direction)->GetSelections()[0], QRectF(c.left, 0.0, c.right - c.left, 1.0));
        EXPECT_EQ(view->GetRawViewData(direction)->GetSelectedSampleCount(), c.samples) << direction;
    }
    // Written the user's way, as the form's fields are ("30,500" under German).
    EXPECT_EQ(Column(SectionsTable(page), 1), QStringList({quortest::UsersWay(QString::number(c.left, 'f', 3))}));
}

const char* const INVALID = "Invalid Input";
// The section's least length at the recording's 1000 samples per second follows what is wrong.
const char* const TOO_FEW =
    "A wider selection of data with more samples is required. A section needs at least 1024 samples, 1.024 s here.";
const char* const TOO_FEW_GERMAN =
    "A wider selection of data with more samples is required. A section needs at least 1024 samples, 1,024 s here.";
const char* const AT_ONCE = "";

INSTANTIATE_TEST_SUITE_P(
    Times, TypedSelectionTest,
    ::testing::Values(
        TypedCase{"TenToTwelveAndAHalf", "10.000", "12.500", "", AT_ONCE, "", 0, "", 10.0, 12.5, 2500},
        TypedCase{"EndBeforeStart", "5.000", "4.000", "", INVALID, "End time must be greater than start time", 2, "10",
                  5.0, 10.0, 5000},
        TypedCase{"EndAtStart", "4.000", "4.000", "", INVALID, "End time must be greater than start time", 2, "6", 4.0,
                  6.0, 2000},
        TypedCase{"HalfASecond", "1.000", "1.500", "", "Selection error", TOO_FEW, 2, "2.5", 1.0, 2.5, 1500},
        // 1024 samples wherever they start: 1.126 - 0.102 is 1023.9999999999998 ms in doubles,
        // and 2.002 s x 1000 is 2001.9999999999998 (the 2002nd sample, not the 2001st).
        TypedCase{"ExactlyTheFewestFromZero", "0", "1.024", "", AT_ONCE, "", 0, "", 0.0, 1.024, 1024},
        TypedCase{"ExactlyTheFewestFromATenthOfASecond", "0.102", "1.126", "", AT_ONCE, "", 0, "", 0.102, 1.126, 1024},
        TypedCase{"ExactlyTheFewestEndingAtAnOddProduct", "0.978", "2.002", "", AT_ONCE, "", 0, "", 0.978, 2.002,
                  1024},
        TypedCase{"OneSampleTooFew", "0.102", "1.125", "", "Selection error", TOO_FEW, 2, "1.126", 0.102, 1.126, 1024},
        // A comma under English is no decimal separator, and never cut off: 30,5 is not 30.
        TypedCase{"ACommaUnderEnglish", "30,5", "40", "", INVALID, "The start time \"30,5\" is not a number.", 1,
                  "30.5", 30.5, 40.0, 9500},
        TypedCase{"ACommaUnderGerman", "30,5", "40", "de_DE", AT_ONCE, "", 0, "", 30.5, 40.0, 9500},
        TypedCase{"APointUnderGerman", "30.5", "40", "de_DE", AT_ONCE, "", 0, "", 30.5, 40.0, 9500},
        // A thousand grouped with a point under German is 1 or 1000: neither is guessed, and only
        // the first, a start that leaves a section its 1024 samples of the 60-s recording, is
        // offered.
        TypedCase{"AGroupedThousandUnderGerman", "1.000", "40", "de_DE", INVALID,
                  "The start time \"1.000\" could be 1 or 1000, and only 1 is a number from 0 to 58,976: type 1.", 1,
                  "1", 1.0, 40.0, 39000},
        // As the end, 1 s holds 1000 of the 1024 samples: only an end that holds them is offered,
        // and the 1 typed instead is refused saying the least length.
        TypedCase{"AGroupedThousandEndUnderGerman", "0", "1.000", "de_DE", INVALID,
                  "The end time \"1.000\" could be 1 or 1000: type a number from 1,024 to 60.", 2, "1,024", 0.0,
                  1.024, 1024},
        TypedCase{"ASecondUnderGerman", "0", "1", "de_DE", "Selection error", TOO_FEW_GERMAN, 2, "1,5", 0.0, 1.5,
                  1500},
        TypedCase{"AGroupedEndOfWhichOneReadingHoldsASection", "10", "20.000", "de_DE", INVALID,
                  "The end time \"20.000\" could be 20 or 20000, and only 20 is a number from 11,024 to 60: type 20.",
                  2, "20", 10.0, 20.0, 10000},
        // A start too late for a section of 1024 samples before the recording's end.
        TypedCase{"AStartTooLate", "59.5", "60", "", INVALID,
                  "A section that starts at 59.5 s ends after the recording, which ends at 60.000 s. A section needs "
                  "at least 1024 samples, 1.024 s here.",
                  1, "58.976", 58.976, 60.0, 1024},
        TypedCase{"NotANumber", "10", "twelve", "", INVALID, "The end time \"twelve\" is not a number.", 2, "12", 10.0,
                  12.0, 2000},
        TypedCase{"AnEmptyEnd", "10", "", "", INVALID, "The end time is empty.", 2, "20", 10.0, 20.0, 10000},
        TypedCase{"ANegativeStart", "-1", "10", "", INVALID, "The start time must not be negative.", 1, "0", 0.0, 10.0,
                  10000},
        // The recording is 60 s long: the end past it is named as such.
        TypedCase{"AnEndPastTheRecording", "50", "99", "", INVALID,
                  "The section ends after the recording, which ends at 60.000 s.", 2, "60", 50.0, 60.0, 10000},
        TypedCase{"AnEndAtTheRecordingsEnd", "50", "60", "", AT_ONCE, "", 0, "", 50.0, 60.0, 10000}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

// What "Add Section" proposes is a section it takes: a second from the start, or the least
// length where a second holds fewer than 1024 samples (at 1000 samples per second it proposed
// 0 to 1 s, which OK refused). OK on the proposal adds it at once.
struct ProposalCase
{
    const char* name;
    int rate; // samples per second
    const char* locale;
    const char* end; // proposed, as the field shows it
    double right; // the section's end, s
    int samples; // that the analyses read of it
};

void PrintTo(const ProposalCase& c, std::ostream* os) { *os << c.name; }

class ProposalTest : public ::testing::TestWithParam<ProposalCase>
{
protected:
    void TearDown() override { QLocale::setDefault(m_Locale); }

private:
    const QLocale m_Locale;
};

TEST_P(ProposalTest, OkOnTheProposedTimesAddsTheSection)
{
    const ProposalCase& c = GetParam();
    QSettings().clear();
    QLocale::setDefault(QLocale(c.locale));
    // 20 s of samples.
    const std::unique_ptr<RawDataView> view = ShownView(FileOf(Recording(c.rate, c.rate * 20, [](int, int i) {
        return std::sin(i * 0.1);
    })));
    TabInterface* page = view->GetPage(1);
    ManageButton(page)->click();
    QList<BoxRecord> boxes;
    QStringList proposed;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (qobject_cast<QMessageBox*>(modal) != nullptr) {
            RecordAndClose(boxes)(modal);
            // The form, still open, is cancelled: the proposal is the case, not a mended one.
            QTimer::singleShot(0, [] {
                if (QWidget* form = QApplication::activeModalWidget())
                    form->close();
            });
            return;
        }
        for (QLineEdit* field : modal->findChildren<QLineEdit*>())
            proposed << field->text();
        if (std::string(c.name) == "German_AThousandPerSecond")
            quortest::GrabEvidence(modal, QStringLiteral("add-section-proposal"));
        QPushButton* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    });
    DialogButton(page, QStringLiteral("Add Section"))->click();
    QTest::qWait(50);
    EXPECT_EQ(proposed, QStringList({quortest::UsersWay(QStringLiteral("0.000")), QString::fromUtf8(c.end)}));
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes[0].text.toStdString());
    ASSERT_EQ(page->GetSelections().size(), 1);
    EXPECT_DOUBLE_EQ(page->GetSelections()[0].right(), c.right);
    EXPECT_EQ(view->GetRawViewData(1)->GetSelectedSampleCount(), c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ProposalTest,
    ::testing::Values(ProposalCase{"German_AThousandPerSecond", 1000, "de_DE", "1,024", 1.024, 1024},
                      ProposalCase{"English_AThousandPerSecond", 1000, "en_US", "1.024", 1.024, 1024},
                      // 1024 / 700 s is 1.46286 s: the end shown holds the 1024 samples.
                      ProposalCase{"German_SevenHundredPerSecond", 700, "de_DE", "1,463", 1.463, 1024},
                      ProposalCase{"English_TheSlowestAnalysed", 160, "en_US", "6.400", 6.4, 1024},
                      // A second holds more than 1024 samples: a second.
                      ProposalCase{"German_TwoThousandPerSecond", 2000, "de_DE", "1,000", 1.0, 2000}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) { return info.param.name; });

// Typed as a user does, into whatever field has the focus, Tab between them: each field's
// number is replaced by what is typed, not added to ("5" into "0.000" giving "50.000").
TEST_F(PlotToolsTest, TypedTimesReplaceTheFieldsValues)
{
    ManageButton(page)->click();
    QList<BoxRecord> boxes;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (qobject_cast<QMessageBox*>(modal) != nullptr) {
            RecordAndClose(boxes)(modal);
            return;
        }
        // The user types into a field once it shows its time selected, as it does when the
        // dialog opens and when Tab reaches it.
        const auto shownSelected = [modal] {
            const auto selected = [modal] {
                const QList<QLineEdit*> edits = modal->findChildren<QLineEdit*>();
                return std::any_of(edits.begin(), edits.end(),
                                   [](const QLineEdit* edit) { return edit->hasFocus() && edit->hasSelectedText(); });
            };
            const auto focused = [] {
                const QWidget* widget = QApplication::focusWidget();
                return QString(widget ? widget->metaObject()->className() : "no widget");
            };
            return QUOR_EVENTUALLY(selected(), focused(), 30000);
        };
        ASSERT_TRUE(shownSelected());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(shownSelected());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    DialogButton(page, QStringLiteral("Add Section"))->click();
    QTest::qWait(50);
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes[0].text.toStdString());
    ASSERT_EQ(page->GetSelections().size(), 1);
    EXPECT_EQ(page->GetSelections()[0], QRectF(5.0, 0.0, 4.5, 1.0));
}

// The table shows the selections; a start or end typed over in it would show a time that no
// selection has while the analyses go on with the selection's own.
TEST_F(PlotToolsTest, TheTableTimesCannotBeTypedOver)
{
    page->RawDataWasPicked(QRectF(10, 0, 5, 1));
    ManageButton(page)->click();
    QTableView* table = SectionsTable(page);
    ASSERT_NE(table, nullptr);
    for (int column = 1; column <= 2; ++column) {
        // A double click on the cell, then "100" and Return into the editor it opens, if any.
        const QRect cell = table->visualRect(table->model()->index(0, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::qWait(20);
        // Without an editor a Return would press the dialog's default button, "Add Section".
        if (auto* editor = table->viewport()->findChild<QLineEdit*>(); editor != nullptr && editor->isVisible()) {
            QTest::keyClicks(editor, QStringLiteral("100"));
            QTest::keyClick(editor, Qt::Key_Return);
        }
    }
    EXPECT_EQ(Column(table, 1), QStringList({"10.000"}));
    EXPECT_EQ(Column(table, 2), QStringList({"15.000"}));
    EXPECT_EQ(page->GetSelections(), QVector<QRectF>({QRectF(10, 0, 5, 1)}));
}

TEST_F(PlotToolsTest, TypingWithoutTheTableIsAnError)
{
    QList<BoxRecord> boxes;
    quortest::ModalAnswerer answerer(RecordAndClose(boxes));
    page->OnAddClicked();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Failed to add section: Selections table not initialized"));
}

} // namespace
