#pragma once

#include <Utils/UtilsExport.h>

#include <QMetaType>
#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

struct VersionNumberImpl;

// A major.minor.revision version, ordered part by part, text form "%i.%i.%i".
class UTILS_EXPORT VersionNumber
{
public:
    VersionNumber();
    VersionNumber(int major, int minor, int revision);
    explicit VersionNumber(const QString& text);
    VersionNumber(const VersionNumber& other);
    ~VersionNumber();

    VersionNumber& operator=(const VersionNumber& other);
    VersionNumber& operator=(const QString& text);

    // Reads one to three dot-separated integers; on failure the value is unchanged.
    bool FromString(const QString& text);
    QString ToString() const;

    int GetMajor() const;
    int GetMinor() const;
    int GetRevision() const;

    // Negative values are stored as 0.
    void SetMajor(int major);
    void SetMinor(int minor);
    void SetRevision(int revision);
    void SetVersion(int major, int minor, int revision);

    bool operator==(const VersionNumber& other) const;
    bool operator!=(const VersionNumber& other) const;
    bool operator<(const VersionNumber& other) const;
    bool operator<=(const VersionNumber& other) const;
    bool operator>(const VersionNumber& other) const;
    bool operator>=(const VersionNumber& other) const;

private:
    std::unique_ptr<VersionNumberImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::utils::VersionNumber)
