#pragma once

#include <Sismara/SismaraExport.h>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

// Keeps every axis of `plot` readable at whatever size it is drawn: an axis labels only as
// many major ticks as stand apart by at least the width of a digit, measured along the axis in
// the direction its labels are drawn (a label turned along a vertical axis takes its text's
// width there), Qwt's default of eight at most. The division (Qwt's scale engine, with the
// largest maxMajor whose labels fit) is chosen again whenever an axis changes length (the plot
// is resized in a window or pictured for a report) and whenever its interval changes (new
// data, zoom); a logarithmic axis labels fewer decades. An autoscaled axis keeps the interval
// Qwt rounds its data to in eight steps, however few it labels. Labels are written the user's
// way without group separators ("28800" s, never "28.800" under German). Once per plot: a
// second call does nothing.
SISMARA_EXPORT void KeepScalesReadable(QwtPlot* plot);

// Writes the labels of a vertical axis along it, reading downwards, each centred on its tick:
// a label then takes no more of the axis than its text's width, half on either side of the
// value it names, and the axis' ends leave room for the halves that reach past them.
SISMARA_EXPORT void TurnLabelsAlong(QwtPlot* plot, int axis);

} // namespace sismara
} // namespace quor
} // namespace dorvan
