/*
 * Describes one input or output of a box by slot number, value type and element count, and decides
 * whether an offered descriptor fits it.
 */
#include <System/BoxIF.h>
#include <System/BoxIO.h>

namespace dorvan {
namespace kel {
namespace system {

BoxIO::BoxIO(int id, int typeId, int nbElement)
    : m_ID(id)
    , m_TypeID(typeId)
    , m_NbElement(nbElement)
{
}

int BoxIO::GetID() const { return m_ID; }
int BoxIO::GetTypeID() const { return m_TypeID; }
int BoxIO::GetNbElement() const { return m_NbElement; }

bool BoxIO::SetNbElement(int nbElement)
{
    m_NbElement = nbElement;
    return true;
}

bool BoxIO::Supports(BoxIF* box, const BoxIO* offered) const
{
    if (offered != nullptr && m_TypeID == offered->GetTypeID())
        return true;
    // Differing types, or no offer at all, are left to the box, so AutoConfigure can receive null.
    if (box != nullptr && box->IsAutoConfigure())
        return box->AutoConfigure(offered);
    return false;
}

} // namespace system
} // namespace kel
} // namespace dorvan
