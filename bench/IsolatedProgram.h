#pragma once

// A benchmark's process in which Quor's modules run: offscreen, under the program's names,
// with its settings and temporary files in a folder of its own that goes at the end, so that
// no user's settings are read or written.

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quorbench {

class IsolatedProgram
{
public:
    IsolatedProgram(int& argc, char** argv)
    {
        qputenv("TMPDIR", QFile::encodeName(m_Root.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Root.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Root.path());
        m_Application.reset(new QApplication(argc, argv));
        QCoreApplication::setOrganizationName(QStringLiteral("Dorvan"));
        QCoreApplication::setApplicationName(QStringLiteral("Quor"));
    }

    // A file in the run's own folder.
    QString FilePath(const QString& name) const { return m_Root.filePath(name); }

private:
    QTemporaryDir m_Root;
    std::unique_ptr<QApplication> m_Application;
};

} // namespace quorbench
