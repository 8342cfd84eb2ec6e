#pragma once

#include <Corvane/CorvaneTypes.h>
#include <Corvane/StateType.h>

#include <Utils/SharedFromThis.h>
#include <Utils/TimeStamp.h>

#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

struct StateArrayImpl;

// The frames of one state of one element: values with 64-bit timestamps, in time order.
//
// Writes are staged and then applied: SetCachedValue and PushCachedValue put a converted,
// validated value into the array's cache; ApplyCache writes it into its frame and only then
// announces it. While anything is staged the array is in cached mode and refuses the direct
// writes (SetValue, PushBack, Resize), which stage and apply in one call.
//
// Every refusal throws DorvanException before anything changes (over std::invalid_argument,
// or std::logic_error for mixing modes, std::runtime_error for a frame step that does not
// advance the timestamp). A mutex guards frames and cache; no signal is emitted while it is
// held, so receivers may call back into the array. Created with boost::make_shared.
class CORVANE_EXPORT StateArray : public QObject, public utils::SharedFromThis<StateArray>
{
    Q_OBJECT

public:
    // Passed as a timestamp, asks the write to derive it from the frame before.
    static constexpr utils::types::TimeStamp DERIVED_TIMESTAMP = ~utils::types::TimeStamp(0);

    explicit StateArray(const StateType& type);
    StateArray(const StateArray& other);
    ~StateArray() override;

    // Copies the other array's type and frames (the other is read without its lock) and
    // drops this array's cache; announces Cleared and then every frame.
    StateArray& operator=(const StateArray& other);

    const StateType& GetStateType() const;
    // An equal type changes nothing. Another one removes every frame (Cleared), then gives
    // the array its default frames without announcing them, and StateTypeNameChanged when
    // the name differs. When the default frames cannot be made, the array keeps the new
    // type with no frames and the exception leaves.
    void SetStateType(const StateType& type);

    int GetSize() const;
    bool IsEmpty() const;
    const QVariant& At(int index) const;
    // A shared invalid value outside the frames.
    const QVariant& operator[](int index) const;
    const QVariant& Back() const;
    utils::types::TimeStamp TimeStampAt(int index) const;
    // Keeps the frames in strictly increasing time; false (with a warning) otherwise.
    bool SetTimeStamp(int index, utils::types::TimeStamp timeStamp);

    void SetCachedValue(int index, const QVariant& value, utils::types::TimeStamp timeStamp);
    // Appends a frame holding nothing until its staged value is applied; returns its index.
    int PushCachedValue(const QVariant& value, utils::types::TimeStamp timeStamp);
    // -1 for every staged index, in ascending order.
    void ApplyCache(int index);
    void ClearCache(int index);

    int PushBack(const QVariant& value, utils::types::TimeStamp timeStamp);

public slots:
    void Clear();
    void Resize(int _newSize, const QVariant& _value = QVariant());
    void SetValue(int _index, const QVariant& _value, kel::utils::types::TimeStamp _timeStamp = 0);

signals:
    void Cleared();
    void StateValueAdded(int _index, const QVariant& _value);
    void StateValueChanged(int _index, const QVariant& _value);
    void StateValueChanged2(int _index, kel::utils::types::TimeStamp _timeStamp, const QVariant& _value);
    void StateTypeNameChanged(const QString& _newName, const QString& _oldName);

private:
    std::unique_ptr<StateArrayImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::corvane::StateArraySPtr)
Q_DECLARE_METATYPE(dorvan::kel::corvane::StateArraySConstPtr)
