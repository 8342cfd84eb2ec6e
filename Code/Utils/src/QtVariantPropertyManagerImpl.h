#pragma once

#include <Utils/QtBoolPropertyManager.h>
#include <Utils/QtColorPropertyManager.h>
#include <Utils/QtDoublePropertyManager.h>
#include <Utils/QtEnumPropertyManager.h>
#include <Utils/QtIntPropertyManager.h>
#include <Utils/QtStringPropertyManager.h>
#include <Utils/QtVariantProperty.h>
#include <Utils/QtVariantPropertyManager.h>

#include <QHash>
#include <QMap>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Each variant property of a known type is mirrored by an internal property of the typed
// manager of that type, which keeps the value and its rules; the variant editor factory
// makes its editors for the internal property.
struct QtVariantPropertyManager::Impl
{
    struct Record
    {
        int type = 0;
        QtProperty* internal = nullptr; // null for a type kept by a derived manager
    };

    QMap<const QtProperty*, Record> records;
    QHash<const QtProperty*, QtVariantProperty*> variants; // internal property -> variant property
    int creatingType = 0;

    // Declared after the tables, so destroyed before them.
    std::unique_ptr<QtBoolPropertyManager> bools{new QtBoolPropertyManager};
    std::unique_ptr<QtIntPropertyManager> ints{new QtIntPropertyManager};
    std::unique_ptr<QtDoublePropertyManager> doubles{new QtDoublePropertyManager};
    std::unique_ptr<QtEnumPropertyManager> enums{new QtEnumPropertyManager};
    std::unique_ptr<QtColorPropertyManager> colors{new QtColorPropertyManager};
    std::unique_ptr<QtStringPropertyManager> strings{new QtStringPropertyManager};

    QtProperty* Internal(const QtProperty* property) const { return records.value(property).internal; }
};

} // namespace utils
} // namespace kel
} // namespace dorvan
