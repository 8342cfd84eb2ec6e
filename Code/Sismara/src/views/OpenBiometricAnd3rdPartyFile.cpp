#include <Sismara/views/OpenBiometricAnd3rdPartyFile.h>

#include "views/progress/ModalProgressBar.h"

#include <Sismara/views/BiomecDataLogV1V2Dialog.h>
#include <Sismara/views/CSVPropertiesDialog.h>
#include <Tremdex/BiometricAsynchronousFileLoader.h>
#include <Tremdex/CSVAsynchronousFileLoader.h>
#include <Tremdex/CSVDataFile.h>
#include <Tremdex/DataLOGFile.h>
#include <Utils/DorvanAssert.h>
#include <Windara/MainWindow.h>
#include <Windara/Windara.h>

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>

#include <boost/make_shared.hpp>

#include <exception>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using tremdex::AcquisitionDataSPtr;
using tremdex::AsynchronousFileLoader;
using tremdex::BiometricAsynchronousFileLoader;
using tremdex::CSVAsynchronousFileLoader;
using tremdex::DataLOGFile;
using tremdex::DataLOGFileChannelDescriptorSPtr;

namespace {

const QString WHERE = QStringLiteral("OpenBiometricAnd3rdPartyFile::AsynchronousOpenFile");

} // namespace

class OpenBiometricAnd3rdPartyFileImpl
{
public:
    // A child of the opener until it is released, so that it never outlives it; deleted once
    // its load has ended.
    QPointer<AsynchronousFileLoader> loader;
    QString path;
    QPointer<QProgressDialog> progress;
    // The dialog's bar, which shows the loader's progress.
    QPointer<QProgressBar> bar;
    // The error box is open: the opener must outlive it, as the box's end still reports Error.
    bool boxOpen = false;
    // A deletion asked for while the box was open, carried out once it has closed.
    bool deleteAfterBox = false;
};

OpenBiometricAnd3rdPartyFile::OpenBiometricAnd3rdPartyFile()
    : QObject(nullptr)
    , d(new OpenBiometricAnd3rdPartyFileImpl)
{
}

OpenBiometricAnd3rdPartyFile::~OpenBiometricAnd3rdPartyFile()
{
    // The loader's destructor stops its read and waits for its thread.
    delete d->loader.data();
    delete d->progress.data();
}

bool OpenBiometricAnd3rdPartyFile::CanOpen(const QString& path)
{
    return DataLOGFile::GetDataLOGFileVersion(path) != DataLOGFile::NOT_DATALOG_FILE || tremdex::CSVDataFile::CanOpen(path);
}

void OpenBiometricAnd3rdPartyFile::AsynchronousOpenFile(const QString& path)
{
    if (!CanOpen(path))
        return;
    delete d->loader.data();
    delete d->progress.data();
    // The loaders throw when the file cannot be opened after all (gone since CanOpen):
    // reported like a failed read, as nothing may escape a slot.
    try {
        if (!AskForOptions(path))
            return;
    } catch (const std::exception& error) {
        delete d->loader.data();
        ShowError(QString::fromLocal8Bit(error.what()));
        return;
    }
    StartLoad();
}

bool OpenBiometricAnd3rdPartyFile::AskForOptions(const QString& path)
{
    if (DataLOGFile::GetDataLOGFileVersion(path) != DataLOGFile::NOT_DATALOG_FILE) {
        auto* loader = new BiometricAsynchronousFileLoader(path);
        loader->setParent(this);
        d->loader = loader;
        const QVector<DataLOGFileChannelDescriptorSPtr> header = loader->GetHeader();
        BiomecDataLogV1V2Dialog dialog(header, loader->GetDigitalChannel());
        if (dialog.exec() != QDialog::Accepted) {
            delete d->loader.data();
            emit Cancelled();
            return false;
        }
        for (int i = 0; i < header.size(); ++i) {
            const DataLOGFileChannelDescriptorSPtr& descriptor = header[i];
            if (!descriptor) {
                DorvanAssert(false, QStringLiteral("BiomecDataFile::Open"),
                             QStringLiteral("The channel for key %1 is null").arg(i));
                continue;
            }
            // Shared with the loader, whose read assigns the samples accordingly.
            descriptor->direction = dialog.GetDirection(descriptor->channelNumber);
            descriptor->unit = dialog.GetUnit(descriptor->channelNumber);
        }
    } else {
        auto* loader = new CSVAsynchronousFileLoader(path);
        loader->setParent(this);
        d->loader = loader;
        CSVPropertiesDialog dialog(loader->GetNumberOfColumns());
        if (dialog.exec() != QDialog::Accepted) {
            delete d->loader.data();
            emit Cancelled();
            return false;
        }
        loader->SetFirstColumnIsFrequency(dialog.IsFirstColumnFrequency());
        loader->SetXColumn(dialog.GetXColumn());
        loader->SetFrequency(dialog.GetFrequency());
        loader->SetUnit(dialog.GetUnit());
    }
    d->path = path;
    return true;
}

void OpenBiometricAnd3rdPartyFile::StartLoad()
{
    AsynchronousFileLoader* loader = d->loader;
    auto* progress = new QProgressDialog(QStringLiteral("Calculation progress"), QStringLiteral("Cancel"), 0, 100,
                                         nullptr, Qt::WindowFlags());
    d->progress = progress;
    d->bar = ModalProgressBar(progress);
    progress->setModal(true);
    progress->show();

    DorvanAssert(bool(connect(loader, &AsynchronousFileLoader::Progress, d->bar.data(), &QProgressBar::setValue)), WHERE,
                 QStringLiteral("Could not connect file loader Progress to progressDialog setValue"));
    DorvanAssert(bool(connect(progress, &QProgressDialog::canceled, this,
                              &OpenBiometricAnd3rdPartyFile::OnProgressCancelled)),
                 WHERE, QStringLiteral("Could not connect progressDialog canceled to file loader cancel"));
    DorvanAssert(bool(connect(loader, &AsynchronousFileLoader::Done, progress, &QObject::deleteLater)), WHERE,
                 QStringLiteral("Could not connect file loader Done to progressDialog deleteLater"));
    // The window is not named after the file here: a recording read may still be refused (the
    // analyses need 1024 samples), and the one on show then stays. Whoever takes the recording
    // names the window after it (FileAnalysisData::GetFilePath).
    DorvanAssert(bool(connect(loader, &AsynchronousFileLoader::Error, progress, &QObject::deleteLater)), WHERE,
                 QStringLiteral("Could not connect file loader Error to progressDialog deleteLater"));
    DorvanAssert(bool(connect(loader, &AsynchronousFileLoader::Done, this, &OpenBiometricAnd3rdPartyFile::OnLoaded)),
                 WHERE, QStringLiteral("Could not connect file loader Done to file opener OnLoaded"));
    DorvanAssert(bool(connect(loader, &AsynchronousFileLoader::Error, this, &OpenBiometricAnd3rdPartyFile::OnLoadError)),
                 WHERE, QStringLiteral("Could not connect file loader Error to file opener OnLoadError"));
    // A cancelled load ends with Cancelled only; the loader is freed then.
    connect(loader, &AsynchronousFileLoader::Cancelled, this, &OpenBiometricAnd3rdPartyFile::ReleaseLoader);

    loader->LoadFile();
}

void OpenBiometricAnd3rdPartyFile::OnProgressCancelled()
{
    if (d->loader) {
        d->loader->Cancel();
        // Whatever the stopping read still sends is no longer this opener's news.
        disconnect(d->loader, &AsynchronousFileLoader::Done, this, &OpenBiometricAnd3rdPartyFile::OnLoaded);
        disconnect(d->loader, &AsynchronousFileLoader::Error, this, &OpenBiometricAnd3rdPartyFile::OnLoadError);
        // A loader that ends otherwise than with Cancelled is freed all the same.
        connect(d->loader, &AsynchronousFileLoader::Done, this, &OpenBiometricAnd3rdPartyFile::ReleaseLoader);
        connect(d->loader, &AsynchronousFileLoader::Error, this, &OpenBiometricAnd3rdPartyFile::ReleaseLoader);
    }
    if (d->progress)
        d->progress->deleteLater();
    emit Cancelled();
}

void OpenBiometricAnd3rdPartyFile::OnLoaded(const AcquisitionDataSPtr& data)
{
    // The load has ended: nothing the loader still sends reaches the dialog, whose deletion
    // this same signal has posted.
    if (d->loader && d->progress)
        disconnect(d->loader, nullptr, d->progress, nullptr);
    if (d->loader && d->bar)
        disconnect(d->loader, nullptr, d->bar, nullptr);
    if (d->progress)
        d->progress->deleteLater();
    ReleaseLoader();
    const FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    file->SetFilePath(d->path);
    file->SetAcquisitionData(data);
    emit FileLoaded(file);
    emit Done();
}

void OpenBiometricAnd3rdPartyFile::OnLoadError(const QString& message)
{
    // The progress dialog goes for good. Hidden only, it came back over the error box: the
    // loader's first progress value had restarted its minimum-duration timer, which reset()
    // stops. Back on top, it took the box's input as the newer modal window, and its Cancel
    // reached an opener whose box was still open. It is deleted later, not here: this runs
    // inside the loader's signal, whose other receivers may still be called.
    if (d->progress) {
        if (d->loader && d->bar)
            disconnect(d->loader, nullptr, d->bar, nullptr);
        disconnect(d->progress, &QProgressDialog::canceled, this, &OpenBiometricAnd3rdPartyFile::OnProgressCancelled);
        d->progress->reset();
        d->progress->hide();
        d->progress->deleteLater();
    }
    ShowError(message);
    // Only now: this runs inside the loader's own signal, and the box's event loop would
    // delete a loader released before it opened while that signal is still being sent.
    ReleaseLoader();
}

void OpenBiometricAnd3rdPartyFile::ShowError(const QString& message)
{
    d->boxOpen = true;
    QMessageBox::critical(nullptr, QStringLiteral("Error opening file"), message, QMessageBox::Ok);
    d->boxOpen = false;
    emit Error();
    if (d->deleteAfterBox) {
        d->deleteAfterBox = false;
        deleteLater();
    }
}

bool OpenBiometricAnd3rdPartyFile::event(QEvent* event)
{
    // A deleteLater that reaches the opener inside its own error box (a receiver of an
    // earlier signal, or of Cancelled) waits for the box: the box's end still runs here.
    if (event->type() == QEvent::DeferredDelete && d->boxOpen) {
        d->deleteAfterBox = true;
        return true;
    }
    return QObject::event(event);
}

void OpenBiometricAnd3rdPartyFile::ReleaseLoader()
{
    // Called on the loader's final signal: its thread is ending, and its destructor waits for it.
    if (d->loader) {
        d->loader->setParent(nullptr);
        d->loader->deleteLater();
        d->loader = nullptr;
    }
}

void OpenBiometricAnd3rdPartyFile::OnChangeApplicationName()
{
    kel::windara::Windara* windara = kel::windara::Windara::s_Instance;
    kel::windara::MainWindow* window = windara != nullptr ? windara->GetMainWindow() : nullptr;
    if (window != nullptr)
        window->setWindowFilePath(d->path);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
