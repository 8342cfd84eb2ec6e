#pragma once

#include <QList>
#include <QMap>

namespace dorvan {
namespace kel {
namespace utils {

// Creates objects by a type key through registered creators.
template <class T, class Key>
class ObjectFactory
{
public:
    typedef T* (*Creator)();

    ObjectFactory() = default;

    // Registers a creator of default-constructed `Class` objects under `key`; false, and
    // nothing changed, when the key has a creator already.
    template <class Class>
    bool Register(Key key)
    {
        if (m_Creators.contains(key))
            return false;
        m_Creators.insert(key, &CreateInstance<Class>);
        return true;
    }

    // A new object that the caller owns, or none when no creator is registered under `key`.
    T* Create(Key key)
    {
        const auto it = m_Creators.constFind(key);
        return it == m_Creators.cend() ? nullptr : (*it)();
    }

    bool IsRegistered(const Key& key) const { return m_Creators.contains(key); }

    // In key order.
    QList<Key> GetRegisteredList() const { return m_Creators.keys(); }

    bool Unregister(Key key) { return m_Creators.remove(key) > 0; }

private:
    template <class Class>
    static T* CreateInstance()
    {
        return new Class;
    }

    QMap<Key, Creator> m_Creators;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
