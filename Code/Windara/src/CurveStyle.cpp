/*
 * Keeps the look of a curve in one implementation object that is itself a Qwt symbol and carries
 * colour, bar alpha, line width and curve type besides. The accessors of CurveStyle forward to
 * that object without checking values. Each style creates its own implementation object, and
 * copies go through CopyFrom, so changing one style leaves its copies as they were.
 */
#include <Windara/CurveStyle.h>

#include <QBrush>
#include <QPainterPath>
#include <QPixmap>

#include <qwt_graphic.h>

namespace dorvan {
namespace kel {
namespace windara {

// The symbol itself, extended by what the graph view applies to its plot items.
class CurveStyleImpl : public QwtSymbol
{
public:
    QColor m_Colour;
    int m_BarAlpha = 255;
    int m_LineWidth = 1;
    int m_CurveType = 0;

    // Copies property by property through the setters, because QwtSymbol itself cannot be copied.
    // A field added to this class must be added here too, or copies silently lose it.
    void CopyFrom(const CurveStyleImpl& other)
    {
        setCachePolicy(other.cachePolicy());
        setSize(other.size());
        setPinPoint(other.pinPoint(), other.isPinPointEnabled());
        setPinPointEnabled(other.isPinPointEnabled());
        setBrush(other.brush());
        setPen(other.pen());
        // Setting a path, a pixmap or a graphic also switches the symbol's style to that
        // kind, so they come before the style, which is copied last.
        setPath(other.path());
        setPixmap(other.pixmap());
        setGraphic(other.graphic());
        // Copying an ellipse shows why this comes last: the three calls above turn the style into
        // Path, then Pixmap, then Graphic, even with empty contents, and this call makes it
        // Ellipse again.
        setStyle(other.style());
        m_Colour = other.m_Colour;
        m_BarAlpha = other.m_BarAlpha;
        m_LineWidth = other.m_LineWidth;
        m_CurveType = other.m_CurveType;
    }
};

CurveStyle::CurveStyle()
    : m_Impl(new CurveStyleImpl)
{
}

CurveStyle::CurveStyle(const QwtSymbol::Style& symbol, const QPen& pen, const QSize& size, const QColor& colour,
                       int barAlpha, int lineWidth, int curveType)
    : m_Impl(new CurveStyleImpl)
{
    SetSymbol(symbol, pen, size);
    m_Impl->m_Colour = colour;
    m_Impl->m_BarAlpha = barAlpha;
    m_Impl->m_LineWidth = lineWidth;
    m_Impl->m_CurveType = curveType;
}

CurveStyle::CurveStyle(const CurveStyle& other)
    : m_Impl(new CurveStyleImpl)
{
    m_Impl->CopyFrom(*other.m_Impl);
}

// Overwrites the existing implementation object in place rather than replacing it.
CurveStyle& CurveStyle::operator=(const CurveStyle& other)
{
    if (this != &other)
        m_Impl->CopyFrom(*other.m_Impl);
    return *this;
}

CurveStyle::~CurveStyle() = default;

// Also resets the brush to solid gray, whatever the curve's colour is. SetPen, SetSize and
// SetSymbolStyle change their one property and leave the brush alone.
void CurveStyle::SetSymbol(const QwtSymbol::Style& symbol, const QPen& pen, const QSize& size)
{
    m_Impl->setStyle(symbol);
    m_Impl->setPen(pen);
    m_Impl->setSize(size);
    m_Impl->setBrush(QBrush(Qt::gray, Qt::SolidPattern));
}

// This colour is separate from the symbol's pen and brush; setting it changes neither of them.
QColor CurveStyle::GetColor() const { return m_Impl->m_Colour; }
void CurveStyle::SetColor(const QColor& colour) { m_Impl->m_Colour = colour; }
QPen CurveStyle::GetPen() const { return m_Impl->pen(); }
void CurveStyle::SetPen(const QPen& pen) { m_Impl->setPen(pen); }
QSize CurveStyle::GetSize() const { return m_Impl->size(); }
void CurveStyle::SetSize(const QSize& size) { m_Impl->setSize(size); }
QwtSymbol::Style CurveStyle::GetSymbolStyle() const { return m_Impl->style(); }
void CurveStyle::SetSymbolStyle(const QwtSymbol::Style& symbol) { m_Impl->setStyle(symbol); }
int CurveStyle::GetBarAlpha() const { return m_Impl->m_BarAlpha; }
void CurveStyle::SetBarAlpha(int alpha) { m_Impl->m_BarAlpha = alpha; }
int CurveStyle::GetLineWidth() const { return m_Impl->m_LineWidth; }
void CurveStyle::SetLineWidth(int width) { m_Impl->m_LineWidth = width; }
int CurveStyle::GetCurveType() const { return m_Impl->m_CurveType; }
void CurveStyle::SetCurveType(int type) { m_Impl->m_CurveType = type; }

} // namespace windara
} // namespace kel
} // namespace dorvan
