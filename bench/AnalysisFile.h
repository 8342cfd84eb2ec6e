#pragma once

// An opened file as the views make it: raw data without selection, FFT and PSD data.

#include <Sismara/spectra/FileAnalysisData.h>

#include <boost/make_shared.hpp>

namespace quorbench {

inline dorvan::quor::sismara::FileAnalysisDataSPtr FileOf(const dorvan::quor::tremdex::AcquisitionDataSPtr& recording)
{
    using namespace dorvan::quor::sismara;
    FileAnalysisDataSPtr data = boost::make_shared<FileAnalysisData>();
    data->SetAcquisitionData(recording);
    data->SetRawData(boost::make_shared<RawData>(recording));
    data->SetFFTData(boost::make_shared<FFTData>());
    data->SetPSDData(boost::make_shared<PSDData>());
    return data;
}

} // namespace quorbench
