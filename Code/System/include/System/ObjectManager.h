#pragma once

#include <System/ObjectFactory.h>

#include <Utils/DorvanAssert.h>

#include <QMap>
#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// Creates objects through its factory, keeps them under their ids (the id of their
// ManagedObject base) and deletes them on request or at its own end. Counts creation
// attempts, look-ups and deletions. T must derive from ManagedObject<Key>.
template <class T, class Key>
class ObjectManager : public ObjectFactory<T, Key>
{
public:
    ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // Deletes every object still held, in id order.
    virtual ~ObjectManager()
    {
        for (T* object : qAsConst(m_Objects))
            delete object;
        m_Objects.clear();
    }

    // The new object's id, or 0 when no creator is registered under `type`.
    qint64 CreateObject(Key type)
    {
        EventPreCreate(type);
        ++m_CreationCounter;
        T* object = this->Create(type);
        if (object == nullptr) {
            DorvanAssert(false, QStringLiteral("CreateObject()"), QStringLiteral("Could not create object."));
            DorvanAssert(false, QStringLiteral("CreateObject()"), QStringLiteral("object created is not manageable."));
            return 0;
        }
        const qint64 id = object->GetID();
        m_Objects.insert(id, object);
        EventPostCreate(type, id);
        return id;
    }

    // Deletes the object held under `id`. An id that the manager does not hold deletes
    // nothing: ids are looked up, never turned back into pointers.
    void DeleteObject(qint64 id)
    {
        DorvanAssert(id != 0, QStringLiteral("DeleteObject()"), QStringLiteral("Invalid object _id."));
        ++m_DestructionCounter;
        EventPreDelete(id);
        T* object = GetObject(id);
        DorvanAssert(object != nullptr, QStringLiteral("DeleteObject()"), QStringLiteral("Could not find given object."));
        m_Objects.remove(id);
        delete object;
        EventPostDelete(id);
    }

    // The object held under `id`, or none.
    T* GetObject(qint64 id) const
    {
        ++m_RetrievalCounter;
        return m_Objects.value(id, nullptr);
    }

    // The type of the object held under `id`; empty for an id the manager does not hold.
    QString GetObjectType(qint64 id)
    {
        ++m_RetrievalCounter;
        if (!DorvanAssert(id != 0, QStringLiteral("GetObjectType()"),
                          QStringLiteral("Cannot get the type of an object's which _id is NULL")))
            return QString();
        T* object = m_Objects.value(id, nullptr);
        return object == nullptr ? QString() : object->GetType();
    }

    QString GetTypeName(Key key) { return m_TypeNames.value(key, QStringLiteral("ERROR: TYPE NAME NOT FOUND!")); }

    quint64 GetCreationCounter() const { return m_CreationCounter; }
    quint64 GetRetrievalCounter() const { return m_RetrievalCounter; }
    quint64 GetDestructionCounter() const { return m_DestructionCounter; }

    // The destruction counter keeps its value.
    void ResetCounters()
    {
        m_CreationCounter = 0;
        m_RetrievalCounter = 0;
    }

protected:
    virtual void EventPreCreate(Key) {}
    virtual void EventPostCreate(Key, qint64) {}
    virtual void EventPreDelete(qint64) {}
    virtual void EventPostDelete(qint64) {}

private:
    QMap<qint64, T*> m_Objects;
    QMap<Key, QString> m_TypeNames;
    quint64 m_CreationCounter = 0;
    mutable quint64 m_RetrievalCounter = 0;
    quint64 m_DestructionCounter = 0;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
