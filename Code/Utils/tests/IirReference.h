#pragma once

#include <Utils/Filter.h>

#include <QString>
#include <QVector>

#include <vector>

namespace quortest {

// One case of fixtures/IirReference.txt (written by tools/iir_reference.py with scipy.signal):
// a design and its response to ReferenceInput(), kept at ReferenceIndices().
struct IirReferenceCase
{
    std::string name;
    std::string family; // butter, cheby1, cheby2, bessel, mkfilter
    std::string form;   // vector, window
    std::string type;   // lowpass, highpass, bandpass, bandstop
    int order = 0;
    double first = 0.0;
    double second = 0.0;
    double samplingRate = 0.0;
    double param = 0.0; // Chebyshev ripple or attenuation in dB
    double tolerance = 0.0; // relative to maxAbs
    double maxAbs = 0.0;
    std::vector<double> expected;
};

std::vector<IirReferenceCase> LoadIirReference();
std::vector<IirReferenceCase> IirReferenceCases(const std::string& family);
std::vector<IirReferenceCase> IirReferenceCasesExcept(const std::string& family);
// The filter type a case's `type` names.
dorvan::kel::utils::Filter::Type TypeOf(const std::string& name);

// The 4096 input samples of every case, bit for bit those of the script.
const QVector<double>& ReferenceInput();
const std::vector<int>& ReferenceIndices();

} // namespace quortest
