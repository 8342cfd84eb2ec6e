/*
 * Ties a transaction on an object to a scope: the constructor begins it, and the destructor
 * commits or reverts it by the auto-commit flag as it stands then. If the object is already in a
 * transaction, the scope does not own it, and Commit, Revert and the destructor leave it to
 * whoever began it.
 */
#include <Utils/DorvanAssert.h>
#include <Utils/ScopedTransaction.h>

#include <exception>

namespace dorvan {
namespace kel {
namespace utils {

struct ScopedTransaction::Impl
{
    bool autoCommit;
    // Turns null when the object is deleted elsewhere, so it is checked before each use.
    QPointer<TransactionBasedIF> object;
    bool begunHere = false;
};

ScopedTransaction::ScopedTransaction(QPointer<TransactionBasedIF> object, bool autoCommit)
    : m_Impl(new Impl{autoCommit, object})
{
    if (!m_Impl->object.isNull() && !m_Impl->object->InTransaction()) {
        m_Impl->begunHere = true;
        m_Impl->object->BeginTransaction();
    }
}

ScopedTransaction::~ScopedTransaction()
{
    if (m_Impl->object.isNull() || !m_Impl->begunHere)
        return;
    // An exception leaving a destructor would end the program, so a failure is reported through
    // DorvanAssert instead.
    try {
        if (m_Impl->autoCommit)
            Commit();
        else
            Revert();
    } catch (const std::exception& e) {
        DorvanAssert(false, QStringLiteral("~ScopedTransaction()"),
                     QStringLiteral("Transaction commit/revert failed in scoped transaction: exception swallowed.\t%1")
                         .arg(QString::fromLocal8Bit(e.what())));
    }
}

bool ScopedTransaction::AutoCommit() const
{
    return m_Impl->autoCommit;
}

void ScopedTransaction::SetAutoCommit(bool autoCommit)
{
    m_Impl->autoCommit = autoCommit;
}

void ScopedTransaction::Commit()
{
    if (!m_Impl->object.isNull() && m_Impl->begunHere)
        m_Impl->object->CommitTransaction();
}

void ScopedTransaction::Revert()
{
    if (!m_Impl->object.isNull() && m_Impl->begunHere)
        m_Impl->object->RevertTransaction();
}

} // namespace utils
} // namespace kel
} // namespace dorvan
