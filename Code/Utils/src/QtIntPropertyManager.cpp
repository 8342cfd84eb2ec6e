/*
 * Keeps a value, a range and a step for each int property in a map keyed by the property pointer.
 * The setters look the property up and hand the change to ChangeRange as a lambda on the stored
 * range; a property that is not in the map is ignored. The getters fall back to a default IntData
 * instead.
 */
#include "RangedValue.h"

#include <Utils/QtIntPropertyManager.h>

#include <QMap>

#include <limits>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

struct IntData
{
    // Starts at 0. The lower limit is the negated maximum, so the span is symmetric and the lowest
    // int of all is left out.
    RangedValue<int> range{0, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    int step = 1;
};

} // namespace

struct QtIntPropertyManager::Impl
{
    QMap<const QtProperty*, IntData> data;
};

QtIntPropertyManager::QtIntPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
    , m_Impl(new Impl)
{
}

QtIntPropertyManager::~QtIntPropertyManager()
{
    // Must run here: once this destructor is over, m_Impl is gone and virtual calls no longer
    // reach this class's overrides.
    clear();
}

int QtIntPropertyManager::value(const QtProperty* property) const
{
    // QMap::value neither inserts nor fails, so an unknown property reads as 0.
    return m_Impl->data.value(property).range.value;
}

int QtIntPropertyManager::minimum(const QtProperty* property) const
{
    return m_Impl->data.value(property).range.minimum;
}

int QtIntPropertyManager::maximum(const QtProperty* property) const
{
    return m_Impl->data.value(property).range.maximum;
}

int QtIntPropertyManager::singleStep(const QtProperty* property) const
{
    return m_Impl->data.value(property).step;
}

void QtIntPropertyManager::setValue(QtProperty* property, int value)
{
    const auto it = m_Impl->data.find(property);
    if (it != m_Impl->data.end())
        ChangeRange(this, property, it->range, [value](RangedValue<int>& r) { return r.SetValue(value); });
}

void QtIntPropertyManager::setMinimum(QtProperty* property, int minimum)
{
    const auto it = m_Impl->data.find(property);
    if (it != m_Impl->data.end())
        ChangeRange(this, property, it->range, [minimum](RangedValue<int>& r) { return r.SetMinimum(minimum); });
}

void QtIntPropertyManager::setMaximum(QtProperty* property, int maximum)
{
    const auto it = m_Impl->data.find(property);
    if (it != m_Impl->data.end())
        ChangeRange(this, property, it->range, [maximum](RangedValue<int>& r) { return r.SetMaximum(maximum); });
}

void QtIntPropertyManager::setRange(QtProperty* property, int minimum, int maximum)
{
    const auto it = m_Impl->data.find(property);
    if (it != m_Impl->data.end())
        ChangeRange(this, property, it->range,
                    [minimum, maximum](RangedValue<int>& r) { return r.SetRange(minimum, maximum); });
}

void QtIntPropertyManager::setSingleStep(QtProperty* property, int step)
{
    const auto it = m_Impl->data.find(property);
    // The end test has to come first because the last test dereferences the iterator. A negative
    // or equal step is dropped without a signal; 0 is accepted.
    if (it == m_Impl->data.end() || step < 0 || it->step == step)
        return;
    it->step = step;
    emit singleStepChanged(property, step);
}

QString QtIntPropertyManager::valueText(const QtProperty* property) const
{
    const auto it = m_Impl->data.constFind(property);
    return it == m_Impl->data.cend() ? QString() : QString::number(it->range.value);
}

void QtIntPropertyManager::initializeProperty(QtProperty* property)
{
    m_Impl->data.insert(property, IntData());
}

void QtIntPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_Impl->data.remove(property);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
