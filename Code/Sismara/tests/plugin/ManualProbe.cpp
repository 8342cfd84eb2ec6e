// Presses "View User Manual" of a vibration mode as a program installed in this executable's
// folder would, and prints what the user would see: the URL handed to the desktop ("URL
// <url>") or the message box ("BOX <title>|<text>", a line break of the text written "\n").
// The manual test copies it into folders with and without a manual beside them.
#include "ModalAnswerer.h"
#include "TestEnvironment.h"

#include <Sismara/plugin/VibrationMode.h>

#include <Quadrill/ControllerIF.h>

#include <Windara/MainWindow.h>
#include <Windara/Windara.h>

#include <System/System.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include <cstdio>

namespace {

class UrlReceiver : public QObject
{
    Q_OBJECT

public slots:
    void Open(const QUrl& url) { std::printf("URL %s\n", url.toEncoded().constData()); }
};

} // namespace

int main(int argc, char** argv)
{
    quortest::TestEnvironment environment;
    QApplication application(argc, argv);
    dorvan::kel::system::System::GetInstance()->GetModuleByName(QStringLiteral("Windara"));
    dorvan::kel::windara::MainWindow window;
    dorvan::kel::windara::Windara::s_Instance->SetMainWindow(&window);

    UrlReceiver receiver;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &receiver, "Open");
    quortest::ModalAnswerer answerer([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            std::printf("BOX %s|%s\n", qUtf8Printable(box->windowTitle()),
                        qUtf8Printable(box->text().replace(QLatin1Char('\n'), QLatin1String("\\n"))));
        modal->close();
    });

    int result = 1;
    {
        dorvan::quor::sismara::VibrationMode mode(nullptr);
        mode.Setup();
        for (int i = 0; i < mode.GetNumControllers(); ++i) {
            QObject* controller = mode.GetController(i);
            if (controller->metaObject()->indexOfSlot("OnUserManual()") >= 0)
                result = QMetaObject::invokeMethod(controller, "OnUserManual") ? 0 : 1;
        }
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    dorvan::kel::windara::Windara::s_Instance->SetMainWindow(nullptr);
    std::fflush(stdout);
    return result;
}

#include "ManualProbe.moc"
