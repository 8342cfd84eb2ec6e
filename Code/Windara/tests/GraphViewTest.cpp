// The graph view over a QStandardItemModel: curves found and grown while the view redraws,
// styles, scales, and navigation driven with the mouse on the plot's canvas.
#include "AwaitOutcome.h"
#include "Evidence.h"
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "PlotDriver.h"
#include "QuorTest.h"

#include <Windara/CurveStyle.h>
#include <Windara/GraphView.h>
#include <Windara/HistogramPlotItem.h>
#include <Windara/PlotPanner.h>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include <cmath>
#include <memory>

using namespace dorvan::kel::windara;

namespace {

const int SAMPLE_ROLE = Qt::UserRole + 1;

QStandardItem* Sample(double value)
{
    auto* sample = new QStandardItem(QString::number(value));
    // The text has only six significant digits, too few for the sine values of Wave() to compare
    // equal, so the number itself is kept beside it. Both are in place before the item joins a
    // model.
    sample->setData(value, SAMPLE_ROLE);
    return sample;
}

// A node titled `title` under `parent` (the root when null) with one row per value.
QStandardItem* Node(QStandardItemModel& model, QStandardItem* parent, const QString& title,
                    const QVector<double>& values = {})
{
    // The node joins the model before its samples, so each sample is a row insertion of its own.
    // The model owns the node: the returned pointer is dead once its row is removed.
    auto* node = new QStandardItem(title);
    if (parent == nullptr)
        model.appendRow(node);
    else
        parent->appendRow(node);
    for (double value : values)
        node->appendRow(Sample(value));
    return node;
}

// Adds the rows one at a time, as live data would come in, so a view on the model hears of each.
void Append(QStandardItem* node, const QVector<double>& values)
{
    for (double value : values)
        node->appendRow(Sample(value));
}

// The finders go through the object tree. findChild() searches all levels and returns null if
// there is no such child.
QwtPlot* Plot(GraphView& view) { return view.findChild<QwtPlot*>(); }
QwtPlotZoomer* Zoomer(GraphView& view) { return view.findChild<QwtPlotZoomer*>(); }
PlotPanner* Panner(GraphView& view) { return view.findChild<PlotPanner*>(); }

// The view's own scroll bars (not those of the item view's scroll area), horizontal first.
QScrollBar* Bar(GraphView& view, Qt::Orientation orientation)
{
    for (QScrollBar* bar : view.findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->orientation() == orientation)
            return bar;
    return nullptr;
}

// The plain widget the view puts between the two bars.
QWidget* Corner(GraphView& view)
{
    // findChildren() also returns subclasses of QWidget, such as the canvas and the scales, so the
    // exact class name is compared. The corner is a child of the plot, while the bars are children
    // of the view.
    for (QWidget* child : Plot(view)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (QByteArray(child->metaObject()->className()) == "QWidget")
            return child;
    return nullptr;
}

QList<QwtPlotItem*> Items(GraphView& view, int rtti)
{
    QList<QwtPlotItem*> items;
    for (QwtPlotItem* item : Plot(view)->itemList())
        if (item->rtti() == rtti)
            items << item;
    return items;
}

QList<QwtPlotItem*> Series(GraphView& view)
{
    // Covers both item classes, so a test works for either graph type, and items left over from
    // another type would be counted too.
    return Items(view, QwtPlotItem::Rtti_PlotCurve) + Items(view, QwtPlotItem::Rtti_PlotHistogram);
}

// The samples a plot item draws now.
QVector<QPointF> Drawn(QwtPlotItem* item)
{
    // Reads the plot item's own data, not the model, so a bar series shows its copy here even when
    // the model is ahead of it. Items of other classes give an empty list.
    QVector<QPointF> points;
    if (auto* curve = dynamic_cast<QwtPlotCurve*>(item)) {
        for (size_t i = 0; i < curve->dataSize(); ++i)
            points << curve->sample(int(i));
    } else if (auto* bars = dynamic_cast<HistogramPlotItem*>(item)) {
        for (int i = 0; i < bars->GetSampleCount(); ++i)
            points << bars->GetSample(i);
    }
    return points;
}

QColor ColourOf(QwtPlotItem* item)
{
    if (auto* curve = dynamic_cast<QwtPlotCurve*>(item))
        return curve->pen().color();
    // Whatever is not a curve is taken for a histogram without a check, so only items from
    // Series() may be passed.
    return static_cast<HistogramPlotItem*>(item)->GetColor();
}

QPair<double, double> Scale(GraphView& view, int axis)
{
    const QwtScaleDiv& div = Plot(view)->axisScaleDiv(axis);
    return {div.lowerBound(), div.upperBound()};
}

// Counts the paint events a widget receives.
struct PaintCounter : public QObject
{
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event through, so the widget still paints while it is being counted.
        return false;
    }
    // Tests set this back to 0 to start a new period of observation.
    int count = 0;
};

// Returns null if the window does not appear in time, so callers check the result. The view does
// not own the model; tests declare the model first so that it outlives the view.
std::unique_ptr<GraphView> ShownView(QStandardItemModel& model, GraphView::GraphType type = GraphView::CurvePlot)
{
    std::unique_ptr<GraphView> view(new GraphView(type));
    view->setModel(&model);
    view->resize(640, 420);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// A view on a fixed 0..100 x 0..100 scale, the zoom base.
std::unique_ptr<GraphView> ScaledView(QStandardItemModel& model)
{
    std::unique_ptr<GraphView> view = ShownView(model);
    // With both axes fixed, positions and rectangles can be written in plain units: 25 lies a
    // quarter of the way along either axis.
    view->SetAxisFixedScale(QwtPlot::xBottom, 0, 100);
    view->SetAxisFixedScale(QwtPlot::yLeft, 0, 100);
    return view;
}

// Value i is amplitude * sin(0.05 * i + phase), so a test can work out again what each sample must
// be.
QVector<double> Wave(int count, double amplitude, double phase)
{
    QVector<double> values;
    for (int i = 0; i < count; ++i)
        values << amplitude * std::sin(0.05 * i + phase);
    return values;
}

// Only the two edges on which the view lays its scroll bars.
struct Margins
{
    int top;
    int right;
    bool operator==(const Margins& other) const { return top == other.top && right == other.right; }
};

Margins CanvasMargins(GraphView& view)
{
    return {Plot(view)->plotLayout()->canvasMargin(QwtPlot::xTop),
            Plot(view)->plotLayout()->canvasMargin(QwtPlot::yRight)};
}

} // namespace

// Lets the enum be a test data column. It has to stand outside any namespace and before the first
// use of the type in a QVariant.
Q_DECLARE_METATYPE(GraphView::GraphType)

class GraphViewTest : public QObject
{
    Q_OBJECT

private slots:
    // A fresh capture for each data row, so the warnings compared at the end of a test are its
    // own.
    void init() { m_Log.reset(new quortest::ScopedLogCapture); }
    void cleanup() { m_Log.reset(); }

    void findsCurveNodes_data()
    {
        // Selects which of the three trees the test builds.
        QTest::addColumn<int>("shape");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one node of three samples") << 0 << QStringList{"Speed"};
        QTest::newRow("groups of curves") << 1 << QStringList{"a1", "a2", "b1"};
        // A curve two levels down in the first group, one level down in the second.
        QTest::newRow("groups of different depths") << 2 << QStringList{"c", "d"};
    }

    void findsCurveNodes()
    {
        QFETCH(int, shape);
        QFETCH(QStringList, titles);
        QStandardItemModel model;
        if (shape == 0) {
            Node(model, nullptr, "Speed", {1, 4, 2});
        } else if (shape == 1) {
            QStandardItem* a = Node(model, nullptr, "Group A");
            Node(model, a, "a1", {1, 2});
            Node(model, a, "a2", {3});
            QStandardItem* b = Node(model, nullptr, "Group B");
            // "b1" lies one level deeper than "a1" and "a2", so the search cannot stop at a fixed
            // depth.
            Node(model, Node(model, b, "Subgroup"), "b1", {5, 6});
        } else {
            QStandardItem* a = Node(model, nullptr, "A");
            Node(model, Node(model, a, "A1"), "c", {1});
            Node(model, Node(model, nullptr, "B"), "d", {2});
        }
        std::unique_ptr<GraphView> view = ShownView(model);
        QVERIFY(view);
        // Makes the view look for curve nodes in the whole model; the counts and titles below are
        // read after it.
        view->ChangeGraphType(GraphView::CurvePlot);

        QCOMPARE(view->GetNumCurve(), titles.size());
        QStringList found;
        for (QwtPlotItem* item : Series(*view))
            found << item->title().text();
        // Sorted, as the order of items in the plot is not what is tested here.
        found.sort();
        QCOMPARE(found, titles);
        QCOMPARE(Plot(*view)->title().text(), QStringLiteral("Curve Plot"));
        QCOMPARE(Plot(*view)->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("X Axis"));
        QCOMPARE(Plot(*view)->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Y Axis"));
        // Every curve by number (in index order, which for nodes of one row number depends on
        // where their parents live), and nothing outside them.
        QStringList numbered;
        // Numbers run from 0 to the count less one; the count itself and -1 must give an invalid
        // index.
        for (int n = 0; n < titles.size(); ++n)
            numbered << view->GetIndexByCurveNum(n).data().toString();
        numbered.sort();
        QCOMPARE(numbered, titles);
        QVERIFY(!view->GetIndexByCurveNum(titles.size()).isValid());
        QVERIFY(!view->GetIndexByCurveNum(-1).isValid());
        if (shape == 0) {
            // The node's rows are the curve's first samples.
            QCOMPARE(Drawn(Series(*view).first()), (QVector<QPointF>{{0, 1}, {1, 4}, {2, 2}}));
            // x spans the rows 0 to 2. y starts at 0 although the smallest sample is 1, and ends
            // at the largest, 4.
            QCOMPARE(Scale(*view, QwtPlot::xBottom), qMakePair(0.0, 2.0));
            QCOMPARE(Scale(*view, QwtPlot::yLeft), qMakePair(0.0, 4.0));
        }
        QCOMPARE(m_Log->CodeWarnings(), QStringList());
    }

    // Two curves grow past their buffers' first capacities (100, then 200) while the view
    // redraws on its timer: each draws every sample of its node.
    void growingCurvesShowEverySample_data()
    {
        QTest::addColumn<GraphView::GraphType>("type");
        QTest::newRow("curve plot") << GraphView::CurvePlot;
        QTest::newRow("bar chart") << GraphView::BarChart;
    }

    void growingCurvesShowEverySample()
    {
        QFETCH(GraphView::GraphType, type);
        QStandardItemModel model;
        // Each node starts with one sample of 0, which is the extra 1 in the expected sizes below.
        QStandardItem* first = Node(model, nullptr, "First", {0});
        QStandardItem* second = Node(model, nullptr, "Second", {0});
        std::unique_ptr<GraphView> view = ShownView(model, type);
        QVERIFY(view);
        // The rate is in refreshes per second: 50 is one every 20 ms. The 25 ms waits between the
        // appends therefore let redraws fall in between.
        view->SetRefreshRate(50);
        view->ChangeGraphType(type);
        QCOMPARE(view->GetNumCurve(), 2);

        // The first curve ends at 181 samples and passes one capacity limit; the second ends at
        // 261 and passes both.
        const QVector<double> a = Wave(180, 10, 0);
        const QVector<double> b = Wave(260, 20, 1);
        // 13 steps of 20 use up all 260 values of b. For a, 12 steps of 15 reach its 180 values
        // and the last mid() is empty.
        for (int step = 0; step < 13; ++step) {
            Append(first, a.mid(step * 15, 15));
            Append(second, b.mid(step * 20, 20));
            QTest::qWait(25);
        }
        // The last appends are drawn at the next refresh.
        for (QwtPlotItem* item : Series(*view)) {
            const int expected = 1 + (item->title().text() == QLatin1String("First") ? a.mid(0, 195) : b).size();
            QUOR_COMPARE_EVENTUALLY(Drawn(item).size(), expected, 30000);
        }

        for (QwtPlotItem* item : Series(*view)) {
            const bool isFirst = item->title().text() == QLatin1String("First");
            const QVector<double> values = QVector<double>{0} + (isFirst ? a.mid(0, 195) : b);
            const QVector<QPointF> drawn = Drawn(item);
            // The sizes must agree before the loop indexes both lists.
            QCOMPARE(drawn.size(), values.size());
            for (int i = 0; i < values.size(); ++i)
                QCOMPARE(drawn[i], QPointF(i, values[i]));
        }
        // The longer curve sets the x range. The y range is widened by both curves in turn, so
        // neither is cut off in the picture.
        view->SetAxisAutoScale(model.index(1, 0), QwtPlot::xBottom, 0.0);
        view->SetAxisAutoScale(model.index(1, 0), QwtPlot::yLeft, 0.1);
        view->SetAxisAutoScale(model.index(0, 0), QwtPlot::yLeft, 0.1);
        Plot(*view)->replot();
        const QImage image = quortest::GrabEvidence(
            view.get(), type == GraphView::CurvePlot ? QStringLiteral("graph-curve-plot") : QStringLiteral("graph-bar-chart"));
        // A rough check that the picture is not blank.
        QVERIFY(quortest::DistinctColours(image) > 8);
        QCOMPARE(m_Log->CodeWarnings(), QStringList());
    }

    void curvesTakeThePaletteInTurn_data()
    {
        QTest::addColumn<GraphView::GraphType>("type");
        QTest::addColumn<int>("alpha");
        QTest::newRow("curve plot") << GraphView::CurvePlot << 255;
        // Bars take the palette's alpha before its colour.
        QTest::newRow("bar chart") << GraphView::BarChart << 200;
    }

    void curvesTakeThePaletteInTurn()
    {
        QFETCH(GraphView::GraphType, type);
        QFETCH(int, alpha);
        QStandardItemModel model;
        // 61 curves are enough to wrap the palette of six ten times. Two-digit numbers give titles
        // such as "Curve 05".
        for (int i = 0; i < 61; ++i)
            Node(model, nullptr, QStringLiteral("Curve %1").arg(i, 2, 10, QLatin1Char('0')));
        GraphView view(type);
        view.setModel(&model);
        for (int i = 0; i < 61; ++i)
            view.AddCurveIndex(model.index(i, 0), 0.0);
        QCOMPARE(view.GetNumCurve(), 61);

        // Keyed by title, so the order in which the plot lists its items does not matter.
        QMap<QString, QColor> colours;
        for (QwtPlotItem* item : Series(view))
            colours.insert(item->title().text(), ColourOf(item));
        QColor darkCyan(Qt::darkCyan);
        QColor green(Qt::green);
        QColor red(Qt::red);
        // QColor's comparison includes the alpha value, so the expected colours need the one of
        // the graph type.
        darkCyan.setAlpha(alpha);
        green.setAlpha(alpha);
        red.setAlpha(alpha);
        QCOMPARE(colours.value("Curve 00"), darkCyan);
        QCOMPARE(colours.value("Curve 01"), green);
        QCOMPARE(colours.value("Curve 05"), red);
        // The palette has six colours: curve 5 takes the last one, curve 6 starts again with the
        // first, and so does curve 60, as 60 is a multiple of 6.
        QCOMPARE(colours.value("Curve 06"), darkCyan);
        QCOMPARE(colours.value("Curve 60"), darkCyan);
        if (type == GraphView::CurvePlot) {
            auto* curve = static_cast<QwtPlotCurve*>(Series(view).first());
            // What a curve looks like before any style is set: sticks with a pen one wide.
            QCOMPARE(curve->style(), QwtPlotCurve::Sticks);
            QCOMPARE(curve->pen().width(), 1);
        }

        // A style of the client's own.
        const CurveStyle own(QwtSymbol::Rect, QPen(), QSize(5, 5), Qt::magenta, 90, 3, QwtPlotCurve::Lines);
        QVERIFY(view.SetCurveStyle(model.index(3, 0), own));
        QVERIFY(view.SetCurvesColor(model.index(4, 0), Qt::yellow));
        colours.clear();
        for (QwtPlotItem* item : Series(view))
            colours.insert(item->title().text(), ColourOf(item));
        QColor magenta(Qt::magenta);
        QColor yellow(Qt::yellow);
        // The style's alpha of 90 reaches bars only, while curves stay opaque. Setting just a
        // colour leaves a bar with the palette's alpha of 200.
        magenta.setAlpha(type == GraphView::BarChart ? 90 : 255);
        yellow.setAlpha(type == GraphView::BarChart ? 200 : 255);
        QCOMPARE(colours.value("Curve 03"), magenta);
        QCOMPARE(colours.value("Curve 04"), yellow);
    }

    void refusedCurveCalls()
    {
        QStandardItemModel model;
        Node(model, nullptr, "Curve", {1, 2});
        GraphView view(GraphView::CurvePlot);
        view.setModel(&model);
        // A valid index of an existing node; what is absent is a curve for it.
        const QModelIndex absent = model.index(0, 0);
        QVERIFY(!view.RemoveCurveIndex(absent));
        QVERIFY(!view.SetCurveStyle(absent, CurveStyle()));
        QVERIFY(!view.SetCurvesColor(absent, Qt::red));
        QVERIFY(!view.SetRawData(absent));
        view.SetAxisAutoScale(absent, QwtPlot::yLeft, 0.1);
        // Zero and a negative rate are both refused, so the same warning is expected twice.
        view.SetRefreshRate(0.0);
        view.SetRefreshRate(-2.0);
        // From here on there is no graph type, so adding a curve is refused and the count stays 0.
        view.SetGraphType(GraphView::None);
        view.AddCurveIndex(absent, 0.0);
        QCOMPARE(view.GetNumCurve(), 0);
        // Compares the whole list, so the calls above have to stay in the order of these texts.
        QCOMPARE(m_Log->CodeWarnings(),
                 QStringList({"RemoveCurveIndex() - Cannot remove a curve which was never added.",
                              "SetCurveStyle() - Invalid curve specified", "SetCurveColor() - Invalid curve specified",
                              "SetRawData() - Curve index is not valid",
                              "SetAxisAutoScale() - Invalid curve index : data array is null.",
                              "SetRefreshRate() - The refresh rate must be above 0.",
                              "SetRefreshRate() - The refresh rate must be above 0.",
                              "SetupCurve() - Cannot setup curve if no graph type is set."}));

        // A type stored without a rebuild leaves curves whose items are not the type's.
        m_Log->Clear();
        view.SetGraphType(GraphView::CurvePlot);
        view.AddCurveIndex(absent, 0.0);
        // SetGraphType() only stores the type. The curve's item was made for a curve plot, so the
        // style and colour calls find an item of the wrong class.
        view.SetGraphType(GraphView::BarChart);
        QVERIFY(!view.SetCurveStyle(absent, CurveStyle()));
        QVERIFY(!view.SetCurvesColor(absent, Qt::red));
        view.SetGraphType(GraphView::None);
        QVERIFY(!view.SetCurveStyle(absent, CurveStyle()));
        QCOMPARE(m_Log->CodeWarnings(), QStringList({"SetCurveStyle() - Invalid plot item",
                                                      "SetCurveColor() - Invalid plot item",
                                                      "SetCurveStyle() - Unsupported curve type."}));
    }

    // A bar series draws a copy of its samples: the refresh takes it again, at the rate set
    // before a refused one.
    void barSeriesAreCopiedOnRefreshOrRequest()
    {
        QStandardItemModel model;
        // The node is still empty when it becomes a curve, so the bars start with a copy of
        // nothing.
        QStandardItem* node = Node(model, nullptr, "Bars");
        GraphView view(GraphView::BarChart);
        view.setModel(&model);
        view.AddCurveIndex(node->index(), 0.0);
        // The refused rate leaves the former one running, which is what later brings the appended
        // samples into the bars.
        view.SetRefreshRate(0.0);
        Append(node, {4, 5, 6});
        QwtPlotItem* bars = Series(view).first();
        // No event loop has run since the append, so no refresh can have taken a new copy yet.
        QCOMPARE(Drawn(bars).size(), 0);
        QUOR_COMPARE_EVENTUALLY(Drawn(bars).size(), 3, 30000);

        view.SetRefreshRate(0.5); // every 2 s
        Append(node, {7});
        // The next refresh is up to 2 s away, so the fourth sample can only come from this
        // request.
        QVERIFY(view.SetRawData(node->index()));
        QCOMPARE(Drawn(bars), (QVector<QPointF>{{0, 4}, {1, 5}, {2, 6}, {3, 7}}));
    }

    void replacedAndRemovedCurvesLeaveThePlot()
    {
        QStandardItemModel model;
        QStandardItem* node = Node(model, nullptr, "Curve", {1, 2, 3});
        GraphView view(GraphView::CurvePlot);
        view.setModel(&model);
        view.AddCurveIndex(node->index(), 0.0);
        // Adding the same node again replaces its curve. The second argument is the sampling rate:
        // 10 puts samples 1 / 10 = 0.1 apart, while 0 uses the row number as x.
        view.AddCurveIndex(node->index(), 10.0);
        QCOMPARE(view.GetNumCurve(), 1);
        QCOMPARE(Series(view).size(), 1);
        QCOMPARE(Drawn(Series(view).first()), (QVector<QPointF>{{0, 1}, {0.1, 2}, {0.2, 3}}));
        QVERIFY(view.RemoveCurveIndex(node->index()));
        QCOMPARE(Series(view).size(), 0);
    }

    void autoScaleWidensTheRunningRange()
    {
        QStandardItemModel model;
        QStandardItem* node = Node(model, nullptr, "Curve");
        GraphView view(GraphView::CurvePlot);
        view.setModel(&model);
        view.AddCurveIndex(node->index(), 0.0);
        // The rows come after the curve was added, so the range is taken from samples that arrived
        // later.
        Append(node, {-10, 5, 20});
        view.SetAxisAutoScale(node->index(), QwtPlot::yLeft, 0.1);
        // The margin is a share of each bound, not of the whole range: -10 - 0.1 * 10 = -11 and 20
        // + 0.1 * 20 = 22.
        QCOMPARE(Scale(view, QwtPlot::yLeft), qMakePair(-11.0, 22.0));
        view.SetAxisAutoScale(node->index(), QwtPlot::xBottom, 0.1);
        // x gets no margin: despite the 0.1 it runs exactly from row 0 to row 2.
        QCOMPARE(Scale(view, QwtPlot::xBottom), qMakePair(0.0, 2.0));
        // Within the range already: it stays.
        view.SetAxisAutoScale(node->index(), QwtPlot::yLeft, 0.5);
        // A margin of 0.5 would give -15 and 30, but samples that fit the present range leave it
        // alone.
        QCOMPARE(Scale(view, QwtPlot::yLeft), qMakePair(-11.0, 22.0));
    }

    // ---- Without a graph type, curves that go, and a view at rest ------------------------

    // With no graph type nothing can be set up: selecting or searching a curve node says so
    // once and sets up nothing.
    void noGraphTypeSetsUpNothing_data()
    {
        QTest::addColumn<bool>("typeChangedLater"); // constructed as a curve plot, then None
        QTest::addColumn<bool>("selected");         // else searched with FindCurves
        QTest::newRow("constructed so, node selected") << false << true;
        QTest::newRow("constructed so, model searched") << false << false;
        QTest::newRow("set later, node selected") << true << true;
        QTest::newRow("set later, model searched") << true << false;
    }

    void noGraphTypeSetsUpNothing()
    {
        QFETCH(bool, typeChangedLater);
        QFETCH(bool, selected);
        QStandardItemModel model;
        QStandardItem* group = Node(model, nullptr, "Group");
        QStandardItem* curve = Node(model, group, "Curve", {1, 2, 3});
        Node(model, group, "Other", {4, 5});
        GraphView view(typeChangedLater ? GraphView::CurvePlot : GraphView::None);
        view.setModel(&model);
        // Comes after the model is set, so the view had a type when it first saw the model.
        if (typeChangedLater)
            view.SetGraphType(GraphView::None);
        // A new model brings a new selection, which a view without a type reports already.
        m_Log->Clear();
        // One branch selects a single curve node, the other searches the whole model with its two
        // curve nodes. Both must end in one warning, not one for each node.
        if (selected)
            view.selectionModel()->setCurrentIndex(curve->index(), QItemSelectionModel::ClearAndSelect);
        else
            QVERIFY(!view.FindCurves(QModelIndex()));
        QCOMPARE(view.GetNumCurve(), 0);
        QCOMPARE(Series(view).size(), 0);
        QCOMPARE(m_Log->CodeWarnings(), QStringList{"SetupCurve() - Cannot setup curve if no graph type is set."});

        // With a type again the same node becomes a curve.
        m_Log->Clear();
        // Unlike SetGraphType(), this builds the curves again, and it finds both nodes whichever
        // way the test went before.
        view.ChangeGraphType(GraphView::CurvePlot);
        QCOMPARE(view.GetNumCurve(), 2);
        QCOMPARE(m_Log->CodeWarnings(), QStringList());
    }

    // A curve belongs to its node: it goes when the node (or a group above it) goes, follows
    // it when rows come before it, and a node's samples reach its own curve only.
    void curvesFollowTheirNodes_data()
    {
        // Names the change that the test makes to the tree; "left" lists the curves that must
        // survive it, in alphabetical order.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first node removed") << "remove A" << QStringList{"B"};
        QTest::newRow("group of the first node removed") << "remove group" << QStringList{"B"};
        QTest::newRow("node inserted before both") << "insert" << QStringList{"A", "B"};
        QTest::newRow("second node removed") << "remove B" << QStringList{"A"};
    }

    void curvesFollowTheirNodes()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, left);
        QStandardItemModel model;
        QStandardItem* groupA = Node(model, nullptr, "Group A");
        QStandardItem* a = Node(model, groupA, "A", {1, 2});
        QStandardItem* groupB = Node(model, nullptr, "Group B");
        QStandardItem* b = Node(model, groupB, "B", {10, 20});
        GraphView view(GraphView::CurvePlot);
        view.setModel(&model);
        view.ChangeGraphType(GraphView::CurvePlot);
        QCOMPARE(view.GetNumCurve(), 2);

        if (change == QLatin1String("remove A")) {
            groupA->removeRow(0);
        } else if (change == QLatin1String("remove group")) {
            // Takes the whole group away. The curve node goes with its parent, without a removal
            // of its own.
            model.removeRow(0);
        } else if (change == QLatin1String("remove B")) {
            groupB->removeRow(0);
        } else {
            // Moves each curve node from row 0 to row 1 of its group, so a curve tied to a row
            // number would now follow the wrong node. The new nodes have no samples and must not
            // become curves.
            groupA->insertRow(0, new QStandardItem(QStringLiteral("New A")));
            groupB->insertRow(0, new QStandardItem(QStringLiteral("New B")));
        }
        // Appends only to nodes that are still in the model, as the pointer to a removed one is
        // dead.
        if (left.contains(QLatin1String("A")))
            Append(a, {3});
        if (left.contains(QLatin1String("B")))
            Append(b, {30});

        QMap<QString, QVector<QPointF>> drawn;
        for (QwtPlotItem* item : Series(view))
            drawn.insert(item->title().text(), Drawn(item));
        // QMap returns its keys sorted, so they can be compared with the list directly.
        QCOMPARE(drawn.keys(), left);
        QCOMPARE(view.GetNumCurve(), left.size());
        // The two nodes get different values, 3 and 30, so a sample that reached the other node's
        // curve would show.
        if (left.contains(QLatin1String("A")))
            QCOMPARE(drawn.value("A"), (QVector<QPointF>{{0, 1}, {1, 2}, {2, 3}}));
        if (left.contains(QLatin1String("B")))
            QCOMPARE(drawn.value("B"), (QVector<QPointF>{{0, 10}, {1, 20}, {2, 30}}));
        for (int n = 0; n < view.GetNumCurve(); ++n)
            QVERIFY(left.contains(view.GetIndexByCurveNum(n).data().toString()));
        QCOMPARE(m_Log->CodeWarnings(), QStringList());
    }

    // A curve's sample i is its node's row i whatever rows go or come under the node: it shows
    // none that went, rows appended and changed later land in their places, and the other
    // node's curve is untouched.
    void curveSamplesFollowTheRowsOfTheirNode_data()
    {
        QTest::addColumn<GraphView::GraphType>("type");
        // Either "remove", the first row and the number of rows, or "insert" and the row before
        // which 0.5 goes in.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QVector<double>>("samples"); // of A right after the change
        const QList<QPair<GraphView::GraphType, QString>> types{{GraphView::CurvePlot, "curve"},
                                                                 {GraphView::BarChart, "bars"}};
        for (const auto& type : types) {
            const QByteArray name = type.second.toLatin1();
            QTest::newRow(name + ": first removed") << type.first << "remove 0 1" << QVector<double>{2, 3, 4};
            // Takes rows 1 and 2 out of 1, 2, 3, 4 and leaves 1 and 4, which must close up to x 0
            // and 1.
            QTest::newRow(name + ": middle two removed") << type.first << "remove 1 2" << QVector<double>{1, 4};
            QTest::newRow(name + ": last removed") << type.first << "remove 3 1" << QVector<double>{1, 2, 3};
            // Leaves the node without samples; the curve itself must stay, ready for the row
            // appended later.
            QTest::newRow(name + ": all removed") << type.first << "remove 0 4" << QVector<double>{};
            QTest::newRow(name + ": inserted first") << type.first << "insert 0" << QVector<double>{0.5, 1, 2, 3, 4};
            QTest::newRow(name + ": inserted between") << type.first << "insert 2" << QVector<double>{1, 2, 0.5, 3, 4};
        }
    }

    void curveSamplesFollowTheRowsOfTheirNode()
    {
        QFETCH(GraphView::GraphType, type);
        QFETCH(QString, change);
        QFETCH(QVector<double>, samples);
        QStandardItemModel model;
        QStandardItem* a = Node(model, nullptr, "A", {1, 2, 3, 4});
        QStandardItem* b = Node(model, nullptr, "B", {10, 20});
        GraphView view(type);
        view.setModel(&model);
        view.ChangeGraphType(type);
        QCOMPARE(view.GetNumCurve(), 2);
        // Finds a curve by title. The point (-1, -1) stands for no such curve, so a lost curve
        // cannot pass for an empty one in the row where all samples are removed.
        const auto drawn = [&](const QString& title) {
            for (QwtPlotItem* item : Series(view))
                if (item->title().text() == title)
                    return Drawn(item);
            return QVector<QPointF>{{-1, -1}};
        };
        // Sample i must stand at x = i, counted by the node's rows after the change.
        const auto points = [](const QVector<double>& values) {
            QVector<QPointF> result;
            for (int i = 0; i < values.size(); ++i)
                result << QPointF(i, values[i]);
            return result;
        };

        const QStringList parts = change.split(QLatin1Char(' '));
        if (parts[0] == QLatin1String("remove"))
            a->removeRows(parts[1].toInt(), parts[2].toInt());
        else
            a->insertRow(parts[1].toInt(), Sample(0.5));
        // Shown at once: no removed sample is drawn even before the next refresh.
        QCOMPARE(drawn("A"), points(samples));

        Append(a, {9});
        // Changes row 0 through its text. The append before it makes sure that this row exists,
        // even where all samples had been removed.
        a->child(0)->setText(QStringLiteral("7"));
        // Where all samples were removed, this is just {9}, and the next line turns it into {7}.
        QVector<double> expected = samples + QVector<double>{9};
        expected[0] = 7;
        // A bar series draws a copy, taken at the refresh or on request.
        if (type == GraphView::BarChart)
            QVERIFY(view.SetRawData(a->index()));
        QCOMPARE(drawn("A"), points(expected));
        Append(b, {30});
        if (type == GraphView::BarChart)
            QVERIFY(view.SetRawData(b->index()));
        // B must show its own three samples only, whatever happened to the rows of A.
        QCOMPARE(drawn("B"), points({10, 20, 30}));
        // One picture is enough, so only this data row takes it.
        if (QByteArray(QTest::currentDataTag()) == "curve: middle two removed") {
            // The view is never shown in this test, so it gets its size here for the picture.
            view.resize(640, 420);
            // Lines, as sticks of both curves would stand on the same x values.
            view.SetCurveStyle(a->index(), CurveStyle(QwtSymbol::NoSymbol, QPen(Qt::black), QSize(5, 5),
                                                      QColor(Qt::darkCyan), 255, 3, QwtPlotCurve::Lines));
            view.SetCurveStyle(b->index(), CurveStyle(QwtSymbol::NoSymbol, QPen(Qt::black), QSize(5, 5),
                                                      QColor(Qt::red), 255, 3, QwtPlotCurve::Lines));
            // B's samples reach 30 and A's only 9, and both have three rows, so scaling to B shows
            // both curves.
            view.SetAxisAutoScale(b->index(), QwtPlot::yLeft, 0.1);
            view.SetAxisAutoScale(b->index(), QwtPlot::xBottom, 0.0);
            Plot(view)->replot();
            quortest::GrabEvidence(&view, QStringLiteral("graph-samples-after-rows-removed"));
        }
        QCOMPARE(m_Log->CodeWarnings(), QStringList());
    }

    // A view that nothing changes draws nothing, whatever its refresh rate; a change is drawn
    // at the next refresh.
    void aViewAtRestIsNotRedrawn_data()
    {
        QTest::addColumn<GraphView::GraphType>("type");
        QTest::newRow("curve plot") << GraphView::CurvePlot;
        QTest::newRow("bar chart") << GraphView::BarChart;
    }

    void aViewAtRestIsNotRedrawn()
    {
        QFETCH(GraphView::GraphType, type);
        QStandardItemModel model;
        // 500 samples take the rows 0 to 499, so the one appended later must stand at x 500.
        QStandardItem* node = Node(model, nullptr, "Curve", Wave(500, 5, 0));
        std::unique_ptr<GraphView> view = ShownView(model, type);
        QVERIFY(view);
        view->ChangeGraphType(type);
        view->SetRefreshRate(50);
        QWidget* canvas = Plot(*view)->canvas();
        // Watches the canvas, where the curves are painted, and not the axes around it.
        PaintCounter paints(canvas);
        // The new curves must be painted once before quiet can be tested. The 100 ms after that,
        // five refreshes, let late paint events pass before the count starts from 0.
        QUOR_VERIFY_EVENTUALLY(paints.count > 0, paints.count, 30000);
        QTest::qWait(100);
        paints.count = 0;
        QTest::qWait(500); // 25 refreshes
        QCOMPARE(paints.count, 0);

        Append(node, {50});
        QUOR_VERIFY_EVENTUALLY(paints.count > 0, paints.count, 30000);
        // Once the canvas has been painted, the new sample must be part of what the item draws.
        QCOMPARE(Drawn(Series(*view).first()).last(), QPointF(500, 50));
        QTest::qWait(100);
        paints.count = 0;
        // 300 ms are 15 refreshes: after the change has been drawn, the view must come to rest
        // again.
        QTest::qWait(300);
        QCOMPARE(paints.count, 0);

        // A curve removed is a change too.
        view->RemoveCurveIndex(node->index());
        QUOR_VERIFY_EVENTUALLY(paints.count > 0, paints.count, 30000);
        QCOMPARE(m_Log->CodeWarnings(), QStringList());
    }

    // The marker follows the changed sample; the grid and the marker outlive a rebuild.
    void markerFollowsHeldSamples()
    {
        QStandardItemModel model;
        QStandardItem* node = Node(model, nullptr, "Curve", {1, 2, 3});
        GraphView view(GraphView::CurvePlot);
        view.setModel(&model);
        // Created before the rebuild on the next line, so the marker has to outlive it.
        view.CreateMarker();
        view.ChangeGraphType(GraphView::CurvePlot);
        QCOMPARE(view.GetNumCurve(), 1);
        // The marker is not on the plot until a sample has changed.
        QCOMPARE(Items(view, QwtPlotItem::Rtti_PlotMarker).size(), 0);

        // Row 1 changes, so the marker goes to x 1 and the curve takes the number from the new
        // text.
        node->child(1)->setData(QStringLiteral("7.5"), Qt::DisplayRole);
        QCOMPARE(Items(view, QwtPlotItem::Rtti_PlotMarker).size(), 1);
        // This pointer is used again after the graph type changes, which works only because the
        // rebuild keeps the same marker object.
        auto* marker = static_cast<QwtPlotMarker*>(Items(view, QwtPlotItem::Rtti_PlotMarker).first());
        QCOMPARE(marker->xValue(), 1.0);
        QCOMPARE(Drawn(Series(view).first())[1], QPointF(1, 7.5));

        // A change announced for rows the buffer does not hold moves nothing.
        emit model.dataChanged(model.index(5, 0, node->index()), model.index(9, 0, node->index()));
        // The curve holds rows 0 to 2 and the announcement spoke of 5 to 9, so the marker stays at
        // 1.
        QCOMPARE(marker->xValue(), 1.0);

        view.ChangeGraphType(GraphView::BarChart);
        QCOMPARE(Items(view, QwtPlotItem::Rtti_PlotGrid).size(), 1);
        node->child(2)->setData(QStringLiteral("4"), Qt::DisplayRole);
        QCOMPARE(marker->xValue(), 2.0);
        // Still a single marker: it was moved and not added a second time.
        QCOMPARE(Items(view, QwtPlotItem::Rtti_PlotMarker).size(), 1);
    }

    // A half-size zoom inside the 0..100 base: both bars and the corner widget, the canvas
    // margins grown by the bars; back at the base everything is as it was.
    void zoomShowsScrollBars()
    {
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ScaledView(model);
        QVERIFY(view);
        // Taken while no bar is visible; later checks measure what the bars add and whether it is
        // taken back.
        const Margins before = CanvasMargins(*view);
        QScrollBar* horizontal = Bar(*view, Qt::Horizontal);
        QScrollBar* vertical = Bar(*view, Qt::Vertical);
        QVERIFY(horizontal->isHidden() && vertical->isHidden());

        view->SetGraphRect(QRect(25, 25, 50, 50));
        QVERIFY(!horizontal->isHidden());
        QVERIFY(!vertical->isHidden());
        // A bar divides the whole base into 10000 steps. Half of the base is out of sight, so
        // there are 10000 * 50 / 100 = 5000 steps to scroll, and the page is as long.
        QCOMPARE(horizontal->maximum(), 5000);
        QCOMPARE(horizontal->pageStep(), 5000);
        // A fifteenth of the page, 5000 / 15, with the fraction dropped.
        QCOMPARE(horizontal->singleStep(), 333);
        // The rectangle starts 25 of 100 units from the base's edge: 10000 * 25 / 100 = 2500.
        QCOMPARE(horizontal->value(), 2500);
        QCOMPARE(vertical->maximum(), 5000);
        QCOMPARE(vertical->value(), 2500);
        QVERIFY(Corner(*view) != nullptr && !Corner(*view)->isHidden());
        QCOMPARE(CanvasMargins(*view).top, before.top + horizontal->height());
        QCOMPARE(CanvasMargins(*view).right, before.right + vertical->width());
        // Built from two corner points. QRect counts both corners in, so this rectangle is 51 wide
        // and not equal to the 50 x 50 one that was set.
        QCOMPARE(view->GetGraphRect(), QRect(QPoint(25, 25), QPoint(75, 75)));
        // The bars lie on the canvas' top and right edges.
        const QRect canvas(Plot(*view)->canvas()->mapTo(view.get(), QPoint(0, 0)), Plot(*view)->canvas()->size());
        // The canvas rectangle was mapped into the view's coordinates, as the bars are children of
        // the view.
        QVERIFY(canvas.contains(horizontal->geometry().center()));
        QVERIFY(canvas.contains(vertical->geometry().center()));
        QVERIFY(horizontal->geometry().top() - canvas.top() < horizontal->height());
        QVERIFY(canvas.right() - vertical->geometry().right() < vertical->width());
        quortest::GrabEvidence(view.get(), QStringLiteral("graph-zoomed"));

        view->RecenterGraph();
        QVERIFY(horizontal->isHidden() && vertical->isHidden());
        QVERIFY(Corner(*view)->isHidden());
        QVERIFY(CanvasMargins(*view) == before);
        QVERIFY(Plot(*view)->isVisible());

        // In and out again and again: the margins come back each time.
        for (int i = 0; i < 3; ++i) {
            // Zooms twice, so two steps back are needed. The second zoom finds the bars already
            // shown and must not widen the margins again.
            view->SetGraphRect(QRect(10, 40, 30, 20));
            view->SetGraphRect(QRect(12, 45, 10, 10));
            view->PreviousZoomRect();
            view->PreviousZoomRect();
            QVERIFY(horizontal->isHidden() && vertical->isHidden());
            QVERIFY(CanvasMargins(*view) == before);
        }
        QVERIFY(Plot(*view)->isVisible());
    }

    // Scroll positions are offsets from the base's edge, wherever the base starts.
    void scrollBarsFollowABaseAwayFromZero()
    {
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ShownView(model);
        QVERIFY(view);
        view->SetAxisFixedScale(QwtPlot::xBottom, 100, 200);
        view->SetAxisFixedScale(QwtPlot::yLeft, 10, 20);
        // Goes to the zoomer directly and inside a base that starts at 100 and 10, where positions
        // counted from 0 would come out wrong.
        Zoomer(*view)->zoom(QRectF(125, 12, 50, 5));
        QScrollBar* horizontal = Bar(*view, Qt::Horizontal);
        QScrollBar* vertical = Bar(*view, Qt::Vertical);
        // (125 - 100) / 100 of 10000 steps is 2500.
        QCOMPARE(horizontal->value(), 2500);
        // The vertical bar runs from the top of the plot: the rectangle lies 2 of 5 up.
        QCOMPARE(vertical->value(), 3000);
        // Setting the bars to the new positions must not move the zoom in return.
        QCOMPARE(Zoomer(*view)->zoomRect(), QRectF(125, 12, 50, 5));

        horizontal->setValue(0);
        QCOMPARE(Zoomer(*view)->zoomRect().left(), 100.0);
        // 5000 is the lowest position, as half of the base is visible. top() of the rectangle is
        // its smaller y value, thus the lower edge on screen: 10 here, and 15 when the bar is at
        // its upper end.
        vertical->setValue(5000);
        QCOMPARE(Zoomer(*view)->zoomRect().top(), 10.0);
        vertical->setValue(0);
        QCOMPARE(Zoomer(*view)->zoomRect().top(), 15.0);
    }

    void zoomingWithTheMouse()
    {
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ScaledView(model);
        QVERIFY(view);
        view->SetZoomerState(true);
        QVERIFY(view->GetZoomerState());
        QVERIFY(!view->GetPannerState());
        QVERIFY(!view->GetPickerState());
        QwtPlot* plot = Plot(*view);

        // A rubber band too small to zoom: no zoom, and the plot is shown again.
        quortest::DragOnPlot(plot, QPointF(50, 50), QPointF(50, 50));
        QVERIFY(plot->isVisible());
        // Index 0 in the zoomer's stack is the base, so no step was added.
        QCOMPARE(Zoomer(*view)->zoomRectIndex(), 0u);

        // Dragged from the upper left to the lower right, which is from y 80 down to y 40. The
        // zoomer orders the corners, so top() is 40 and bottom() is 80.
        quortest::DragOnPlot(plot, QPointF(20, 80), QPointF(60, 40));
        QVERIFY(plot->isVisible());
        const QRectF zoomed = Zoomer(*view)->zoomRect();
        // The mouse moves in whole pixels, so the corners are met only to within a unit.
        QVERIFY(std::fabs(zoomed.left() - 20) < 1 && std::fabs(zoomed.right() - 60) < 1);
        QVERIFY(std::fabs(zoomed.top() - 40) < 1 && std::fabs(zoomed.bottom() - 80) < 1);
        QVERIFY(!Bar(*view, Qt::Horizontal)->isHidden());

        // A right click goes one step back, here to the base.
        quortest::ClickOnPlot(plot, QPointF(40, 60), Qt::RightButton);
        QVERIFY(plot->isVisible());
        QCOMPARE(Zoomer(*view)->zoomRect(), Zoomer(*view)->zoomBase());
        QVERIFY(Bar(*view, Qt::Horizontal)->isHidden());
        // A right click at the base changes nothing and leaves the plot shown.
        quortest::ClickOnPlot(plot, QPointF(40, 60), Qt::RightButton);
        QVERIFY(plot->isVisible());

        // One of the three tools at a time.
        view->SetPickerState(true);
        QVERIFY(!view->GetZoomerState());
        // Switching the picker off brings back the zoomer and the panner together, as the next two
        // checks show.
        view->SetPickerState(false);
        QVERIFY(view->GetZoomerState());
        QVERIFY(view->GetPannerState());
    }

    void zoomOutDoublesTheRectangle()
    {
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ScaledView(model);
        QVERIFY(view);
        view->SetGraphRect(QRect(5, 5, 10, 10));
        // Connected after the first zoom, so it hears only of ZoomOut().
        QSignalSpy zoomed(Zoomer(*view), &QwtPlotZoomer::zoomed);
        view->ZoomOut();
        QCOMPARE(zoomed.size(), 1);
        // The rectangle doubles from its corner at (5, 5) and not from its centre: 10 x 10 becomes
        // 20 x 20 at the same place.
        QCOMPARE(zoomed.first().first().toRectF(), QRectF(5, 5, 20, 20));
        // 80 of the 100 units are now out of sight, which makes 8000 of the 10000 steps.
        QCOMPARE(Bar(*view, Qt::Horizontal)->maximum(), 8000);
    }

    void graphRectTruncatesTowardZero()
    {
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ShownView(model);
        QVERIFY(view);
        view->SetAxisFixedScale(QwtPlot::xBottom, -50, 50);
        view->SetAxisFixedScale(QwtPlot::yLeft, -50, 50);
        Zoomer(*view)->zoom(QRectF(QPointF(-7.8, -2.2), QPointF(3.9, 6.6)));
        // Cuts the fractions off: -7.8 gives -7 and 3.9 gives 3. Rounding would give -8 and 4, and
        // rounding down would turn -2.2 into -3.
        QCOMPARE(view->GetGraphRect(), QRect(QPoint(-7, -2), QPoint(3, 6)));
    }

    // Dragging the zoomed canvas with the panner.
    void panningTheZoomedPlot()
    {
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ScaledView(model);
        QVERIFY(view);
        QwtPlot* plot = Plot(*view);

        view->SetPannerState(true);
        QVERIFY(!view->GetPannerState()); // nothing to pan yet
        QCOMPARE(plot->canvas()->cursor().shape(), Qt::OpenHandCursor);

        // The panner can be switched on only while zoomed, so the zoom comes first.
        view->SetGraphRect(QRect(25, 25, 50, 50));
        view->SetPannerState(true);
        QVERIFY(view->GetPannerState());
        PlotPanner* panner = Panner(*view);
        QSignalSpy panned(panner, &QwtPanner::panned);
        // moved is sent while the mouse drags and panned once at its end, so the two spies tell
        // the snapshot from the result.
        QSignalSpy moved(panner, &QwtPanner::moved);

        // A drag back to where it started pans nothing.
        quortest::DragOnPlot(plot, QPointF(50, 50), QPointF(50, 50));
        QCOMPARE(panned.size(), 0);

        // The content follows the mouse: dragged 10 to the left, the plot shows 10 further
        // right.
        quortest::DragOnPlot(plot, QPointF(50, 50), QPointF(40, 50));
        QCOMPARE(panned.size(), 1);
        // Starts at 25 and moves 10 to the right. The tolerance allows for dragging in whole
        // pixels.
        QVERIFY(std::fabs(Zoomer(*view)->zoomRect().left() - 35) < 0.5);
        QVERIFY(std::fabs(Zoomer(*view)->zoomRect().top() - 25) < 0.5);
        QVERIFY(plot->isVisible());

        // Dragged far to the right: the snapshot stops at the base's edge, and so does the
        // zoom.
        const double pixelsPerUnit = plot->canvasMap(QwtPlot::xBottom).pDist() / 50.0;
        // The drag covers 48 units, but the view stands only 35 from the base's left edge. The
        // last offset sent must therefore be 35 units in pixels, give or take 2.
        quortest::DragOnPlot(plot, QPointF(36, 50), QPointF(84, 50), Qt::LeftButton, 10);
        QVERIFY(std::fabs(moved.last().at(0).toInt() - 35 * pixelsPerUnit) <= 2);
        QCOMPARE(Zoomer(*view)->zoomRect().left(), 0.0);

        // Vertical panning only: the horizontal offset is dropped.
        panner->setOrientations(Qt::Vertical);
        panned.clear();
        // A diagonal drag. Its 10 units to the right must be dropped, while the 10 units down move
        // the visible part up from 25 to 35.
        quortest::DragOnPlot(plot, QPointF(50, 50), QPointF(60, 40));
        QCOMPARE(panned.size(), 1);
        QCOMPARE(panned.first().at(0).toInt(), 0);
        // Positive because pixel rows count downwards and the drag went down.
        QVERIFY(panned.first().at(1).toInt() > 0);
        QCOMPARE(Zoomer(*view)->zoomRect().left(), 0.0);
        QVERIFY(std::fabs(Zoomer(*view)->zoomRect().top() - 35) < 0.5);
    }

    // Zoomed in one direction only: the pan leaves the other direction alone, whether its
    // bar is hidden or shown with nothing to scroll (a maximum of 0).
    void panningAlongOneDirection_data()
    {
        QTest::addColumn<QRectF>("zoom");
        QTest::addColumn<bool>("horizontalShown");
        QTest::newRow("horizontal bar hidden") << QRectF(0, 25, 100, 50) << false;
        // The tiny shift makes the rectangle differ from the base, so the bar is shown, yet the
        // full width stays visible and nothing is left to scroll.
        QTest::newRow("horizontal bar with nothing to scroll") << QRectF(0.00001, 25, 100, 50) << true;
    }

    void panningAlongOneDirection()
    {
        QFETCH(QRectF, zoom);
        QFETCH(bool, horizontalShown);
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ScaledView(model);
        QVERIFY(view);
        // Uses the zoomer directly, as SetGraphRect() takes whole numbers and could not express
        // the tiny shift.
        Zoomer(*view)->zoom(zoom);
        QCOMPARE(!Bar(*view, Qt::Horizontal)->isHidden(), horizontalShown);
        if (horizontalShown)
            QCOMPARE(Bar(*view, Qt::Horizontal)->maximum(), 0);
        QVERIFY(!Bar(*view, Qt::Vertical)->isHidden());
        view->SetPannerState(true);
        QVERIFY(view->GetPannerState());
        // Drags 20 units to the left and 10 down. Only the vertical part may count: 25 + 10 = 35.
        quortest::DragOnPlot(Plot(*view), QPointF(50, 50), QPointF(30, 40));
        const QRectF rect = Zoomer(*view)->zoomRect();
        // The zoomer keeps the rectangle inside the base as it moves it up.
        QVERIFY(std::fabs(rect.left() - zoom.left()) < 1e-4);
        QCOMPARE(rect.width(), 100.0);
        QVERIFY(std::fabs(rect.top() - 35) < 0.5);
    }

    void scaleWidgetGetsItsOwnScaleDraw()
    {
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ScaledView(model);
        QVERIFY(view);
        auto* scale = new QwtScaleWidget(QwtScaleDraw::BottomScale);
        view->GetScale(scale);
        // A QwtScaleWidget deletes its scale draw, and so does the plot, so the two may not share
        // one. The copy must still carry the same bounds, 0 to 100.
        QVERIFY(scale->scaleDraw() != Plot(*view)->axisScaleDraw(QwtPlot::xBottom));
        QCOMPARE(scale->scaleDraw()->alignment(), QwtScaleDraw::BottomScale);
        QCOMPARE(scale->scaleDraw()->scaleDiv().lowerBound(), 0.0);
        QCOMPARE(scale->scaleDraw()->scaleDiv().upperBound(), 100.0);
        // Each deletes its own.
        delete scale;
        // Drawing again after the widget is gone shows that the plot's own scale draw is still
        // there.
        Plot(*view)->replot();
        QLabel label;
        // A widget that is not a scale widget can be passed as well.
        view->GetScale(&label);
        // Destroys the view before the label and the model, so its clean-up runs inside the test.
        view.reset();
    }

    void screenShotWhereTheUserSays()
    {
        QStandardItemModel model;
        std::unique_ptr<GraphView> view = ScaledView(model);
        QVERIFY(view);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("plot.png"));
        QString caption;
        // One answer for each dialog, in order: the empty one cancels the first, the path accepts
        // the second.
        QStringList answers{QString(), path};
        quortest::ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            caption = dialog->windowTitle();
            const QString answer = answers.takeFirst();
            if (answer.isEmpty()) {
                dialog->reject();
                return;
            }
            // Types the path into the name field of Qt's own file dialog, found by its object
            // name.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(answer);
            // Called through QDialog, where done() is public; QFileDialog declares its override
            // protected.
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        });
        view->TakeScreenShot(folder.path());
        QCOMPARE(caption, QStringLiteral("Save As..."));
        // Cancelling must leave the folder empty.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
        view->TakeScreenShot(folder.path());
        const QImage written(path);
        // The picture covers the whole plot with its axes, not just the canvas.
        QCOMPARE(written.size(), Plot(*view)->size());
        QVERIFY(quortest::DistinctColours(written) > 4);
    }

private:
    // Held by pointer so that init() and cleanup() can start and end the capture around each test.
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

QUOR_QTEST_MAIN(GraphViewTest)
#include "GraphViewTest.moc"
