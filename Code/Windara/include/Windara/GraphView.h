#pragma once

#include <Windara/WindaraExport.h>

#include <QAbstractItemView>
#include <QFont>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class CurveStyle;
class GraphViewImpl;

// Plots the numbers of an item model with Qwt, as curves or as bar series. A node whose first
// child holds a double at role Qt::UserRole + 1 is a curve: each child row is one sample.
// A curve starts with the rows under its node and follows them: its sample i is always the
// node's row i, so rows appended are added, and rows removed or put in between are taken from
// the node again. The plot is redrawn on a timer (5 times a second by default), not once per
// row.
//
// Navigation: a zoomer (left drag; right click one step back, ctrl + right click back to the
// start), a panner that drags the zoomed canvas, a picker, and scroll bars along the top and
// right edges of the canvas while the plot is zoomed in. At most one of zoomer, panner and
// picker is switched on through their setters.
class WINDARA_EXPORT GraphView : public QAbstractItemView
{
    Q_OBJECT

public:
    enum GraphType
    {
        None = 0,
        CurvePlot = 1,
        BarChart = 2
    };
    Q_ENUM(GraphType)

    explicit GraphView(GraphType type = CurvePlot, QWidget* parent = nullptr);
    ~GraphView() override;

    void AddCurveIndex(const QModelIndex& index, const CurveStyle& style, double frequency);
    void AddCurveIndex(const QModelIndex& index, double frequency);
    bool RemoveCurveIndex(const QModelIndex& index);
    bool SetCurveStyle(const QModelIndex& index, const CurveStyle& style);
    bool SetCurvesColor(const QModelIndex& index, const QColor& colour);
    // Hands the curve's item the samples its buffer holds now.
    bool SetRawData(const QModelIndex& index);

    // Stores the type; the curves stay as they are.
    void SetGraphType(GraphType type);
    // Rebuilds the curves in the new type.
    void ChangeGraphType(GraphType type);
    int GetNumCurve();
    // The n-th curve in index order; invalid for n outside the curves.
    QModelIndex GetIndexByCurveNum(int n);

    void SetTitle(const QString& title, const QFont& font);
    void SetXAxisName(const QString& name, const QFont& font);
    void SetYAxisName(const QString& name, const QFont& font);
    void EnableAxis(int axis, bool enabled);
    void SetAxisFixedScale(int axis, double minimum, double maximum);
    // The axis' scale from one curve's extremes; on the left axis the running range of all
    // curves, widened by `factor` of the extreme that extends it.
    void SetAxisAutoScale(const QModelIndex& index, int axis, double factor);
    void SetMinimumExtent(int axis, int extent);
    int GetScaleWidth(int axis) const;
    // Gives a QwtScaleWidget the bottom axis' scale division, drawn by a scale draw of its own.
    void GetScale(QWidget* widget);

    void InsertLegend();
    void ShowLegend(bool shown);
    bool IsLegendShown() const;
    // A vertical line that follows the last changed sample.
    void CreateMarker();
    // Redraws per second; refused when not above 0.
    void SetRefreshRate(double rate);

    void SetZoomerState(bool on);
    void SetPannerState(bool on);
    void SetPickerState(bool on);
    bool GetZoomerState() const;
    bool GetPannerState() const;
    bool GetPickerState() const;
    // Doubles the zoom rectangle.
    void ZoomOut();
    void PreviousZoomRect();
    void SetGraphRect(const QRect& rect);
    QRect GetGraphRect() const;
    void SetCanvasPadding(double padding);
    void SetCanvasPadding(double smallerX, double largerX, double largerY, double smallerY);

    int horizontalOffset() const override;
    int verticalOffset() const override;

public slots:
    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void reset() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    bool FindCurves(const QModelIndex& base);
    void RecenterGraph();
    void TakeScreenShot(const QString& path);
    void CopyToClipboard();

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;
    // The curves of removed nodes go with them.
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    friend class GraphViewImpl;
    std::unique_ptr<GraphViewImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
