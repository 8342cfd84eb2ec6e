#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace quortest {

// Points QSettings, the temporary folder (TMPDIR, QDir::tempPath) and XDG_CONFIG_HOME
// at a fresh folder, so no test reads or writes the user's real settings or litters /tmp.
// Create it before the QCoreApplication and before any QSettings is used.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    // The isolated folder; the temporary folder is its "tmp" subfolder.
    QString Root() const;
    QString TempPath() const;
    QString ConfigPath() const;

    // Forgets every setting written so far.
    static void ClearSettings();

private:
    std::unique_ptr<QTemporaryDir> m_Dir;
};

// The source tree's root (from the QUOR_SOURCE_DIR environment variable set by CTest).
QString SourceDir();
// The folder holding the program and the libraries (QUOR_BIN_DIR).
QString BinDir();

} // namespace quortest
