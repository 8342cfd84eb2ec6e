#pragma once

#include <Sismara/recording/ChangeAnnouncer.h>
#include <Sismara/recording/RawViewData.h>
#include <Sismara/SismaraExport.h>
#include <Tremdex/AcquisitionData.h>

#include <QRectF>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class RawDataImpl;

// The processed raw data of one opened recording: a RawViewData per axis X, Y and Z, all
// given the same selections. Its announcer relays the PropertyChanged of any axis; an edit
// made here on all three axes announces itself once (and not at all when it changed nothing).
// A plain value: a copy (Copy) has no announcer, and nor have its axes.
class SISMARA_EXPORT RawData
{
public:
    explicit RawData(tremdex::AcquisitionDataSPtr data);
    ~RawData();
    RawData(const RawData&) = delete;
    RawData& operator=(const RawData&) = delete;

    // What emits PropertyChanged after a change of any axis, made with the data on the thread
    // that makes them (the window's); null for a copy.
    ChangeAnnouncer* Announcer() const;

    tremdex::AcquisitionDataSPtr GetAcquisitionData() const;
    // New raw data over the same recording with the axes' selections, offsets and statistics
    // as they stand (RawViewData::CopyFrom): what a computation off the window's thread reads,
    // so that a selection made meanwhile does not change its input under it.
    boost::shared_ptr<RawData> Copy() const;
    // 1 X, 2 Y, 3 Z; an empty pointer for any other value.
    RawViewDataSPtr GetRawViewData(int direction) const;

    // RawViewData::AddSelection / RemoveSelection on X, then Y, then Z.
    void AddSelection(const QRectF& selection);
    // RawViewData::AddSelections on X, then Y, then Z.
    void AddSelections(const QVector<QRectF>& selections,
                       RawViewData::Recompute recompute = RawViewData::Recompute::NOW);
    // RawViewData::AddSelections with `progress` on X, then Y, then Z: a cancel throws
    // ComputationStopped, the axes not yet reached then left as they were.
    void AddSelections(const QVector<QRectF>& selections, const tremdex::ComputationProgress& progress);
    void RemoveSelection(const QRectF& selection);
    // RawViewData::SetSelectionsNote on the axes the recording has.
    void SetSelectionsNote(const QString& note);
    // The note of the first of the recording's axes that holds one: what the raw data view says
    // above its pages. Empty once the selections it speaks of changed.
    QString GetSelectionsNote() const;
    // The selections of the recording's last axis: the raw data view keeps those of every axis
    // alike.
    QVector<QRectF> GetSelections() const;
    // The sum of the axes' RawViewData::GetRevision: it grows with every change of a selection
    // or an offset of any axis.
    quint64 GetRevision() const;

private:
    // Data without an announcer, neither for themselves nor their axes.
    struct Quiet
    {
    };
    RawData(tremdex::AcquisitionDataSPtr data, Quiet);

    template <class Edit>
    void Mirror(Edit edit);

    std::unique_ptr<RawDataImpl> d;
};

typedef boost::shared_ptr<RawData> RawDataSPtr;

} // namespace sismara
} // namespace quor
} // namespace dorvan
