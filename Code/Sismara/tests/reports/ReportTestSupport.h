#pragma once

// A report writer of fixed output for the export base and the wizard, and the pictures
// embedded in written reports.
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/ExportWizardDialog.h>
#include <Sismara/reports/ReportExport.h>

#include <OutcomeWait.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QPair>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <new>
#include <stdexcept>

namespace reporttest {

using dorvan::quor::sismara::ExportAlgorithmHandler;
using dorvan::quor::sismara::Section;
using dorvan::quor::sismara::SectionSPtr;

// A number with `decimals` decimals as a report writes it: a value that rounds to zero has no
// sign ("0.00", never "-0.00").
inline QString Fixed(double value, int decimals)
{
    const QString text = QString::number(value, 'f', decimals);
    return text.startsWith(QLatin1Char('-')) && text.mid(1) == QString::number(0.0, 'f', decimals) ? text.mid(1) : text;
}

// Sections are given as paths ("Raw Data/X/Vibration/Graph"); missing parents are made.
// GetText writes "a", the separator and "b", then one line per selected path; GetHTML the
// configured text plus the selected paths. Both can be made to throw.
class FakeHandler : public ExportAlgorithmHandler
{
public:
    explicit FakeHandler(const QStringList& paths = QStringList())
    {
        for (const QString& path : paths)
            Add(path);
    }

    void Add(const QString& path)
    {
        QMap<QString, SectionSPtr>* level = &sections;
        for (const QString& name : path.split(QLatin1Char('/'))) {
            if (!level->contains(name))
                level->insert(name, CreateSection(name));
            level = &(*level)[name]->subSections;
        }
    }

    SectionSPtr Find(const QString& path) const
    {
        SectionSPtr found;
        QMap<QString, SectionSPtr> level = sections;
        for (const QString& name : path.split(QLatin1Char('/'))) {
            found = level.value(name);
            if (!found)
                return found;
            level = found->subSections;
        }
        return found;
    }

    // Every section path whose flag is set, depth first in key order.
    QStringList SelectedPaths() const { return Collect(sections, QString()); }

    QString GetHTML(QPrinter* printer) override
    {
        ++htmlCalls;
        printerFile = printer->outputFileName();
        pageWidth = printer->pageRect(QPrinter::DevicePixel).width();
        if (throwing && shortOfMemory)
            throw std::bad_alloc();
        if (throwing)
            throw std::runtime_error("writer failed");
        return html + SelectedPaths().join(QLatin1String("<br />"));
    }

    QString GetText(const QString& separator) override
    {
        ++textCalls;
        cursorWhileWriting = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        if (throwing && shortOfMemory)
            throw std::bad_alloc();
        if (throwing)
            throw std::runtime_error("writer failed");
        QString text = QStringLiteral("a") + separator + QStringLiteral("b\n");
        for (const QString& path : SelectedPaths())
            text += path + QLatin1Char('\n');
        return text;
    }

    QString html = QStringLiteral("<h1>Report</h1><br />\n");
    bool throwing = false;
    // What it throws then: that memory ran short rather than an error of its own.
    bool shortOfMemory = false;
    int htmlCalls = 0;
    int textCalls = 0;
    Qt::CursorShape cursorWhileWriting = Qt::ArrowCursor;
    QString printerFile;
    double pageWidth = 0;

private:
    static QStringList Collect(const QMap<QString, SectionSPtr>& level, const QString& prefix)
    {
        QStringList paths;
        for (const SectionSPtr& section : level) {
            const QString path = prefix.isEmpty() ? section->name : prefix + QLatin1Char('/') + section->name;
            if (section->selected)
                paths << path;
            paths << Collect(section->subSections, path);
        }
        return paths;
    }
};

using dorvan::quor::sismara::ReportExport;

// Runs a ReportExport of `handler` to its end while the window handles its events; `watch` sees
// the export right after its start and at every turn of the window's event loop until it ends
// (it may cancel it).
inline ExportAlgorithmHandler::Outcome ExportWatching(ExportAlgorithmHandler& handler, const QString& path,
                                                      const QString& separator,
                                                      const std::function<void(ReportExport&)>& watch,
                                                      QString* error = nullptr)
{
    ReportExport run(&handler, path, separator, dorvan::kel::utils::ComputationProgress());
    QEventLoop loop;
    QObject::connect(&run, &ReportExport::Finished, &loop, &QEventLoop::quit);
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (!run.IsFinished())
            watch(run);
    });
    run.Start();
    watch(run);
    turn.start();
    if (!run.IsFinished())
        loop.exec();
    if (error != nullptr)
        *error = run.GetError();
    return run.GetOutcome();
}

// The wizard's export to its end, as the program runs it: true when written. An export that
// never ends fails the test, so that a caller expecting no file is not satisfied by a stuck one.
inline bool ExportAndWait(dorvan::quor::sismara::ExportWizardDialog& wizard)
{
    QSignalSpy finished(&wizard, &dorvan::quor::sismara::ExportWizardDialog::ExportFinished);
    wizard.StartExport();
    const int wait = quortest::OutcomeWait(600000);
    if (finished.isEmpty() && !finished.wait(wait)) {
        ADD_FAILURE() << "Waited " << wait << " ms for the wizard's export to end; it had not ended";
        return false;
    }
    return finished.first().first().toBool();
}

// A picture embedded in a report: the size its tag declares and the decoded PNG.
struct ReportImage
{
    QSize declared;
    QImage image;
};

// Every PNG data-URI image of the HTML, in order.
inline QList<ReportImage> Images(const QString& html)
{
    static const QRegularExpression tag(
        QStringLiteral("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]*)\" width='(\\d+)' height='(\\d+)'/>\n"));
    QList<ReportImage> images;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        ReportImage image;
        image.declared = QSize(match.captured(2).toInt(), match.captured(3).toInt());
        image.image = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
        images << image;
    }
    return images;
}

// The Base64 text of the `index`th image of the HTML.
inline QString Base64Of(const QString& html, int index)
{
    static const QRegularExpression data(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]*)"));
    auto it = data.globalMatch(html);
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch match = it.next();
        if (i == index)
            return match.captured(1);
    }
    return QString();
}

// The pixels of `area` darker than mid-grey: lines and bars drawn there.
inline int DarkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}

// What the poppler tools read from a written PDF.
struct PdfFacts
{
    QString info;  // pdfinfo
    QString text;  // pdftotext
    QString words; // the text with every run of white space one blank: headings that wrap
    int images = 0; // pdfimages -list
    int pageCount = 0; // pdfinfo's "Pages:"
    QStringList pageWords; // the words of each page, as `words`
    QVector<int> imagePages; // the page of each image, from 1
};

inline QString RunTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool HavePdfTools() { return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(); }

// The page of each image of a PDF, in order (pdfimages -list: two header lines, then the page
// number first on each line).
inline QVector<int> ImagePages(const QString& path)
{
    QVector<int> pages;
    const QStringList lines = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2))
        pages << line.simplified().section(QLatin1Char(' '), 0, 0).toInt();
    return pages;
}

inline PdfFacts ReadPdf(const QString& path)
{
    PdfFacts facts;
    facts.info = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(facts.info);
    facts.pageCount = pages.hasMatch() ? pages.captured(1).toInt() : 0;
    // Compatibility form: the fonts' ligatures ("ﬀ") read as their letters.
    facts.text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                     .normalized(QString::NormalizationForm_KC);
    facts.words = facts.text.simplified();
    // pdftotext ends every page with a form feed.
    for (const QString& page : facts.text.split(QLatin1Char('\f')).mid(0, facts.pageCount))
        facts.pageWords << page.simplified();
    facts.imagePages = ImagePages(path);
    facts.images = facts.imagePages.size();
    return facts;
}

// A written file's text, read as UTF-8; empty when it cannot be opened.
inline QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A written report as the user reads it: the words of a PDF (ReadPdf), the text of any other.
inline QString ReadReport(const QString& path)
{
    return path.endsWith(QLatin1String(".pdf")) ? ReadPdf(path).words : ReadText(path);
}

// The pictures a written report holds: a PDF's images, or those embedded in an HTML report
// (none in a CSV or text report).
inline int PictureCount(const QString& path)
{
    return path.endsWith(QLatin1String(".pdf")) ? ReadPdf(path).images : Images(ReadText(path)).size();
}

// The pages of the PDF as PNG pictures under $QUOR_EVIDENCE_DIR, when set.
inline void KeepPdfPages(const QString& path, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), path,
                                         QDir(folder).filePath(name)});
}

// A copy of a written report under $QUOR_EVIDENCE_DIR, when set, as `name`, for a person to read.
inline void KeepReport(const QString& path, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString copy = QDir(folder).filePath(name);
    QFile::remove(copy);
    QFile::copy(path, copy);
}

// A line of a PDF page as pdftotext's boxes give it: the top of its words and the words with
// their left edges, left to right.
struct PdfLine
{
    double top = 0;
    QStringList words;
    QVector<double> lefts;
};

// Every page of the PDF as its lines, top to bottom.
inline QVector<QVector<PdfLine>> PdfPages(const QString& path)
{
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QVector<QVector<PdfLine>> pages;
    const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    for (const QString& text : boxes.split(QStringLiteral("<page ")).mid(1)) {
        QMap<QPair<double, double>, QString> words;
        auto it = word.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            words.insert({match.captured(2).toDouble(), match.captured(1).toDouble()}, match.captured(3));
        }
        QVector<PdfLine> lines;
        for (auto w = words.cbegin(); w != words.cend(); ++w) {
            if (lines.isEmpty() || qAbs(lines.last().top - w.key().first) > 0.5) {
                lines.append(PdfLine());
                lines.last().top = w.key().first;
            }
            lines.last().words << w.value();
            lines.last().lefts << w.key().second;
        }
        pages.append(lines);
    }
    return pages;
}

// The first difference between two PDFs read by PdfPages, or an empty text: the same pages with
// the same lines of words, and with `positions` the words at the same places (within 0.5 pt).
inline QString FirstDifference(const QVector<QVector<PdfLine>>& expected, const QVector<QVector<PdfLine>>& actual,
                               bool positions)
{
    if (expected.size() != actual.size())
        return QStringLiteral("%1 pages instead of %2").arg(actual.size()).arg(expected.size());
    for (int p = 0; p < expected.size(); ++p) {
        const QString page = QStringLiteral("page %1: ").arg(p + 1);
        if (expected[p].size() != actual[p].size())
            return page + QStringLiteral("%1 lines instead of %2").arg(actual[p].size()).arg(expected[p].size());
        for (int l = 0; l < expected[p].size(); ++l) {
            const PdfLine& e = expected[p][l];
            const PdfLine& a = actual[p][l];
            if (e.words != a.words)
                return page + QStringLiteral("\"%1\" instead of \"%2\"").arg(a.words.join(' '), e.words.join(' '));
            if (!positions)
                continue;
            bool same = qAbs(e.top - a.top) <= 0.5;
            for (int w = 0; w < e.lefts.size(); ++w)
                same = same && qAbs(e.lefts[w] - a.lefts[w]) <= 0.5;
            if (!same)
                return page + QStringLiteral("\"%1\" moved").arg(a.words.join(' '));
        }
    }
    return QString();
}

// A printer made as the export makes it: A4 PDF to `path`, 6-point margins.
inline void SetUpExportPrinter(QPrinter* printer, const QString& path = QString())
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(6, 6, 6, 6));
    printer->setOutputFileName(path);
}

// A printer made as the export makes it, for the page width the pictures take.
inline int PageWidthOfExportPrinter()
{
    QPrinter printer(QPrinter::PrinterResolution);
    SetUpExportPrinter(&printer);
    return printer.pageRect(QPrinter::DevicePixel).toRect().width();
}

// A report of a table of `rows` rows: a few hundred make pages, thousands print for seconds.
inline QString LongTable(int rows)
{
    QString html = QStringLiteral("<h1>Report</h1><table><tr><th>Time</th><th>RMS</th></tr>");
    for (int i = 0; i < rows; ++i)
        html += QStringLiteral("<tr><td>%1</td><td>0.%2</td></tr>").arg(i).arg(i % 100, 2, 10, QLatin1Char('0'));
    return html + QStringLiteral("</table>");
}

// Delimited text as an RFC 4180 reader splits it: rows end at a line feed (a carriage return
// before it is dropped), a field that starts with a double quote runs to the quote closing it
// and may hold the separator, line breaks and doubled quotes. Text after the last line feed
// is a last row. A quote inside an unquoted field is taken as it stands.
inline QList<QStringList> ParseDelimited(const QString& text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    bool fieldStarted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += text[++i];
            else
                inQuotes = false;
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            inQuotes = fieldStarted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            continue;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

// The fields of a text report, read as ParseDelimited reads them, that carry markup: a tag's
// '<', an HTML entity ("&sup2;"), or a line break inside the field (a title's "\n"). None in a
// report of plain text.
inline QStringList MarkupFields(const QString& text, QChar separator)
{
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#x[0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));
    QStringList found;
    for (const QStringList& row : ParseDelimited(text, separator))
        for (const QString& field : row)
            if (field.contains(QLatin1Char('<')) || field.contains(entity) || field.contains(QLatin1Char('\n')))
                found << field;
    return found;
}

// The number of fields of each row of ParseDelimited.
inline QVector<int> FieldCounts(const QList<QStringList>& rows)
{
    QVector<int> counts;
    for (const QStringList& row : rows)
        counts << row.size();
    return counts;
}

} // namespace reporttest
