// The vibration mode as the user meets it in the main window of a started program: the
// "Home" page's groups and buttons, the user manual and the About box.
#include "Evidence.h"
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"
#include "SystemController.h"

#include <Windara/AboutDialog.h>
#include <Windara/MainWindow.h>

#include <System/System.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace dorvan::kel;

namespace {

// The file the program's "View User Manual" opens, built beside the test's folder.
QString BuiltManual() { return QDir::cleanPath(quortest::BinDir() + QStringLiteral("/../data/Manuals/Quor_Manual.pdf")); }

// PATH holds only a folder of the test's own for as long as it lives, with a stand-in xdg-open
// when asked for: the desktop's own never opens the manual during a test.
class ScopedLaunchers
{
public:
    // A stand-in xdg-open writes the argument it was given into `received` and exits with `status`.
    explicit ScopedLaunchers(int status = -1)
        : m_Path(qgetenv("PATH"))
    {
        if (status >= 0) {
            QFile script(m_Folder.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                             .arg(Received(), QString::number(status))
                             .toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_Folder.path()));
    }
    ~ScopedLaunchers() { qputenv("PATH", m_Path); }
    QString Received() const { return m_Folder.filePath(QStringLiteral("received")); }
    QString Folder() const { return m_Folder.path(); }

private:
    QTemporaryDir m_Folder;
    QByteArray m_Path;
};

} // namespace

class VibrationModeTest : public QObject
{
    Q_OBJECT

public slots:
    void OpenUrl(const QUrl& url) { m_Urls << url; }

private slots:
    void initTestCase()
    {
        QVERIFY(plugintest::StartProgram());
    }
    void cleanupTestCase() { QVERIFY(system::System::GetInstance()->Stop()); }
    void init() { m_Log.reset(new quortest::ScopedLogCapture); }
    void cleanup()
    {
        QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join('\n')));
        m_Log.reset();
    }

    void theSystemGroupIsLastWithItsThreeButtons()
    {
        QCOMPARE(plugintest::GroupTitles().last(), QStringLiteral("System"));
        QCOMPARE(plugintest::ButtonCells(QStringLiteral("System")),
                 QStringList({QStringLiteral("View User Manual@0,0"), QStringLiteral("View About Box@0,1"),
                              QStringLiteral("Properties@0,2")}));
        // An icon whose file is missing is not null, but draws nothing.
        for (const char* text : {"View User Manual", "View About Box", "Properties"})
            QVERIFY2(!plugintest::Button(QStringLiteral("System"), text)->icon().pixmap(16).isNull(), text);
    }

    // Without xdg-open the manual goes to Qt's desktop services.
    void theManualOpensWithTheDesktopsHandler()
    {
        QVERIFY2(QFileInfo(BuiltManual()).isFile(), qPrintable(BuiltManual()));
        const ScopedLaunchers noXdgOpen;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenUrl");
        m_Urls.clear();
        QTest::mouseClick(plugintest::Button(QStringLiteral("System"), QStringLiteral("View User Manual")),
                          Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(m_Urls.size(), 1);
        QCOMPARE(m_Urls.first(), QUrl::fromLocalFile(BuiltManual()));
    }

    // A desktop with no application for the manual: the button does not stay silent, its box
    // says so and names the file, which the user can then open by hand.
    void theManualThatNothingOpensIsNamedInABox()
    {
        auto* controller = qobject_cast<dorvan::quor::sismara::SystemController*>(
            plugintest::Controller(QStringLiteral("System Controller")));
        QVERIFY(controller != nullptr);
        QList<QUrl> offered;
        controller->SetManualOpener([&offered](const QUrl& url) {
            offered << url;
            return false;
        });
        QStringList boxes;
        quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                quortest::GrabEvidence(modal, QStringLiteral("manual-not-opened"));
            }
            modal->close();
        });
        QTest::mouseClick(plugintest::Button(QStringLiteral("System"), QStringLiteral("View User Manual")),
                          Qt::LeftButton);
        controller->SetManualOpener(nullptr);
        QCOMPARE(offered, QList<QUrl>{QUrl::fromLocalFile(BuiltManual())});
        QCOMPARE(boxes, QStringList{QStringLiteral("User manual not opened.|User manual is unavailable: Failed to open "
                                                   "file.\nNo application on this desktop opens it. Open it with a PDF "
                                                   "viewer:\n%1")
                                        .arg(QDir::toNativeSeparators(BuiltManual()))});
    }

    // xdg-open starts, and only its exit status says whether an application took the manual
    // (3: "no method available", a desktop without a PDF viewer): the box comes when it ends.
    void theManualGoesToXdgOpenWhoseFailureIsNamedInABox_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("a viewer opens it") << 0 << QStringList();
        QTest::newRow("no viewer") << 3
                                   << QStringList{QStringLiteral("User manual not opened.|User manual is unavailable: "
                                                                 "Failed to open file.\nNo application on this desktop "
                                                                 "opens it. Open it with a PDF viewer:\n%1")
                                                      .arg(QDir::toNativeSeparators(BuiltManual()))};
    }
    void theManualGoesToXdgOpenWhoseFailureIsNamedInABox()
    {
        QFETCH(int, status);
        QFETCH(QStringList, boxes);
        const ScopedLaunchers launchers(status);
        QObject* controller = plugintest::Controller(QStringLiteral("System Controller"));
        QStringList seen;
        quortest::ModalAnswerer answerer([&seen](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                seen << box->windowTitle() + QLatin1Char('|') + box->text();
            modal->close();
        });
        QTest::mouseClick(plugintest::Button(QStringLiteral("System"), QStringLiteral("View User Manual")),
                          Qt::LeftButton);
        // The launcher is the controller's child until it has ended and its end been told.
        QTRY_VERIFY2_WITH_TIMEOUT(controller->findChildren<QProcess*>().isEmpty(), "xdg-open still running", 60000);
        QFile received(launchers.Received());
        QVERIFY2(received.open(QIODevice::ReadOnly), "xdg-open was not started");
        QCOMPARE(QString::fromUtf8(received.readAll()), BuiltManual());
        QCOMPARE(seen, boxes);
    }

    // The manual is looked for beside the program's folder: a copy of a program that presses
    // the button runs from a folder without one, and from one whose name holds characters
    // that mean something in a URL.
    void theManualIsLookedForBesideTheProgram_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("seen");
        // The box names the file it looked for (%1), so that the user can put the manual there.
        QTest::newRow("no manual") << "plain" << false
                                   << "BOX User manual not found.|User manual is unavailable: File does not exist.\\n"
                                      "Quor looks for it at:\\n%1";
        // "#" would end a URL's path and "%41" read as "A" if the path were pasted into a URL.
        QTest::newRow("odd folder name") << "Quor #2 %41" << true << "URL";
    }
    void theManualIsLookedForBesideTheProgram()
    {
        QFETCH(QString, folder);
        QFETCH(bool, manual);
        QFETCH(QString, seen);
        QTemporaryDir root;
        const QString bin = root.filePath(folder + QStringLiteral("/bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString probe = bin + QStringLiteral("/ManualProbe");
        QVERIFY(QFile::copy(QStringLiteral(MANUAL_PROBE), probe));
        const QString pdf = QDir::cleanPath(bin + QStringLiteral("/../data/Manuals/Quor_Manual.pdf"));
        if (manual) {
            QVERIFY(QDir().mkpath(QFileInfo(pdf).absolutePath()));
            QVERIFY(QFile::copy(BuiltManual(), pdf));
            seen += QLatin1Char(' ') + QString::fromLatin1(QUrl::fromLocalFile(pdf).toEncoded());
        }
        if (seen.contains(QLatin1String("%1")))
            seen = seen.arg(QDir::toNativeSeparators(pdf));

        const ScopedLaunchers noXdgOpen;
        QProcess process;
        process.start(probe, QStringList());
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, QStringList{seen});
        if (manual)
            QCOMPARE(QUrl::fromEncoded(lines.first().mid(4).toLatin1()).toLocalFile(), pdf);
    }

    void theAboutBoxIsWindarasModalOverTheMainWindow()
    {
        QString seen;
        quortest::ModalAnswerer answerer([&seen](QWidget* modal) {
            auto* about = qobject_cast<windara::AboutDialog*>(modal);
            seen = about == nullptr                              ? QStringLiteral("not the About box")
                   : about->parentWidget() != plugintest::Window() ? QStringLiteral("not over the main window")
                   : !about->isModal()                            ? QStringLiteral("not modal")
                                                                  : QStringLiteral("ok");
            quortest::GrabEvidence(modal, QStringLiteral("about-box"));
            modal->close();
        });
        QTest::mouseClick(plugintest::Button(QStringLiteral("System"), QStringLiteral("View About Box")),
                          Qt::LeftButton);
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(seen, QStringLiteral("ok"));
    }

    void thePropertiesDialogOpensWithoutAParent()
    {
        QString seen;
        quortest::ModalAnswerer answerer([&seen](QWidget* modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            if (modal->parentWidget() != nullptr)
                seen += QStringLiteral(" with a parent");
            quortest::GrabEvidence(modal, QStringLiteral("properties"));
            modal->close();
        });
        QTest::mouseClick(plugintest::Button(QStringLiteral("System"), QStringLiteral("Properties")), Qt::LeftButton);
        QCOMPARE(seen, QStringLiteral("dorvan::quor::sismara::SystemPropertiesDialog"));
    }

private:
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
    QList<QUrl> m_Urls;
};

QUOR_QTEST_MAIN(VibrationModeTest)

#include "VibrationModeTest.moc"
