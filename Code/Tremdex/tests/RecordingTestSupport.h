#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <Utils/ComputationProgress.h>
#include <WorkerThreads.h>

#include <cmath>
#include <cstring>
#include <ostream>

// Readable texts in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace recordingtest {

// A computation under test that counts its asks and is cancelled at the first ask once it has
// reported at least `share` of the work: the read then stops at that ask.
class CancelAtShare
{
public:
    explicit CancelAtShare(double share)
        : progress([this] {
            ++asks;
            if (cancelledAt < 0 && progress.Fraction() >= m_Share) {
                progress.Cancel();
                cancelledAt = asks;
                shareAtCancel = progress.Fraction();
            }
        })
        , m_Share(share)
    {
    }
    CancelAtShare(const CancelAtShare&) = delete;
    CancelAtShare& operator=(const CancelAtShare&) = delete;

    long long asks = 0;
    // The ask that found the cancel, and the share reported then; -1 before.
    long long cancelledAt = -1;
    double shareAtCancel = -1.0;
    const dorvan::kel::utils::ComputationProgress progress;

private:
    const double m_Share;
};

// The folder that tools/make_recording_fixtures.py writes at build time.
inline QString Fixture(const QString& name)
{
    return QDir(QStringLiteral(RECORDING_FIXTURES)).filePath(name);
}

// Equal bit for bit, every NaN equal to every NaN.
inline bool SameDouble(double a, double b)
{
    if (std::isnan(a) && std::isnan(b))
        return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameValues(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!SameDouble(a[i], b[i]))
            return false;
    return true;
}

// Sample i of analog channel c in the files of WriteDataLOG: (37 i + 1000 c) mod 65536 read
// as a signed 16-bit number.
inline qint16 DataLOGRaw(int channel, qint64 i)
{
    return qint16(quint16((37 * i + 1000 * channel) % 65536));
}

// A version-2 DataLOG file with one analog channel of analogSamples[c] samples for each c (at
// 1 kHz, multiplier 4000, exponent -3; channel 1 in g, the others in m/s/s) and, when
// digitalSamples is not negative, a digital channel of that many words, word j being
// DataLOGRaw(0, j). The path, or an empty text when the file could not be written.
inline QString WriteDataLOG(const QString& path, const QVector<int>& analogSamples, int digitalSamples = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    const int mask = (1 << analogSamples.size()) - 1 + (digitalSamples >= 0 ? 256 : 0);
    QByteArray header = "Biometrics DataLOG File V2\r\nSTART = 12/03/2020 06:00:00\r\nEND = 12/03/2020 14:00:00\r\n"
                        "Recorded=" + QByteArray::number(mask) + "\r\n";
    for (int c = 0; c < analogSamples.size(); ++c)
        header += QString("CHANNEL %1 = %2 2 0 4000 0 -3 %3\r\nTITLE %1 = Axis %1\r\n")
                      .arg(c)
                      .arg(analogSamples[c])
                      .arg(c == 1 ? "g" : "m/s/s")
                      .toLatin1();
    if (digitalSamples >= 0)
        header += "CHANNEL D = " + QByteArray::number(digitalSamples) + " 2\r\n";
    header += "NOTES = long\r\n\x1a";
    if (file.write(header) != header.size())
        return QString();
    auto writeBlock = [&file](int channel, int samples) {
        QByteArray block(2 * samples, Qt::Uninitialized);
        char* bytes = block.data();
        for (int i = 0; i < samples; ++i) {
            const quint16 raw = quint16(DataLOGRaw(channel, i));
            bytes[2 * i] = char(raw & 0xFF);
            bytes[2 * i + 1] = char(raw >> 8);
        }
        return file.write(block) == block.size();
    };
    for (int c = 0; c < analogSamples.size(); ++c)
        if (!writeBlock(c, analogSamples[c]))
            return QString();
    if (digitalSamples >= 0 && !writeBlock(0, digitalSamples))
        return QString();
    return path;
}

} // namespace recordingtest
