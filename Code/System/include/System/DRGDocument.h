#pragma once

#include <System/BoxIF.h>
#include <System/ObjectManager.h>
#include <System/SystemExport.h>

#include <QString>

#include <memory>

namespace dorvan {
namespace kel {

namespace utils {
extern template class SYSTEM_EXPORT ObjectFactory<system::BoxIF, QString>;
extern template class SYSTEM_EXPORT ObjectManager<system::BoxIF, QString>;
} // namespace utils

namespace system {

class DRGDocumentImpl;

// The dataflow document: creates boxes by registered type name and owns them, joins an
// output of one box to an input of another, and runs the connected boxes with its scheduler.
// Connection ids count up from 0 and are never reused.
class SYSTEM_EXPORT DRGDocument : public utils::ObjectManager<BoxIF, QString>
{
public:
    DRGDocument();
    // Deletes the connections, then the scheduler, then the boxes.
    ~DRGDocument() override;

    // The new connection's id, or -1 when a box is missing, a position is out of range or
    // the input does not accept the output.
    int Connect(BoxIF* source, int output, BoxIF* target, int input);
    // True, also when no connection has that id.
    bool Disconnect(int id);
    // Removes every connection entering `box`; those leaving it stay.
    bool DisconnectByBox(BoxIF* box);

    bool Start(int frequency);
    bool Stop();

private:
    std::unique_ptr<DRGDocumentImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
