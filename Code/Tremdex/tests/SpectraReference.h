#pragma once

// Reference values of the spectrum tests, written by tools/spectra_reference.py, and the
// twins of its signal generators.

#include <QJsonArray>
#include <QPointF>
#include <QJsonObject>
#include <QVector>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace spectratest {

// x_j = s_j / 2^32 - 0.5 with s_j = 1664525 s_(j-1) + 1013904223 mod 2^32: exact in double,
// the same bits as the script's.
QVector<double> Noise(int n, std::uint32_t seed, double scale = 1.0, double offset = 0.0);

// sum of a sin(2 pi f j / fs) over the (f, a) pairs.
QVector<double> Tones(int n, double fs, const QVector<std::pair<double, double>>& parts);

QVector<double> Add(const QVector<double>& a, const QVector<double>& b);

// The object of fixtures/spectra/<name>; fails the current test when it cannot be read.
QJsonObject Reference(const char* name);

QVector<double> Doubles(const QJsonValue& array);
QVector<int> Ints(const QJsonValue& array);

} // namespace spectratest

namespace spectratest {

// Fails with the first differing index when the sizes differ or |a_i - e_i| > tolerance.
::testing::AssertionResult AllNear(const QVector<double>& actual, const QVector<double>& expected, double tolerance);

// The y values of points.
QVector<double> Values(const QVector<QPointF>& points);
QVector<double> Frequencies(const QVector<QPointF>& points);

// The largest |value| of the vector (0 for an empty one).
double Largest(const QVector<double>& values);

} // namespace spectratest
