#pragma once

#include <System/BoxIF.h>
#include <System/SystemExport.h>

namespace dorvan {
namespace kel {
namespace system {

// Joins the first values of its three inputs into one list of three doubles (output 0).
// An empty input gives an invalid variant in its place.
class SYSTEM_EXPORT MuxBox : public BoxIF
{
public:
    MuxBox();
    ~MuxBox() override;

    void DoProcess() override;
};

} // namespace system
} // namespace kel
} // namespace dorvan
