#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

// The red line in which a view says why it shows no results (and a report says the same in
// their place). Said in the view rather than in a box, which every redraw would raise again.
namespace noticeline {

// A hidden line of wrapped red text, child of `parent`.
QLabel* Create(QWidget* parent = nullptr);
// The line says `text`; an empty text hides it.
void Say(QLabel* line, const QString& text);

} // namespace noticeline
} // namespace sismara
} // namespace quor
} // namespace dorvan
