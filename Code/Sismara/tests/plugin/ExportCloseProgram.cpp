// A program built as Quor's main() builds it (the framework's application object: its log, its
// stop signals, its three phases), with a user at the keyboard: once the program has started it
// imports the recording named by QUOR_TEST_RECORDING (at QUOR_TEST_RATE samples per second),
// opens ISO 2631-1 and exports the PDF report to QUOR_TEST_REPORT, answering every dialog as
// ExportJobTest's user does. When the report is being written behind the export's progress
// dialog (a fifth of the way) it writes "writing" on its standard output, and then waits to be
// closed.
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"

#include <Windara/ViewManagerWidget.h>

#include <System/Application.h>
#include <System/System.h>

#include <Utils/VersionNumber.h>

#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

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
                    std::printf("writing\n");
                    std::fflush(stdout);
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
