#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <QString>

#include <memory>

class QPrinter;

namespace dorvan {
namespace quor {
namespace sismara {

class FFTDataView;
class PSDDataView;
class RawDataView;
class WeightedAccelerometerBasedView;
class ExportAlgorithmHandlerWeightedAccelerationImpl;

// The report of a frequency-weighted acceleration analysis, written from its four views of
// one recording: "Raw Data" (signal and block RMS per direction), "Spectral Data" (FFT and
// PSD per direction) and the analysis's own part named after its view (summary table,
// running RMS, weighted band spectrum, direction graphs). The report of hand-arm ISO 5349-1
// as it stands; the other standards add their lines through the four hooks.
//
// The views belong to the window and must outlive the writer.
class SISMARA_EXPORT ExportAlgorithmHandlerWeightedAcceleration : public ExportAlgorithmHandler
{
public:
    // Throws DorvanException<std::invalid_argument> for a null view or a result view without
    // analysis.
    ExportAlgorithmHandlerWeightedAcceleration(RawDataView* raw, FFTDataView* fft, PSDDataView* psd,
                                               WeightedAccelerometerBasedView* view);
    ~ExportAlgorithmHandlerWeightedAcceleration() override;

    // Raw part, page break, spectral part, page break, analysis part; a part that writes
    // nothing takes its page break with it.
    QString GetHTML(QPrinter* printer) override;
    // The three parts one after the other; no pictures.
    QString GetText(const QString& separator) override;
    // The views' values and pictures (the views' widgets, read here and in the pictures only)
    // with the hooks' lines below: the report is then written from them on any thread.
    ReportSnapshotSPtr TakeSnapshot(QPrinter* printer, const QString& separator, SnapshotPictures& pictures) override;

    // The raw data, FFT, PSD and result views, in this order.
    QList<BaseView*> GetViews() const override;
    // "Raw Data": the raw view; "Spectral Data": the FFT and PSD views; the analysis' part: its
    // result view, while a table or a graph of it is ticked (a standard's own lines, an
    // application or a duration, read settings on show only).
    QList<BaseView*> GetViewsOf(const QString& key) const override;

protected:
    // "Raw Data": the raw view's field that the directions ticked read (a page's offset, and for
    // its RMS its number of averages), not another page's. "Spectral Data": the FFT or PSD
    // view's field that the directions ticked read (the view's settings, and for a graph its
    // axis' offset). The analysis' part: the result view's
    // field that its tables and graphs ticked read (the window length for the running-RMS
    // history alone; the band limit and the offsets for all).
    QString RefusedFieldRead(const QString& key, const BaseView* view) const override;

    // What a standard adds to its part: after the running-RMS lines (text, each hook's result
    // followed by a line feed) and after Table 3 and after the direction graphs (HTML). Asked
    // on the window's thread while the snapshot is taken (the HTML's among its pictures):
    // they may read the view's widgets.
    virtual QString GetAlgorithmText(const QString& separator);
    virtual QString GetAlgorithmExtraText(const QString& separator);
    virtual QString GetAlgorithmHTML(QPrinter* printer);
    virtual QString GetAlgorithmExtraHTML(QPrinter* printer);

    // The result view's title without " View": the key of the analysis's section.
    QString GetAlgorithmName() const;
    // A selected sub-section of the analysis's section, filed under its name (replacing one of
    // that name), for a standard's own lines; the section made. Such a line writes a setting on
    // show, none of the view's results, and waits on nothing (WeightedResultsReportPart::
    // ReadsResults).
    SectionSPtr AddAlgorithmSection(const QString& name);
    // Whether that sub-section exists and is selected, looked up afresh.
    bool IsAlgorithmSectionSelected(const QString& name) const;
    WeightedAccelerometerBasedView* GetAlgorithmView() const;

private:
    std::unique_ptr<ExportAlgorithmHandlerWeightedAccelerationImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
