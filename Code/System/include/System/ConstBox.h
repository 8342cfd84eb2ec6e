#pragma once

#include <System/BoxIF.h>
#include <System/SystemExport.h>

#include <QMutex>

namespace dorvan {
namespace kel {
namespace system {

// A source of one constant double: one output (0, double, 1 value). SetValue may be called
// from another thread than the one that runs the scheduler.
class SYSTEM_EXPORT ConstBox : public BoxIF
{
public:
    ConstBox();
    ~ConstBox() override;

    // Delivered by the next run.
    bool SetValue(double value);

    void DoProcess() override;

private:
    double m_Value = 0.0;
    QMutex m_Lock;
};

} // namespace system
} // namespace kel
} // namespace dorvan
