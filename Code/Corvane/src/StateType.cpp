/*
 * Describes a kind of state as a value type: name, variant type id, frequency, default size and
 * value, and a validator. Copies are independent except for the validator object, which they
 * share. StateArray derives its timestamps, its initial frames and its conversion target from
 * these settings.
 */
#include <Corvane/StateType.h>

#include "CorvaneErrors.h"
#include "DefaultValueChecks.h"


#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

struct StateTypeImpl
{
    QString name;
    // 0 means unset, which is what IsValid tests; the full constructor refuses it.
    int type = 0;
    double frequency = -1.0;
    int defaultSize = 0;
    QVariant defaultValue;
    boost::shared_ptr<utils::VariantValidatorIF> validator;
};

namespace {

// Not strictly positive, NaN included.
bool IsPositive(double frequency)
{
    return frequency > 0.0;
}

} // namespace

StateType::StateType()
    : m_Impl(new StateTypeImpl)
{
}

StateType::StateType(const QString& name, int type, double frequency, int defaultSize, const QVariant& defaultValue)
    : m_Impl(new StateTypeImpl)
{
    if (name.isEmpty())
        Throw<std::invalid_argument>(QStringLiteral("State type name cannot be empty."));
    if (type == 0)
        Throw<std::invalid_argument>(QStringLiteral("State type variant type cannot be invalid."));
    // NaN fails the comparison as well, so it is refused along with 0 and negative numbers.
    if (!IsPositive(frequency))
        Throw<std::invalid_argument>(QStringLiteral("State type frequency must be stricly positive."));
    // With size 0 the default value may be left invalid; StateArray::Resize then needs an explicit
    // value to grow.
    if (defaultSize != 0) {
        if (!defaultValue.isValid())
            Throw<std::invalid_argument>(
                QStringLiteral("When default size is non-zero, state type must have a valid default value."));
        // Only checked: the value is kept as given.
        ConvertedDefault(defaultValue, type, QStringLiteral("state"));
    }
    m_Impl->name = name;
    m_Impl->type = type;
    m_Impl->frequency = frequency;
    m_Impl->defaultSize = defaultSize;
    // Not converted here: StateArray::SetCachedValue converts it when frames are filled.
    m_Impl->defaultValue = defaultValue;
}

StateType::StateType(const StateType& other)
    : m_Impl(new StateTypeImpl(*other.m_Impl))
{
}

StateType& StateType::operator=(const StateType& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}

StateType::~StateType() = default;

QString StateType::GetName() const
{
    return m_Impl->name;
}

int StateType::GetType() const
{
    return m_Impl->type;
}

double StateType::GetFrequency() const
{
    return m_Impl->frequency;
}

int StateType::GetDefaultSize() const
{
    return m_Impl->defaultSize;
}

QVariant StateType::GetDefaultValue() const
{
    return m_Impl->defaultValue;
}

boost::shared_ptr<utils::VariantValidatorIF> StateType::GetValidator()
{
    return m_Impl->validator;
}

boost::shared_ptr<const utils::VariantValidatorIF> StateType::GetValidator() const
{
    return m_Impl->validator;
}

void StateType::SetFrequency(double frequency)
{
    if (!IsPositive(frequency))
        Throw<std::invalid_argument>(QStringLiteral("Frequency must be positive."));
    m_Impl->frequency = frequency;
}

void StateType::SetValidator(boost::shared_ptr<utils::VariantValidatorIF> validator)
{
    // Runs before the assignment, so if it throws, the former validator stays.
    CheckValidatorAcceptsDefault(validator, m_Impl->defaultValue, m_Impl->type);
    m_Impl->validator = validator;
}

bool StateType::IsValid() const
{
    return m_Impl->type != 0;
}

bool StateType::operator==(const StateType& other) const
{
    // Validators are compared by pointer: two separate objects with the same rules make the types
    // unequal, and StateArray::SetStateType then empties its array.
    return m_Impl->defaultSize == other.m_Impl->defaultSize && m_Impl->defaultValue == other.m_Impl->defaultValue &&
           m_Impl->frequency == other.m_Impl->frequency && m_Impl->name == other.m_Impl->name &&
           m_Impl->type == other.m_Impl->type && m_Impl->validator == other.m_Impl->validator;
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
