// Writes the main window's default layout files: the geometry and dock state of a new
// window as the program first shows it (ribbon dock and status bar shown, 1280 x 800).
// The window restores them on its first start, while the settings hold no layout yet.
//
//   WriteDefaultWindowSettings <folder>    writes <folder>/.geometry and <folder>/.state
//
// The names carry the application's project-file extension before the point; Quor has none.
// tools/write-default-window-settings.sh runs it under Xvfb and commits the result to data/.
#include <Windara/MainWindow.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTest>

#include <cstdio>

using dorvan::kel::windara::MainWindow;

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s (%d bytes)\n", qPrintable(path), int(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
        return 1;

    MainWindow window;
    window.ShowRibbonBar();
    window.statusBar()->show();
    window.resize(1280, 800);
    window.move(40, 40);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed; the geometry may lack its frame\n");
    QTest::qWait(200);

    const bool written = Write(folder + QStringLiteral("/.geometry"), window.saveGeometry())
                         && Write(folder + QStringLiteral("/.state"), window.saveState(0));
    return written ? 0 : 1;
}
