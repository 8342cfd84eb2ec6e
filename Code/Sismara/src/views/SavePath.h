#pragma once

#include <QString>

class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

// The name a save dialog answered, with `extension` (".quoriso") appended when it was typed
// without one, so that the open dialog, which lists only that extension, finds the file again.
// The save dialog asked about replacing a file of the name as typed only: when a file of the
// completed name exists, the same question is asked here (under `title`), and the answer No
// gives an empty path. An empty answer stays empty.
QString CompletedSavePath(QWidget* parent, const QString& title, const QString& path, const QString& extension);

} // namespace sismara
} // namespace quor
} // namespace dorvan
