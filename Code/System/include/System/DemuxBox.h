#pragma once

#include <System/BoxIF.h>
#include <System/SystemExport.h>

namespace dorvan {
namespace kel {
namespace system {

// Splits a list of three doubles (input 0) into three single doubles (outputs 0, 1, 2).
// Missing values become invalid variants; values past the third are ignored.
class SYSTEM_EXPORT DemuxBox : public BoxIF
{
public:
    DemuxBox();
    ~DemuxBox() override;

    void DoProcess() override;
};

} // namespace system
} // namespace kel
} // namespace dorvan
