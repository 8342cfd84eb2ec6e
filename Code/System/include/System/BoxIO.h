#pragma once

#include <System/SystemExport.h>

namespace dorvan {
namespace kel {
namespace system {

class BoxIF;

// Describes one input or output of a box: its number (equal to its position in the box's
// input or output list), the Qt meta-type id of its values (0: no type) and how many
// values it carries (-1: any number).
class SYSTEM_EXPORT BoxIO
{
public:
    BoxIO(int id, int typeId, int nbElement);

    int GetID() const;
    int GetTypeID() const;
    int GetNbElement() const;
    bool SetNbElement(int nbElement);

    // Whether this input of `box` accepts the offered output: the same type id, or else
    // what the box's AutoConfigure answers when auto-configuration is on. Element counts
    // are not compared.
    bool Supports(BoxIF* box, const BoxIO* offered) const;

private:
    int m_ID;
    int m_TypeID;
    int m_NbElement;
};

} // namespace system
} // namespace kel
} // namespace dorvan
