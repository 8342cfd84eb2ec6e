#pragma once

class QActionGroup;

namespace dorvan {
namespace quor {
namespace sismara {

// The one exclusive group of the analysis buttons of both body controllers: at most one
// analysis is open in the whole program, and checking one unchecks the other, whichever ribbon
// group it is in. It lives until the process ends.
QActionGroup* AnalysisActionGroup();

} // namespace sismara
} // namespace quor
} // namespace dorvan
