// The graph view's value types and its bar item: sample buffers, curve styles, the bars drawn.
#include "LogCapture.h"
#include "QuorTest.h"

#include <Windara/CurveData.h>
#include <Windara/CurveStyle.h>
#include <Windara/HistogramPlotItem.h>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include <qwt_scale_map.h>

#include <cmath>
#include <vector>

using namespace dorvan::kel::windara;

namespace {

// The tests fill only this role and hand CurveData nothing but an index, so the number must match
// the role it reads.
const int SAMPLE_ROLE = Qt::UserRole + 1;

// A curve node under the model's root whose rows hold `values` at the sample role.
QStandardItem* CurveNode(QStandardItemModel& model, const std::vector<double>& values)
{
    auto* node = new QStandardItem(QStringLiteral("Curve"));
    // The model takes ownership, so the returned node is valid only as long as the model.
    model.appendRow(node);
    for (double value : values) {
        auto* sample = new QStandardItem;
        sample->setData(value, SAMPLE_ROLE);
        node->appendRow(sample);
    }
    return node;
}

// Appends every row of the node to a buffer of the given frequency.
void AppendAll(CurveData& data, QStandardItem* node)
{
    // Rows are appended in order, so a sample's number in the buffer equals its row.
    for (int row = 0; row < node->rowCount(); ++row)
        data.AddDataToSArray(node->child(row)->index());
}

// Scale maps of a 200 x 200 pixel canvas showing x and y from 0 to 10 (20 pixels a unit,
// y upwards).
QwtScaleMap XMap()
{
    QwtScaleMap map;
    map.setScaleInterval(0.0, 10.0);
    map.setPaintInterval(0.0, 200.0);
    return map;
}

QwtScaleMap YMap()
{
    QwtScaleMap map;
    map.setScaleInterval(0.0, 10.0);
    // The paint interval runs backwards because image rows count downwards: y = 0 falls on 200, y
    // = 3 on 140 and y = 10 on 0.
    map.setPaintInterval(200.0, 0.0);
    return map;
}

// The bars of `points` drawn on a white 200 x 200 image.
QImage DrawBars(HistogramPlotItem& item)
{
    QImage image(200, 200, QImage::Format_RGB32);
    // White is what the pixel helpers take as unpainted, so the bars must be drawn in another
    // colour.
    image.fill(Qt::white);
    QPainter painter(&image);
    item.draw(&painter, XMap(), YMap(), QRectF(0, 0, 200, 200));
    return image;
}

// The caller owns the returned item, as it is never attached to a plot.
HistogramPlotItem* Bars(const std::vector<QPointF>& points)
{
    std::vector<double> x;
    std::vector<double> y;
    for (const QPointF& point : points) {
        x.push_back(point.x());
        y.push_back(point.y());
    }
    auto* item = new HistogramPlotItem(QStringLiteral("Bars"));
    // Full opacity is set before the colour, because SetColor() applies the item's alpha to the
    // colour it is given.
    item->SetAlpha(255);
    item->SetColor(Qt::blue);
    // The two vectors end with this function, so the tests rely on the item keeping its own copy
    // of the samples.
    item->SetSamples(x.data(), y.data(), static_cast<int>(x.size()));
    return item;
}

int PaintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixel(x, y) != QColor(Qt::white).rgb() ? 1 : 0;
    return painted;
}

// The first painted row from the top in one pixel column, or -1.
int TopOfColumn(const QImage& image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != QColor(Qt::white).rgb())
            return y;
    return -1;
}

// Counts the changes an item announces.
class CountingBars : public HistogramPlotItem
{
public:
    using HistogramPlotItem::HistogramPlotItem;
    // Only counts and does not call the base class; the item has no plot that would need a
    // refresh.
    void itemChanged() override { ++changes; }
    int changes = 0;
};

} // namespace

// Qt Test calls each private slot as a test. A slot ending in _data fills the table for the test
// of the same name, which then runs once per row.
class CurveDataTest : public QObject
{
    Q_OBJECT

private slots:
    void bufferGrowsByDoubling_data()
    {
        QTest::addColumn<int>("appends");
        QTest::addColumn<int>("capacity");
        // The buffer grows when an append would take its last free slot: 99 samples fit in 100,
        // the 100th doubles it to 200, the 200th to 400 and the 400th to 800. The rows sit right
        // at these limits.
        QTest::newRow("new") << 0 << 100;
        QTest::newRow("one slot kept free") << 99 << 100;
        QTest::newRow("100th append grows first") << 100 << 200;
        QTest::newRow("second growth") << 200 << 400;
        QTest::newRow("third growth") << 400 << 800;
    }

    void bufferGrowsByDoubling()
    {
        QFETCH(int, appends);
        QFETCH(int, capacity);
        std::vector<double> values;
        // The values vary from sample to sample, so one lost or shifted while the arrays grow is
        // noticed.
        for (int i = 0; i < appends; ++i)
            values.push_back(std::sin(0.1 * i) * 10.0);
        QStandardItemModel model;
        QStandardItem* node = CurveNode(model, values);
        // A frequency of 0 numbers the samples, which is why x is expected to equal the index
        // below.
        CurveData data(&model, node->index(), 0.0);
        AppendAll(data, node);
        QCOMPARE(data.GetCount(), appends);
        QCOMPARE(data.GetCapacity(), capacity);
        // Every sample survives the moves of the arrays.
        for (int i = 0; i < appends; ++i) {
            QCOMPARE(data.GetXData()[i], double(i));
            QCOMPARE(data.GetYData()[i], values[size_t(i)]);
        }
    }

    void samplesAndExtremes_data()
    {
        QTest::addColumn<double>("frequency");
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<QVector<double>>("xs");
        // Both y extremes take in 0 even when no sample does: 3, 5, 4 give 0 to 5, and the
        // negative row gives -7 to 0.
        QTest::addColumn<QVector<double>>("extremes"); // xMin, xMax, yMin, yMax

        QTest::newRow("numbered") << 0.0 << QVector<double>{3, 5, 4} << QVector<double>{0, 1, 2}
                                  << QVector<double>{0, 2, 0, 5};
        // With a frequency, x is the sample's number divided by it: sample 2 at 50 per second lies
        // at 2 / 50 = 0.04.
        QTest::newRow("50 per second") << 50.0 << QVector<double>{3, 5, 4} << QVector<double>{0, 0.02, 0.04}
                                       << QVector<double>{0, 0.04, 0, 5};
        QTest::newRow("10 per second, negative values") << 10.0 << QVector<double>{-2, -7, -1, -3, -4}
                                                        << QVector<double>{0, 0.1, 0.2, 0.3, 0.4}
                                                        << QVector<double>{0, 0.4, -7, 0};
        QTest::newRow("all above zero") << 0.0 << QVector<double>{12, 15} << QVector<double>{0, 1}
                                        << QVector<double>{0, 1, 0, 15};
    }

    void samplesAndExtremes()
    {
        QFETCH(double, frequency);
        QFETCH(QVector<double>, values);
        QFETCH(QVector<double>, xs);
        QFETCH(QVector<double>, extremes);
        QStandardItemModel model;
        QStandardItem* node = CurveNode(model, std::vector<double>(values.begin(), values.end()));
        CurveData data(&model, node->index(), frequency);
        AppendAll(data, node);
        for (int i = 0; i < values.size(); ++i) {
            // Quotients such as 3 / 10 have no exact binary form, so x is compared with a small
            // absolute tolerance, which also works at 0.
            QVERIFY(std::fabs(data.GetX(i) - xs[i]) < 1e-12);
            QCOMPARE(data.GetY(i), values[i]);
        }
        QVERIFY(std::fabs(data.GetXMin() - extremes[0]) < 1e-12);
        QVERIFY(std::fabs(data.GetXMax() - extremes[1]) < 1e-12);
        QCOMPARE(data.GetYMin(), extremes[2]);
        QCOMPARE(data.GetYMax(), extremes[3]);
    }

    void refusedWrites()
    {
        quortest::ScopedLogCapture log;
        QStandardItemModel model;
        QStandardItem* node = CurveNode(model, {1, 2});
        // Two samples at 4 per second lie at x = 0 and 0.25, so 0.25 is the largest x expected
        // below.
        CurveData data(&model, node->index(), 4.0);
        AppendAll(data, node);

        // With two samples held, 2 is the first index past the end. It must be refused although
        // the buffer has room for it, and the extremes checked next must not take in the 9.
        QVERIFY(!data.SetY(2, 9.0));
        QVERIFY(!data.SetX(-1, 9.0));
        QCOMPARE(data.GetYMax(), 2.0);
        QCOMPARE(data.GetXMax(), 0.25);
        QVERIFY(!data.SetFrequency(-1.0));
        QCOMPARE(data.GetFrequency(), 4.0);
        // The warnings are compared in the order of the calls. An index below zero gets the same
        // text as one that is too large.
        QCOMPARE(log.CodeWarnings(),
                 QStringList({QStringLiteral(
                                  "SetY() - Invalid index : greater than number of elements. Use AddDataToSArray() instead"),
                              QStringLiteral(
                                  "SetX() - Invalid index : greater than number of elements. Use AddDataToSArray() instead"),
                              QStringLiteral("() - Invalid frequency: cannot be negative")}));

        // A held sample can be changed; the extremes widen with it.
        QVERIFY(data.SetY(1, -6.0));
        QCOMPARE(data.GetY(1), -6.0);
        // The minimum was 0 before, as both samples were positive, so -6 must have come from
        // SetY().
        QCOMPARE(data.GetYMin(), -6.0);
    }

    void curveStyleDefaultsAndCopies()
    {
        const CurveStyle plain;
        QCOMPARE(plain.GetSymbolStyle(), QwtSymbol::NoSymbol);
        // An invalid QColor stands for no colour having been set.
        QVERIFY(!plain.GetColor().isValid());
        QCOMPARE(plain.GetBarAlpha(), 255);
        QCOMPARE(plain.GetLineWidth(), 1);
        QCOMPARE(plain.GetCurveType(), 0);

        // The symbol, colour, alpha 120, width 3 and type 2 all differ from the defaults checked
        // above, so a member left out of the copy would show.
        const CurveStyle source(QwtSymbol::Diamond, QPen(Qt::black, 2), QSize(7, 7), Qt::red, 120, 3, 2);
        CurveStyle copy(source);
        // The copy is whole: symbol style included.
        QCOMPARE(copy.GetSymbolStyle(), QwtSymbol::Diamond);
        QCOMPARE(copy.GetPen(), QPen(Qt::black, 2));
        QCOMPARE(copy.GetSize(), QSize(7, 7));
        QCOMPARE(copy.GetColor(), QColor(Qt::red));
        QCOMPARE(copy.GetBarAlpha(), 120);
        QCOMPARE(copy.GetLineWidth(), 3);
        QCOMPARE(copy.GetCurveType(), 2);

        // ... and deep.
        copy.SetColor(Qt::green);
        // Changing the copy must not reach the source; data shared between the two would turn the
        // source green with a star symbol.
        copy.SetSymbolStyle(QwtSymbol::Star1);
        QCOMPARE(source.GetColor(), QColor(Qt::red));
        QCOMPARE(source.GetSymbolStyle(), QwtSymbol::Diamond);

        CurveStyle assigned;
        // Declared first and assigned afterwards on purpose: an initialisation with "=" would run
        // the copy constructor again instead of the assignment operator.
        assigned = source;
        QCOMPARE(assigned.GetSymbolStyle(), QwtSymbol::Diamond);
        QCOMPARE(assigned.GetBarAlpha(), 120);
    }

    void barsStandOnTheBaseline_data()
    {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<double>("baseline");
        // Pixel rows (from the top) of the bars' tops at x columns 30, 50, 70 (bars from 1 to
        // 2, 2 to 3, 3 to 4); -1 where no bar is drawn.
        QTest::addColumn<QVector<int>>("tops");

        // Each bar spans from the previous sample's x to its own and has its own value rounded to
        // a whole number: 2.4 becomes 2 (row 160), 2.6 becomes 3 (row 140) and 4 stays 4 (row
        // 120).
        const QVector<QPointF> ramp{{1, 1}, {2, 2.4}, {3, 2.6}, {4, 4}};
        // The baseline at 0 is pixel 200; each unit is 20 pixels.
        QTest::newRow("rounded values") << ramp << 0.0 << QVector<int>{200 - 40, 200 - 60, 200 - 80};
        // A value equal to the baseline gives a bar of no height, and nothing at all may be
        // painted for it.
        QTest::newRow("all on the baseline") << QVector<QPointF>{{1, 3}, {2, 3}, {3, 3}, {4, 3}} << 3.0
                                             << QVector<int>{-1, -1, -1};
        // Hanging bars start at the baseline's pixel row.
        QTest::newRow("below a baseline of 5") << ramp << 5.0 << QVector<int>{100, 100, 100};
    }

    void barsStandOnTheBaseline()
    {
        QFETCH(QVector<QPointF>, points);
        QFETCH(double, baseline);
        QFETCH(QVector<int>, tops);
        std::unique_ptr<HistogramPlotItem> item(Bars(std::vector<QPointF>(points.begin(), points.end())));
        item->SetBaseline(baseline);
        const QImage image = DrawBars(*item);
        // These columns are the middles of the bars, x = 1.5, 2.5 and 3.5, well away from the
        // edges that neighbours share.
        const int columns[] = {30, 50, 70};
        for (int i = 0; i < 3; ++i) {
            // Two pixels of difference are accepted, a tenth of a unit. A height wrong by one
            // whole unit would be off by 20 and still fail.
            const int top = TopOfColumn(image, columns[i]);
            if (tops[i] < 0)
                QCOMPARE(top, -1);
            else
                QVERIFY2(std::abs(top - tops[i]) <= 2, qPrintable(QStringLiteral("bar %1 top %2").arg(i).arg(top)));
        }
        // The three columns could miss a stray line elsewhere, so the whole image is counted when
        // no bar is expected.
        if (tops[0] < 0)
            QCOMPARE(PaintedPixels(image), 0);
    }

    void firstBarTakesTheWidthOfTheNext()
    {
        // A lone sample has no width: nothing is drawn, and nothing is read before the series.
        std::unique_ptr<HistogramPlotItem> lone(Bars({{5, 4}}));
        QCOMPARE(PaintedPixels(DrawBars(*lone)), 0);

        // The first of two samples stands from 4 to 5 (pixels 80 to 100), like the second
        // from 5 to 6.
        std::unique_ptr<HistogramPlotItem> two(Bars({{5, 4}, {6, 4}}));
        // Columns 90 and 110 are x = 4.5 and 5.5, inside the two bars; 70 and 130 are x = 3.5 and
        // 6.5, just outside them, so a bar that is too wide fails as well.
        const QImage image = DrawBars(*two);
        QCOMPARE(TopOfColumn(image, 70), -1);
        QVERIFY(TopOfColumn(image, 90) > 0);
        QVERIFY(TopOfColumn(image, 110) > 0);
        QCOMPARE(TopOfColumn(image, 130), -1);
    }

    void boundingRectHoldsTheBaseline_data()
    {
        QTest::addColumn<double>("baseline");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        // The samples' y values run from 5 to 9. A baseline of 0 lowers the bottom, one of 12
        // raises the top, and one of 7 lies within and changes nothing.
        QTest::newRow("baseline below") << 0.0 << 0.0 << 9.0;
        QTest::newRow("baseline above") << 12.0 << 5.0 << 12.0;
        QTest::newRow("baseline inside") << 7.0 << 5.0 << 9.0;
    }

    void boundingRectHoldsTheBaseline()
    {
        QFETCH(double, baseline);
        QFETCH(double, bottom);
        QFETCH(double, top);
        std::unique_ptr<HistogramPlotItem> item(Bars({{1, 5}, {2, 9}, {3, 7}}));
        item->SetBaseline(baseline);
        const QRectF rect = item->boundingRect();
        // In plot coordinates the rectangle's top is its smallest y.
        QCOMPARE(rect.top(), bottom);
        QCOMPARE(rect.bottom(), top);
        // The x extent follows the samples' positions, 1 to 3, whatever the baseline is.
        QCOMPARE(rect.left(), 1.0);
        QCOMPARE(rect.right(), 3.0);
    }

    void colourTakesTheItemsAlpha()
    {
        CountingBars item(QStringLiteral("Bars"));
        // Setting the alpha and then the colour counts as a single change in total, and the colour
        // read back carries the alpha of 200.
        item.SetAlpha(200);
        item.SetColor(Qt::red);
        QCOMPARE(item.GetColor(), QColor(255, 0, 0, 200));
        QCOMPARE(item.changes, 1);
        // The same red again is no change, although the stored colour has alpha 200 and the one
        // passed in has 255.
        item.SetColor(Qt::red);
        QCOMPARE(item.changes, 1);
        item.SetColor(Qt::blue);
        QCOMPARE(item.GetColor(), QColor(0, 0, 255, 200));
        QCOMPARE(item.changes, 2);
        // The baseline is 0 from the start, so setting it to 0 announces nothing, while 1 does.
        item.SetBaseline(0.0);
        QCOMPARE(item.changes, 2);
        item.SetBaseline(1.0);
        QCOMPARE(item.changes, 3);
    }
};

QUOR_QTEST_MAIN(CurveDataTest)
#include "CurveDataTest.moc"
