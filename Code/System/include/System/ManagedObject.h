#pragma once

#include <QtGlobal>

namespace dorvan {
namespace kel {
namespace utils {

// An object with an identity and a type key. The id is the object's own address, unique
// among the live objects of the process. A copy carries the id and type it was copied from.
template <class Key>
class ManagedObject
{
public:
    explicit ManagedObject(Key type)
        : m_ID(reinterpret_cast<qint64>(this))
        , m_Type(type)
    {
    }
    ManagedObject(const ManagedObject&) = default;
    ManagedObject& operator=(const ManagedObject&) = default;
    virtual ~ManagedObject() = default;

    virtual qint64 GetID() const { return m_ID; }
    virtual Key GetType() { return m_Type; }

private:
    qint64 m_ID;
    Key m_Type;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
