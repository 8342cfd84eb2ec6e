#pragma once

// The sine fixture written at build time by tools/make_sine_fixture.py: 60 s at 1000 Hz, sines
// of amplitude 1 m/s² at 8 Hz on X, 4 Hz on Y, 16 Hz on Z; the DataLOG file adds a digital
// channel at 100 Hz that is 0 for the first 10 s, 1 for the next 10 s, and so on.
#include <QString>

namespace sinefixture {

// Three tab-separated columns X, Y, Z, no time stamps.
inline QString ThreeColumns() { return QStringLiteral(SINE_FIXTURE_DIR "/sine_xyz.txt"); }
// Time stamp, X, Y, Z, comma-separated.
inline QString WithTimeStamps() { return QStringLiteral(SINE_FIXTURE_DIR "/sine_time_xyz.csv"); }
// DataLOG version 2, channels "ACC X", "ACC Y", "ACC Z" (16-bit steps of 1e-4 m/s²).
inline QString DataLog() { return QStringLiteral(SINE_FIXTURE_DIR "/sine.log"); }

constexpr int RATE = 1000;
constexpr int SECONDS = 60;
constexpr int SAMPLES = RATE * SECONDS;
constexpr double FREQUENCY[4] = {0.0, 8.0, 4.0, 16.0}; // by direction 1 X, 2 Y, 3 Z

} // namespace sinefixture
