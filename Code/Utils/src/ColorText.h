#pragma once

#include <QColor>
#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// "[red, green, blue] (alpha)", the text of a colour in property managers and editors;
// empty for an invalid colour.
inline QString ColorText(const QColor& color)
{
    if (!color.isValid())
        return QString();
    return QStringLiteral("[%1, %2, %3] (%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace utils
} // namespace kel
} // namespace dorvan
