/*
 * Stores a sequence of timestamped values of one state type and announces changes through Qt
 * signals. A write has two steps: SetCachedValue or PushCachedValue checks, converts and stages it
 * in the cache, then ApplyCache moves it into its frame and emits, or ClearCache drops it.
 * SetValue, PushBack and Resize run both steps in one call and refuse to start while anything is
 * staged. One non-recursive mutex covers frames and cache, so it is released before a method calls
 * another one that locks, and before signals go out.
 */
#include <Corvane/StateArray.h>

#include "CorvaneErrors.h"
#include "InvalidVariant.h"

#include <Utils/DorvanAssert.h>
#include <Utils/VariantRegistry.h>
#include <Utils/VariantValidatorIF.h>

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

#include <boost/circular_buffer.hpp>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::types::TimeStamp;

namespace {

struct Frame
{
    TimeStamp timeStamp;
    QVariant value;
};

// A write that has been checked and converted but is not yet visible in the frames. The map key is
// the index of its target frame.
struct CacheEntry
{
    // The write appended its frame (PushCachedValue): applying it announces an added value.
    bool added;
    TimeStamp timeStamp;
    QVariant value;
};

} // namespace

struct StateArrayImpl
{
    boost::circular_buffer<Frame> frames;
    QMap<int, CacheEntry> cache;
    StateType type;
    mutable QMutex mutex;

    // Takes no lock, so code already holding the mutex can call it; GetSize would deadlock there.
    int Size() const { return int(frames.size()); }

    bool IsCached() const
    {
        QMutexLocker lock(&mutex);
        return !cache.isEmpty();
    }

    // Appends without ever letting the buffer overwrite its oldest frame.
    void Append(const Frame& frame)
    {
        // A full circular_buffer overwrites its front on push_back, and one with capacity 0 stores
        // nothing. Capacity therefore goes 0, 16, 32 and so on: the 17th frame triggers the step
        // from 16 to 32.
        if (frames.full())
            frames.set_capacity(frames.capacity() == 0 ? 16 : frames.capacity() * 2);
        frames.push_back(frame);
    }

    void Truncate(int size)
    {
        while (Size() > size)
            frames.pop_back();
    }

    // The timestamp one frame step after `previous`, truncated toward zero. 2560 units make
    // one period of a 1 Hz state.
    TimeStamp After(TimeStamp previous) const
    {
        // At 10 Hz a step is 256, so 0 is followed by 256. At 3 Hz it is 853.33 and the fraction
        // is dropped at each step: 0, 853, 1706, 2559.
        return TimeStamp(double(previous) + 2560.0 / type.GetFrequency());
    }

    // The timestamp of frame `index` when none is given: 0 for the first frame, else one step
    // after the frame before (a frame whose own timestamp was never given counts as 0).
    TimeStamp Derived(int index) const
    {
        if (index == 0)
            return 0;
        const TimeStamp previous = frames[index - 1].timeStamp;
        return After(previous == StateArray::DERIVED_TIMESTAMP ? 0 : previous);
    }
};

StateArray::StateArray(const StateType& type)
    : QObject(nullptr)
    , m_Impl(new StateArrayImpl)
{
    SetStateType(type);
}

StateArray::StateArray(const StateArray& other)
    : QObject(nullptr)
    , utils::SharedFromThis<StateArray>()
    , m_Impl(new StateArrayImpl)
{
    *this = other;
}

StateArray::~StateArray() = default;

StateArray& StateArray::operator=(const StateArray& other)
{
    // Assigning an array to itself would otherwise drop its staged writes and announce a refill.
    if (this == &other)
        return *this;
    // The signals go out after the lock is released, when slots may already change the frames, so
    // they are fed from this snapshot.
    QList<Frame> copied;
    {
        QMutexLocker lock(&m_Impl->mutex);
        m_Impl->type = other.m_Impl->type;
        // Staged writes belong to the frames being replaced; those of the other array are not
        // taken over.
        m_Impl->cache.clear();
        m_Impl->frames = other.m_Impl->frames;
        for (const Frame& frame : m_Impl->frames)
            copied.append(frame);
    }
    // Listeners see a reset followed by a refill: Cleared, then for each frame added, changed and
    // changed with timestamp, in index order.
    emit Cleared();
    for (int i = 0; i < copied.size(); ++i) {
        emit StateValueAdded(i, copied[i].value);
        emit StateValueChanged(i, copied[i].value);
        emit StateValueChanged2(i, copied[i].timeStamp, copied[i].value);
    }
    return *this;
}

const StateType& StateArray::GetStateType() const
{
    // The reference is to the stored type, so a later SetStateType shows through it.
    return m_Impl->type;
}

void StateArray::SetStateType(const StateType& type)
{
    if (!type.IsValid())
        Throw<std::invalid_argument>(QStringLiteral("Cannot set state type to invalid type."));
    // An equal type leaves the frames alone; a type that differs in any compared field, even just
    // the frequency, empties the array.
    if (type == m_Impl->type)
        return;
    {
        QMutexLocker lock(&m_Impl->mutex);
        m_Impl->frames.clear();
    }
    // Slots run here find the array empty but still with its old type, which is replaced in the
    // next block.
    emit Cleared();
    QString oldName;
    {
        QMutexLocker lock(&m_Impl->mutex);
        oldName = m_Impl->type.GetName();
        m_Impl->type = type;
    }
    if (type.GetDefaultSize() > 0) {
        // Keeps the per-frame signals of Resize from listeners. The former blocking state is put
        // back on both paths, so an array that was already blocked stays blocked.
        const bool wasBlocked = blockSignals(true);
        try {
            Resize(type.GetDefaultSize(), type.GetDefaultValue());
        } catch (...) {
            blockSignals(wasBlocked);
            throw;
        }
        blockSignals(wasBlocked);
    }
    if (type.GetName() != oldName)
        emit StateTypeNameChanged(type.GetName(), oldName);
}

int StateArray::GetSize() const
{
    QMutexLocker lock(&m_Impl->mutex);
    return m_Impl->Size();
}

bool StateArray::IsEmpty() const
{
    return GetSize() == 0;
}

const QVariant& StateArray::At(int index) const
{
    QMutexLocker lock(&m_Impl->mutex);
    // Throw leaves through the locker's destructor, so the mutex is free again when the caller
    // handles the exception.
    if (index >= m_Impl->Size())
        Throw<std::invalid_argument>(QStringLiteral("Index out of range (cannot be larger than array)."));
    if (index < 0)
        Throw<std::invalid_argument>(QStringLiteral("Index out of range (cannot be smaller than zero)."));
    return m_Impl->frames[index].value;
}

const QVariant& StateArray::operator[](int index) const
{
    QMutexLocker lock(&m_Impl->mutex);
    // Unlike At, a bad index yields an invalid variant here instead of an exception.
    if (index < 0 || index >= m_Impl->Size())
        return InvalidVariant();
    return m_Impl->frames[index].value;
}

const QVariant& StateArray::Back() const
{
    // IsEmpty, GetSize and At each lock for themselves, so no lock may be held in this method.
    if (IsEmpty())
        Throw<std::invalid_argument>(QStringLiteral("Called Back() on an empty state array."));
    return At(GetSize() - 1);
}

TimeStamp StateArray::TimeStampAt(int index) const
{
    QMutexLocker lock(&m_Impl->mutex);
    if (index < 0 || index >= m_Impl->Size())
        Throw<std::invalid_argument>(QStringLiteral("Invalid index specified %1").arg(index));
    return m_Impl->frames[index].timeStamp;
}

bool StateArray::SetTimeStamp(int index, TimeStamp timeStamp)
{
    bool valid = false;
    {
        QMutexLocker lock(&m_Impl->mutex);
        const int size = m_Impl->Size();
        // The order is strict on both sides: between frames at 0 and 512, a timestamp must be
        // above 0 and below 512. A next frame without a value is a placeholder and sets no upper
        // limit.
        valid = index >= 0 && index < size && (index == 0 || timeStamp > m_Impl->frames[index - 1].timeStamp) &&
                (index == size - 1 || timeStamp < m_Impl->frames[index + 1].timeStamp ||
                 !m_Impl->frames[index + 1].value.isValid());
        if (valid)
            m_Impl->frames[index].timeStamp = timeStamp;
    }
    // Reported after the lock is released; a refused timestamp leaves the frame unchanged and the
    // result is returned to the caller.
    return utils::DorvanAssert(valid, QStringLiteral("StateArray::SetTimeStamp"),
                               QStringLiteral("The timestamp is not valid"), QString());
}

void StateArray::SetCachedValue(int index, const QVariant& value, TimeStamp timeStamp)
{
    QMutexLocker lock(&m_Impl->mutex);
    if (!value.isValid())
        Throw<std::invalid_argument>(QStringLiteral("Cannot push invalid values."));
    if (index < 0)
        Throw<std::invalid_argument>(QStringLiteral("Index cannot be negative."));
    const int size = m_Impl->Size();
    if (index >= size)
        Throw<std::invalid_argument>(QStringLiteral("Index out of range."));
    // Resolved before the range checks below, which need a real timestamp. It is derived from the
    // stored frames, not from writes still in the cache.
    if (timeStamp == DERIVED_TIMESTAMP)
        timeStamp = m_Impl->Derived(index);
    // Equal to the previous frame is allowed, equal to the next is not: between frames at 0 and
    // 512, 0 passes and 512 is refused. StateArrayBox depends on the first part when it pushes
    // several values at timestamp 0.
    if (index > 0 && timeStamp < m_Impl->frames[index - 1].timeStamp)
        Throw<std::invalid_argument>(QStringLiteral("Timestamp is smaller than previous frame. %1 < %2")
                                         .arg(timeStamp)
                                         .arg(m_Impl->frames[index - 1].timeStamp));
    // A frame appended by a staged push holds no value yet and does not bound this one.
    if (index < size - 1 && timeStamp >= m_Impl->frames[index + 1].timeStamp &&
        m_Impl->frames[index + 1].value.isValid())
        Throw<std::invalid_argument>(QStringLiteral("Timestamp is larger than next frame."));

    const int type = m_Impl->type.GetType();
    if (!utils::IsVariantConverterRegistered(value.userType(), type))
        Throw<std::invalid_argument>(QStringLiteral("Value (%1) is incompatible with state type (%2)")
                                         .arg(utils::GetVariantTypeName(value.userType()),
                                              utils::GetVariantTypeName(type)));
    // Conversion fills a variant of its own, so a later repair changes this copy and not the
    // caller's value.
    QVariant converted;
    if (!utils::ConvertVariant(value, type, converted))
        Throw<std::invalid_argument>(QStringLiteral("Failed to convert value from %1 to %2.")
                                         .arg(utils::GetVariantTypeName(value.userType()),
                                              utils::GetVariantTypeName(type)));
    if (!converted.isValid())
        Throw<std::invalid_argument>(QStringLiteral("Could not find valid conversion for value."));

    const boost::shared_ptr<const utils::VariantValidatorIF> validator = m_Impl->type.GetValidator();
    // A validator that cannot judge this value is skipped, and the value is staged unchecked by
    // it.
    if (validator && validator->CanValidate(converted)) {
        QString reason;
        if (!validator->IsValid(converted, reason)) {
            if (!validator->CanRepair(converted))
                Throw<std::invalid_argument>(QStringLiteral("Cannot repair state value."));
            if (!validator->Repair(converted))
                Throw<std::invalid_argument>(QStringLiteral("Failed to repair state value."));
        }
        // Asked again after a repair, because a successful Repair call alone does not show that
        // the result is valid. A value that passed the first time simply passes again.
        if (!validator->IsValid(converted, reason))
            Throw<std::invalid_argument>(QStringLiteral("Invalid state value (%1)").arg(reason));
    }
    if (!converted.isValid())
        Throw<std::invalid_argument>(QStringLiteral("Could not find valid conversion for value."));

    // Replaces a write already staged for this index, so the last one wins. The added flag starts
    // out false; PushCachedValue raises it afterwards.
    m_Impl->cache.insert(index, CacheEntry{false, timeStamp, converted});
}

int StateArray::PushCachedValue(const QVariant& value, TimeStamp timeStamp)
{
    if (!value.isValid())
        Throw<std::invalid_argument>(QStringLiteral("Cannot push an invalid value."));
    int index = 0;
    {
        QMutexLocker lock(&m_Impl->mutex);
        index = m_Impl->Size();
        // The empty frame makes the new index pass the range check in SetCachedValue. GetSize
        // counts it from here on, before the write is applied.
        m_Impl->Append(Frame{0, QVariant()});
    }
    try {
        // Locks the mutex itself, which is why the block above had to end first.
        SetCachedValue(index, value, timeStamp);
    } catch (const std::exception& e) {
        {
            QMutexLocker lock(&m_Impl->mutex);
            // The lock was free in between, so the frame may already have been removed, for
            // example by Clear.
            if (index < m_Impl->Size())
                m_Impl->frames.erase(m_Impl->frames.begin() + index);
        }
        qWarning("Failed to push cached values: %s", e.what());
        throw;
    }
    QMutexLocker lock(&m_Impl->mutex);
    // Has to follow SetCachedValue, which stores a fresh entry with the flag down.
    m_Impl->cache[index].added = true;
    return index;
}

void StateArray::ApplyCache(int index)
{
    QList<int> indices;
    {
        QMutexLocker lock(&m_Impl->mutex);
        // -1 selects every staged write, in ascending index order as QMap sorts its keys. The list
        // is a copy because slots may change the cache while the loop runs.
        indices = index == -1 ? m_Impl->cache.keys() : QList<int>{index};
    }
    for (const int k : indices) {
        CacheEntry entry;
        {
            QMutexLocker lock(&m_Impl->mutex);
            const auto staged = m_Impl->cache.find(k);
            // Nothing is staged here, or a slot called for an earlier index has already applied or
            // cleared it.
            if (staged == m_Impl->cache.end())
                continue;
            entry = staged.value();
            // Removed before the signals are emitted: a slot that calls SetValue or PushBack would
            // otherwise be refused because of this very entry.
            m_Impl->cache.erase(staged);
            // Clear and a type change remove frames but leave the cache: a write staged for a
            // frame that is gone has nowhere to go.
            if (k >= m_Impl->Size())
                continue;
            m_Impl->frames[k] = Frame{entry.timeStamp, entry.value};
        }
        // Added comes before changed, so listeners learn of a new frame before they get its value
        // as a change.
        if (entry.added)
            emit StateValueAdded(k, entry.value);
        emit StateValueChanged(k, entry.value);
        emit StateValueChanged2(k, entry.timeStamp, entry.value);
    }
}

void StateArray::ClearCache(int index)
{
    QMutexLocker lock(&m_Impl->mutex);
    // As in ApplyCache, -1 means the whole cache. Frames are not touched, and an index with
    // nothing staged is ignored.
    if (index == -1)
        m_Impl->cache.clear();
    else
        m_Impl->cache.remove(index);
}

void StateArray::SetValue(int _index, const QVariant& _value, TimeStamp _timeStamp)
{
    if (_index < 0)
        Throw<std::invalid_argument>(QStringLiteral("Index cannot be negative."));
    if (!_value.isValid())
        Throw<std::invalid_argument>(QStringLiteral("Cannot set an invalid value."));
    if (_index >= GetSize())
        Throw<std::invalid_argument>(QStringLiteral("Index is out of range."));
    // A direct write goes through the same cache and would replace a write already staged for this
    // index.
    if (m_Impl->IsCached())
        Throw<std::logic_error>(QStringLiteral("Cannot mix cached and non-cached mode."));
    try {
        // Derived from the last frame, whatever the index.
        if (_timeStamp == DERIVED_TIMESTAMP)
            _timeStamp = m_Impl->After(TimeStampAt(GetSize() - 1));
        SetCachedValue(_index, _value, _timeStamp);
        ApplyCache(_index);
    } catch (const std::exception& e) {
        qWarning("Failed to set value %i within state array: %s", _index, e.what());
        throw;
    }
}

int StateArray::PushBack(const QVariant& value, TimeStamp timeStamp)
{
    if (!value.isValid())
        Throw<std::invalid_argument>(QStringLiteral("Cannot set an invalid value."));
    if (m_Impl->IsCached())
        Throw<std::logic_error>(QStringLiteral("Cannot mix cached and non-cached mode."));
    try {
        // The pushed index is applied at once, which emits the added signal as well as the changed
        // ones. Other indices are not applied, and none can have been staged when the check above
        // ran.
        ApplyCache(PushCachedValue(value, timeStamp));
    } catch (const std::exception& e) {
        qWarning("Failed to push back value to state array: %s", e.what());
        throw;
    }
    return GetSize() - 1;
}

void StateArray::Resize(int _newSize, const QVariant& _value)
{
    const int oldSize = GetSize();
    // Growing needs a fill value, either the argument or the state type's default. Shrinking needs
    // neither.
    if (_newSize > oldSize && !_value.isValid() && !m_Impl->type.GetDefaultValue().isValid())
        Throw<std::invalid_argument>(
            QStringLiteral("When increasing array size, a value for new items must be specified."));
    if (m_Impl->IsCached())
        Throw<std::invalid_argument>(QStringLiteral("Cannot resize a state array if the cache isn't empty."));
    // Must come before Truncate: its loop runs while Size() exceeds the target, which stays true
    // for -1 even when the buffer is empty.
    if (_newSize < 0)
        Throw<std::invalid_argument>(QStringLiteral("New size must be positive."));
    {
        QMutexLocker lock(&m_Impl->mutex);
        // Shrinking drops frames from the end and emits no signal. Growing first adds empty
        // frames, so that the indices exist when the values are staged.
        m_Impl->Truncate(_newSize);
        while (m_Impl->Size() < _newSize)
            m_Impl->Append(Frame{0, QVariant()});
    }
    if (_newSize <= oldSize)
        return;
    try {
        // Starts at 1 at the earliest, so a first frame keeps timestamp 0. At 10 Hz, growing from
        // empty to 3 gives 0, 256 and 512.
        for (int j = qMax(oldSize, 1); j < _newSize; ++j) {
            QMutexLocker lock(&m_Impl->mutex);
            const TimeStamp previous = m_Impl->frames[j - 1].timeStamp;
            const TimeStamp next = m_Impl->After(previous);
            // Above 2560 Hz a step is less than one unit and can truncate to nothing: at 3000 Hz,
            // 0.85 after 0 is 0 again.
            if (next <= previous)
                Throw<std::runtime_error>(
                    QStringLiteral("Invalid timeStamp: %1 ms should be greater %2").arg(next).arg(previous));
            m_Impl->frames[j].timeStamp = next;
        }
        const QVariant fill = _value.isValid() ? _value : m_Impl->type.GetDefaultValue();
        // All values are staged before the first is applied, so a value that fails conversion or
        // validation stops the resize before a listener hears of it. These entries are not marked
        // as added and emit the changed signals alone.
        for (int j = oldSize; j < _newSize; ++j)
            SetCachedValue(j, fill, DERIVED_TIMESTAMP);
        ApplyCache(-1);
    } catch (const std::exception& e) {
        {
            QMutexLocker lock(&m_Impl->mutex);
            // Drops the staged fills and the new frames, which brings the array back to its former
            // length. The locks taken in the loops are released by unwinding before this one is
            // taken.
            m_Impl->cache.clear();
            m_Impl->Truncate(oldSize);
        }
        qWarning("Failed to resize state array to size %i: %s", _newSize, e.what());
        throw;
    }
}

void StateArray::Clear()
{
    {
        QMutexLocker lock(&m_Impl->mutex);
        m_Impl->frames.clear();
    }
    emit Cleared();
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
