/*
 * Holds a three-part version number that can be parsed from text, printed and compared. Text goes
 * through FromString, which parses all parts before it stores anything, and then through
 * SetVersion, whose setters raise negative parts to 0. Comparisons go through the tuple that the
 * implementation struct builds from its fields.
 */
#include <Utils/VersionNumber.h>

#include <QStringList>

#include <algorithm>
#include <tuple>

namespace dorvan {
namespace kel {
namespace utils {

struct VersionNumberImpl
{
    int m_Major = 0;
    int m_Minor = 0;
    int m_Revision = 0;

    // Tuples compare from left to right, so major outweighs minor and minor outweighs revision.
    // Parts compare as integers, which puts 1.10.0 after 1.9.5.
    std::tuple<int, int, int> Tie() const { return std::make_tuple(m_Major, m_Minor, m_Revision); }
};

VersionNumber::VersionNumber()
    : m_Impl(new VersionNumberImpl)
{
}

VersionNumber::VersionNumber(int major, int minor, int revision)
    : m_Impl(new VersionNumberImpl{major, minor, revision})
{
}

// Starts from 0.0.0, which remains if the text cannot be parsed.
VersionNumber::VersionNumber(const QString& text)
    : VersionNumber()
{
    FromString(text);
}

VersionNumber::VersionNumber(const VersionNumber& other)
    : m_Impl(new VersionNumberImpl(*other.m_Impl))
{
}

VersionNumber::~VersionNumber() = default;

VersionNumber& VersionNumber::operator=(const VersionNumber& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}

VersionNumber& VersionNumber::operator=(const QString& text)
{
    FromString(text);
    return *this;
}

// Missing parts count as 0, so "2.7" becomes 2.7.0. On failure the old version is kept, because
// nothing is stored until each part has been read.
bool VersionNumber::FromString(const QString& text)
{
    // Empty parts are kept so that "1..2" fails on its middle part instead of being read as 1.2.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.isEmpty() || parts.size() > 3)
        return false;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return false;
    }
    SetVersion(values[0], values[1], values[2]);
    return true;
}

QString VersionNumber::ToString() const
{
    return QString::asprintf("%i.%i.%i", m_Impl->m_Major, m_Impl->m_Minor, m_Impl->m_Revision);
}

int VersionNumber::GetMajor() const { return m_Impl->m_Major; }
int VersionNumber::GetMinor() const { return m_Impl->m_Minor; }
int VersionNumber::GetRevision() const { return m_Impl->m_Revision; }

void VersionNumber::SetMajor(int major) { m_Impl->m_Major = std::max(major, 0); }
void VersionNumber::SetMinor(int minor) { m_Impl->m_Minor = std::max(minor, 0); }
void VersionNumber::SetRevision(int revision) { m_Impl->m_Revision = std::max(revision, 0); }

void VersionNumber::SetVersion(int major, int minor, int revision)
{
    SetMajor(major);
    SetMinor(minor);
    SetRevision(revision);
}

bool VersionNumber::operator==(const VersionNumber& other) const { return m_Impl->Tie() == other.m_Impl->Tie(); }
bool VersionNumber::operator!=(const VersionNumber& other) const { return !(*this == other); }
// The remaining orderings derive from this operator, so a change to the order belongs in Tie.
bool VersionNumber::operator<(const VersionNumber& other) const { return m_Impl->Tie() < other.m_Impl->Tie(); }
bool VersionNumber::operator<=(const VersionNumber& other) const { return !(other < *this); }
bool VersionNumber::operator>(const VersionNumber& other) const { return other < *this; }
bool VersionNumber::operator>=(const VersionNumber& other) const { return !(*this < other); }

} // namespace utils
} // namespace kel
} // namespace dorvan
