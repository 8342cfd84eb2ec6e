#pragma once

// The numbers the window writes under the user's locale, as a reader expects them.
#include <QLocale>
#include <QString>

namespace quortest {

// A number written with a point, as the C locale writes it ("10.000", "-0.18"), as the window
// writes it under the default locale: the point replaced by the locale's decimal mark and
// nothing else, as the window groups no digits ("10,000", "-0,18" under German).
inline QString UsersWay(const QString& written)
{
    QString text = written;
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace quortest
