/*
 * Reads a Biometrics DataLOG file for the asynchronous loader: the header in the constructor, the
 * samples in LoadFile on the worker thread, where RunRead supplies the progress and Finish sends
 * the outcome.
 */
#include "BiometricAsynchronousPrivateFileLoader.h"

namespace dorvan {
namespace quor {
namespace tremdex {

BiometricAsynchronousPrivateFileLoader::BiometricAsynchronousPrivateFileLoader(const QString& path)
    : m_Path(path)
{
    // Runs before the Error connection below exists, so a message emitted while the header is read
    // is not kept for the final signal.
    m_Header = m_File.ReadHeader(path);
    connect(&m_File, &DataLOGFile::Error, this, [this](const QString& message) { ForwardError(message); });
}

BiometricAsynchronousPrivateFileLoader::~BiometricAsynchronousPrivateFileLoader() = default;

void BiometricAsynchronousPrivateFileLoader::LoadFile()
{
    const int result = RunRead([this](const ComputationProgress& progress) { return m_File.ReadData(progress); });
    Finish(result, m_File.GetData(),
           QString("The file %1 could not be read as a Biometrics DataLOG file. The log tells why.").arg(m_Path));
}

QVector<DataLOGFileChannelDescriptorSPtr> BiometricAsynchronousPrivateFileLoader::GetHeader() const
{
    return m_File.GetHeader();
}

DataLOGFileChannelDescriptorSPtr BiometricAsynchronousPrivateFileLoader::GetDigitalChannel() const
{
    return m_File.GetDigitalChannel();
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
