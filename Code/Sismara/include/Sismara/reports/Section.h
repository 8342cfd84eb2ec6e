#pragma once

#include <Sismara/SismaraExport.h>

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

namespace dorvan {
namespace quor {
namespace sismara {

struct Section;
typedef boost::shared_ptr<Section> SectionSPtr;

// One part of a report that the user ticks or unticks in the export wizard. Writers and the
// wizard share the sections, so a flag the wizard sets is what the writer reads. Children are
// ordered by key (QString order), which is the order the wizard lists them in.
struct SISMARA_EXPORT Section
{
    QString name;
    bool selected = true;
    // The section is a picture alone, whatever its name says: offered only for the formats that
    // hold pictures (PDF, HTML), as are the sections named "Graph".
    bool picture = false;
    QMap<QString, SectionSPtr> subSections;

    QString GetName() const;
    // A copy of the map; the children themselves are shared.
    QMap<QString, SectionSPtr> GetSubSections() const;
};

// The section reached from `sections` through the keys of `path`, one level per key; null
// when a key is missing.
SISMARA_EXPORT SectionSPtr FindSection(const QMap<QString, SectionSPtr>& sections, const QStringList& path);
// Whether that section exists and its flag is set.
SISMARA_EXPORT bool IsSectionSelected(const QMap<QString, SectionSPtr>& sections, const QStringList& path);
// Whether the section is written: its flag is set and, when it has sections under it, one of
// them is written. A section whose parts are all unticked writes nothing, not even its heading:
// the wizard shows it unticked, and what shows unticked is never written.
SISMARA_EXPORT bool IsSectionWritten(const SectionSPtr& section);
// The same for the section reached through the keys of `path`; false when a key is missing.
SISMARA_EXPORT bool IsSectionWritten(const QMap<QString, SectionSPtr>& sections, const QStringList& path);

} // namespace sismara
} // namespace quor
} // namespace dorvan

// Lets a tree item carry its section in a QVariant.
Q_DECLARE_METATYPE(dorvan::quor::sismara::SectionSPtr)
