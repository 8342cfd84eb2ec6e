#pragma once

#include <Tremdex/AcquisitionData.h>

#include "ReadProgress.h"

#include <QObject>
#include <QString>

#include <atomic>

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

    // Stops the load's read at its next ask; called directly from the loader's thread.
    void Cancel();
    // A new load for `owner`'s computation: forgets an earlier load's Cancel and end; called by
    // the loader before it starts the thread, so a Cancel from then on reaches the load's read.
    void ResetCancel(const ComputationProgress& owner);
    // True once Finish has handed the worker back. Read after the worker thread has ended,
    // it also orders everything the load wrote before whatever the caller reads next (an
    // atomic that thread checkers see, where QThread::wait on a finished thread may not).
    bool HasEnded() const;

public slots:
    // Runs the read on the worker thread (started by the thread's started signal).
    virtual void LoadFile() = 0;

signals:
    void Progress(int _percent);
    void Done(const quor::tremdex::AcquisitionDataSPtr& _data);
    void Cancelled();
    void Error(const QString& _msg);

protected:
    // Runs the reader's read on the load's computation, whose progress goes out as Progress;
    // the result as the readers' OpeningReturnValue (a read stopped by a Cancel: cancelled).
    int RunRead(const std::function<int(const ComputationProgress&)>& read);
    // Keeps a reader's Error message for the final signal.
    void ForwardError(const QString& message);
    // Emits the final signal of a load (result as the readers' OpeningReturnValue: 0
    // success, 1 error, 2 cancelled), hands the worker back to the thread that created it
    // and ends the worker thread. A failure that the reader did not report is reported
    // here with `failureMessage`, so the load always ends with exactly one signal.
    void Finish(int result, const AcquisitionDataSPtr& data, const QString& failureMessage);

private:
    QThread* m_HomeThread;
    QString m_ErrorMessage;
    detail::ReadProgress m_Progress;
    std::atomic<bool> m_Ended{false};
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
