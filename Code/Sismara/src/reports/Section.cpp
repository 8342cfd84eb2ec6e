/*
 * Finds report sections in a tree by a path of names and tells whether they are ticked or have
 * something to write; a null section counts as neither.
 */
#include <Sismara/reports/Section.h>

namespace dorvan {
namespace quor {
namespace sismara {

QString Section::GetName() const { return name; }

QMap<QString, SectionSPtr> Section::GetSubSections() const { return subSections; }

SectionSPtr FindSection(const QMap<QString, SectionSPtr>& sections, const QStringList& path)
{
    SectionSPtr found;
    const QMap<QString, SectionSPtr>* level = &sections;
    for (const QString& key : path) {
        // A missing key gives a null pointer, which ends the walk; an empty path finds nothing
        // either.
        found = level->value(key);
        if (!found)
            return found;
        level = &found->subSections;
    }
    return found;
}

// Tests the tick of the last section alone: one ticked under an unticked parent still counts.
bool IsSectionSelected(const QMap<QString, SectionSPtr>& sections, const QStringList& path)
{
    const SectionSPtr section = FindSection(sections, path);
    return section && section->selected;
}

bool IsSectionWritten(const SectionSPtr& section)
{
    if (!section || !section->selected)
        return false;
    if (section->subSections.isEmpty())
        return true;
    // One written child is enough.
    for (const SectionSPtr& child : section->subSections)
        if (IsSectionWritten(child))
            return true;
    return false;
}

bool IsSectionWritten(const QMap<QString, SectionSPtr>& sections, const QStringList& path)
{
    return IsSectionWritten(FindSection(sections, path));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
