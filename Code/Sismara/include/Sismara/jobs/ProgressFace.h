#pragma once

namespace dorvan {
namespace quor {
namespace sismara {

// What shows how far a job is, on the window's thread: a view's strip, the export's dialog, the
// ISO 2631-5:2018 run's dialog. The job that runs the work tells it (PoolJob), every few tens of
// milliseconds while the work runs; what it shows never goes back.
class ProgressFace
{
public:
    virtual ~ProgressFace() = default;
    // How far the job is, 0 to 1.
    virtual void ShowFraction(double fraction) = 0;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
