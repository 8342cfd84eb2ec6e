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

} // namespace sismara
} // namespace quor
} // namespace dorvan
