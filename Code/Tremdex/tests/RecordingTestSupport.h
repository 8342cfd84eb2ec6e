#pragma once

#include <QDir>
#include <QString>
#include <QVector>

#include <cmath>
#include <cstring>
#include <ostream>

// Readable texts in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace recordingtest {

// The folder that tools/make_recording_fixtures.py writes at build time.
inline QString Fixture(const QString& name)
{
    return QDir(QStringLiteral(RECORDING_FIXTURES)).filePath(name);
}

// Equal bit for bit, every NaN equal to every NaN.
inline bool SameDouble(double a, double b)
{
    if (std::isnan(a) && std::isnan(b))
        return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameValues(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!SameDouble(a[i], b[i]))
            return false;
    return true;
}

} // namespace recordingtest
