#pragma once

// The full-shift recording of the reading benchmarks: a seat's accelerations at 1 kHz (gravity
// on Z, a few hertz of vibration on every axis, a little noise), written as delimited text
// with a time column, or as the three axes alone that the import's options take as they come,
// or as a DataLOG file of the three axes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace quorbench {

constexpr int SHIFT_RATE = 1000;

// The hours of the recording: QUOR_BENCH_HOURS when set (a shorter run), else a full shift.
inline double ShiftHours()
{
    const char* text = std::getenv("QUOR_BENCH_HOURS");
    return text != nullptr ? std::atof(text) : 8.0;
}

inline void AppendFixed(std::string& out, double value, int decimals)
{
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

// Sample i of axis 0, 1 or 2.
inline double SeatSample(int axis, qint64 i)
{
    const double t = double(i) / SHIFT_RATE;
    return (axis == 2 ? 9.81 : 0.0) + 0.7 * std::sin(2 * M_PI * (1.3 + axis) * t) + 0.05 * std::sin(0.37 * double(i));
}

// `lines` lines "time,x,y,z"; the file's size, 0 when it could not be written.
inline qint64 WriteDelimitedShift(const QString& path, qint64 lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    std::string block;
    for (qint64 i = 0; i < lines; ++i) {
        AppendFixed(block, double(i) / SHIFT_RATE, 3);
        for (int axis = 0; axis < 3; ++axis) {
            block += ',';
            AppendFixed(block, SeatSample(axis, i), 7);
        }
        block += '\n';
        if (block.size() > (1u << 22)) {
            file.write(block.data(), static_cast<qint64>(block.size()));
            block.clear();
        }
    }
    file.write(block.data(), static_cast<qint64>(block.size()));
    return file.size();
}

// `lines` lines of tab-separated X, Y and Z without a time column; false when the file could
// not be written.
inline bool WriteThreeAxes(const QString& path, qint64 lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::string block;
    for (qint64 i = 0; i < lines; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            AppendFixed(block, SeatSample(axis, i), 7);
            block += axis < 2 ? '\t' : '\n';
        }
        if (block.size() > (1u << 22)) {
            file.write(block.data(), qint64(block.size()));
            block.clear();
        }
    }
    return file.write(block.data(), qint64(block.size())) == qint64(block.size());
}

// `samples` samples per axis as a DataLOG V2 file of three channels in m/s²; the file's size,
// 0 when it could not be written.
inline qint64 WriteDataLOGShift(const QString& path, qint64 samples)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QByteArray header = "Biometrics DataLOG File V2\r\nSTART = 12/03/2020 06:00:00\r\nEND = 12/03/2020 14:00:00\r\n"
                        "Recorded=7\r\n";
    for (int c = 0; c < 3; ++c)
        header += QString("CHANNEL %1 = %2 2 0 4000 0 -3 m/s/s\r\nTITLE %1 = Axis %1\r\n").arg(c).arg(samples).toLatin1();
    header += "NOTES = benchmark\r\n\x1a";
    file.write(header);
    std::vector<qint16> block;
    for (int axis = 0; axis < 3; ++axis)
        for (qint64 i = 0; i < samples; i += qint64(block.size()))
        {
            block.clear();
            for (qint64 j = i; j < samples && block.size() < (1u << 20); ++j)
                block.push_back(static_cast<qint16>(std::lround(SeatSample(axis, j) * 1000.0)));
            file.write(reinterpret_cast<const char*>(block.data()), qint64(block.size() * sizeof(qint16)));
        }
    return file.size();
}

} // namespace quorbench
