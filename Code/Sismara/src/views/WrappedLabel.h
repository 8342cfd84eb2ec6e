#pragma once

#include <QLabel>
#include <QStringList>

namespace dorvan {
namespace quor {
namespace sismara {

// A label of plain text that shows all of it within its width: its lines wrap at blanks, and a
// word longer than a line (a file's name or path) within the word (wrappedtext::Wrapped), where
// a word-wrapped QLabel cut it at its edge or, without wrapping, widened the window past the
// screen. Its height follows its width. text() is the text as given, and its context menu copies
// it whole.
class WrappedLabel : public QLabel
{
public:
    explicit WrappedLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines shown at the label's `width`.
    QStringList Lines(int width) const;
    int LineHeight() const;
    int Around() const;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
