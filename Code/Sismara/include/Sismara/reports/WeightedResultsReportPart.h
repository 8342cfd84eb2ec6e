#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/Section.h>
#include <Utils/ComputationProgress.h>

#include <QImage>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
class SnapshotPictures;
class WeightedAccelerationSummaries;
class WeightedAccelerometerBasedView;

// The results part of a frequency-weighted acceleration report: the summary table (Table 1),
// the running RMS history (Table 2), the weighted one-third-octave spectrum (Table 3), the
// direction graphs, and two places where a standard adds its own lines.
class SISMARA_EXPORT WeightedResultsReportPart
{
public:
    // The graph of direction 1, 2 or 3 as the result view shows it; null when there is none.
    typedef std::function<QWidget*(int)> GraphSource;
    // What a standard adds: called only while the part is written.
    typedef std::function<QString()> Addition;
    // Why the result view shows no values (BaseView::WhyNothingToShow, once the view is
    // current); empty when it shows them.
    typedef std::function<QString()> NothingSource;

    // What the part writes, taken from the analysis and its view on the window's thread: plain
    // values (the series are shared copies, never written), written on any thread.
    struct Values
    {
        bool selected = false;
        QString name;
        bool statistics = false, directionGraph = false, summaries = false;
        QStringList columnTitles;
        // Said in place of the tables and graphs where the view shows no values, and why.
        QString nothing;
        // Said beside the results where the recording's rate leaves part of the weighting out.
        QString rateNote;
        // The running-RMS window the history is of, seconds.
        double windowLength = 0.0;
        QMap<QString, QMap<int, double>> table;
        QMap<int, QVector<QPointF>> history;
        QMap<int, QVector<QPointF>> spectrum;
        // Per direction 1 to 3, the graph pictured; none where the view has no graph.
        QMap<int, QImage> graphs;
    };

    // `section`: the analysis's section made by CreateSections; `analysis`, the graphs and what
    // says why there are no values belong to the result view, which must outlive the part.
    WeightedResultsReportPart(SectionSPtr section, WeightedAccelerationSummaries* analysis,
                              const QStringList& columnTitles, GraphSource graphs,
                              NothingSource nothing = NothingSource());

    // `name` with "Statistics", "Direction Graph" and "Weighted Acceleration Summaries".
    static SectionSPtr CreateSections(const QString& name);

    // What the parts ticked under `section` read of the result view, which decides what they
    // wait on. Its results are read by the three parts above only: a standard's own lines (an
    // application, a duration, the caution zone's fixed curves, the TLV table) write settings on
    // show, and the recording's rate note and what the view says in place of values go with the
    // results.
    static bool ReadsResults(const SectionSPtr& section);
    // Of the result view's fields that refuse their text, the one that the results ticked under
    // `section` read (WeightedAccelerometerBasedView::RefusedFieldNamedOf): the running-RMS
    // history of "Weighted Acceleration Summaries" its window length, every table and graph the
    // FFT view's band limit and the raw view's offsets. Empty when they read none.
    static QString RefusedFieldRead(const SectionSPtr& section, const WeightedAccelerometerBasedView& view);

    // On the window's thread: the values as they stand, into `values`; the graphs, pictured
    // `pageWidth` wide (none when it is 0), added to `pictures`, which picture them into
    // `values` later, one at a time.
    void Take(Values& values, int pageWidth, SnapshotPictures& pictures) const;
    // The same with the graphs pictured at once.
    Values Take(int pageWidth) const;
    // On any thread. Empty when the section is not written (IsSectionWritten: nothing under it
    // ticked); Tables 2 and 3 only with the summaries. `standard` follows Table 3,
    // `extra` the graphs. The running RMS history, hundreds of thousands of rows on a shift,
    // is told to `progress` and asked every millisecond or two of it (a cancel throws
    // ComputationStopped).
    static QString HTML(const Values& values, const QString& standard, const QString& extra,
                        const ComputationProgress& progress);
    // Empty when the section is not written. `standard` and `extra` follow the history lines,
    // each ended by a line feed.
    static QString Text(const Values& values, const QString& separator, const QString& standard, const QString& extra,
                        const ComputationProgress& progress);
    // HTML and Text appended to `text`, which a shift's history makes tens of megabytes long: a
    // report's parts before it are written first, rather than copied in front of it at the end.
    static void AppendHTML(QString& text, const Values& values, const QString& standard, const QString& extra,
                           const ComputationProgress& progress);
    static void AppendText(QString& text, const Values& values, const QString& separator, const QString& standard,
                           const QString& extra, const ComputationProgress& progress);

    // Take and write at once, on the window's thread.
    QString GetHTML(int pageWidth, const Addition& standard, const Addition& extra) const;
    QString GetText(const QString& separator, const Addition& standard, const Addition& extra) const;

private:
    SectionSPtr m_section;
    WeightedAccelerationSummaries* m_analysis;
    QStringList m_columnTitles;
    GraphSource m_graphs;
    NothingSource m_nothing;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
