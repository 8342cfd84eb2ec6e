#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/ComputationProgress.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
using kel::utils::ComputationStopped;

// What a report is written from: the values and pictures its writer took from the views on the
// window's thread, plain values only (no view, analysis or widget is reached from here). The
// report's text is then made on any thread, while the views go on changing.
class SISMARA_EXPORT ReportSnapshot
{
public:
    virtual ~ReportSnapshot();

    // The report as HTML or delimited text, as the snapshot was taken for. Reports to `progress`
    // how far it is between its long steps and within them, and asks there: a cancel throws
    // ComputationStopped.
    virtual QString Write(const ComputationProgress& progress) const = 0;

    // A report already written: Write gives `text`.
    static std::shared_ptr<const ReportSnapshot> OfText(const QString& text);
};

typedef std::shared_ptr<const ReportSnapshot> ReportSnapshotSPtr;

// The pictures of a snapshot's plots, taken after its values, one at a time on the window's
// thread: a shift's plot takes a good part of a second to picture, and the export lets the
// window handle its events between two of them (behind its application-modal dialog, so that
// nothing changes the views meanwhile). Each picture writes into the snapshot it was added for,
// which must outlive it; all are taken before the snapshot is written.
class SISMARA_EXPORT SnapshotPictures
{
public:
    typedef std::function<void()> Picture;

    void Add(Picture picture);
    int Count() const;
    int Taken() const;
    // Takes the next picture; false when all were taken. What the picture throws goes on to
    // the caller.
    bool TakeNext();
    void TakeAll();

private:
    QList<Picture> m_Pictures;
    int m_Taken = 0;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
