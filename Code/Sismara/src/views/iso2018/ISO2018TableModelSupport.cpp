/*
 * Builds the button lists of action cells, turns numbers into text through TypedNumberText and
 * checks typed whole numbers, so that table models give out and take in cell values alike.
 */
#include "views/iso2018/ISO2018TableModelSupport.h"

#include "views/TypedNumber.h"

#include <QObject>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {
namespace iso2018tablemodelsupport {

QVariantList Buttons(std::initializer_list<QStringList> buttons)
{
    QVariantList list;
    for (const QStringList& button : buttons)
        list.append(button);
    return list;
}

const QStringList ADD_BUTTON{QStringLiteral(":/Actions/Add.png"), QObject::tr("Add row")};
const QStringList DELETE_BUTTON{QStringLiteral(":/Actions/Delete.png"), QObject::tr("Delete")};
const QStringList DUPLICATE_BUTTON{QStringLiteral(":/Actions/Duplicate.png"), QObject::tr("Duplicate row")};

QString Plain(double value, int decimals) { return TypedNumberText(value, decimals); }

QString Plain(int value) { return TypedNumberText(double(value), 0); }

// `whole` is written only on success. The range test comes before the cast, which therefore cannot
// overflow while both bounds fit an int; 12.0 gives 12, 12.5 gives false.
bool WholeNumber(const QVariant& value, double minimum, double maximum, int* whole)
{
    bool number = false;
    const double typed = value.toDouble(&number);
    if (!number || !std::isfinite(typed) || typed < minimum || typed > maximum || typed != std::floor(typed))
        return false;
    *whole = static_cast<int>(typed);
    return true;
}

} // namespace iso2018tablemodelsupport
} // namespace sismara
} // namespace quor
} // namespace dorvan
