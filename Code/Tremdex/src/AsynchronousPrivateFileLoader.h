#pragma once

#include <Tremdex/AcquisitionData.h>

#include <QObject>
#include <QString>

namespace dorvan {
namespace quor {
namespace tremdex {

// The part of a loader that lives on the worker thread and owns the reader.
class AsynchronousPrivateFileLoader : public QObject
{
    Q_OBJECT

public:
    AsynchronousPrivateFileLoader();
    ~AsynchronousPrivateFileLoader() override;

    // Sets the reader's cancel flag; called directly from the loader's thread.
    virtual void Cancel() = 0;

public slots:
    // Runs the read on the worker thread (started by the thread's started signal).
    virtual void LoadFile() = 0;

signals:
    void Progress(int _percent);
    void Done(const quor::tremdex::AcquisitionDataSPtr& _data);
    void Cancelled();
    void Error(const QString& _msg);

protected:
    // Relays a reader's Error and remembers that the load has reported its failure.
    void ForwardError(const QString& message);
    // Emits the final signal of a load (result as the readers' OpeningReturnValue: 0
    // success, 1 error, 2 cancelled), hands the worker back to the thread that created it
    // and ends the worker thread. A failure that the reader did not report is reported
    // here with `failureMessage`, so the load always ends with a signal.
    void Finish(int result, const AcquisitionDataSPtr& data, const QString& failureMessage);
    void StartLoad();

private:
    QThread* m_HomeThread;
    bool m_ErrorEmitted = false;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
