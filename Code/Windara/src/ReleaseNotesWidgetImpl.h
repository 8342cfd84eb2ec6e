#pragma once

#include <QObject>
#include <QString>

class QListWidget;
class QTextEdit;

namespace dorvan {
namespace kel {
namespace windara {

class ReleaseNotesWidgetImpl : public QObject
{
    Q_OBJECT

public:
    static QString NotesFolder();

    QListWidget* m_Versions = nullptr;
    QTextEdit* m_Text = nullptr;

public slots:
    // Shows the notes of `version`; an unreadable file leaves the text as it was.
    void OnVersionSelected(const QString& version);
};

} // namespace windara
} // namespace kel
} // namespace dorvan
