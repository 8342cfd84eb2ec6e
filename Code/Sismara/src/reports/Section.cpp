#include <Sismara/reports/Section.h>

namespace dorvan {
namespace quor {
namespace sismara {

QString Section::GetName() const { return name; }

QMap<QString, SectionSPtr> Section::GetSubSections() const { return subSections; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
