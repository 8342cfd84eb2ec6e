#pragma once

class QLabel;
class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

// The export wizard's line that says why a page cannot be left as it stands (a path refused, a
// field a ticked section waits on): plain text, wrapped, dark red, hidden until it says
// something.
QLabel* CreateRefusalLabel(QWidget* page);

} // namespace sismara
} // namespace quor
} // namespace dorvan
