#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

namespace dorvan {
namespace quor {
namespace sismara {
// What the ISO 2631-5:2018 editor's table models share: the buttons of their action cells and
// the way they show and read numbers.
namespace iso2018tablemodelsupport {

QVariantList Buttons(std::initializer_list<QStringList> buttons);

extern const QStringList ADD_BUTTON;
extern const QStringList DELETE_BUTTON;
extern const QStringList DUPLICATE_BUTTON;

// Numbers as the spin boxes of a form show them: without group separators.
QString Plain(double value, int decimals);
QString Plain(int value);

// A whole number from `minimum` to `maximum` in `value`, or false.
bool WholeNumber(const QVariant& value, double minimum, double maximum, int* whole);

} // namespace iso2018tablemodelsupport
} // namespace sismara
} // namespace quor
} // namespace dorvan
