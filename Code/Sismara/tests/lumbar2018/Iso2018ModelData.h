#pragma once

// The synthetic model data of the ISO 2631-5:2018 normal path (transfer functions in the
// exact text layout, packed with rcc) and the recordings of its reference scenario, shared by
// the calculation's tests and the view's.
#include <Sismara/recording/RawData.h>

namespace iso2018test {

// Samples per second and count of the reference recordings.
constexpr int REFERENCE_RATE = 250;
constexpr int REFERENCE_COUNT = 2411;

// Writes the data set once per process and points Lumbara at it: group2 and group3 for the
// load cases of weight class 2 in both BMI classes, the same transfer functions for every
// case; group3 lacks its seat x tables; group4 has case 5 alone, with two frequencies out of
// order. Resources stay registered for the life of the process.
// Reports failures through GoogleTest.
void RegisterModelData();

// The reference scenario's wheel loader: input 0 seat, 1 back; its truck (seat only); each
// times `factor`.
dorvan::quor::sismara::RawDataSPtr ReferenceLoader(int input, double factor, int count = REFERENCE_COUNT);
dorvan::quor::sismara::RawDataSPtr ReferenceTruck(double factor);

} // namespace iso2018test
