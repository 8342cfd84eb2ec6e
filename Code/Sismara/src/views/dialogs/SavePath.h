#pragma once

#include <QString>

class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

// The name a save dialog answered, with `extension` (".quoriso") appended unless it already
// ends with it (a name with another dot, "run.v2", gets it too), so that the open dialog,
// which lists only that extension, finds the file again.
// The save dialog asked about replacing a file of the name as typed only: when a file of the
// completed name exists, the same question is asked here (under `title`), and the answer No
// gives an empty path. An empty answer stays empty.
QString CompletedSavePath(QWidget* parent, const QString& title, const QString& path, const QString& extension);

// Where work that nobody could be asked about (the program was stopped unattended) is kept:
// beside its file `path`, as "<name> (unsaved <yyyy-MM-dd hh-mm-ss>)<extension>", or for work
// never saved as "<untitled> (unsaved ...)<extension>" in `folder` (the home folder when empty
// or gone). Never the name of a file that exists.
QString RecoveryPath(const QString& path, const QString& untitled, const QString& folder, const QString& extension);

// Tells the user in a box under `title`, and the log in the same words, that the file at `path`
// could not be saved and the system's reason ("No space left on device").
void ReportSaveFailure(QWidget* parent, const QString& title, const QString& path, const QString& reason);

} // namespace sismara
} // namespace quor
} // namespace dorvan
