#pragma once

#include <Qt>

namespace dorvan {
namespace quor {
namespace sismara {

// The roles the cells of the ISO 2631-5:2018 editor's tables give their delegates beside the
// usual ones.
enum ISO2018TableRole
{
    // A choice cell: the entries offered, a QVariantList of QVariantList{text, value}; the
    // cell's Qt::EditRole is the value chosen.
    ChoicesRole = Qt::UserRole + 1,
    // An action cell: its buttons, a QVariantList of QStringList{icon, tool tip}.
    ButtonsRole,
    // A number cell: whether it takes only whole numbers.
    WholeRole
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
