#pragma once

#include <Windara/WindaraExport.h>

#include <QColor>

#include <qwt_plot_item.h>

class QwtPointSeriesData;

namespace dorvan {
namespace kel {
namespace windara {

// The plot item of a bar chart: sample i stands as a shaded bar from the x of sample i - 1 to
// its own x, rising from (or hanging below) the baseline to its y. Points are rounded to
// whole numbers before they are mapped to pixels.
class WINDARA_EXPORT HistogramPlotItem : public QwtPlotItem
{
public:
    explicit HistogramPlotItem(const QString& title = QString());
    explicit HistogramPlotItem(const QwtText& title);
    ~HistogramPlotItem() override;

    HistogramPlotItem(const HistogramPlotItem&) = delete;
    HistogramPlotItem& operator=(const HistogramPlotItem&) = delete;

    // Copies the `count` points (x[i], y[i]).
    void SetSamples(const double* x, const double* y, int count);
    int GetSampleCount() const;
    QPointF GetSample(int i) const;

    // Keeps the colour with the alpha of the item.
    void SetColor(const QColor& colour);
    QColor GetColor() const;
    // Applies to the colours set from now on.
    void SetAlpha(int alpha);
    int GetAlpha() const;
    void SetBaseline(double baseline);
    double GetBaseline() const;

    int rtti() const override;
    void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRectF& canvasRect) const override;
    QRectF boundingRect() const override;
    void updateLegend(const QwtPlotItem* item, const QList<QwtLegendData>& data) override;

private:
    void Init();

    QwtPointSeriesData* m_Samples = nullptr;
    QColor m_Colour;
    int m_Alpha = 255;
    double m_Baseline = 0.0;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
