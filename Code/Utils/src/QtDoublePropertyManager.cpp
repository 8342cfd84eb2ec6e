/*
 * Keeps a value, range, step and decimal count for each property. Changes to value or bounds go
 * through ChangeRange with a lambda naming the RangedValue operation; step and decimals are stored
 * and announced here. The setters look the property up with Find, so unknown properties and NaN
 * are refused in one place. Decimals shape the text alone: the stored value is not rounded.
 */
#include "RangedValue.h"

#include <Utils/QtDoublePropertyManager.h>

#include <QLocale>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// The digits after the point that a double still carries for the magnitudes shown in
// property editors.
const int MAX_DECIMALS = 13;

struct DoubleData
{
    // The lower bound is -max() because min() of a double is the smallest positive normal number,
    // not the most negative one.
    RangedValue<double> range{0.0, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double step = 1.0;
    int decimals = 2;
};

} // namespace

struct QtDoublePropertyManager::Impl
{
    QMap<const QtProperty*, DoubleData> data;

    // The property's data, or null for an unknown property or a NaN argument.
    DoubleData* Find(const QtProperty* property, std::initializer_list<double> numbers)
    {
        // NaN compares unequal to everything, itself included, so a test for an unchanged value
        // would let it through each time and bounds could not order it.
        for (double number : numbers) {
            if (std::isnan(number))
                return nullptr;
        }
        const auto it = data.find(property);
        return it == data.end() ? nullptr : &it.value();
    }
};

QtDoublePropertyManager::QtDoublePropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
    , m_Impl(new Impl)
{
}

QtDoublePropertyManager::~QtDoublePropertyManager()
{
    clear();
}

double QtDoublePropertyManager::value(const QtProperty* property) const
{
    // An unknown property yields the defaults of DoubleData: 0 here, and in the other getters a
    // step of 1 or 2 decimals.
    return m_Impl->data.value(property).range.value;
}

double QtDoublePropertyManager::minimum(const QtProperty* property) const
{
    return m_Impl->data.value(property).range.minimum;
}

double QtDoublePropertyManager::maximum(const QtProperty* property) const
{
    return m_Impl->data.value(property).range.maximum;
}

double QtDoublePropertyManager::singleStep(const QtProperty* property) const
{
    return m_Impl->data.value(property).step;
}

int QtDoublePropertyManager::decimals(const QtProperty* property) const
{
    return m_Impl->data.value(property).decimals;
}

void QtDoublePropertyManager::setValue(QtProperty* property, double value)
{
    if (DoubleData* d = m_Impl->Find(property, {value}))
        ChangeRange(this, property, d->range, [value](RangedValue<double>& r) { return r.SetValue(value); });
}

void QtDoublePropertyManager::setMinimum(QtProperty* property, double minimum)
{
    if (DoubleData* d = m_Impl->Find(property, {minimum}))
        ChangeRange(this, property, d->range, [minimum](RangedValue<double>& r) { return r.SetMinimum(minimum); });
}

void QtDoublePropertyManager::setMaximum(QtProperty* property, double maximum)
{
    if (DoubleData* d = m_Impl->Find(property, {maximum}))
        ChangeRange(this, property, d->range, [maximum](RangedValue<double>& r) { return r.SetMaximum(maximum); });
}

void QtDoublePropertyManager::setRange(QtProperty* property, double minimum, double maximum)
{
    // Both bounds move in one operation. Going from 0..10 to 20..30 by separate steps would pass
    // through a minimum of 20 above a maximum of 10.
    if (DoubleData* d = m_Impl->Find(property, {minimum, maximum}))
        ChangeRange(this, property, d->range,
                    [minimum, maximum](RangedValue<double>& r) { return r.SetRange(minimum, maximum); });
}

void QtDoublePropertyManager::setSingleStep(QtProperty* property, double step)
{
    DoubleData* d = m_Impl->Find(property, {step});
    // A step of 0 is accepted. No propertyChanged follows a new step, as valueText does not use
    // it.
    if (d == nullptr || step < 0.0 || d->step == step)
        return;
    d->step = step;
    emit singleStepChanged(property, step);
}

void QtDoublePropertyManager::setDecimals(QtProperty* property, int decimals)
{
    DoubleData* d = m_Impl->Find(property, {});
    // Limited before the comparison: 20 becomes 13, so asking for 20 when 13 is set emits nothing.
    const int kept = std::min(std::max(decimals, 0), MAX_DECIMALS);
    if (d == nullptr || d->decimals == kept)
        return;
    d->decimals = kept;
    emit decimalsChanged(property, kept);
    emit propertyChanged(property);
}

QString QtDoublePropertyManager::valueText(const QtProperty* property) const
{
    const auto it = m_Impl->data.constFind(property);
    if (it == m_Impl->data.cend())
        return QString();
    // The user's locale picks the decimal sign; 2.5 with 2 decimals has the digits 2, 5 and 0.
    return QLocale().toString(it->range.value, 'f', it->decimals);
}

void QtDoublePropertyManager::initializeProperty(QtProperty* property)
{
    m_Impl->data.insert(property, DoubleData());
}

void QtDoublePropertyManager::uninitializeProperty(QtProperty* property)
{
    m_Impl->data.remove(property);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
