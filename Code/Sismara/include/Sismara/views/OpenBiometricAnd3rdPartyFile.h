#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>

#include <QObject>
#include <QString>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class OpenBiometricAnd3rdPartyFileImpl;

// Opens one recording, a DataLOG file or a delimited text file: asks for the options of its
// kind in a modal dialog, reads it on the loader's worker thread under a modal progress dialog
// that can cancel, and hands the recording out as a new FileAnalysisData that names the file
// (FileAnalysisData::GetFilePath). It names no window after the file: whoever takes the
// recording does, as a recording read may yet be refused.
//
// One load ends with FileLoaded then Done, with Cancelled (options declined or progress
// cancelled), or with Error after the error box was closed. Create it on the heap, connect,
// call AsynchronousOpenFile; delete it with deleteLater from a receiver. Deleting it while a
// load runs stops the load. Once a load has failed, the progress dialog is gone and the error
// box is the only window that waits for the user; a deleteLater meanwhile waits for the box.
class SISMARA_EXPORT OpenBiometricAnd3rdPartyFile : public QObject
{
    Q_OBJECT

public:
    // No loader, an empty path, no parent.
    OpenBiometricAnd3rdPartyFile();
    ~OpenBiometricAnd3rdPartyFile() override;

    // A DataLOG file, or a delimited text file of more than two columns; never a name that is no
    // regular file (utils::FileToReadProblem), which is not opened to be looked at.
    static bool CanOpen(const QString& path);

    // Returns once the load has started, or at once when the options were declined or the
    // file is of neither kind (then nothing is shown and nothing emitted). A load still
    // running from an earlier call is stopped first.
    void AsynchronousOpenFile(const QString& path);

signals:
    void FileLoaded(FileAnalysisDataSPtr _data);
    void Done();
    void Cancelled();
    void Error();

protected slots:
    // The main window's file path becomes the path of the file being opened (nothing without
    // a main window). Nothing calls it: a recording read is named by whoever takes it.
    void OnChangeApplicationName();

protected:
    // A deleteLater that arrives while the opener's error box is open is carried out once
    // the box has closed (and Error was emitted).
    bool event(QEvent* event) override;

private:
    bool AskForOptions(const QString& path);
    void StartLoad();
    void OnProgressCancelled();
    void OnLoaded(const tremdex::AcquisitionDataSPtr& data);
    void OnLoadError(const QString& message);
    void ReleaseLoader();
    void ShowError(const QString& message);

    std::unique_ptr<OpenBiometricAnd3rdPartyFileImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
