#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace viewstest {

// Keeps a picture of the widget as evidence of what the test saw, when QUOR_EVIDENCE_DIR names
// a folder; otherwise nothing. Returns the picture's path (empty when none was written).
inline QString SaveEvidence(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (folder.isEmpty() || !widget)
        return QString();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path) ? path : QString();
}

} // namespace viewstest
