#pragma once

#include <Utils/TransactionBasedIF.h>
#include <Utils/UtilsExport.h>

#include <QPointer>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Opens a transaction on an object for the life of a scope, when none is open yet, and
// closes it at the end of the scope: by commit when auto-commit is set then, else by
// revert. A guard over an object that is already in a transaction (for instance one opened
// by an outer guard) joins it and does nothing at its end, so nested guards leave the
// decision to the outermost one. The object may be destroyed while the guard lives.
//
// The destructor lets no std::exception out: a failed commit or revert is logged as a
// warning and the object is left as the failure left it.
class UTILS_EXPORT ScopedTransaction
{
public:
    // An exception of BeginTransaction leaves the constructor.
    ScopedTransaction(QPointer<TransactionBasedIF> object, bool autoCommit);
    ~ScopedTransaction();

    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    bool AutoCommit() const;
    // The value at the end of the scope decides between commit and revert.
    void SetAutoCommit(bool autoCommit);

    // Commit or revert now, when this guard opened the transaction and the object is
    // alive; otherwise nothing. Exceptions reach the caller. The guard still acts at its
    // end.
    void Commit();
    void Revert();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
