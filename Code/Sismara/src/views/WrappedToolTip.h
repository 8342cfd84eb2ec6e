#pragma once

#include <QObject>
#include <QString>

class QFontMetrics;
class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

// A widget's tooltip shown broken into lines that fit the screen it shows on. Qt shows a plain
// tooltip on one line, and wraps one wider than the screen only at blanks: a message naming a
// file by a long name or path ran off the screen's right edge, the name never seen whole.
class WrappedToolTip : public QObject
{
public:
    // Shows `widget`'s toolTip() wrapped from now on; made a child of `widget`.
    explicit WrappedToolTip(QWidget* widget);

    // `text` broken into lines no wider than `width` pixels in `metrics`: at blanks, and a word
    // wider than a line (a path, a file's name) within the word, after a '/', '\', '_', '-' or
    // '.' where one lies in the line's second half. Line feeds in `text` are kept.
    static QString Wrapped(const QString& text, const QFontMetrics& metrics, int width);
    // The width of a tooltip's lines on a screen `screenWidth` pixels wide: a line that reads
    // (80 average characters), within the screen with room for the tooltip's frame.
    static int LineWidth(const QFontMetrics& metrics, int screenWidth);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_Widget;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
