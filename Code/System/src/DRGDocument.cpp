/*
 * Keeps the connections between boxes under integer ids and mirrors them in a scheduler, which
 * Start and Stop drive. Connect checks both ends before it creates and registers a connection;
 * Disconnect undoes this in reverse, and DisconnectByBox applies it to each connection of one box.
 */
#include <System/BoxConnection.h>
#include <System/BoxIO.h>
#include <System/BoxScheduler.h>
#include <System/DRGDocument.h>

#include <Utils/DorvanAssert.h>

#include <QMap>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {

namespace utils {
// The one instance of the templates in the framework, shared by every library.
template class ObjectFactory<system::BoxIF, QString>;
template class ObjectManager<system::BoxIF, QString>;
} // namespace utils

namespace system {

class DRGDocumentImpl
{
public:
    BoxScheduler* m_Scheduler = nullptr;
    // Owns the connections; the scheduler is given the same pointers.
    QMap<int, BoxConnection*> m_Connections;
    // Only counts up, so the id of a removed connection is not given out again.
    int m_NextConnectionID = 0;
};

DRGDocument::DRGDocument()
    : m_Impl(new DRGDocumentImpl)
{
    m_Impl->m_Scheduler = new BoxScheduler;
}

DRGDocument::~DRGDocument()
{
    qDeleteAll(m_Impl->m_Connections);
    m_Impl->m_Connections.clear();
    delete m_Impl->m_Scheduler;
    // The boxes go with the manager's destructor.
}

// Returns the new id, from 0 upwards, or -1. All checks come before the allocation, so a refused
// connection leaves nothing to undo. An unsupported pairing is refused without an assertion,
// unlike a null box or a bad index.
int DRGDocument::Connect(BoxIF* source, int output, BoxIF* target, int input)
{
    const QString where = QStringLiteral("Connect()");
    if (!DorvanAssert(source != nullptr && target != nullptr, where, QStringLiteral("Cannot connect a NULL box")))
        return -1;
    BoxIO* sourceOutput = source->GetOutput(output);
    if (!DorvanAssert(sourceOutput != nullptr, where, QStringLiteral("Invalid source index in connection")))
        return -1;
    BoxIO* targetInput = target->GetInput(input);
    if (!DorvanAssert(targetInput != nullptr, where, QStringLiteral("Invalid target index in connection")))
        return -1;
    if (!targetInput->Supports(target, sourceOutput))
        return -1;

    // A new connection to an input that has one already takes the slot over.
    BoxConnection* connection = new BoxConnection(target, targetInput, source, sourceOutput);
    m_Impl->m_Scheduler->Register(connection);
    const int id = m_Impl->m_NextConnectionID++;
    m_Impl->m_Connections.insert(id, connection);
    return id;
}

bool DRGDocument::Disconnect(int id)
{
    // Taken out of the map first, so the search below sees only the other connections. An unknown
    // id gives null and counts as already disconnected.
    BoxConnection* connection = m_Impl->m_Connections.take(id);
    if (connection == nullptr)
        return true;
    m_Impl->m_Scheduler->UnRegister(connection);
    // Empty the target's input slot unless another connection still feeds it the same list.
    bool slotStillFed = false;
    // If connections 0 and 1 agree in target, input and buffer, removing 0 keeps the slot and
    // removing 1 then releases it.
    for (const BoxConnection* other : qAsConst(m_Impl->m_Connections)) {
        if (other->GetTarget() == connection->GetTarget() && other->GetTargetInput() == connection->GetTargetInput() &&
            other->GetBuffer() == connection->GetBuffer())
            slotStillFed = true;
    }
    if (!slotStillFed)
        connection->ReleaseTargetInput();
    delete connection;
    return true;
}

bool DRGDocument::DisconnectByBox(BoxIF* box)
{
    if (!DorvanAssert(box != nullptr, QStringLiteral("DisconnectByBox()"), QStringLiteral("Box cannot be null.")))
        return false;
    for (BoxConnection* connection : m_Impl->m_Scheduler->GetConnectionsByBox(box)) {
        // The keys are a separate list, so Disconnect may change the map during the loop.
        for (int id : m_Impl->m_Connections.keys(connection))
            Disconnect(id);
    }
    return true;
}

bool DRGDocument::Start(int frequency) { return m_Impl->m_Scheduler->Start(frequency); }

bool DRGDocument::Stop() { return m_Impl->m_Scheduler->Stop(); }

} // namespace system
} // namespace kel
} // namespace dorvan
