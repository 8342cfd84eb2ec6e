#pragma once

#include "AsynchronousPrivateFileLoader.h"

#include <QPointer>
#include <QThread>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class AsynchronousFileLoaderImpl
{
public:
    std::unique_ptr<AsynchronousPrivateFileLoader> worker;
    // Deletes itself once finished; null then.
    QPointer<QThread> thread;
    // From LoadFile to the final signal.
    bool loading = false;
    // Cancel was called during the running load.
    bool cancelled = false;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
