#pragma once

#include <Sismara/recording/RawViewData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/Section.h>
#include <Utils/ComputationProgress.h>

#include <QImage>
#include <QString>
#include <QVector>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
class RawDataView;
class SnapshotPictures;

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

    // What the part writes, taken from the raw data on the window's thread: the ticks of its
    // sections, each direction's statistics and heading, and its plots pictured. Plain values,
    // written on any thread.
    struct Direction
    {
        // Ticked and present in the recording.
        bool any = false;
        bool VS = false, VG = false, RS = false, RG = false;
        double minimum = 0, maximum = 0, average = 0, start = 0, end = 0, length = 0, offset = 0;
        double numberOfAverages = 0, rms = 0, rmsStandardDeviation = 0, rmsMinimum = 0, rmsMaximum = 0;
        QString heading;
        QImage vibration;
        QImage rmsPlot;
    };
    struct Values
    {
        bool selected = false;
        Direction directions[3];
    };

    // `section`: the "Raw Data" section made by CreateSections.
    RawDataReportPart(SectionSPtr section, DataSource data);

    // "Raw Data" with "X", "Y", "Z", each with "Vibration" and "RMS", each of these with
    // "Graph" and "Statistics"; all selected.
    static SectionSPtr CreateSections();
    static SectionSPtr CreateDirectionSections(const QString& direction);
    // Of the raw view's fields that refuse their text, the first that the parts ticked under
    // `section` read (RawDataView::RefusedFieldNamedOf), from X to Z: a direction's vibration
    // reads its page's offset, its RMS the offset and the number of averages. Empty when they
    // read none; another page's fields are not read.
    static QString RefusedFieldRead(const SectionSPtr& section, const RawDataView& view);

    // On the window's thread: the values as they stand, into `values`; `heading` names each
    // direction's block in the text. The plots, `pageWidth` pixels wide (none when it is 0),
    // are added to `pictures`, which picture them into `values` later (a shift's signal is read
    // for its plot about a million samples per picture).
    void Take(Values& values, int pageWidth, SnapshotPictures& pictures, const TextHeading& heading = TextHeading()) const;
    // The same with the plots pictured at once.
    Values Take(int pageWidth, const TextHeading& heading = TextHeading()) const;
    // On any thread. Empty when "Raw Data" is not selected or nothing under it is written.
    // `progress` is told how far the part is and asked after each picture and each direction.
    static QString HTML(const Values& values, const ComputationProgress& progress);
    static QString Text(const Values& values, const QString& separator);

    // Take and write at once, on the window's thread.
    QString GetHTML(int pageWidth) const;
    QString GetText(const TextHeading& heading, const QString& separator) const;

private:
    SectionSPtr m_section;
    DataSource m_data;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
