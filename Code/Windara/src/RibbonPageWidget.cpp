/*
 * Stores a page's title and icon and gives the page an empty horizontal layout.
 * RibbonBarWidgetImpl fills that layout with groups and a trailing stretch and casts it to a box
 * layout, so each constructor has to install one.
 */
#include "RibbonPageWidget.h"

#include <QHBoxLayout>

namespace dorvan {
namespace kel {
namespace windara {

RibbonPageWidget::RibbonPageWidget(const QString& title, const QIcon& icon, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_Title(title)
    , m_Icon(icon)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
}

RibbonPageWidget::RibbonPageWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_Title(title)
{
    // Passing this installs the layout and gives it to the page, so no pointer is kept.
    new QHBoxLayout(this);
}

RibbonPageWidget::RibbonPageWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    new QHBoxLayout(this);
}

RibbonPageWidget::~RibbonPageWidget() = default;

QString RibbonPageWidget::GetTitle() const { return m_Title; }
void RibbonPageWidget::SetTitle(const QString& title) { m_Title = title; }
QIcon RibbonPageWidget::GetPageIcon() const { return m_Icon; }
void RibbonPageWidget::SetPageIcon(const QIcon& icon) { m_Icon = icon; }

} // namespace windara
} // namespace kel
} // namespace dorvan
