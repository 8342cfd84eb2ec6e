// DataLOG recordings: the header, then, as the recording opener does after its channel
// dialog, the samples with an axis given to each channel.
#include "FuzzSupport.h"

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/DataLOGFile.h>

using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::DataLOGFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = quorfuzz::WriteInput(QStringLiteral("recording.log"), data, size);
    DataLOGFile::GetDataLOGFileVersion(path);
    DataLOGFile file;
    const auto header = file.ReadHeader(path);
    int axis = 0;
    for (const auto& channel : header)
        channel->direction = static_cast<AcquisitionData::ChannelDirection>(1 + axis++ % 3);
    if (file.ReadData() == DataLOGFile::OPENING_SUCCESS) {
        const auto recording = file.GetData();
        recording->GetDataSize();
        recording->GetTotalDuration();
        recording->GetDigitalChannelData();
    }
    return 0;
}
