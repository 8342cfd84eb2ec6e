/*
 * Lays out a single item at a fixed ratio of width to height. Qt passes the available rectangle to
 * setGeometry, which fits and centres the item and remembers both the rectangle received and the
 * one given to the item. The received one serves to skip repeated calls, the other is reported by
 * GetItemGeometry and reused when an item is replaced.
 */
#include "FixedAspectRatioLayout.h"

#include <QWidgetItem>

namespace dorvan {
namespace kel {
namespace windara {

FixedAspectRatioLayout::FixedAspectRatioLayout(float aspectRatio, int spacing)
    : m_LastReceived(new QRect(0, 0, 0, 0))
    , m_ItemGeometry(new QRect(0, 0, 0, 0))
    , m_AspectRatio(aspectRatio)
{
    setSpacing(spacing);
}

FixedAspectRatioLayout::FixedAspectRatioLayout(QWidget* parent, float aspectRatio, int spacing)
    : QLayout(parent)
    , m_LastReceived(new QRect(0, 0, 0, 0))
    , m_ItemGeometry(new QRect(0, 0, 0, 0))
    , m_AspectRatio(aspectRatio)
{
    setSpacing(spacing);
}

// Deletes the item still held. For a QWidgetItem this leaves the widget alone, since the item does
// not own it.
FixedAspectRatioLayout::~FixedAspectRatioLayout()
{
    delete m_Item;
    delete m_LastReceived;
    delete m_ItemGeometry;
}

void FixedAspectRatioLayout::addItem(QLayoutItem* item) { AddLayoutItem(item); }

void FixedAspectRatioLayout::AddLayoutItem(QLayoutItem* item)
{
    if (m_Item != nullptr)
        return;
    ReplaceLayoutItem(item);
}

void FixedAspectRatioLayout::AddLayoutWidget(QWidget* widget)
{
    if (m_Item != nullptr)
        return;
    ReplaceLayoutItem(new QWidgetItem(widget));
}

// For the first item both remembered rectangles are still empty, so the setGeometry call returns
// at once and the item is placed when the layout receives its first real rectangle.
QLayoutItem* FixedAspectRatioLayout::ReplaceLayoutItem(QLayoutItem* item)
{
    QLayoutItem* old = m_Item;
    m_Item = item;
    setGeometry(*m_ItemGeometry);
    return old;
}

// The caller owns the returned item, which may be null; the destructor no longer deletes it.
QLayoutItem* FixedAspectRatioLayout::TakeLayoutItem()
{
    QLayoutItem* item = m_Item;
    m_Item = nullptr;
    return item;
}

bool FixedAspectRatioLayout::HasLayoutItem() const { return m_Item != nullptr; }

QRect FixedAspectRatioLayout::GetItemGeometry() const { return *m_ItemGeometry; }

// Null for any index but 0 is what ends Qt's iteration over a layout's items.
QLayoutItem* FixedAspectRatioLayout::itemAt(int index) const { return index == 0 ? m_Item : nullptr; }

QLayoutItem* FixedAspectRatioLayout::takeAt(int index) { return index == 0 ? TakeLayoutItem() : nullptr; }

int FixedAspectRatioLayout::count() const { return m_Item != nullptr ? 1 : 0; }

QSize FixedAspectRatioLayout::sizeHint() const { return m_Item != nullptr ? m_Item->minimumSize() : QSize(); }

QSize FixedAspectRatioLayout::minimumSize() const { return m_Item != nullptr ? m_Item->minimumSize() : QSize(); }

Qt::Orientations FixedAspectRatioLayout::expandingDirections() const { return Qt::Horizontal | Qt::Vertical; }

bool FixedAspectRatioLayout::hasHeightForWidth() const { return false; }

int FixedAspectRatioLayout::heightForWidth(int width) const
{
    return static_cast<int>(static_cast<float>(width) / m_AspectRatio);
}

void FixedAspectRatioLayout::setGeometry(const QRect& rect)
{
    // A rectangle that arrives while no item is held is not remembered, so the same one still
    // places an item added later.
    if (m_Item == nullptr || rect == *m_LastReceived)
        return;
    *m_LastReceived = QRect(rect.topLeft(), rect.size());

    // Single precision throughout, as the stored layouts were computed.
    const int availableWidth = rect.width();
    const int availableHeight = rect.height();
    // Takes the smaller of the height that the full width asks for and the height available. At
    // ratio 2, a space of 400 x 100 asks for 200, is limited to 100 and gives an item of 200 x 100
    // at x = 400 - 200 - 100 = 100, y = 0. A space of 200 x 300 gives 200 x 100 at x = 0, y = 100.
    float height = static_cast<float>(availableWidth) / m_AspectRatio;
    if (!(height < static_cast<float>(availableHeight)))
        height = static_cast<float>(availableHeight);
    const int fittedWidth = static_cast<int>(height * m_AspectRatio);
    const int fittedHeight = static_cast<int>(height);

    // Centred relative to the owning widget's origin, not to the rectangle's corner.
    int x = availableWidth - availableWidth / 2 - fittedWidth / 2;
    int y = availableHeight - availableHeight / 2 - fittedHeight / 2;
    if (x <= 0)
        x = 0;
    if (y <= 0)
        y = 0;

    const QRect itemRect(x, y, fittedWidth, fittedHeight);
    m_Item->setGeometry(itemRect);
    *m_ItemGeometry = itemRect;
    // The base class records the fitted rectangle, so geometry() differs from what was received;
    // the comparison at the top therefore needs its own copy.
    QLayout::setGeometry(itemRect);
}

void FixedAspectRatioLayout::SetAspectRatio(float aspectRatio) { m_AspectRatio = aspectRatio; }

} // namespace windara
} // namespace kel
} // namespace dorvan
