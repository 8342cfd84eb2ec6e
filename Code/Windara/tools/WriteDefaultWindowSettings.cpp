// Writes the main window's default layout files: the geometry and dock state of a new
// window as the program first shows it (ribbon dock and status bar shown, 1024 x 700),
// with the geometry made independent of the screen it was saved on.
// The window restores them on its first start, while the settings hold no layout yet.
//
//   WriteDefaultWindowSettings <folder>    writes <folder>/.geometry and <folder>/.state
//
// The names carry the application's project-file extension before the point; Quor has none.
// tools/write-default-window-settings.sh runs it under Xvfb and commits the result to data/.
#include <Windara/MainWindow.h>

#include <QApplication>
#include <QDataStream>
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

// Qt refuses to restore a geometry saved on a screen whose width differs from the current
// one by more than a quarter, and skips that check when the stored width is 0: the default
// layout must apply on any screen, so the width is cleared (Qt then fits the window to the
// screen). Without the width Qt still refuses a frame more than 1.5 screens wide, which a
// 1024-pixel window passes from 683-pixel screens on. Every other field stays as
// saveGeometry wrote it.
QByteArray ForAnyScreen(const QByteArray& geometry)
{
    QDataStream in(geometry);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal, restored;
    qint32 screen = 0, screenWidth = 0;
    quint8 maximized = 0, fullScreen = 0;
    in >> magic >> major >> minor >> frame >> normal >> screen >> maximized >> fullScreen >> screenWidth >> restored;
    if (in.status() != QDataStream::Ok || major != 3 || !in.atEnd()) {
        std::fprintf(stderr, "unexpected geometry format %d.%d\n", int(major), int(minor));
        return QByteArray();
    }
    QByteArray result;
    QDataStream out(&result, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << magic << major << minor << frame << normal << screen << maximized << fullScreen << qint32(0) << restored;
    return result;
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
    window.resize(1024, 700);
    window.move(40, 40);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not exposed; the geometry may lack its frame\n");
    QTest::qWait(200);

    const QByteArray geometry = ForAnyScreen(window.saveGeometry());
    const bool written = !geometry.isEmpty() && Write(folder + QStringLiteral("/.geometry"), geometry)
                         && Write(folder + QStringLiteral("/.state"), window.saveState(0));
    return written ? 0 : 1;
}
