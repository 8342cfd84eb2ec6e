#pragma once

#include <Utils/UtilsExport.h>

#include <QObject>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// An object whose state can be captured when a transaction begins, made final when it is
// committed and brought back when it is reverted. Subclasses supply the three hooks; this
// class keeps the one in-transaction flag, runs the hooks and emits the signals in a fixed
// order, and refuses calls that do not fit the state by throwing
// DorvanException<std::logic_error> without changing anything.
//
// A std::exception thrown by ApplyState or RestoreState, or by a slot connected directly to
// one of the commit or revert signals, makes the object emit CommitFailed or RevertFailed
// and then leaves the call unchanged. A hook that fails leaves the transaction open, so the
// caller can revert it or commit again.
class UTILS_EXPORT TransactionBasedIF : public QObject
{
    Q_OBJECT

public:
    TransactionBasedIF();
    ~TransactionBasedIF() override;

    bool InTransaction() const;

public slots:
    void BeginTransaction();
    void CommitTransaction();
    void RevertTransaction();

signals:
    void TransactionStarted();
    void TransactionAboutToBeCommitted();
    void TransactionCommitted();
    void TransactionReverted();
    void CommitFailed();
    void RevertFailed();

protected:
    // Captures what a revert must bring back.
    virtual void SaveState();
    // Brings the captured state back.
    virtual void RestoreState();
    // Makes the changes of the transaction final.
    virtual void ApplyState();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
