#pragma once

#include <QString>

class QFontMetrics;

namespace dorvan {
namespace quor {
namespace sismara {

// Text broken into lines that fit a width, for what Qt wraps only at blanks (a label, a message
// box, a tooltip): a file's name or path without a blank ran off the window's or the screen's
// edge there, never read whole.
namespace wrappedtext {

// `text` broken into lines no wider than `width` pixels in `metrics`: at blanks, and a word
// wider than a line (a path, a file's name) within the word, after a '/', '\', '_', '-' or '.'
// where one lies in the line's second half. Line feeds in `text` are kept.
QString Wrapped(const QString& text, const QFontMetrics& metrics, int width);

// `text` with only its words wider than `width` broken (as Wrapped breaks them) by line feeds:
// what wraps at blanks (a message box's label) then keeps within that width.
QString LongWordsBroken(const QString& text, const QFontMetrics& metrics, int width);

// The width of lines that read on a screen `screenWidth` pixels wide: 80 average characters,
// within the screen with room for a frame around them.
int LineWidth(const QFontMetrics& metrics, int screenWidth);

} // namespace wrappedtext
} // namespace sismara
} // namespace quor
} // namespace dorvan
