#pragma once

#include <Sismara/spectra/FileAnalysisData.h>

#include <boost/weak_ptr.hpp>

namespace dorvan {
namespace quor {
namespace sismara {

// The raw data copied for the last computation of a view, kept while the original's
// selections stay as they were: an analysis that keeps intermediate results per axis knows
// the copy again and reuses them.
struct RawDataCopy
{
    boost::weak_ptr<RawData> source;
    quint64 revision = 0;
    RawDataSPtr copy;
};

// What a computation off the window's thread reads of an opened file: the same recording
// (shared, never changed), a copy of the raw data's selections and offsets and copies of the
// FFT and PSD settings (without the PSD panel), so that the user's edits meanwhile reach none
// of it. With `cache` the raw data's copy is reused while the original has not changed.
// The raw, FFT and PSD data are plain values, which a job may hold and let go on its own thread;
// the FileAnalysisData around them is a QObject (the view factories' context), made and let go
// on the window's thread.
FileAnalysisDataSPtr CopyForComputation(const FileAnalysisDataSPtr& file, RawDataCopy* cache = nullptr);

} // namespace sismara
} // namespace quor
} // namespace dorvan
