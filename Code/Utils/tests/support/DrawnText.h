#pragma once

// The text a widget or a painting shows, read from what it draws: the runs of text painted at
// one height make a line, left to right. A check of what the user reads, whatever wrapped it.
#include <QSize>
#include <QStringList>

#include <functional>

class QPainter;
class QWidget;

namespace quortest {

// The lines `paint` draws on a surface of `size` in the window's resolution.
QStringList DrawnLines(const QSize& size, const std::function<void(QPainter*)>& paint);

// The lines `widget` (and its children) draws at its size.
QStringList DrawnLines(QWidget* widget);

} // namespace quortest
