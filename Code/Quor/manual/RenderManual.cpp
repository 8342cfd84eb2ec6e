// Renders the user manual: a Markdown text into an A4 PDF with Qt's own text layout.
//   RenderManual <input.md> <output.pdf>
// Run at build time; the PDF goes to data/Manuals of the build.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    // No window is shown: the minimal platform with the system's fonts lays the text out as
    // any other would, whatever platform the environment names. (Qt 5's offscreen platform
    // never frees its screen, which a leak check reports at exit.)
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: RenderManual <input.md> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "RenderManual: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setMarkdown(QString::fromUtf8(source.readAll()));

    // Written beside the target first, so a failed run never leaves half a manual in place.
    const QString target = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString partial = target + QStringLiteral(".part");
    {
        QPdfWriter pdf(partial);
        pdf.setTitle(QStringLiteral("Quor User Manual"));
        pdf.setCreator(QStringLiteral("Quor"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        document.print(&pdf);
    }
    QFile::remove(target);
    if (QFileInfo(partial).size() == 0 || !QFile::rename(partial, target)) {
        std::fprintf(stderr, "RenderManual: cannot write %s\n", argv[2]);
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
