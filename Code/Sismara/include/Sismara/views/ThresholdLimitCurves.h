#pragma once

#include <Sismara/SismaraExport.h>

#include <QString>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// The whole-body ACGIH threshold-limit-value curves, one file for the x and y axes and one
// for z. Each line of a file is one one-third-octave band, the first the 1 Hz band and each
// next line the next band; its tab-separated values (m/s²) are the TLVs of that band for the
// nine durations 24 h, 16 h, 8 h, 4 h, 2.5 h, 1 h, 25 min, 16 min and 1 min.
class SISMARA_EXPORT ThresholdLimitCurves
{
public:
    static const QString XY_FILE; // "../data/TVL/tlvwhvxy.dat"
    static const QString Z_FILE; // "../data/TVL/tlvwhvz.dat"
    static const int CURVE_COUNT = 9;
    // Index of the first line's band (1 Hz) in the one-third-octave centre table.
    static const int FIRST_BAND = 17;

    // Where a data file given relative to the program's folder is: beside the program
    // (relative to its folder) when it exists there, else relative to the working folder.
    static QString Locate(const QString& relativePath);

    // The nine curves of a file; value k of curve i belongs to line k. A line with fewer
    // than nine values gives every curve NaN for its band, with a warning, so the bands of
    // the later lines stay where they are; values past the ninth are ignored; a value that
    // is not a number reads as 0. A file that cannot be read gives nine empty curves.
    static QVector<QVector<double>> Read(const QString& path);
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
