#pragma once

#include <QMap>

namespace dorvan {
namespace kel {
namespace utils {

class QtProperty;

// The values of the properties of a manager that keeps one plain value per property.
template <class T>
class PropertyValues
{
public:
    explicit PropertyValues(const T& initial)
        : m_Initial(initial)
    {
    }

    void Add(const QtProperty* property) { m_Values.insert(property, m_Initial); }
    void Remove(const QtProperty* property) { m_Values.remove(property); }
    bool Contains(const QtProperty* property) const { return m_Values.contains(property); }

    // `fallback` for a property of another manager.
    T Value(const QtProperty* property, const T& fallback = T()) const { return m_Values.value(property, fallback); }

    // True when the property is known and its value changed.
    bool Set(const QtProperty* property, const T& value)
    {
        const auto it = m_Values.find(property);
        if (it == m_Values.end() || it.value() == value)
            return false;
        it.value() = value;
        return true;
    }

private:
    T m_Initial;
    QMap<const QtProperty*, T> m_Values;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
