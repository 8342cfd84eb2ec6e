// Selection files (".quor_sel") of the raw-data view: the ranges read, fitted to a recording as
// the page fits them (with the line that says what was cut, dropped or skipped), then added to
// the selections of a recording's axis, whose statistics and RMS series follow them.
#include "FuzzSupport.h"

#include "views/raw/SelectionFile.h"

#include <Sismara/recording/RawViewData.h>
#include <Sismara/recording/SelectionRule.h>
#include <Tremdex/AcquisitionData.h>

#include <boost/make_shared.hpp>

#include <cmath>

using namespace dorvan::quor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Ten seconds at 100 Hz.
    static const tremdex::AcquisitionDataSPtr recording = [] {
        auto made = boost::make_shared<tremdex::AcquisitionData>();
        QVector<double> samples(1000);
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(0.1 * i);
        made->SetSamplingFrequency(100);
        made->AddAccelerationData(0, samples, tremdex::AcquisitionData::X_DIRECTION);
        return made;
    }();

    const QString path = quorfuzz::WriteInput(QStringLiteral("ranges.quor_sel"), data, size);
    QString problem;
    const sismara::selectionfile::Contents contents = sismara::selectionfile::Read(path, &problem);
    const QVector<QRectF>& selections = contents.selections;
    const sismara::SelectionRule::Fitted fitted = sismara::SelectionRule::Fit(selections, *recording);
    sismara::SelectionRule::Sentences(fitted, contents.skippedLines, contents.backwardLines);
    sismara::RawViewData axis(recording, 1);
    axis.AddSelections(fitted.kept);
    axis.RemoveSelection(QRectF(0.0, 0.0, 20.0, 1.0));
    axis.AddSelections(selections);
    axis.GetSelectedData();
    axis.GetSelectionsData();
    for (const QRectF& selection : selections)
        axis.RemoveSelection(selection);
    return 0;
}
