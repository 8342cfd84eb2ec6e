#pragma once

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/TremdexExport.h>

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
// thread after the Progress signals. Deleting a loader while it loads cancels the load
// and waits for its thread.
class TREMDEX_EXPORT AsynchronousFileLoader : public QObject
{
    Q_OBJECT

public:
    ~AsynchronousFileLoader() override;

    // Starts the load on a new thread and returns at once.
    virtual void LoadFile();
    // Asks the running read to stop; it then ends with Cancelled. A Cancel before the read
    // has begun is wiped by the read's start.
    void Cancel();

signals:
    void Progress(int _percent);
    void Done(const quor::tremdex::AcquisitionDataSPtr& _data);
    void Cancelled();
    void Error(const QString& _msg);

protected:
    AsynchronousFileLoader();

    // Takes the worker and forwards its four signals; `where` names the constructor that
    // reports a failed connection.
    void SetWorker(AsynchronousPrivateFileLoader* worker, const QString& where);
    AsynchronousPrivateFileLoader* GetWorker() const;

private:
    std::unique_ptr<AsynchronousFileLoaderImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
