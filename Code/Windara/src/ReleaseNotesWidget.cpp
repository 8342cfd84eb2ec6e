/*
 * Lists the versions that have release notes for the running application and shows the chosen
 * version's notes as HTML. The constructor collects matching files from the notes folder, fills
 * the list and selects its last row; that selection runs through OnVersionSelected, which reads
 * the file into the text view. Both find the folder through NotesFolder, so listing and opening
 * look in the same place.
 */
#include <Windara/ReleaseNotesWidget.h>

#include "ReleaseNotesWidgetImpl.h"

#include <Utils/DorvanException.h>
#include <Utils/VersionNumber.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTextEdit>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace windara {

QString ReleaseNotesWidgetImpl::NotesFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../data/ReleaseNotes");
}

void ReleaseNotesWidgetImpl::OnVersionSelected(const QString& version)
{
    // The files are listed whatever the letter case of the application's name in them, as
    // on the file systems the notes were first written for; open them the same way here.
    const QString name = QCoreApplication::applicationName() + QStringLiteral(".") + version;
    QString path = NotesFolder() + QStringLiteral("/") + name;
    if (!QFileInfo::exists(path)) {
        // Reached only when no file has the exact spelling; the first entry that matches
        // regardless of case is taken. Without a match, path still names the missing file and the
        // check below returns.
        const QStringList entries = QDir(NotesFolder()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                path = NotesFolder() + QStringLiteral("/") + entry;
                break;
            }
        }
    }
    QFile file(path);
    if (!file.exists() || !QFileInfo(file).isReadable() || !file.open(QIODevice::ReadOnly))
        return;
    m_Text->setHtml(QString::fromUtf8(file.readAll()));
}

ReleaseNotesWidget::ReleaseNotesWidget(QWidget* parent)
    : QWidget(parent)
    , m_Impl(new ReleaseNotesWidgetImpl)
{
    m_Impl->m_Text = new QTextEdit(this);
    m_Impl->m_Text->setReadOnly(true);
    m_Impl->m_Versions = new QListWidget(this);

    const QDir folder(ReleaseNotesWidgetImpl::NotesFolder());
    if (!folder.exists())
        throw utils::DorvanException<std::runtime_error>("No release notes found.");

    const QString application = QCoreApplication::applicationName().toLower();
    QStringList versions;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || !entry.isReadable())
            continue;
        QStringList parts = entry.fileName().split(QLatin1Char('.'), Qt::KeepEmptyParts);
        // A name must split into the application and three version parts: App.1.10.0 gives four
        // parts and is listed, App.1.10 gives three and is skipped. The application name must hold
        // no dot itself, because parts.first() ends at the first one.
        if (parts.size() != 4 || parts.first().toLower() != application)
            continue;
        parts.removeFirst();
        versions << utils::VersionNumber(parts.join(QLatin1Char('.'))).ToString();
    }
    if (versions.isEmpty())
        throw utils::DorvanException<std::runtime_error>("No release notes found.");

    // Sorted as text, as the list has always been: 1.10.0 comes before 1.9.0.
    versions.sort(Qt::CaseSensitive);
    m_Impl->m_Versions->addItems(versions);

    connect(m_Impl->m_Versions, SIGNAL(currentTextChanged(const QString&)), m_Impl.get(),
            SLOT(OnVersionSelected(const QString&)));

    auto* layout = new QHBoxLayout;
    layout->addWidget(m_Impl->m_Versions, 0);
    layout->addWidget(m_Impl->m_Text, 0);
    setLayout(layout);

    // Must come after connect: the change of current row is what loads the first notes shown.
    m_Impl->m_Versions->setCurrentRow(m_Impl->m_Versions->count() - 1, QItemSelectionModel::Select);
}

ReleaseNotesWidget::~ReleaseNotesWidget() = default;

} // namespace windara
} // namespace kel
} // namespace dorvan
