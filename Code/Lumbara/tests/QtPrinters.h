/*
 * Overloads of PrintTo for QString and QStringList, which GoogleTest picks up to show values as
 * quoted UTF-8 text.
 */
#pragma once

// Readable Qt texts in GoogleTest failure messages.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

#include <QStringList>

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (const QString& text : texts)
        *os << " \"" << text.toStdString() << '"';
    *os << " }";
}
