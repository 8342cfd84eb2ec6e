#pragma once

#include <Sismara/recording/SelectedSampleTimes.h>
#include <Sismara/SismaraExport.h>

#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {
namespace rawdataplots {

// The plots that the raw-data part of a report pictures, made for the picture only: never
// shown, at least `pageWidth` by 200 pixels. Their axes read as those of the raw view's plots
// they stand for: the time under them, `amplitudeTitle` (the view's, of the direction pictured)
// beside them. Made and pictured on the window's thread (a plot is a widget). Their curves
// place each value at its time in the recording, each section of the selection apart from the
// others (SampledCurve), so that the values lie inside the sections' boxes and agree with the
// Start and End the part writes.

// "Accelerometer": every tenth selected sample (`tenths`, selected samples 0, 10, 20, ...),
// each at the time it was taken, and a box over each selection from its start to its end, as
// high as the curve (the height a selection was picked at decides nothing).
SISMARA_EXPORT std::unique_ptr<QwtPlot> VibrationPlot(const QVector<double>& tenths, const SelectedSampleTimes& times,
                                                      const QVector<QRectF>& selections,
                                                      const QString& amplitudeTitle, int pageWidth);

// "RMS": the block-RMS series of blocks of `blockSize` selected samples, each value at the time
// its block starts.
SISMARA_EXPORT std::unique_ptr<QwtPlot> RmsPlot(const QVector<double>& rms, const SelectedSampleTimes& times,
                                                int blockSize, const QString& amplitudeTitle, int pageWidth);

} // namespace rawdataplots
} // namespace sismara
} // namespace quor
} // namespace dorvan
