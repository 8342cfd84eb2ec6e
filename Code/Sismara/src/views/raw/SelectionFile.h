#pragma once

#include <QVector>
#include <QRectF>
#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {
namespace selectionfile {

// Selection files (".quor_sel"): plain text, one line per selection, "x;y;width;height" in
// the coordinates of the raw signal plot (seconds; the vertical extent as picked), ended by a
// line feed. Numbers are written with up to 10 significant digits in their shortest form
// ("12.5;0;3.25;1"), so a selection late in a full shift (28,800 s) keeps its millisecond.

// The file's text for these selections.
QByteArray Format(const QVector<QRectF>& selections);

// What a file's text holds: its selections in file order, and the lines that are no selection
// (counted from 1).
struct Contents
{
    QVector<QRectF> selections;
    QVector<int> skippedLines;
    // Lines of four numbers whose width is negative: they end before they start. Skipped rather
    // than turned round, for nothing says which of the two times the user meant.
    QVector<int> backwardLines;
};
// A UTF-8 byte-order mark, which some editors put before the first line, is passed over. A line
// is trimmed; an empty one is passed over; it is split at ";" with empty parts dropped; a line
// with fewer than four numbers, or whose first four parts are not all finite numbers (blanks
// around them allowed), is skipped and counted; parts after the fourth are ignored. A line of
// four numbers with a negative width is skipped and counted apart.
Contents Parse(const QByteArray& text);

// Writes the file in one piece (through a temporary file renamed over the old one), so a
// failed write leaves the previous file as it was. False on any failure, with the system's
// reason in `error` ("No space left on device").
bool Write(const QString& path, const QVector<QRectF>& selections, QString* error);
// The contents of the file; `problem` says why there are none when the file could not be read,
// for the user, naming it (utils::FileToOpenProblem): the name is no regular file (told before
// anything opens it, as a named pipe would hold the window for ever), the file cannot be opened
// (the system's reason) or it is empty.
Contents Read(const QString& path, QString* problem);

} // namespace selectionfile
} // namespace sismara
} // namespace quor
} // namespace dorvan
