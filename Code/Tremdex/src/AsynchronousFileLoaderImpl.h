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
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
