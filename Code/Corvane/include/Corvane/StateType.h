#pragma once

#include <Corvane/CorvaneExport.h>

#include <QString>
#include <QVariant>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {
class VariantValidatorIF;
}
namespace corvane {

struct StateTypeImpl;

// Describes one time-sampled state of an element: its name, the meta type of its values,
// its sampling frequency (frames are 2560 / frequency timestamp units apart), how many
// frames a new array gets and with which value, and an optional validator. A value class;
// copies share the validator.
class CORVANE_EXPORT StateType
{
public:
    // Invalid: no name, type 0, frequency -1.
    StateType();
    // Throws DorvanException<std::invalid_argument> for an empty name, type 0, a frequency
    // that is not strictly positive and, when defaultSize is not 0, a default value that is
    // invalid or does not convert to the type. The default value is kept as given.
    StateType(const QString& name, int type, double frequency, int defaultSize, const QVariant& defaultValue);
    StateType(const StateType& other);
    StateType& operator=(const StateType& other);
    ~StateType();

    QString GetName() const;
    int GetType() const;
    double GetFrequency() const;
    int GetDefaultSize() const;
    QVariant GetDefaultValue() const;
    boost::shared_ptr<utils::VariantValidatorIF> GetValidator();
    boost::shared_ptr<const utils::VariantValidatorIF> GetValidator() const;

    // Throws DorvanException<std::invalid_argument> for a frequency that is not strictly
    // positive.
    void SetFrequency(double frequency);
    // The validator must handle and accept the default value, else
    // DorvanException<std::invalid_argument>; null removes the validator.
    void SetValidator(boost::shared_ptr<utils::VariantValidatorIF> validator);

    bool IsValid() const;
    // All six fields agree; validators are compared by identity.
    bool operator==(const StateType& other) const;
    bool operator!=(const StateType& other) const { return !(*this == other); }

private:
    std::unique_ptr<StateTypeImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
