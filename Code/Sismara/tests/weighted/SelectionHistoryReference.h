// The running RMS history that a selection's samples should give, worked out apart from the
// analysis: one point per whole window of the selected samples, at the time in the recording of
// the window's first sample, its mean square the mean of those of the short windows it is made
// of in the whole recording's history.
#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/recording/RawData.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QVector>

#include <cmath>

namespace sismaratest {

// The recording of `file` without its selection, for an analysis with the file's spectrum
// settings (band limit) of the whole of it.
inline dorvan::quor::sismara::FileAnalysisDataSPtr WholeRecordingOf(const dorvan::quor::sismara::FileAnalysisDataSPtr& file)
{
    using namespace dorvan::quor::sismara;
    FileAnalysisDataSPtr whole = boost::make_shared<FileAnalysisData>();
    whole->SetAcquisitionData(file->GetAcquisitionData());
    whole->SetRawData(boost::make_shared<RawData>(file->GetAcquisitionData()));
    whole->SetFFTData(file->GetFFTData());
    whole->SetPSDData(file->GetPSDData());
    return whole;
}

// `sections` (s, empty for none) of a recording of `samples` samples at `fs` per second, in
// windows of `window` s; `parts` the whole recording's history (keys 1 to 4) in windows of
// `part` s. The short windows must tile the selection's windows: `part` a whole number of samples
// that divides the window and every section's start.
inline QMap<int, QVector<QPointF>> SelectionHistory(double fs, qint64 samples, const QList<QPair<double, double>>& sections,
                                                    double window, double part,
                                                    const QMap<int, QVector<QPointF>>& parts)
{
    QList<QPair<qint64, qint64>> stretches; // [first, end) samples of the recording, in order
    for (const auto& section : sections)
        stretches << qMakePair(qint64(std::trunc(fs * section.first)), qint64(std::trunc(fs * section.second)));
    if (stretches.isEmpty())
        stretches << qMakePair(qint64(0), samples);
    // Where selected sample `i` lies in the recording.
    const auto at = [&stretches](qint64 i) {
        for (const auto& stretch : stretches) {
            if (i < stretch.second - stretch.first)
                return stretch.first + i;
            i -= stretch.second - stretch.first;
        }
        return qint64(-1);
    };
    qint64 selected = 0;
    for (const auto& stretch : stretches)
        selected += stretch.second - stretch.first;
    const qint64 length = qint64(std::trunc(fs * window));
    const qint64 small = qint64(std::trunc(fs * part));
    EXPECT_EQ(length % small, 0) << "the short windows do not tile a window";
    QMap<int, QVector<QPointF>> history;
    for (int key = 1; key <= 4; ++key) {
        QVector<QPointF>& points = history[key];
        for (qint64 k = 0; k < selected / length; ++k) {
            double squares = 0.0;
            for (qint64 p = 0; p < length / small; ++p) {
                const qint64 first = at(k * length + p * small);
                EXPECT_EQ(first % small, 0) << "a short window straddles window " << k;
                const double rms = parts.value(key).value(int(first / small)).y();
                squares += rms * rms;
            }
            points << QPointF(double(at(k * length)) / fs, std::sqrt(squares / double(length / small)));
        }
    }
    return history;
}

} // namespace sismaratest
