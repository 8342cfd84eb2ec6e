/*
 * Loads a delimited text file through the shared asynchronous loader and passes the caller's
 * settings to its worker. The setters write plain worker fields that the read uses on its own
 * thread, so they belong before LoadFile or after the final signal.
 */
#include <Tremdex/CSVAsynchronousFileLoader.h>

#include "CSVAsynchronousPrivateFileLoader.h"

namespace dorvan {
namespace quor {
namespace tremdex {

using dorvan::kel::utils::UnitValue;

namespace {

CSVAsynchronousPrivateFileLoader* Worker(AsynchronousPrivateFileLoader* worker)
{
    return dynamic_cast<CSVAsynchronousPrivateFileLoader*>(worker);
}

} // namespace

CSVAsynchronousFileLoader::CSVAsynchronousFileLoader(const QString& path)
{
    SetWorker(new CSVAsynchronousPrivateFileLoader(path), "CSVAsynchronousFileLoader::CSVAsynchronousFileLoader");
}

CSVAsynchronousFileLoader::~CSVAsynchronousFileLoader() = default;

int CSVAsynchronousFileLoader::GetNumberOfColumns() const
{
    const CSVAsynchronousPrivateFileLoader* worker = Worker(GetWorker());
    return worker ? worker->GetNumberOfColumns() : 0;
}

void CSVAsynchronousFileLoader::SetFirstColumnIsFrequency(bool firstColumnIsTime)
{
    if (CSVAsynchronousPrivateFileLoader* worker = Worker(GetWorker()))
        worker->firstColumnIsTime = firstColumnIsTime;
}

// Unused when the first column holds time stamps; otherwise the worker's initial 0 is refused by
// the reader, which needs at least 1 Hz.
void CSVAsynchronousFileLoader::SetFrequency(int frequency)
{
    if (CSVAsynchronousPrivateFileLoader* worker = Worker(GetWorker()))
        worker->frequency = frequency;
}

void CSVAsynchronousFileLoader::SetUnit(UnitValue::Unit unit)
{
    if (CSVAsynchronousPrivateFileLoader* worker = Worker(GetWorker()))
        worker->unit = unit;
}

// Zero-based; Y and Z are the two columns after it, so a file of five columns takes 0 to 2.
void CSVAsynchronousFileLoader::SetXColumn(int column)
{
    if (CSVAsynchronousPrivateFileLoader* worker = Worker(GetWorker()))
        worker->xColumn = column;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
