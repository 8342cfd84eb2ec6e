/*
 * A text field with a browse button that shows by its background colour whether the path in it is
 * acceptable. Relative text is resolved against a remembered folder, and checking, browsing and
 * GetPath all work on the resolved path. CheckPath gives the verdict after edits, mode changes and
 * browsing: it stores the result, colours the field and emits a signal that depends on the file
 * mode. One file dialog lives as long as the widget and also stores the mode and the other dialog
 * settings, so it must exist before the rest is built.
 */
#include <Windara/PathSelectorWidget.h>

#include <Utils/FileDialogFolder.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace dorvan {
namespace kel {
namespace windara {

namespace {
const QColor VALID_COLOUR(255, 255, 255, 255);
const QColor INVALID_COLOUR(255, 159, 159, 255);
} // namespace

class PathSelectorWidgetImpl
{
public:
    QString m_BrowseCaption;
    QPushButton* m_Browse = nullptr;
    QLineEdit* m_LineEdit = nullptr;
    // A child of the widget, which deletes it.
    QFileDialog* m_Dialog = nullptr;
    PathSelectorWidget* m_Owner = nullptr;
    // The last verdict, written by CheckPath and SetDirectory; the disk may have changed since.
    bool m_PathValid = false;
    // A copy of the filter last set through SelectNameFilter or confirmed in the dialog.
    QString m_SelectedNameFilter;
    // The folder the widget shows: the folder it was given, set or browsed to last. A relative
    // name typed in the field is taken in it, never in the program's working folder, which the
    // user does not see and which is wherever the program happened to be started.
    QString m_Folder;
    // SetPathCheck's; none takes every path the mode takes.
    std::function<QString(const QString&)> m_Refusal;

    // Empty and relative paths leave the remembered folder alone.
    void ShowFolder(const QString& path)
    {
        const QFileInfo info(path);
        if (path.isEmpty() || info.isRelative())
            return;
        // A path that is not an existing folder counts as a file, so its parent is kept:
        // "/data/run/a.dmp" gives "/data/run", and a missing "/data/new" gives "/data".
        m_Folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    }

    // Makes typed text absolute. With the folder "/data/run", "../x.txt" becomes "/data/x.txt",
    // since cleanPath folds the dots away.
    QString Resolved(const QString& text) const
    {
        // Empty text stays empty; joined to the folder, it would turn an empty field into that
        // folder's path.
        if (text.isEmpty() || QFileInfo(text).isAbsolute())
            return text;
        // The home folder stands in until a folder has been shown.
        const QString folder = m_Folder.isEmpty() ? QDir::homePath() : m_Folder;
        return QDir::cleanPath(QDir(folder).absoluteFilePath(text));
    }
};

PathSelectorWidget::PathSelectorWidget(const QString& caption, const QString& directory, const QString& filter,
                                       QWidget* parent)
    : QWidget(parent)
    , m_Impl(new PathSelectorWidgetImpl)
{
    m_Impl->m_Owner = this;
    // Not given the folder to open in as it is made: a folder that does not exist would be typed
    // in as the file's name (see ShowFileDialog).
    m_Impl->m_Dialog = new QFileDialog(this, caption, QString(), filter);
    m_Impl->m_Dialog->setDirectory(directory);
    m_Impl->ShowFolder(directory);
    Build();
    // Comes after Build, which creates the field.
    m_Impl->m_LineEdit->setText(directory);
}

PathSelectorWidget::PathSelectorWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_Impl(new PathSelectorWidgetImpl)
{
    m_Impl->m_Owner = this;
    m_Impl->m_Dialog = new QFileDialog(this, QString(), QString(), QString());
    Build();
}

PathSelectorWidget::~PathSelectorWidget() = default;

// Shared by both constructors, which must have created the dialog first.
void PathSelectorWidget::Build()
{
    m_Impl->m_BrowseCaption = tr("Browse");
    m_Impl->m_LineEdit = new QLineEdit(this);
    m_Impl->m_LineEdit->setContentsMargins(0, 0, 0, 0);
    m_Impl->m_Browse = new QPushButton(m_Impl->m_BrowseCaption, this);
    m_Impl->m_Browse->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_Impl->m_LineEdit);
    layout->addWidget(m_Impl->m_Browse);
    setLayout(layout);
    // Focus given to the widget goes to the text field, so callers need not know of it.
    setFocusProxy(m_Impl->m_LineEdit);
    setFocusPolicy(Qt::StrongFocus);

    SetLineEditColor(INVALID_COLOUR);
    // Also runs the first check; the field is still empty, which ExistingFile does not accept, so
    // the widget starts out invalid.
    SetFileMode(ExistingFile);

    // Checks once more on Enter or loss of focus, when the file may have come or gone since the
    // last keystroke.
    connect(m_Impl->m_LineEdit, &QLineEdit::editingFinished, this, &PathSelectorWidget::CheckPath);
    // Qt calls slots in the order they were connected, so the colour set by CheckPath replaces the
    // one from ResetErrorState. Swapped, the field would look valid after every keystroke.
    connect(m_Impl->m_LineEdit, &QLineEdit::textEdited, this, &PathSelectorWidget::ResetErrorState);
    connect(m_Impl->m_LineEdit, &QLineEdit::textEdited, this, &PathSelectorWidget::CheckPath);
    connect(m_Impl->m_LineEdit, &QLineEdit::textChanged, this, &PathSelectorWidget::OnLineEditTextChanged);
    connect(m_Impl->m_Browse, &QPushButton::clicked, this, &PathSelectorWidget::ShowFileDialog);
}

// Can differ from what the field shows: "a.dmp" typed with the folder "/data" is returned as
// "/data/a.dmp".
QString PathSelectorWidget::GetPath() const { return m_Impl->Resolved(m_Impl->m_LineEdit->text()); }

void PathSelectorWidget::SetPath(QString path)
{
    // Resolved against the previous folder, so this must precede ShowFolder, which replaces it.
    path = m_Impl->Resolved(path);
    m_Impl->ShowFolder(path);
    m_Impl->m_Dialog->setDirectory(path);
    m_Impl->m_LineEdit->setText(path);
    // Needed because setText emits neither textEdited nor editingFinished, the signals that
    // CheckPath is connected to.
    CheckPath();
}

bool PathSelectorWidget::IsPathValid() const { return m_Impl->m_PathValid; }

PathSelectorWidget::FileMode PathSelectorWidget::GetFileMode() const
{
    // The mode is kept only in the dialog. The plain casts here and in SetFileMode require both
    // enums to have the same values.
    return static_cast<FileMode>(m_Impl->m_Dialog->fileMode());
}

void PathSelectorWidget::SetFileMode(FileMode mode)
{
    m_Impl->m_Dialog->setFileMode(static_cast<QFileDialog::FileMode>(mode));
    // The same text can change its verdict with the mode: an existing folder is valid for
    // Directory but not for ExistingFile.
    CheckPath();
}

// The function returns an empty string to accept a path and any other text to refuse it. An empty
// function removes the check.
void PathSelectorWidget::SetPathCheck(std::function<QString(const QString& path)> refusal)
{
    m_Impl->m_Refusal = std::move(refusal);
    CheckPath();
}

// Judges by the folder's existence alone, whatever the file mode, and does not consult the
// function from SetPathCheck.
void PathSelectorWidget::SetDirectory(QString directory)
{
    // Only an absolute folder can serve as the base for relative names, so otherwise the earlier
    // one is kept.
    if (!directory.isEmpty() && QFileInfo(directory).isAbsolute())
        m_Impl->m_Folder = QDir(directory).absolutePath();
    m_Impl->m_Dialog->setDirectory(directory);
    m_Impl->m_PathValid = QDir(directory).exists();
    if (m_Impl->m_PathValid) {
        SetLineEditColor(VALID_COLOUR);
        emit OnValidPath(directory);
    } else {
        SetLineEditColor(INVALID_COLOUR);
        emit OnInvalidPath(directory);
    }
    // Set after the signals, so during them GetPath still returns the previous text; the new
    // folder is in the signal's argument.
    m_Impl->m_LineEdit->setText(directory);
}

QDir PathSelectorWidget::GetDirectory() const { return m_Impl->m_Dialog->directory(); }

QString PathSelectorWidget::GetDirectoryName() const { return m_Impl->m_Dialog->directory().path(); }

void PathSelectorWidget::SelectFile(const QString& file)
{
    m_Impl->m_Dialog->selectFile(file);
    m_Impl->m_LineEdit->setText(file);
}

void PathSelectorWidget::SelectNameFilter(const QString& filter)
{
    m_Impl->m_Dialog->selectNameFilter(filter);
    m_Impl->m_SelectedNameFilter = filter;
}

QString PathSelectorWidget::SelectedNameFilter() const { return m_Impl->m_SelectedNameFilter; }

// Reads the same palette role that SetLineEditColor writes, so the two must change together.
QColor PathSelectorWidget::GetLineEditColor() const
{
    return m_Impl->m_LineEdit->palette().color(m_Impl->m_LineEdit->backgroundRole());
}

void PathSelectorWidget::SetLineEditColor(QColor color)
{
    // The palette is a copy, which takes effect only once it is handed back to the field.
    QPalette palette = m_Impl->m_LineEdit->palette();
    palette.setColor(m_Impl->m_LineEdit->backgroundRole(), color);
    m_Impl->m_LineEdit->setPalette(palette);
}

QString PathSelectorWidget::GetBrowseButtonCaption() const { return m_Impl->m_BrowseCaption; }
void PathSelectorWidget::SetBrowseButtonCaption(const QString& caption) { m_Impl->m_BrowseCaption = caption; }

// These accessors store nothing in the widget: the dialog holds each value and uses it when it is
// next opened.
QFileDialog::AcceptMode PathSelectorWidget::GetAcceptMode() const { return m_Impl->m_Dialog->acceptMode(); }
void PathSelectorWidget::SetAcceptMode(QFileDialog::AcceptMode mode) { m_Impl->m_Dialog->setAcceptMode(mode); }
QString PathSelectorWidget::GetCaption() const { return m_Impl->m_Dialog->windowTitle(); }
void PathSelectorWidget::SetCaption(const QString& caption) { m_Impl->m_Dialog->setWindowTitle(caption); }
QString PathSelectorWidget::GetDefaultSuffix() const { return m_Impl->m_Dialog->defaultSuffix(); }
void PathSelectorWidget::SetDefaultSuffix(const QString& suffix) { m_Impl->m_Dialog->setDefaultSuffix(suffix); }
QDir::Filters PathSelectorWidget::GetFilter() const { return m_Impl->m_Dialog->filter(); }
void PathSelectorWidget::SetFilter(QDir::Filters filters) { m_Impl->m_Dialog->setFilter(filters); }
QStringList PathSelectorWidget::GetHistory() const { return m_Impl->m_Dialog->history(); }
void PathSelectorWidget::SetHistory(const QStringList& paths) { m_Impl->m_Dialog->setHistory(paths); }
QFileIconProvider* PathSelectorWidget::GetIconProvider() const { return m_Impl->m_Dialog->iconProvider(); }
void PathSelectorWidget::SetIconProvider(QFileIconProvider* provider) { m_Impl->m_Dialog->setIconProvider(provider); }
QAbstractItemDelegate* PathSelectorWidget::GetItemDelegate() const { return m_Impl->m_Dialog->itemDelegate(); }
void PathSelectorWidget::SetItemDelegate(QAbstractItemDelegate* delegate)
{
    m_Impl->m_Dialog->setItemDelegate(delegate);
}
QString PathSelectorWidget::GetLabelText(QFileDialog::DialogLabel label) const
{
    return m_Impl->m_Dialog->labelText(label);
}
void PathSelectorWidget::SetLabelText(QFileDialog::DialogLabel label, const QString& text)
{
    m_Impl->m_Dialog->setLabelText(label, text);
}
QStringList PathSelectorWidget::GetNameFilters() const { return m_Impl->m_Dialog->nameFilters(); }
void PathSelectorWidget::SetNameFilters(const QStringList& filters) { m_Impl->m_Dialog->setNameFilters(filters); }
void PathSelectorWidget::SetNameFilter(const QString& filter) { m_Impl->m_Dialog->setNameFilter(filter); }
QFileDialog::Options PathSelectorWidget::GetOptions() const { return m_Impl->m_Dialog->options(); }
void PathSelectorWidget::SetOptions(QFileDialog::Options options) { m_Impl->m_Dialog->setOptions(options); }
void PathSelectorWidget::SetOption(QFileDialog::Option option, bool on) { m_Impl->m_Dialog->setOption(option, on); }
QAbstractProxyModel* PathSelectorWidget::GetProxyModel() const { return m_Impl->m_Dialog->proxyModel(); }
void PathSelectorWidget::SetProxyModel(QAbstractProxyModel* model) { m_Impl->m_Dialog->setProxyModel(model); }
QList<QUrl> PathSelectorWidget::GetSidebarUrls() const { return m_Impl->m_Dialog->sidebarUrls(); }
void PathSelectorWidget::SetSidebarUrls(const QList<QUrl>& urls) { m_Impl->m_Dialog->setSidebarUrls(urls); }
QFileDialog::ViewMode PathSelectorWidget::GetViewMode() const { return m_Impl->m_Dialog->viewMode(); }
void PathSelectorWidget::SetViewMode(QFileDialog::ViewMode mode) { m_Impl->m_Dialog->setViewMode(mode); }
QByteArray PathSelectorWidget::SaveState() const { return m_Impl->m_Dialog->saveState(); }
// Takes bytes from SaveState and returns false if the dialog cannot use them. The dialog's
// directory may change with them, but the folder for relative names does not.
bool PathSelectorWidget::RestoreState(const QByteArray& state) { return m_Impl->m_Dialog->restoreState(state); }

// Changes only the colour; the stored verdict waits for CheckPath.
void PathSelectorWidget::ResetErrorState() { SetLineEditColor(VALID_COLOUR); }

// Judges the resolved path by the rule of the current mode. Signals are sent at every check, even
// if the verdict is the same as before, so handlers must bear repeated calls.
void PathSelectorWidget::CheckPath()
{
    const QString text = GetPath();
    const QFileInfo info(text);
    const FileMode mode = GetFileMode();

    bool valid = false;
    switch (mode) {
    case AnyFile:
        // The folder the file would go to. A dot in a folder name ("~/.local") is fine;
        // a missing folder is invalid whatever the file is called.
        valid = info.absoluteDir().exists() && !info.completeSuffix().isEmpty();
        break;
    case ExistingFile:
        // Existence is not enough, as a folder exists too; isFile rules it out.
        valid = QFileInfo::exists(info.filePath()) && !info.fileName().isEmpty() && QFileInfo(info.filePath()).isFile();
        break;
    case Directory:
        valid = QDir(text).exists();
        break;
    }
    // Asked only about paths the mode has accepted, so it can turn a valid path down but never
    // rescue an invalid one.
    if (valid && m_Impl->m_Refusal)
        valid = m_Impl->m_Refusal(text).isEmpty();
    // Stored before the signals go out, so a handler that calls IsPathValid gets the new verdict.
    m_Impl->m_PathValid = valid;
    SetLineEditColor(valid ? VALID_COLOUR : INVALID_COLOUR);

    if (mode == Directory) {
        if (valid)
            emit OnValidPath(text);
        else
            emit OnInvalidPath(text);
    } else {
        if (valid)
            emit ValidFile(info.filePath());
        else
            emit InvalidFile(info.filePath());
    }
}

void PathSelectorWidget::ShowFileDialog()
{
    // Sent before the field is read, so a directly connected handler can still change the path the
    // dialog starts from.
    emit OnSelectFile();
    // In a folder that exists: the field's (the folder of the file it names), else the nearest
    // one above it, else the desktop or the home folder. The file the field names is proposed,
    // a folder's name never: the field starts with the folder last used, which may have gone,
    // so a name that is neither a file nor has an extension is taken for a folder's.
    const QString path = GetPath();
    const QFileInfo info(path);
    // A missing "/data/run/a.dmp" names a file because of its extension, so the folder is
    // "/data/run"; a missing "/data/old" is itself taken as the folder. isFile covers existing
    // files without an extension.
    const bool namesFile = !path.isEmpty() && !info.isDir() && (info.isFile() || !info.suffix().isEmpty());
    const QString folder = namesFile ? info.absolutePath() : path;
    const QString start = utils::FileDialogFolder(folder);
    m_Impl->m_Dialog->setDirectory(start);
    // The name is proposed only if the dialog opens in the file's own folder; in a substitute
    // folder it would point to a different file. cleanPath puts the folder in normal form for the
    // comparison.
    if (namesFile && start == QDir::cleanPath(folder))
        m_Impl->m_Dialog->selectFile(info.fileName());
    // Chosen at each opening, replacing any value from SetAcceptMode: ExistingFile opens, AnyFile
    // and Directory save.
    m_Impl->m_Dialog->setAcceptMode(GetFileMode() == ExistingFile ? QFileDialog::AcceptOpen
                                                                   : QFileDialog::AcceptSave);
    // Cancelling leaves the field, the verdict and the remembered filter as they were.
    if (m_Impl->m_Dialog->exec() == QDialog::Rejected) {
        emit FileSelectionCancelled();
        return;
    }
    m_Impl->m_SelectedNameFilter = m_Impl->m_Dialog->selectedNameFilter();

    const QStringList selected = m_Impl->m_Dialog->selectedFiles();
    QString file = selected.isEmpty() ? QString() : selected.first();
    if (!file.isEmpty()) {
        // A name without an extension gets the filter's text after its first character, which
        // suits a bare pattern: "report" with "*.dmp" becomes "report.dmp".
        if (QFileInfo(file).suffix().isEmpty())
            file += m_Impl->m_SelectedNameFilter.mid(1);
        // Relative names typed later are now taken in the folder browsed to.
        m_Impl->ShowFolder(file);
        m_Impl->m_LineEdit->setText(file);
    }
    CheckPath();
    // Shows a long path from its beginning, as setText leaves the cursor at the end.
    m_Impl->m_LineEdit->setCursorPosition(0);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
