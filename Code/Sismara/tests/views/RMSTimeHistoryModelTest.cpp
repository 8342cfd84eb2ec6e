// The running-RMS table as its view shows it: texts with two decimals, the time column from
// the combination's windows, and what a new or empty history does to the rows.
#include <Sismara/views/RMSTimeHistoryModel.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dorvan::quor::sismara;

namespace {

QString Cell(const RMSTimeHistoryModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

QMap<int, QVector<QPointF>> History(int windows, double seconds)
{
    QMap<int, QVector<QPointF>> history;
    for (int key = 1; key <= 4; ++key)
        for (int i = 0; i < windows; ++i)
            history[key].append(QPointF(i * seconds, key + i / 1000.0 + 0.004999));
    return history;
}

TEST(RMSTimeHistoryModel, ShowsTimeAndTheFourSeriesWithTwoDecimals)
{
    RMSTimeHistoryModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    model.SetHistory(History(3, 0.125));
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 5);
    const QStringList headers{"Time (s)", "X RMS (m/s²)", "Y RMS (m/s²)", "Z RMS (m/s²)", "Sum RMS (m/s²)"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
    EXPECT_EQ(Cell(model, 0, 0), "0.00");
    EXPECT_EQ(Cell(model, 2, 0), "0.25");
    EXPECT_EQ(Cell(model, 0, 1), "1.00");
    EXPECT_EQ(Cell(model, 1, 3), "3.01"); // 3.005999 rounds up
    EXPECT_EQ(Cell(model, 2, 4), "4.01");
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::EditRole).isValid());
}

// The time column comes from the combination; a series shorter than the first leaves its
// cells empty.
TEST(RMSTimeHistoryModel, MissingValuesAreEmptyCells)
{
    QMap<int, QVector<QPointF>> history = History(4, 1.0);
    history[2].resize(2);
    history.remove(4);
    RMSTimeHistoryModel model;
    model.SetHistory(history);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(Cell(model, 0, 0), "");
    EXPECT_EQ(Cell(model, 1, 2), "2.01");
    EXPECT_EQ(Cell(model, 2, 2), "");
    EXPECT_EQ(Cell(model, 3, 3), "3.01");
}

TEST(RMSTimeHistoryModel, EmptyHistoryEmptiesTheCellsAndKeepsTheRows)
{
    RMSTimeHistoryModel model;
    model.SetHistory(History(3, 1.0));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.SetHistory({});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(Cell(model, 1, 1), "");
}

// An eight-hour shift at 0.1 s: 288,000 rows, the last one read without building the others.
TEST(RMSTimeHistoryModel, FullShiftRows)
{
    RMSTimeHistoryModel model;
    model.SetHistory(History(288000, 0.1));
    ASSERT_EQ(model.rowCount(), 288000);
    EXPECT_EQ(Cell(model, 287999, 0), "28799.90");
}

} // namespace
