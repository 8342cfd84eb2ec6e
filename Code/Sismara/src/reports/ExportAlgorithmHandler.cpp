#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <QFileInfo>
#include <QMarginsF>
#include <QPageSize>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include <exception>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

bool Fail(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// UTF-8 whatever the locale: a report written on one desktop must read the same on another.
bool WriteUtf8(const QString& path, const QString& text, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Fail(error, reason);
    }
    if (!file.commit())
        return Fail(error, file.errorString());
    return true;
}

} // namespace

ExportAlgorithmHandler::ExportAlgorithmHandler() = default;

ExportAlgorithmHandler::~ExportAlgorithmHandler() = default;

SectionSPtr ExportAlgorithmHandler::CreateSection(const QString& name)
{
    SectionSPtr section(new Section);
    section->name = name;
    section->selected = true;
    return section;
}

QMap<QString, SectionSPtr> ExportAlgorithmHandler::GetSections() const { return sections; }

bool ExportAlgorithmHandler::Export(const QString& path, const QString& separator, QString* error)
{
    const bool pdf = path.endsWith(QLatin1String(".pdf"));
    const bool html = path.endsWith(QLatin1String(".html"));
    const bool csv = path.endsWith(QLatin1String(".csv"));
    const bool txt = path.endsWith(QLatin1String(".txt"));
    if (!pdf && !html && !csv && !txt)
        return Fail(error, QStringLiteral("Reports are written as .pdf, .html, .csv or .txt files."));
    if (QFileInfo(path).isDir())
        return Fail(error, QStringLiteral("The path names a folder."));

    try {
        if (csv || txt)
            return WriteUtf8(path, GetText(csv ? separator : QStringLiteral("\t")), error);

        QPrinter printer(QPrinter::PrinterResolution);
        printer.setOutputFormat(pdf ? QPrinter::PdfFormat : QPrinter::NativeFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(path);
        // In the printer's own page-layout unit.
        printer.setPageMargins(QMarginsF(6, 6, 6, 6));

        const QString text = GetHTML(&printer);
        if (html)
            return WriteUtf8(path, text, error);

        QTextDocument document;
        document.setHtml(text);
        document.print(&printer);
        if (printer.printerState() == QPrinter::Error || !QFileInfo(path).isFile())
            return Fail(error, QStringLiteral("The PDF file could not be printed."));
        return true;
    } catch (const std::exception& e) {
        return Fail(error, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
