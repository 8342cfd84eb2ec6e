#pragma once

#include <Sismara/SismaraExport.h>

#include <QString>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class ComputationProgress;

// Thrown while a report is written once its progress says stop; the export takes it for a
// cancel. Not a std::exception, so that nothing on the way takes it for a failure.
struct ReportCancelled
{
};

// What a report is written from: the values and pictures its writer took from the views on the
// window's thread, plain values only (no view, analysis or widget is reached from here). The
// report's text is then made on any thread, while the views go on changing.
class SISMARA_EXPORT ReportSnapshot
{
public:
    virtual ~ReportSnapshot();

    // The report as HTML or delimited text, as the snapshot was taken for. With a progress,
    // reports `from` to `to` percent on it between its long steps and throws ReportCancelled
    // once it is cancelled.
    virtual QString Write(ComputationProgress* progress, int from, int to) const = 0;

    // A report already written: Write gives `text`.
    static std::shared_ptr<const ReportSnapshot> OfText(const QString& text);
};

typedef std::shared_ptr<const ReportSnapshot> ReportSnapshotSPtr;

// Between the long steps of a report's writing: reports `percent` (nothing without progress)
// and throws ReportCancelled once cancelled.
SISMARA_EXPORT void ReportStep(ComputationProgress* progress, int percent);
// The same without moving the bar.
SISMARA_EXPORT void ReportStep(ComputationProgress* progress);

} // namespace sismara
} // namespace quor
} // namespace dorvan
