#pragma once

#include <QApplication>
#include <QCursor>

namespace dorvan {
namespace quor {
namespace sismara {

// The wait cursor for the life of the object: an analysis of a full shift keeps the window
// busy for seconds, and the user should see that it is working.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The normal cursor for the life of the object, over a wait cursor: for a message box that the
// work shows and the user must answer.
class NormalCursor
{
public:
    NormalCursor() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }

    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
