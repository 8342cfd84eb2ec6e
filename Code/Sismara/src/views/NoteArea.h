#pragma once

#include <QScrollArea>

namespace dorvan {
namespace quor {
namespace sismara {

class WrappedLabel;

// A note of a few lines (the raw view's note on its selections, the text of a view's strip) in
// an area that shows as many of its lines as it is given room for, from its first: a longer note
// scrolls within the area under the mouse wheel, and reads whole in the label's tooltip. As wide
// as its place, whatever its lines.
class NoteArea : public QScrollArea
{
public:
    NoteArea(WrappedLabel* note, QWidget* parent);

    // The height of the note's first `lines` lines (all of them when it has fewer) in an area
    // `width` pixels wide.
    int HeightOfLines(int lines, int width) const;

    bool hasHeightForWidth() const override { return true; }
    // All of the note's lines, within MostLines.
    int heightForWidth(int width) const override;
    // The most lines the area asks room for (NOTE_LINES unless set).
    void SetMostLines(int lines);
    int MostLines() const { return m_MostLines; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The most lines the note shows at once: at its full height a note (a selection file of many
    // kinds of lines not taken as written, under a long name) pushed the pages down until the
    // RMS plot left the window.
    static const int NOTE_LINES = 2;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int LineHeight() const;

    WrappedLabel* m_Note;
    int m_MostLines = NOTE_LINES;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
