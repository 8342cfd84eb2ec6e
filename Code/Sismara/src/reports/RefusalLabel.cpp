/*
 * The label is a child of `page` and is deleted with it; being hidden explicitly, it stays hidden
 * when the page is shown, until the caller shows it.
 */
#include "RefusalLabel.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

namespace dorvan {
namespace quor {
namespace sismara {

QLabel* CreateRefusalLabel(QWidget* page)
{
    auto* label = new QLabel(page);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(160, 0, 0));
    label->setPalette(colours);
    label->hide();
    return label;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
