#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class RawDataView;
class WBISO26315_2004View;
class ExportAlgorithmHandlerWBISO26315Impl;

// The report of the ISO 2631-5:2004 analysis: the raw-data part of the recording, then the
// worker's exposure, the lumbar-spine acceleration summaries, the assessment (R factor and
// static compression dose) and, in HTML, the three response graphs, all as the views show
// them: with the view's line that the analysis covers the whole recording while there are
// selections, and, for a recording the view refused, what the view says in place of the
// summaries, the assessment and the graphs. The views belong to the window and must outlive
// the writer.
class SISMARA_EXPORT ExportAlgorithmHandlerWBISO26315 : public ExportAlgorithmHandler
{
public:
    // Throws DorvanException<std::invalid_argument> when either view is null.
    ExportAlgorithmHandlerWBISO26315(RawDataView* raw, WBISO26315_2004View* view);
    ~ExportAlgorithmHandlerWBISO26315() override;

    QString GetHTML(QPrinter* printer) override;
    QString GetText(const QString& separator) override;
    // The views' values, read here, and their pictures.
    ReportSnapshotSPtr TakeSnapshot(QPrinter* printer, const QString& separator, SnapshotPictures& pictures) override;

    // The raw data view, then the ISO 2631-5:2004 view.
    QList<BaseView*> GetViews() const override;
    // "Raw Data": the raw view; the analysis' part: its view.
    QList<BaseView*> GetViewsOf(const QString& key) const override;

protected:
    // "Raw Data": the raw view's field that the directions ticked read. The analysis' part: a
    // field of the worker's exposure, read by the exposure written and by the assessment
    // calculated with it; the summaries and the response graphs do not depend on it.
    QString RefusedFieldRead(const QString& key, const BaseView* view) const override;

private:
    bool IsSelected(const QString& name) const;

    std::unique_ptr<ExportAlgorithmHandlerWBISO26315Impl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
