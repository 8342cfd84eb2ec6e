#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/Section.h>

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

class WeightedAccelerationSummaries;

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

    // `section`: the analysis's section made by CreateSections; `analysis` and the graphs
    // belong to the result view, which must outlive the part.
    WeightedResultsReportPart(SectionSPtr section, WeightedAccelerationSummaries* analysis,
                              const QStringList& columnTitles, GraphSource graphs);

    // `name` with "Statistics", "Direction Graph" and "Weighted Acceleration Summaries".
    static SectionSPtr CreateSections(const QString& name);

    // Empty when the section is not selected. `standard` follows Table 3, `extra` the graphs.
    // `step` is called every few thousand rows of the running RMS history and after each
    // graph: a shift's history has hundreds of thousands.
    QString GetHTML(int pageWidth, const Addition& standard, const Addition& extra,
                    const ExportAlgorithmHandler::Step& step = ExportAlgorithmHandler::Step()) const;
    // Empty when the section is not selected. `standard` and `extra` follow the history lines,
    // each ended by a line feed. `step` as for GetHTML.
    QString GetText(const QString& separator, const Addition& standard, const Addition& extra,
                    const ExportAlgorithmHandler::Step& step = ExportAlgorithmHandler::Step()) const;

private:
    SectionSPtr m_section;
    WeightedAccelerationSummaries* m_analysis;
    QStringList m_columnTitles;
    GraphSource m_graphs;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
