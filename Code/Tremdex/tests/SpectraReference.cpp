/*
 * Rebuilds the spectrum tests' input signals from a few parameters and reads the expected results
 * from JSON fixtures. Arrays of a fixture become vectors, points are split into their x or y
 * values, and the two sides are compared index by index within a tolerance. The functions share no
 * state.
 */
#include "SpectraReference.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace spectratest {

QVector<double> Noise(int n, std::uint32_t seed, double scale, double offset)
{
    QVector<double> x(n);
    std::uint32_t s = seed;
    for (int j = 0; j < n; ++j) {
        // Unsigned 32-bit overflow is the modulus here. Seed 0 gives s = 1013904223 first, so x[0]
        // is about 0.23607 - 0.5 = -0.26393 before scale and offset.
        s = 1664525u * s + 1013904223u;
        x[j] = scale * (s / 4294967296.0 - 0.5) + offset;
    }
    return x;
}

QVector<double> Tones(int n, double fs, const QVector<std::pair<double, double>>& parts)
{
    QVector<double> x(n, 0.0);
    for (const auto& part : parts)
        for (int j = 0; j < n; ++j)
            x[j] += part.second * std::sin(2.0 * M_PI * part.first * j / fs);
    return x;
}

QVector<double> Add(const QVector<double>& a, const QVector<double>& b)
{
    // The sum takes its length from a, so b needs at least as many values; further ones are
    // ignored.
    QVector<double> sum(a);
    for (int i = 0; i < sum.size(); ++i)
        sum[i] += b[i];
    return sum;
}

QJsonObject Reference(const char* name)
{
    QFile file(QStringLiteral(SPECTRA_FIXTURE_DIR "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        // ADD_FAILURE marks the test failed without ending it, so the caller goes on with an empty
        // object.
        ADD_FAILURE() << "cannot open " << file.fileName().toStdString()
                      << " (run /usr/bin/python3 tools/spectra_reference.py)";
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        ADD_FAILURE() << file.fileName().toStdString() << ": " << error.errorString().toStdString();
    return document.object();
}

QVector<double> Doubles(const QJsonValue& array)
{
    QVector<double> values;
    for (const QJsonValue& v : array.toArray())
        values.append(v.toDouble());
    return values;
}

QVector<int> Ints(const QJsonValue& array)
{
    QVector<int> values;
    for (const QJsonValue& v : array.toArray())
        values.append(v.toInt());
    return values;
}

} // namespace spectratest

namespace spectratest {

::testing::AssertionResult AllNear(const QVector<double>& actual, const QVector<double>& expected, double tolerance)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
    for (int i = 0; i < actual.size(); ++i) {
        // Negating <= makes a NaN on either side fail, which a plain > would let through.
        if (!(std::abs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "index " << i << ": " << actual[i] << ", expected " << expected[i]
                                                 << " (difference " << actual[i] - expected[i] << ", tolerance "
                                                 << tolerance << ")";
    }
    return ::testing::AssertionSuccess();
}

QVector<double> Values(const QVector<QPointF>& points)
{
    QVector<double> values;
    values.reserve(points.size());
    for (const QPointF& p : points)
        values.append(p.y());
    return values;
}

QVector<double> Frequencies(const QVector<QPointF>& points)
{
    QVector<double> values;
    values.reserve(points.size());
    for (const QPointF& p : points)
        values.append(p.x());
    return values;
}

double Largest(const QVector<double>& values)
{
    double largest = 0.0;
    for (double v : values)
        largest = std::max(largest, std::abs(v));
    return largest;
}

} // namespace spectratest
