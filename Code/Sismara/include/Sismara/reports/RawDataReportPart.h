#pragma once

#include <Sismara/RawViewData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/Section.h>

#include <QString>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

// The "Raw Data" part of a report: per direction X, Y, Z the statistics and the plot of the
// selected signal and of its block-RMS series, each under its own ticked section. Shared by
// the reports that show a recording's raw data.
class SISMARA_EXPORT RawDataReportPart
{
public:
    // The data of direction 1 (X), 2 (Y) or 3 (Z); null when the recording has none.
    typedef std::function<RawViewDataSPtr(int)> DataSource;
    // The line that heads a direction's block in the text.
    typedef std::function<QString(const RawViewDataSPtr&)> TextHeading;

    // `section`: the "Raw Data" section made by CreateSections.
    RawDataReportPart(SectionSPtr section, DataSource data);

    // "Raw Data" with "X", "Y", "Z", each with "Vibration" and "RMS", each of these with
    // "Graph" and "Statistics"; all selected.
    static SectionSPtr CreateSections();
    static SectionSPtr CreateDirectionSections(const QString& direction);

    // Empty when "Raw Data" is not selected or nothing under it is written. Pictures are
    // `pageWidth` pixels wide. `step` is called after each plot and after each direction.
    QString GetHTML(int pageWidth, const ExportAlgorithmHandler::Step& step = ExportAlgorithmHandler::Step()) const;
    QString GetText(const TextHeading& heading, const QString& separator) const;

private:
    SectionSPtr m_section;
    DataSource m_data;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
