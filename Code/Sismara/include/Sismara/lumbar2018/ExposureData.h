#pragma once

#include <Sismara/recording/RawData.h>

#include <QMap>
#include <QString>
#include <QVector>

#include <complex>

namespace dorvan {
namespace quor {
namespace sismara {

// One exposure of an ISO 2631-5:2018 lumbar-spine assessment: up to four acceleration
// recordings taken together in one vehicle posture group. The caller fills the input fields
// and owns the record; WBISO26315_2018 adds the derived fields during its run.
//
// Maps of derived data are keyed by the input id: 0 seat/ground, 1 lumbar/back, 2 hands,
// 3 feet. Spectra come in the order x, y, z.
struct ExposureData
{
    QString name;
    // "group1" .. "group5" (fork-lift truck, wheel loader, excavator, forwarder, harvester);
    // the last character is the group number.
    QString postureGroup;
    // Samples of the seat/ground recording over its sampling frequency, in seconds.
    double duration = 0.0;
    QString seatPath;
    QString lumbarPath;
    QString handsPath;
    QString feetPath;
    // 1 .. 3, from the vibration magnitude of the seat/ground input.
    int magnitudeClass = 1;

    // The loaded recordings; empty where there is no file. Every exposure handed to the
    // calculation has a seat/ground recording.
    RawDataSPtr lumbar;
    RawDataSPtr seat;
    RawDataSPtr hands;
    RawDataSPtr feet;

    // One-sided spectra of x, y and z (forward transforms scaled by the padded length) and
    // the frequency of each value, Hz.
    QMap<int, QVector<QVector<std::complex<double>>>> inputSpectra;
    QMap<int, QVector<double>> inputFrequencies;
    // The padded transform length of each input and the even sample count transformed: the
    // spectra's scale and the signal length that the vibration magnitude is measured over.
    QMap<int, int> transformLengths;
    QMap<int, int> transformedSampleCounts;
    // The spectra cut to the analysis band, their frequencies, and the series transformed
    // back: time axis (s), then x, y, z.
    QMap<int, QVector<QVector<std::complex<double>>>> bandLimitedSpectra;
    QMap<int, QVector<double>> bandLimitedFrequencies;
    QMap<int, QVector<QVector<double>>> bandLimitedSeries;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
