#include <Sismara/spectra/FileAnalysisData.h>

#include <Sismara/recording/SelectionRule.h>

#include <boost/make_shared.hpp>

#include <QtDebug>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Opened files travel in queued signals between the loaders' threads and the views. Both
// names: signals and slots declared inside the namespace spell the short one, and string-based
// queued connections, queued invokeMethod and QSignalSpy look a type up by the spelling.
struct MetaTypeRegistration
{
    MetaTypeRegistration()
    {
        qRegisterMetaType<FileAnalysisDataSPtr>("dorvan::quor::sismara::FileAnalysisDataSPtr");
        qRegisterMetaType<FileAnalysisDataSPtr>("FileAnalysisDataSPtr");
    }
};
const MetaTypeRegistration s_MetaTypeRegistration;

} // namespace

class FileAnalysisDataImpl
{
public:
    // Declared in this order so that the PSD data, the FFT data, the raw data and then the
    // recording are released.
    QString path;
    tremdex::AcquisitionDataSPtr recording;
    RawDataSPtr rawData;
    FFTDataSPtr fftData;
    PSDDataSPtr psdData;
    SharedSpectrumWorkspaceSPtr workspace = std::make_shared<SharedSpectrumWorkspace>();
    // The relay of the raw data's announcements.
    QMetaObject::Connection rawDataChanges;
};

FileAnalysisData::FileAnalysisData()
    : QObject(nullptr)
    , d(new FileAnalysisDataImpl)
{
}

FileAnalysisData::~FileAnalysisData() = default;

QString FileAnalysisData::GetFilePath() const
{
    return d->path;
}

void FileAnalysisData::SetFilePath(const QString& path)
{
    d->path = path;
}

tremdex::AcquisitionDataSPtr FileAnalysisData::GetAcquisitionData() const
{
    return d->recording;
}

RawDataSPtr FileAnalysisData::GetRawData() const
{
    return d->rawData;
}

FFTDataSPtr FileAnalysisData::GetFFTData() const
{
    return d->fftData;
}

PSDDataSPtr FileAnalysisData::GetPSDData() const
{
    return d->psdData;
}

void FileAnalysisData::SetAcquisitionData(const tremdex::AcquisitionDataSPtr& data)
{
    if (data != d->recording)
        d->workspace->Release();
    d->recording = data;
}

void FileAnalysisData::SetRawData(const RawDataSPtr& data)
{
    const bool other = data != d->rawData;
    if (other) {
        QObject::disconnect(d->rawDataChanges);
        if (data && data->Announcer())
            d->rawDataChanges =
                connect(data->Announcer(), &ChangeAnnouncer::PropertyChanged, this, &FileAnalysisData::RawDataChanged);
    }
    d->rawData = data;
    if (d->fftData)
        d->fftData->SetRawData(data);
    if (d->psdData)
        d->psdData->SetRawData(data);
    if (other)
        emit RawDataChanged();
}

void FileAnalysisData::CarrySelectionsFrom(const FileAnalysisData* before)
{
    if (d->rawData && d->rawData->GetAcquisitionData() == d->recording)
        return;
    auto raw = boost::make_shared<RawData>(d->recording);
    const RawDataSPtr previous = before != nullptr && before != this ? before->GetRawData() : RawDataSPtr();
    if (previous && d->recording) {
        const SelectionRule::Fitted fitted = SelectionRule::Fit(previous->GetSelections(), *d->recording);
        raw->AddSelections(fitted.kept, RawViewData::Recompute::LATER);
        raw->SetSelectionsNote(SelectionRule::Describe(fitted));
    }
    SetRawData(raw);
}

void FileAnalysisData::SetFFTData(const FFTDataSPtr& data)
{
    d->fftData = data;
    if (!data)
        return;
    data->SetRawData(d->rawData);
    data->SetSpectrumWorkspace(d->workspace);
}

void FileAnalysisData::SetPSDData(const PSDDataSPtr& data)
{
    d->psdData = data;
    if (!data)
        return;
    data->SetRawData(d->rawData);
    data->SetSpectrumWorkspace(d->workspace);
    qDebug("FileAnalysisData: PSDData set");
}

SharedSpectrumWorkspaceSPtr FileAnalysisData::GetSpectrumWorkspace() const
{
    return d->workspace;
}

void FileAnalysisData::ShareSpectrumWorkspace(const FileAnalysisData& other)
{
    d->workspace = other.d->workspace;
    if (d->fftData)
        d->fftData->SetSpectrumWorkspace(d->workspace);
    if (d->psdData)
        d->psdData->SetSpectrumWorkspace(d->workspace);
}

void FileAnalysisData::ReleaseSpectrumWorkspace()
{
    d->workspace->Release();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
