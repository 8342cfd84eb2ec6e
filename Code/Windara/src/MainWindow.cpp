/*
 * Builds the application's main window, with a ribbon dock at the top, a view manager in the
 * centre and tool docks around it that a Tools menu shows and hides. The constructor only sets up
 * the frame; the layout is applied when the system signals that it has started, and is written
 * back under the same settings keys when the window closes. Tool widgets are kept in a table keyed
 * by a process-wide id, and registration, removal and a widget's own destruction all keep table
 * and menu placeholder in step. Dragged files are filtered by extension before signals pass them
 * on.
 */
#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/StatusBarWidget.h>
#include <Windara/ToolWidget.h>
#include <Windara/ViewManagerWidget.h>

#include "MainWindowImpl.h"

#include <System/Application.h>
#include <System/System.h>

#include <Utils/DorvanAssert.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QVBoxLayout>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {

// Shared by every main window of the process; ids are never reused.
int s_ToolWidgetCounter = 0;

// Written by closeEvent and read by OnSystemStarted; with a changed name, layouts already saved
// are no longer found and the default files apply.
const char* const SETTINGS_GROUP = "MainWindow";
const char* const GEOMETRY_KEY = "Geometry";
const char* const STATE_KEY = "State";
// Carries its leading point, unlike the extension from ApplicationFileExtension, to which the
// callers add one.
const char* const DUMP_EXTENSION = ".dmp";

// The project-file extension of the running application, without a leading point; none
// while no application object exists.
QString ApplicationFileExtension()
{
    const system::Application* application = system::Application::GetInstance();
    return application != nullptr ? application->GetFileExtension() : QString();
}

} // namespace

MainWindowImpl::MainWindowImpl(MainWindow* window)
    : m_Window(window)
{
}

MainWindowImpl::~MainWindowImpl() = default;

// The application's extension picks the file: for "abc" and state true this reads
// ../data/DefaultWindowSettings/abc.state, relative to the executable's folder and not to the
// working folder.
QByteArray MainWindowImpl::LoadDefaultSetting(bool state) const
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../data")
                         + QStringLiteral("/DefaultWindowSettings/") + ApplicationFileExtension()
                         + (state ? QStringLiteral(".state") : QStringLiteral(".geometry"));
    QFile file(path);
    if (!DorvanAssert(file.open(QIODevice::ReadOnly), "LoadDefaultSetting", "Unable to open file"))
        return QByteArray();
    return file.read(file.size());
}

// Works by id because Qt clears every QPointer to an object before it emits destroyed, so a search
// by widget would find nothing. The menu needs no cleaning: the toggle action belongs to the
// widget, and a deleted QAction leaves its menus.
void MainWindowImpl::DropToolWidget(int id)
{
    if (m_ToolWidgets.remove(id) > 0)
        RestorePlaceholderWhenEmpty();
}

void MainWindowImpl::RestorePlaceholderWhenEmpty()
{
    // A placeholder that is not null is already in the menu, so a repeated call cannot add a
    // second "None".
    if (!m_ToolWidgets.isEmpty() || m_Placeholder != nullptr)
        return;
    m_Placeholder = m_ToolMenu->addAction(MainWindow::tr("None"));
    m_Placeholder->setEnabled(false);
}

void MainWindowImpl::OnSystemStarted()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_GROUP);
    // Both keys must be present; if either is missing, geometry and state both come from the
    // default files, so the two always belong together.
    if (settings.contains(GEOMETRY_KEY) && settings.contains(STATE_KEY)) {
        DorvanAssert(m_Window->restoreGeometry(settings.value(GEOMETRY_KEY).toByteArray()), "MainWindow()",
                     "Failed to restore window geometry");
        // The 0 is the layout version and must equal the one closeEvent gives saveState, or Qt
        // rejects the bytes and returns false.
        DorvanAssert(m_Window->restoreState(settings.value(STATE_KEY).toByteArray(), 0), "MainWindow()",
                     "Failed to restore window state");
        qDebug("Main window settings loaded.");
    } else {
        // An unreadable file yields an empty array, which Qt refuses to restore, so the layout set
        // up so far stays.
        const QByteArray geometry = LoadDefaultSetting(false);
        const QByteArray state = LoadDefaultSetting(true);
        DorvanAssert(m_Window->restoreGeometry(geometry), "MainWindow()", "Failed to restore window geometry");
        DorvanAssert(m_Window->restoreState(state, 0), "MainWindow()", "Failed to restore window state");
        qDebug("Main window default settings loaded.");
    }
    settings.endGroup();
}

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_Impl(new MainWindowImpl(this))
{
    m_Impl->m_CentralWidget = new QWidget(this);
    // The views take the whole central area, up to the window's edges: on a small screen every
    // pixel of width is theirs.
    auto* central = new QVBoxLayout;
    // Qt layouts have margins taken from the style unless they are set to zero.
    central->setContentsMargins(0, 0, 0, 0);
    m_Impl->m_CentralWidget->setLayout(central);
    setCentralWidget(m_Impl->m_CentralWidget);

    m_Impl->m_ToolMenu = new QMenu(tr("Tools"), this);
    m_Impl->m_Placeholder = m_Impl->m_ToolMenu->addAction(tr("None"));
    m_Impl->m_Placeholder->setEnabled(false);

    // The top area belongs to the ribbon: a dock that cannot move, float or close, with no title bar.
    m_Impl->m_RibbonDock = new QDockWidget(this);
    // saveState and restoreState identify docks by object name, so this one must stay the same
    // between releases.
    m_Impl->m_RibbonDock->setObjectName(QStringLiteral("Ribbon"));
    m_Impl->m_RibbonDock->setAllowedAreas(Qt::TopDockWidgetArea);
    m_Impl->m_RibbonDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_Impl->m_RibbonDock->hide();
    // An empty widget is needed, as setting a null title bar widget would bring the standard title
    // bar back.
    auto* noTitleBar = new QWidget(m_Impl->m_RibbonDock);
    noTitleBar->hide();
    m_Impl->m_RibbonDock->setTitleBarWidget(noTitleBar);
    addDockWidget(Qt::TopDockWidgetArea, m_Impl->m_RibbonDock);

    // The two setters below use the ribbon dock and the central widget's layout, so both must
    // exist by now.
    SetRibbonBarWidget(new RibbonBarWidget(this));
    m_Impl->m_StatusBar = new StatusBarWidget(this);
    SetViewManagerWidget(new ViewManagerWidget(this));

    // The module that owns the window connects its own handler, which shows the window,
    // before this one: the layout is restored on a visible window.
    DorvanAssert(static_cast<bool>(connect(system::System::GetInstance(), SIGNAL(SystemStarted()), m_Impl.get(),
                                           SLOT(OnSystemStarted()))),
                 "MainWindow()", "Failed to connect system started signal");

    // Without this Qt delivers none of the drag and drop events handled below.
    setAcceptDrops(true);
}

// Deletes the status bar while the private part still exists; the remaining child widgets go
// later, in the base class destructor.
MainWindow::~MainWindow()
{
    delete m_Impl->m_StatusBar;
    m_Impl->m_StatusBar = nullptr;
}

RibbonBarWidget* MainWindow::GetRibbonBarWidget() const { return m_Impl->m_RibbonBar; }

// Making the dock the parent ties the ribbon's lifetime to it. Null is accepted and leaves the
// dock without content.
bool MainWindow::SetRibbonBarWidget(RibbonBarWidget* ribbon)
{
    if (ribbon != nullptr && ribbon->parentWidget() != m_Impl->m_RibbonDock)
        ribbon->setParent(m_Impl->m_RibbonDock);
    m_Impl->m_RibbonBar = ribbon;
    m_Impl->m_RibbonDock->setWidget(ribbon);
    return true;
}

void MainWindow::ShowRibbonBar() { m_Impl->m_RibbonDock->show(); }

void MainWindow::HideRibbonBar() { m_Impl->m_RibbonDock->hide(); }

ViewManagerWidget* MainWindow::GetViewManagerWidget() const { return m_Impl->m_ViewManager; }

// The parent set here is provisional: adding the manager to the central layout makes the central
// widget its parent.
bool MainWindow::SetViewManagerWidget(ViewManagerWidget* manager)
{
    if (manager != nullptr && manager->parentWidget() != m_Impl->m_CentralWidget)
        manager->setParent(this);
    // The former manager is taken out first so that the layout holds one at a time. It is neither
    // deleted nor hidden, and remains a child of the central widget.
    if (m_Impl->m_ViewManager != nullptr)
        m_Impl->m_CentralWidget->layout()->removeWidget(m_Impl->m_ViewManager);
    m_Impl->m_ViewManager = manager;
    if (manager != nullptr)
        static_cast<QVBoxLayout*>(m_Impl->m_CentralWidget->layout())->addWidget(manager, 1);
    return true;
}

StatusBarWidget* MainWindow::GetStatusBarWidget() const { return m_Impl->m_StatusBar; }

// The destructor deletes whichever bar was stored last, so the window owns it from here on.
bool MainWindow::SetStatusBarWidget(StatusBarWidget* bar)
{
    m_Impl->m_StatusBar = bar;
    return true;
}

QMenu* MainWindow::GetToolMenu() const { return m_Impl->m_ToolMenu; }

void MainWindow::SetToolMenu(QMenu* menu) { m_Impl->m_ToolMenu = menu; }

// Refuses a widget that is already in the table, and otherwise registers it, docks it and shows
// it. The widget must not be null.
bool MainWindow::AddToolWidget(Qt::DockWidgetArea area, ToolWidget* widget, Qt::Orientation orientation,
                               bool stacked)
{
    for (const ToolWidgetEntry& entry : qAsConst(m_Impl->m_ToolWidgets)) {
        if (entry.widget == widget) {
            qWarning("You are adding a tool widget that was already added.");
            return false;
        }
    }
    // Keeps tools out of the ribbon's area: all four areas, 0xf, without the top one, 0x4, leave
    // 0xb.
    widget->setAllowedAreas(widget->allowedAreas() & ~Qt::TopDockWidgetArea);

    // Deleting the action also takes it out of the menu; the null lets RestorePlaceholderWhenEmpty
    // make a new one later.
    if (m_Impl->m_ToolWidgets.isEmpty()) {
        delete m_Impl->m_Placeholder;
        m_Impl->m_Placeholder = nullptr;
    }

    // The first id is 1 and each later one is higher, so the table's key order is the order of
    // registration.
    const int id = ++s_ToolWidgetCounter;
    QAction* action = widget->toggleViewAction();
    action->setCheckable(true);
    action->setData(id);
    action->setIcon(widget->GetIcon());
    MainWindowImpl* impl = m_Impl.get();
    // Connected to the private part, which dies before the window's children: a tool
    // widget that goes down with the window finds nothing to tell.
    const QMetaObject::Connection destroyed =
        connect(widget, &QObject::destroyed, impl, [impl, id] { impl->DropToolWidget(id); });
    m_Impl->m_ToolWidgets.insert(id, ToolWidgetEntry{id, action, widget, stacked, area, destroyed});
    m_Impl->m_ToolMenu->addAction(action);

    // A non-zero orientation tells Qt how to split the area with the docks already there; zero
    // leaves it to Qt's default.
    if (orientation != 0)
        addDockWidget(area, widget, orientation);
    else
        addDockWidget(area, widget);

    // As if chosen from the Tools menu: shows the dock and checks its entry.
    action->activate(QAction::Trigger);

    // The new tool is already in the table, so a size of 1 means there is nothing to join.
    if (stacked && m_Impl->m_ToolWidgets.size() > 1) {
        // The new id is the highest, so stepping back meets the latest tools first. With 1 stacked
        // left, 2 stacked right and 3 now added stacked left, the walk passes 2 for its area and
        // tabs 3 onto 1.
        auto entry = m_Impl->m_ToolWidgets.find(id);
        while (entry != m_Impl->m_ToolWidgets.begin()) {
            --entry;
            if (entry->stacked && entry->area == area) {
                // Qt moves the second argument onto the first: the new tool joins the
                // found one's tab group, so every stacked tool of an area ends in one group.
                tabifyDockWidget(entry->widget.data(), widget);
                qDebug("%s", qPrintable(QStringLiteral("Tabifying %2 over %1")
                                            .arg(widget->GetTitle(), entry->widget->GetTitle())));
                break;
            }
        }
    }
    return true;
}

// Takes the tool out of the window, the menu and the table. The widget is closed, which deletes it
// only if it has WA_DeleteOnClose set.
bool MainWindow::RemoveToolWidget(ToolWidget* widget)
{
    // The table is keyed by id, so finding a widget takes a walk through it.
    auto entry = m_Impl->m_ToolWidgets.begin();
    while (entry != m_Impl->m_ToolWidgets.end() && entry->widget != widget)
        ++entry;
    if (entry == m_Impl->m_ToolWidgets.end()) {
        qWarning("You are trying to remove an non existent tool widget.");
        return false;
    }
    disconnect(entry->destroyedConnection);
    removeDockWidget(widget);
    if (m_Impl->m_ToolMenu->actions().contains(entry->action))
        m_Impl->m_ToolMenu->removeAction(entry->action);
    // Erasing invalidates the iterator, so the steps that read the entry come before it.
    m_Impl->m_ToolWidgets.erase(entry);
    widget->close();

    m_Impl->RestorePlaceholderWhenEmpty();
    return true;
}

// The handler returns false to keep the window open; an empty one lets every close through.
void MainWindow::SetCloseHandler(boost::function<bool()> handler) { m_Impl->m_CloseHandler = handler; }

void MainWindow::EmitDragStartedSignal(const QVector<QString>& paths, const QPoint& mousePosition)
{
    emit DragStarted(paths, mousePosition);
}

void MainWindow::EmitFilesDraggedSignal(const QPoint& mousePosition) { emit FilesDragged(mousePosition); }

void MainWindow::EmitFilesDroppedSignal(const QVector<QString>& paths, const QPoint& mousePosition)
{
    emit FilesDropped(paths, mousePosition);
}

void MainWindow::EmitDragEndedSignal() { emit DragEnded(); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Asked before anything is written, so a refused close leaves the saved layout as it was.
    if (m_Impl->m_CloseHandler && !m_Impl->m_CloseHandler()) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.beginGroup(SETTINGS_GROUP);
    settings.setValue(GEOMETRY_KEY, saveGeometry());
    settings.setValue(STATE_KEY, saveState(0));
    settings.endGroup();
    // The window closes either way; only the log can tell why its layout is not back next time.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        qDebug("Main window settings saved.");
    else
        qWarning("Main window settings could not be saved to %s.",
                 qUtf8Printable(QDir::toNativeSeparators(settings.fileName())));
    QWidget::closeEvent(event);
}

// The dump extension is always accepted; the project's joins it when there is one, so "abc" gives
// ".dmp" and ".abc".
QStringList MainWindow::GetValidFileExtensionsForDragAndDrop() const
{
    QStringList extensions{QString::fromLatin1(DUMP_EXTENSION)};
    const QString project = ApplicationFileExtension();
    if (!project.isEmpty())
        extensions << QStringLiteral(".") + project;
    return extensions;
}

// Case counts: "a.dmp" is accepted, "a.DMP" is not.
bool MainWindow::HasAcceptedExtension(const QString& path) const
{
    const QStringList extensions = GetValidFileExtensionsForDragAndDrop();
    for (const QString& extension : extensions)
        if (path.endsWith(extension, Qt::CaseSensitive))
            return true;
    return false;
}

// The first file with an accepted extension wins and is returned alone; without one, all paths are
// returned. So a.txt, b.dmp, c.txt gives only b.dmp, while a.txt, c.txt gives both. Callers
// therefore need to test only the first path.
QVector<QString> MainWindow::FilterDragAndDropFiles(const QList<QUrl>& urls)
{
    QVector<QString> paths;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (HasAcceptedExtension(path)) {
            paths.clear();
            paths.append(path);
            break;
        }
        paths.append(path);
    }
    return paths;
}

bool MainWindow::HasActiveView() const
{
    return m_Impl->m_ViewManager != nullptr && m_Impl->m_ViewManager->GetActiveView() != nullptr;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QVector<QString> paths = FilterDragAndDropFiles(event->mimeData()->urls());
    if (paths.isEmpty())
        return;
    // With a view active only a dump or project file is taken here; without one, any file is.
    if (!HasActiveView() || HasAcceptedExtension(paths.first())) {
        event->accept();
        emit DragStarted(paths, QPoint());
    }
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
    emit DragEnded();
}

// A drop is taken whenever it has paths, without repeating the test of dragEnterEvent, since Qt
// sends drops only for drags that were accepted.
void MainWindow::dropEvent(QDropEvent* event)
{
    const QVector<QString> paths = FilterDragAndDropFiles(event->mimeData()->urls());
    if (paths.isEmpty())
        return;
    event->accept();
    if (!HasActiveView()) {
        // A project file opens without a view; everything else is handed to whoever opens files.
        const bool projectFile = HasAcceptedExtension(paths.first()) && !paths.first().endsWith(DUMP_EXTENSION);
        // Sent before FilesDropped, so directly connected handlers finish before the paths arrive.
        // Without a view, x.dmp or x.txt raises both signals, a project file only the second.
        if (!projectFile)
            emit FilesDroppedNoActiveView();
    }
    emit FilesDropped(paths, QPoint());
}

} // namespace windara
} // namespace kel
} // namespace dorvan
