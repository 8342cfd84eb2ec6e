/*
 * Makes a red label that starts hidden, after which the text given to it alone decides whether it
 * shows.
 */
#include "views/NoticeLine.h"

#include <QLabel>
#include <QPalette>

namespace dorvan {
namespace quor {
namespace sismara {
namespace noticeline {

QLabel* Create(QWidget* parent)
{
    auto* line = new QLabel(parent);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    line->setPalette(palette);
    line->setWordWrap(true);
    // Hidden, it takes no room in a layout until Say gives it text.
    line->hide();
    return line;
}

void Say(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

} // namespace noticeline
} // namespace sismara
} // namespace quor
} // namespace dorvan
