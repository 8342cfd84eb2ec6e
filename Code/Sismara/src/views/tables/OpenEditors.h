#pragma once

class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

// Puts the text of the cell editor being typed into, in a table within `within`, into the
// table's model, as leaving the cell would. A window closed by its title bar's button, or by a
// stop signal, takes the focus from no editor, so a value typed but not yet finished would
// otherwise be lost without a word. The editor stays open.
void CommitOpenEditors(QWidget* within);

// Closes the cell editor being typed into, in a table within `within`, and leaves the model as
// it is: for a text the model refused as it was committed, which the editor would otherwise
// commit, and have refused, again as it loses its focus to the box that says so.
void CloseOpenEditors(QWidget* within);

} // namespace sismara
} // namespace quor
} // namespace dorvan
