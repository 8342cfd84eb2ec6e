#pragma once

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/TremdexExport.h>
#include <Utils/ComputationProgress.h>

#include <QObject>
#include <QString>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class AsynchronousFileLoaderImpl;
class AsynchronousPrivateFileLoader;

// Reads a recording on a worker thread of its own. Create, configure, connect, LoadFile;
// the load ends with exactly one of Done, Cancelled or Error, delivered on the loader's
// thread after the Progress signals. Once that final signal is out the worker thread has
// ended, so a receiver may start the next load at once. Deleting a loader while it loads
// cancels the load and waits for its thread.
class TREMDEX_EXPORT AsynchronousFileLoader : public QObject
{
    Q_OBJECT

public:
    ~AsynchronousFileLoader() override;

    // Starts the load on a new thread and returns at once.
    virtual void LoadFile();
    // The same for `progress`'s computation: the read tells it how far it is and asks it
    // between its pieces; its cancel stops the read as Cancel does.
    void LoadFile(const dorvan::kel::utils::ComputationProgress& progress);
    // Asks the running load to stop: from here on it ends with Cancelled and nothing else,
    // even when the read had already finished. Without a running load it does nothing.
    void Cancel();

signals:
    void Progress(int _percent);
    void Done(const quor::tremdex::AcquisitionDataSPtr& _data);
    void Cancelled();
    void Error(const QString& _msg);

protected:
    AsynchronousFileLoader();

    // Takes the worker and connects its four signals to the loader's; `where` names the
    // constructor that reports a failed connection.
    void SetWorker(AsynchronousPrivateFileLoader* worker, const QString& where);
    AsynchronousPrivateFileLoader* GetWorker() const;

private slots:
    // The worker's signals, filtered: nothing after a Cancel but the one Cancelled.
    void OnWorkerProgress(int _percent);
    void OnWorkerDone(const quor::tremdex::AcquisitionDataSPtr& _data);
    void OnWorkerCancelled();
    void OnWorkerError(const QString& _msg);

private:
    // Ends the running load before its final signal goes out: waits for the worker thread,
    // which only hands the worker back and stops after its final signal. False when no load
    // runs (a signal of a load that has already ended).
    bool EndLoad();

    std::unique_ptr<AsynchronousFileLoaderImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
