#pragma once

#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/PSDData.h>
#include <Sismara/recording/RawData.h>
#include <Sismara/spectra/SharedSpectrumWorkspace.h>
#include <Sismara/SismaraExport.h>
#include <Tremdex/AcquisitionData.h>
#include <Utils/SharedFromThis.h>

#include <QMetaType>
#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class FileAnalysisDataImpl;

// Everything the analyses know of one opened recording: the file it was read from, the
// recording, its raw data with the user's selections, and the FFT and PSD data of its spectrum
// views. The views hand these over in any order; the setters keep the FFT and PSD data fed with
// the raw data held here. It shares the four objects with their other holders and creates none
// of them.
//
// RawDataChanged is the one way to hear that what the analyses read of the selections changed,
// whoever changed them (a page of the raw data view, its sections dialog, a selection file, the
// selections carried over to a new recording): the views that rest on the selection follow it.
class SISMARA_EXPORT FileAnalysisData : public QObject, public kel::utils::SharedFromThis<FileAnalysisData>
{
    Q_OBJECT

public:
    FileAnalysisData();
    ~FileAnalysisData() override;

    // The path of the file the recording was read from; empty for one made otherwise.
    QString GetFilePath() const;
    void SetFilePath(const QString& path);

    tremdex::AcquisitionDataSPtr GetAcquisitionData() const;
    RawDataSPtr GetRawData() const;
    FFTDataSPtr GetFFTData() const;
    PSDDataSPtr GetPSDData() const;

    // Replaces the recording only: raw data built from the old one stay as they are. Another
    // recording lets the spectrum workspace's buffers go.
    void SetAcquisitionData(const tremdex::AcquisitionDataSPtr& data);
    // Stores the raw data and hands them to the FFT data, then to the PSD data, when present.
    // Other raw data than those held announce RawDataChanged, and so does every change that the
    // raw data held announce (RawData::Announcer) from then on.
    void SetRawData(const RawDataSPtr& data);
    // Gives the file raw data over its recording, unless it holds them already: raw data with
    // the selections of `before`'s (the recording the user worked on before this one; none for
    // null or this file) fitted to this recording by SelectionRule::Fit, and the note of what
    // was cut or left out (SelectionRule::Describe). Done when the recording is accepted, so
    // that the user's selections belong to it before any view takes it, whatever becomes of the
    // views. The selections are only merged: the raw data view computes what its pages show of
    // them.
    void CarrySelectionsFrom(const FileAnalysisData* before);
    // Stores the FFT data and hands them the raw data (possibly none) and spectrum workspace
    // held here.
    void SetFFTData(const FFTDataSPtr& data);
    // Stores the PSD data and, when not empty, hands them the raw data and spectrum workspace
    // held here.
    void SetPSDData(const PSDDataSPtr& data);

    // The recording's spectrum workspace, made with these data, which its FFT, PSD and
    // weighted-acceleration computations borrow (SpectrumWorkspaceLoan).
    SharedSpectrumWorkspaceSPtr GetSpectrumWorkspace() const;
    // From now on the spectrum workspace is that of `other`, here and in the FFT and PSD data
    // held here: a copy made to compute off the window's thread shares the file's.
    void ShareSpectrumWorkspace(const FileAnalysisData& other);
    // Lets the spectrum workspace's buffers go (SharedSpectrumWorkspace::Release): the views
    // that computed with them are gone.
    void ReleaseSpectrumWorkspace();

signals:
    // The raw data held were replaced, or their selections or offsets changed, or an offset
    // field began or stopped refusing its text (RawViewData::GetOffsetRefusal). Emitted on the
    // window's thread, where the raw data that announce their changes are edited; a copy made to
    // compute off it holds raw data that announce nothing.
    void RawDataChanged();

private:
    std::unique_ptr<FileAnalysisDataImpl> d;
};

typedef boost::shared_ptr<FileAnalysisData> FileAnalysisDataSPtr;

} // namespace sismara
} // namespace quor
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::quor::sismara::FileAnalysisDataSPtr)
