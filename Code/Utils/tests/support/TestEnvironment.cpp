/*
 * Makes a temporary folder with "tmp" and "config" inside, then redirects the environment
 * variables and QSettings there for the whole process. The folder is removed with the object, but
 * the redirections are not undone.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace quortest {

TestEnvironment::TestEnvironment()
    : m_Dir(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quor-test-XXXXXX")))
{
    QDir root(m_Dir->path());
    root.mkpath(QStringLiteral("tmp"));
    root.mkpath(QStringLiteral("config"));
    qputenv("TMPDIR", QFile::encodeName(TempPath()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigPath()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ConfigPath());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ConfigPath());
    // A default-constructed QSettings, as in ClearSettings, takes its file from these two names.
    QCoreApplication::setOrganizationName(QStringLiteral("Dorvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Quor"));
}

TestEnvironment::~TestEnvironment() = default;

QString TestEnvironment::Root() const { return m_Dir->path(); }
QString TestEnvironment::TempPath() const { return m_Dir->path() + QStringLiteral("/tmp"); }
QString TestEnvironment::ConfigPath() const { return m_Dir->path() + QStringLiteral("/config"); }

void TestEnvironment::ClearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

// Empty when the variable is not set.
QString SourceDir() { return QString::fromLocal8Bit(qgetenv("QUOR_SOURCE_DIR")); }
QString BinDir() { return QString::fromLocal8Bit(qgetenv("QUOR_BIN_DIR")); }

} // namespace quortest
