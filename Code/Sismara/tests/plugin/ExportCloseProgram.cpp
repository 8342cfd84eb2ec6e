// A program built as Quor's main() builds it (the framework's application object: its log, its
// stop signals, its three phases), with a user at the keyboard: once the program has started it
// imports the recording named by QUOR_TEST_RECORDING (at QUOR_TEST_RATE samples per second),
// opens ISO 2631-1 and exports the PDF report to QUOR_TEST_REPORT, answering every dialog as
// ExportJobTest's user does. When the report is being written behind the export's progress
// dialog (a fifth of the way) it writes "writing" on its standard output, and then waits to be
// closed. With QUOR_TEST_CLOSE_DURING "read" it waits to be closed while the recording is read
// instead, once its progress dialog is up, and writes "reading"; it writes "loaded" or
// "not loaded" as the import ends. With QUOR_TEST_CLOSE "window" (under X11) the user then
// presses the main window's close button: the program asks the window system to close the
// window, as the window manager does for its title bar's button, and writes "closed".
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"

#include <Windara/ViewManagerWidget.h>

#include <System/Application.h>
#include <System/System.h>

#include <Utils/VersionNumber.h>

#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// What a window manager sends a window whose close button was pressed: the WM_DELETE_WINDOW
// message of the WM_PROTOCOLS protocol, from a client of the display other than the program.
void PressTheCloseButton(QWidget* window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        xcb_client_message_event_t request = {};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = xcb_window_t(window->winId());
        request.type = Atom(connection, "WM_PROTOCOLS");
        request.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
        request.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, request.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
        // A round trip: the display has sent the message on before this connection goes (a
        // request still unread when it closes may be dropped with it).
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        Say("closed");
    } else {
        Say("no display to close the window on");
    }
    xcb_disconnect(connection);
}

// Once the work waits to be closed: the user closes the main window, or the test signals.
void WaitToBeClosed()
{
    if (qEnvironmentVariable("QUOR_TEST_CLOSE") == QLatin1String("window"))
        PressTheCloseButton(plugintest::Window());
}

// What the user does, one step at a time between the window's events.
class User
{
public:
    void Start()
    {
        m_Import.file = qEnvironmentVariable("QUOR_TEST_RECORDING");
        m_Import.frequency = qEnvironmentVariable("QUOR_TEST_RATE").toInt();
        const QString report = qEnvironmentVariable("QUOR_TEST_REPORT");
        const auto wizard = plugintest::AnswerExportWizard(report);
        m_Answerer.reset(new quortest::ModalAnswerer([this, wizard](QWidget* modal) {
            wizard(modal);
            if (qobject_cast<QMessageBox*>(modal) == nullptr)
                plugintest::AnswerImport(m_Import, &m_Seen)(modal);
        }));
        // The message boxes by another answerer: "Replace the existing file?" comes up while
        // the first answers the wizard. It is answered Yes.
        m_Boxes.reset(new quortest::ModalAnswerer([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box != nullptr && box->button(QMessageBox::Yes) != nullptr)
                box->button(QMessageBox::Yes)->click();
            else if (box != nullptr)
                plugintest::AnswerImport(m_Import, &m_Seen)(modal);
        }));
        m_Reading = qEnvironmentVariable("QUOR_TEST_CLOSE_DURING") == QLatin1String("read");
        // The controller is the module's own class, its signals reached by name: each starts a
        // timer that says how the import ended.
        QObject* importer = plugintest::Controller(QStringLiteral("Import-Export Controller"));
        QObject::connect(importer, SIGNAL(NewFileOpened(FileAnalysisDataSPtr)), &m_Loaded, SLOT(start()));
        QObject::connect(importer, SIGNAL(FileWasNotLoaded()), &m_NotLoaded, SLOT(start()));
        m_Loaded.setSingleShot(true);
        m_NotLoaded.setSingleShot(true);
        QObject::connect(&m_Loaded, &QTimer::timeout, [] { Say("loaded"); });
        QObject::connect(&m_NotLoaded, &QTimer::timeout, [] { Say("not loaded"); });
        m_Step.setInterval(20);
        QObject::connect(&m_Step, &QTimer::timeout, [this] { Step(); });
        m_Step.start();
        // Later: the click returns only once the import's dialogs are answered.
        QTimer::singleShot(0, [] { Click(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)")); });
    }

    // A button of the ribbon clicked; the program says so and closes when there is none.
    static void Click(const QString& group, const QString& text)
    {
        QToolButton* button = plugintest::Button(group, text);
        if (button == nullptr) {
            std::printf("no button %s\n", qUtf8Printable(text));
            std::fflush(stdout);
            QCoreApplication::quit();
            return;
        }
        button->click();
    }

private:
    void Step()
    {
        if (m_Reading) {
            if (m_State != 0)
                return;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QProgressDialog*>(widget);
                // As soon as it is up: a read of a few million rows takes a fraction of a second.
                if (dialog != nullptr && dialog->isVisible() && dialog->labelText() == QStringLiteral("Calculation progress")) {
                    m_State = 1;
                    Say("reading");
                    WaitToBeClosed();
                    return;
                }
            }
            return;
        }
        switch (m_State) {
        case 0: {
            dorvan::kel::windara::SystemModeIF* mode = plugintest::VibrationMode();
            if (mode == nullptr || mode->GetViewManager()->count() != 4)
                return;
            m_State = 1;
            // Later, for the same reason.
            QTimer::singleShot(0, [] { Click(QStringLiteral("Import-Export"), QStringLiteral("Export to file")); });
            return;
        }
        case 1:
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QProgressDialog*>(widget);
                if (dialog != nullptr && dialog->windowTitle() == QStringLiteral("Export") && dialog->isVisible() &&
                    dialog->value() >= 20) {
                    m_State = 2;
                    Say("writing");
                    WaitToBeClosed();
                    return;
                }
            }
            return;
        default:
            return;
        }
    }

    plugintest::ImportAnswers m_Import;
    QStringList m_Seen;
    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    std::unique_ptr<quortest::ModalAnswerer> m_Boxes;
    QTimer m_Step;
    QTimer m_Loaded;
    QTimer m_NotLoaded;
    bool m_Reading = false;
    int m_State = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Named, so that the linker keeps the libraries whose loading declares the modules.
    if (dorvan::kel::windara::Framlet::s_Instance != nullptr || dorvan::quor::sismara::Sismara::s_Instance != nullptr)
        return 1;
    dorvan::kel::utils::VersionNumber version(1, 0, 0);
    dorvan::kel::system::Application application(QStringLiteral("QuorExport"), QStringLiteral("QuorExport"), version,
                                                 QString(), QString(), QString());
    // Made once the program's event loop runs, and gone when it ends, before the stop phase.
    std::unique_ptr<User> user;
    QObject::connect(dorvan::kel::system::System::GetInstance(), &dorvan::kel::system::System::ApplicationStarted,
                     [&user] {
                         user.reset(new User);
                         QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&user] { user.reset(); });
                         user->Start();
                     });
    return application.Run(argc, argv);
}
