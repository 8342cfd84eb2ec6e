/*
 * Splits one recording into three views, one per direction, and passes each selection call on to
 * them in x, y, z order. The views share the recording, and their PropertyChanged signals are
 * forwarded through this object, so a listener need not connect to each view.
 */
#include <Sismara/RawData.h>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionDataSPtr;

class RawDataImpl
{
public:
    // Declared in this order so that Z, Y, X and then the recording are released.
    AcquisitionDataSPtr data;
    RawViewDataSPtr x;
    RawViewDataSPtr y;
    RawViewDataSPtr z;
};

RawData::RawData(AcquisitionDataSPtr data)
    : d(new RawDataImpl)
{
    d->data = data;
    // The numbers 1, 2 and 3 must match the cases in GetRawViewData, which looks the views up by
    // them.
    d->x.reset(new RawViewData(data, 1));
    d->y.reset(new RawViewData(data, 2));
    d->z.reset(new RawViewData(data, 3));
    for (const RawViewDataSPtr& view : {d->x, d->y, d->z})
        connect(view.get(), &RawViewData::PropertyChanged, this, &RawData::PropertyChanged);
}

RawData::~RawData() = default;

AcquisitionDataSPtr RawData::GetAcquisitionData() const
{
    return d->data;
}

RawViewDataSPtr RawData::GetRawViewData(int direction) const
{
    switch (direction) {
    case 1:
        return d->x;
    case 2:
        return d->y;
    case 3:
        return d->z;
    default:
        // Any direction outside 1 to 3 gives a null pointer, so callers must check before
        // dereferencing.
        return RawViewDataSPtr();
    }
}

void RawData::AddSelection(const QRectF& selection)
{
    for (const RawViewDataSPtr& view : {d->x, d->y, d->z})
        view->AddSelection(selection);
}

void RawData::AddSelections(const QList<QRectF>& selections)
{
    for (const RawViewDataSPtr& view : {d->x, d->y, d->z})
        view->AddSelections(selections);
}

void RawData::RemoveSelection(const QRectF& selection)
{
    for (const RawViewDataSPtr& view : {d->x, d->y, d->z})
        view->RemoveSelection(selection);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
