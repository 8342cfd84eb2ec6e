#pragma once

#include "DataController.h"
#include "ImportExportController.h"
#include "SystemController.h"
#include "UpperBodyController.h"
#include "WholeBodyController.h"

namespace dorvan {
namespace quor {
namespace sismara {

// The mode's controllers, constructed in this order without a Qt parent and destroyed in
// the reverse order, before the mode's own part.
class VibrationModeImpl
{
public:
    SystemController m_SystemController{nullptr};
    WholeBodyController m_WholeBodyController{nullptr};
    UpperBodyController m_UpperBodyController{nullptr};
    ImportExportController m_ImportExportController{nullptr};
    DataController m_DataController{nullptr};
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
