#pragma once

#include <QString>

class QFontMetricsF;

namespace dorvan {
namespace quor {
namespace sismara {

// From the first call on (the library makes it as it is loaded), a plot's title and its axes' titles that do not fit on one line are
// broken between words only: Qt's line breaking also breaks after a slash, which cut a unit in
// two ("Accelerometer (m/" over "s²)"). A word longer than the line keeps a line of its own
// (PlotRoom gives every axis room for its title's longest word). Qwt's text engine for plain
// text is left in place; the one installed beside it takes the plain texts that plots are given
// by their strings (Qwt's automatic format), titles and tick labels alike.
void WrapTitlesBetweenWords();

// `text` broken into lines of whole words no wider than `width` pixels in `metrics` (a word
// wider than that on a line of its own); line feeds in `text` are kept.
QString LinesOfWholeWords(const QString& text, const QFontMetricsF& metrics, double width);

} // namespace sismara
} // namespace quor
} // namespace dorvan
