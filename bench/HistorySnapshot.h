#pragma once

// A report of one weighted-acceleration analysis's results alone (a shift's running RMS), its
// rows written off the window's thread on the export's progress, as the weighted-acceleration
// writers write them.

#include <Sismara/reports/ReportSnapshot.h>
#include <Sismara/reports/WeightedResultsReportPart.h>

#include <utility>

namespace quorbench {

class HistorySnapshot : public dorvan::quor::sismara::ReportSnapshot
{
public:
    using Values = dorvan::quor::sismara::WeightedResultsReportPart::Values;

    HistorySnapshot(Values values, bool html, QString separator)
        : m_Values(std::move(values))
        , m_Html(html)
        , m_Separator(std::move(separator))
    {
    }
    QString Write(const dorvan::kel::utils::ComputationProgress& progress) const override
    {
        using dorvan::quor::sismara::WeightedResultsReportPart;
        return m_Html ? WeightedResultsReportPart::HTML(m_Values, QString(), QString(), progress)
                      : WeightedResultsReportPart::Text(m_Values, m_Separator, QString(), QString(), progress);
    }

private:
    Values m_Values;
    bool m_Html;
    QString m_Separator;
};

} // namespace quorbench
