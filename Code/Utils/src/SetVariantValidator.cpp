/*
 * Accepts a variant only if it holds exactly type T and its value is in a given set; an empty set
 * accepts nothing. Repair never picks a substitute: it succeeds only for values that are valid
 * already.
 */
#include <Utils/SetVariantValidator.h>

#include <QMetaType>

namespace dorvan {
namespace kel {
namespace utils {

template <class T>
SetVariantValidator<T>::SetVariantValidator() = default;

template <class T>
SetVariantValidator<T>::SetVariantValidator(QSet<T> possibleValues)
    : m_PossibleValues(std::move(possibleValues))
{
}

template <class T>
SetVariantValidator<T>::~SetVariantValidator() = default;

template <class T>
QSet<T> SetVariantValidator<T>::GetPossibleValues() const
{
    return m_PossibleValues;
}

template <class T>
bool SetVariantValidator<T>::CanValidate(const QVariant& value) const
{
    // The type must match with no conversion: a QString "3" is refused by the int validator.
    return value.userType() == qMetaTypeId<T>();
}

template <class T>
bool SetVariantValidator<T>::IsValid(const QVariant& value, QString&) const
{
    if (!CanValidate(value))
        return false;
    return m_PossibleValues.contains(value.value<T>());
}

template <class T>
bool SetVariantValidator<T>::CanRepair(const QVariant& value) const
{
    QString ignored;
    return IsValid(value, ignored);
}

template <class T>
bool SetVariantValidator<T>::Repair(QVariant& value) const
{
    if (!CanRepair(value))
        return false;
    value = QVariant::fromValue<T>(value.value<T>());
    return true;
}

// The member templates are defined in this .cpp, so another T needs its own instantiation here to
// link.
template class SetVariantValidator<int>;
template class SetVariantValidator<QString>;

} // namespace utils
} // namespace kel
} // namespace dorvan
