#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

// A widget's tooltip shown broken into lines that fit the screen it shows on
// (wrappedtext::Wrapped). Qt shows a plain tooltip on one line, and wraps one wider than the
// screen only at blanks: a message naming a file by a long name or path ran off the screen's
// right edge, the name never seen whole.
class WrappedToolTip : public QObject
{
public:
    // Shows `widget`'s toolTip() wrapped from now on; made a child of `widget`.
    explicit WrappedToolTip(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_Widget;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
