/*
 * Builds the reduced copy of an opened file that a computation reads. Acquisition data and
 * spectrum workspace come from the original, raw data is copied or taken from the cache, and FFT
 * and PSD settings go into new objects, setter by setter. A setting not listed here therefore does
 * not reach the computation. Parts the original lacks stay unset, and a null file gives a null
 * pointer.
 */
#include "jobs/ComputationCopy.h"

#include <boost/make_shared.hpp>

namespace dorvan {
namespace quor {
namespace sismara {

FileAnalysisDataSPtr CopyForComputation(const FileAnalysisDataSPtr& file, RawDataCopy* cache)
{
    if (!file)
        return FileAnalysisDataSPtr();
    auto copy = boost::make_shared<FileAnalysisData>();
    copy->SetAcquisitionData(file->GetAcquisitionData());
    copy->ShareSpectrumWorkspace(*file);
    if (const RawDataSPtr raw = file->GetRawData()) {
        RawDataSPtr rawCopy;
        // An expired source locks to null and so never matches. With a cached revision of 4, a
        // source still at 4 gets the same copy back, while one at 5 is copied again.
        if (cache && cache->copy && cache->source.lock() == raw && cache->revision == raw->GetRevision()) {
            rawCopy = cache->copy;
        } else {
            rawCopy = raw->Copy();
            if (cache)
                *cache = RawDataCopy{raw, raw->GetRevision(), rawCopy};
        }
        copy->SetRawData(rawCopy);
    }
    if (const FFTDataSPtr fft = file->GetFFTData()) {
        auto settings = boost::make_shared<FFTData>();
        settings->SetGraphStyle(fft->GetGraphStyle());
        settings->SetWindowType(fft->GetWindowType());
        settings->SetButterworthParameters(fft->GetButterworthParameters());
        settings->ShareKnownBands(*fft);
        copy->SetFFTData(settings);
    }
    if (const PSDDataSPtr psd = file->GetPSDData()) {
        auto settings = boost::make_shared<PSDData>();
        settings->SetGraphStyle(psd->GetGraphStyle());
        settings->SetWindowType(psd->GetWindowType());
        settings->SetButterworthParameters(psd->GetButterworthParameters());
        settings->SetPSDMethod(psd->GetPSDMethod());
        copy->SetPSDData(settings);
    }
    return copy;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
