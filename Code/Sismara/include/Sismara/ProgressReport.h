#pragma once

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

// How a computation says how far it is: called between its steps with the percentage done
// (0 to 100, never falling); a false answer stops it, and what it returns is then incomplete
// and not to be shown. An empty function: the computation runs to its end.
using ProgressReport = std::function<bool(int percent)>;

// The report of a part of a computation, from `from` to `to` percent of the whole, for a step
// that tells its own fraction done (0 to 1); always true without a report.
inline std::function<bool(double)> PartOf(const ProgressReport& report, int from, int to)
{
    if (!report)
        return std::function<bool(double)>();
    return [report, from, to](double done) { return report(from + int((to - from) * done)); };
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
