/*
 * Loads a Biometrics DataLOG file through the shared asynchronous loader by giving it a worker for
 * that format. The worker reads the header while it is constructed, so GetHeader and
 * GetDigitalChannel can be asked before LoadFile.
 */
#include <Tremdex/BiometricAsynchronousFileLoader.h>

#include "BiometricAsynchronousPrivateFileLoader.h"

namespace dorvan {
namespace quor {
namespace tremdex {

namespace {

// The cast gives null for a null worker or one of another type, and the getters then answer with a
// default-constructed result.
BiometricAsynchronousPrivateFileLoader* Worker(AsynchronousPrivateFileLoader* worker)
{
    return dynamic_cast<BiometricAsynchronousPrivateFileLoader*>(worker);
}

} // namespace

BiometricAsynchronousFileLoader::BiometricAsynchronousFileLoader(const QString& path)
{
    SetWorker(new BiometricAsynchronousPrivateFileLoader(path),
              "BiometricAsynchronousFileLoader::BiometricAsynchronousFileLoader");
}

BiometricAsynchronousFileLoader::~BiometricAsynchronousFileLoader() = default;

QVector<DataLOGFileChannelDescriptorSPtr> BiometricAsynchronousFileLoader::GetHeader() const
{
    const BiometricAsynchronousPrivateFileLoader* worker = Worker(GetWorker());
    return worker ? worker->GetHeader() : QVector<DataLOGFileChannelDescriptorSPtr>();
}

DataLOGFileChannelDescriptorSPtr BiometricAsynchronousFileLoader::GetDigitalChannel() const
{
    const BiometricAsynchronousPrivateFileLoader* worker = Worker(GetWorker());
    return worker ? worker->GetDigitalChannel() : DataLOGFileChannelDescriptorSPtr();
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
