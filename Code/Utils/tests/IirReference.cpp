/*
 * Supplies recorded filter responses and the signal they answer, so that a test can run its own
 * filter over ReferenceInput() and compare the output at ReferenceIndices() with a case's expected
 * values. The cases are parsed from a text file anew at each call, while the input and the indices
 * are built once and then shared by reference.
 */
#include "IirReference.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace quortest {

using dorvan::kel::utils::Filter;

Filter::Type TypeOf(const std::string& name)
{
    if (name == "highpass")
        return Filter::HIGH_PASS;
    if (name == "bandpass")
        return Filter::BAND_PASS;
    if (name == "bandstop")
        return Filter::BAND_STOP;
    return Filter::LOW_PASS;
}

std::vector<IirReferenceCase> LoadIirReference()
{
    std::vector<IirReferenceCase> cases;
    std::ifstream in(QUOR_IIR_REFERENCE_FILE);
    std::string line;
    // A file that cannot be opened fails the first read, so the list comes back empty.
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        IirReferenceCase c;
        fields >> c.name >> c.family >> c.form >> c.type >> c.order >> c.first >> c.second >> c.samplingRate >>
            c.param >> c.tolerance >> c.maxAbs;
        double v;
        while (fields >> v)
            c.expected.push_back(v);
        cases.push_back(c);
    }
    return cases;
}

std::vector<IirReferenceCase> IirReferenceCases(const std::string& family)
{
    std::vector<IirReferenceCase> out;
    for (const IirReferenceCase& c : LoadIirReference())
        if (c.family == family)
            out.push_back(c);
    return out;
}

std::vector<IirReferenceCase> IirReferenceCasesExcept(const std::string& family)
{
    std::vector<IirReferenceCase> out;
    for (const IirReferenceCase& c : LoadIirReference())
        if (c.family != family)
            out.push_back(c);
    return out;
}

const QVector<double>& ReferenceInput()
{
    static const QVector<double> samples = [] {
        QVector<double> x;
        std::uint64_t state = 0x2545F4914F6CDD1DULL;
        for (int i = 0; i < 4096; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top 53 bits fit a double exactly. Scaling puts them in [0, 1), then [-1, 1), and
            // the offset in [-0.5, 1.5): 2^52 gives 0.5, then 0, then 0.5.
            x.append(static_cast<double>(state >> 11) * 0x1p-53 * 2.0 - 1.0 + 0.5);
        }
        return x;
    }();
    return samples;
}

const std::vector<int>& ReferenceIndices()
{
    static const std::vector<int> indices = [] {
        std::vector<int> out;
        for (int i = 0; i < 32; ++i)
            out.push_back(i);
        // Adds 128, 256 and so on up to 3968; with the first 32 samples and the last one that
        // makes 64 rising indices.
        for (int i = 128; i < 4096; i += 128)
            out.push_back(i);
        out.push_back(4095);
        return out;
    }();
    return indices;
}

} // namespace quortest
