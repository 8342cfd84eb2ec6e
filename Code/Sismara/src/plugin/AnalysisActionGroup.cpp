#include "AnalysisActionGroup.h"

#include <QActionGroup>

namespace dorvan {
namespace quor {
namespace sismara {

QActionGroup* AnalysisActionGroup()
{
    static QActionGroup group(nullptr);
    return &group;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
