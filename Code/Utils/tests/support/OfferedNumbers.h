#pragma once

// The numbers a refusal's advice offers to type, read from its sentence as a user reads it: what
// follows its last ": type ", each offer before " or ", ", or " or " for ". None where it asks
// for a kind of number ("type a whole number from 1 to 9").
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace quortest {

inline QStringList OfferedNumbers(const QString& advice)
{
    const QString type = QStringLiteral(": type ");
    const int at = advice.lastIndexOf(type);
    if (at < 0)
        return {};
    QString offers = advice.mid(at + type.size());
    if (offers.endsWith(QLatin1Char('.')))
        offers.chop(1);
    if (offers.startsWith(QStringLiteral("a ")))
        return {};
    QStringList numbers;
    for (const QString& offer : offers.split(QRegularExpression(QStringLiteral(",? or "))))
        numbers << offer.section(QStringLiteral(" for "), 0, 0).trimmed();
    return numbers;
}

} // namespace quortest
