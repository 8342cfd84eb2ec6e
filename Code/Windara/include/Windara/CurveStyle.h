#pragma once

#include <Windara/WindaraExport.h>

#include <QColor>
#include <QPen>
#include <QSize>

#include <qwt_symbol.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class CurveStyleImpl;

// How the graph view draws one curve or bar series: a symbol (carried, not drawn), a colour,
// the alpha of bars, the pen width of a curve and its Qwt curve style
// (QwtPlotCurve::CurveStyle: 0 lines, 1 sticks, 2 steps, 3 dots). A value: copies are deep.
class WINDARA_EXPORT CurveStyle
{
public:
    // No symbol, an invalid colour, opaque bars, 1-pixel lines.
    CurveStyle();
    CurveStyle(const QwtSymbol::Style& symbol, const QPen& pen, const QSize& size, const QColor& colour, int barAlpha,
               int lineWidth, int curveType);
    CurveStyle(const CurveStyle& other);
    CurveStyle& operator=(const CurveStyle& other);
    ~CurveStyle();

    // Also resets the symbol's brush to solid gray.
    void SetSymbol(const QwtSymbol::Style& symbol, const QPen& pen, const QSize& size);

    QColor GetColor() const;
    void SetColor(const QColor& colour);
    QPen GetPen() const;
    void SetPen(const QPen& pen);
    QSize GetSize() const;
    void SetSize(const QSize& size);
    QwtSymbol::Style GetSymbolStyle() const;
    void SetSymbolStyle(const QwtSymbol::Style& symbol);
    int GetBarAlpha() const;
    void SetBarAlpha(int alpha);
    int GetLineWidth() const;
    void SetLineWidth(int width);
    int GetCurveType() const;
    void SetCurveType(int type);

private:
    std::unique_ptr<CurveStyleImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
