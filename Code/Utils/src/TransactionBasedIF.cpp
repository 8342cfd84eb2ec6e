/*
 * Runs the begin, commit and revert steps of a transaction around three hooks, SaveState,
 * ApplyState and RestoreState, which do nothing unless overridden. One flag allows a single
 * transaction at a time, and calls out of order throw. Signals announce each step and its failure.
 */
#include <Utils/DorvanException.h>
#include <Utils/TransactionBasedIF.h>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace utils {

struct TransactionBasedIF::Impl
{
    bool inTransaction = false;
};

TransactionBasedIF::TransactionBasedIF()
    : QObject(nullptr)
    , m_Impl(new Impl)
{
}

TransactionBasedIF::~TransactionBasedIF() = default;

bool TransactionBasedIF::InTransaction() const
{
    return m_Impl->inTransaction;
}

void TransactionBasedIF::BeginTransaction()
{
    if (m_Impl->inTransaction)
        throw DorvanException<std::logic_error>("Object already in transaction.");
    // Saved before the flag is set, so a SaveState that throws leaves the object outside a
    // transaction.
    SaveState();
    m_Impl->inTransaction = true;
    emit TransactionStarted();
}

void TransactionBasedIF::CommitTransaction()
{
    if (!m_Impl->inTransaction)
        throw DorvanException<std::logic_error>("Cannot commit transaction: transaction not started.");
    try {
        emit TransactionAboutToBeCommitted();
        ApplyState();
        // Cleared only after ApplyState succeeds: if that throws, the transaction stays open and
        // can still be reverted or committed again.
        m_Impl->inTransaction = false;
        emit TransactionCommitted();
    } catch (const std::exception&) {
        emit CommitFailed();
        throw;
    }
}

void TransactionBasedIF::RevertTransaction()
{
    if (!m_Impl->inTransaction)
        throw DorvanException<std::logic_error>("Cannot revert transaction: transaction not started.");
    try {
        RestoreState();
        // As in a commit, a RestoreState that throws leaves the transaction open.
        m_Impl->inTransaction = false;
        emit TransactionReverted();
    } catch (const std::exception&) {
        emit RevertFailed();
        throw;
    }
}

void TransactionBasedIF::SaveState()
{
}

void TransactionBasedIF::RestoreState()
{
}

void TransactionBasedIF::ApplyState()
{
}

} // namespace utils
} // namespace kel
} // namespace dorvan
