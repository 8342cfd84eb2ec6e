/*
 * Reads a delimited text file on the worker thread with the settings in the public fields and
 * leaves the final signal to Finish.
 */
#include "CSVAsynchronousPrivateFileLoader.h"

namespace dorvan {
namespace quor {
namespace tremdex {

CSVAsynchronousPrivateFileLoader::CSVAsynchronousPrivateFileLoader(const QString& path)
    : m_Path(path)
    , m_File(path)
{
    // The reader emits Error on the thread running LoadFile, where this object then lives, so the
    // call is direct and the message is stored before Finish needs it.
    connect(&m_File, &CSVDataFile::Error, this, [this](const QString& message) { ForwardError(message); });
}

CSVAsynchronousPrivateFileLoader::~CSVAsynchronousPrivateFileLoader() = default;

void CSVAsynchronousPrivateFileLoader::LoadFile()
{
    const int result = RunRead([this](const ComputationProgress& progress) {
        return m_File.ReadFile(progress, firstColumnIsTime, xColumn, static_cast<double>(frequency), unit, QString());
    });
    Finish(result, m_File.GetData(),
           QString("The file %1 could not be read as delimited numbers.").arg(m_Path));
}

int CSVAsynchronousPrivateFileLoader::GetNumberOfColumns() const
{
    return m_File.GetNumberOfColumns();
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
