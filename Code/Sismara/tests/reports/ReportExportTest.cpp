// Writing a report to a file: the format follows the extension, text is UTF-8 through a
// temporary file, and every failure is reported instead of passing as success.
#include "ReportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

using reporttest::FakeHandler;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct FormatCase
{
    const char* name;
    const char* file;
    const char* separator;
    // The whole file for the text formats; empty for PDF.
    const char* content;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.name; }

class ReportFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

// ".txt" is tab-separated whatever separator comes in; ".csv" takes the one given; ".html" is
// the writer's HTML as it stands.
TEST_P(ReportFormatTest, WritesTheFormatOfTheExtension)
{
    const FormatCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    FakeHandler handler({QStringLiteral("Raw Data/X")});

    QString error;
    ASSERT_TRUE(handler.Export(path, QString::fromLatin1(c.separator), &error)) << error.toStdString();

    const bool html = path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".pdf"));
    EXPECT_EQ(handler.htmlCalls, html ? 1 : 0);
    EXPECT_EQ(handler.textCalls, html ? 0 : 1);
    if (html) {
        EXPECT_EQ(handler.printerFile, path);
    }
    if (path.endsWith(QLatin1String(".pdf"))) {
        EXPECT_TRUE(ReadAll(path).startsWith("%PDF-"));
    } else {
        EXPECT_EQ(ReadAll(path), QByteArray(c.content));
    }
}

const FormatCase FORMAT_CASES[] = {
    {"TextIsTabSeparated", "report.txt", ";", "a\tb\nRaw Data\nRaw Data/X\n"},
    {"CsvTakesTheSeparator", "report.csv", ";", "a;b\nRaw Data\nRaw Data/X\n"},
    {"CsvTakesATab", "report.csv", "\t", "a\tb\nRaw Data\nRaw Data/X\n"},
    {"HtmlAsWritten", "report.html", ";", "<h1>Report</h1><br />\nRaw Data<br />Raw Data/X"},
    {"Pdf", "report.pdf", ";", ""},
};
INSTANTIATE_TEST_SUITE_P(Formats, ReportFormatTest, ::testing::ValuesIn(FORMAT_CASES),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// An extension written differently from the four is not taken for one of them: nothing is
// written and the caller hears of it.
class ReportRefusedPathTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ReportRefusedPathTest, WritesNothingAndFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam()));
    FakeHandler handler;

    QString error;
    EXPECT_FALSE(handler.Export(path, QStringLiteral(";"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(handler.htmlCalls + handler.textCalls, 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Extensions, ReportRefusedPathTest,
                         ::testing::Values("report.PDF", "report.Html", "report.CSV", "report.TXT", "report.htm",
                                           "report", "report.pdf.bak"));

// A folder named like a report, a folder that does not exist, a writer that throws: false, an
// error text, and no file where there was none.
struct FailureCase
{
    const char* name;
    const char* path;
    bool pathIsFolder;
    bool throwing;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.name; }

class ReportFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(ReportFailureTest, IsReported)
{
    const FailureCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.path));
    if (c.pathIsFolder) {
        ASSERT_TRUE(QDir().mkpath(path));
    }
    FakeHandler handler;
    handler.throwing = c.throwing;

    QString error;
    EXPECT_FALSE(handler.Export(path, QStringLiteral(";"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QFileInfo(path).isDir(), c.pathIsFolder);
    EXPECT_FALSE(QFileInfo(path).isFile());
}

const FailureCase FAILURE_CASES[] = {
    {"FolderAsPdf", "folder.pdf", true, false},
    {"FolderAsHtml", "folder.html", true, false},
    {"FolderAsCsv", "folder.csv", true, false},
    {"FolderAsText", "folder.txt", true, false},
    {"MissingFolderPdf", "missing/report.pdf", false, false},
    {"MissingFolderHtml", "missing/report.html", false, false},
    {"MissingFolderCsv", "missing/report.csv", false, false},
    {"ThrowingWriterPdf", "report.pdf", false, true},
    {"ThrowingWriterText", "report.txt", false, true},
};
INSTANTIATE_TEST_SUITE_P(Failures, ReportFailureTest, ::testing::ValuesIn(FAILURE_CASES),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A failed export leaves the report already there as it was.
TEST(ReportExport, AFailedWriteKeepsTheExistingFile)
{
    for (const char* name : {"report.csv", "report.html"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(name));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("earlier report");
        }
        FakeHandler handler;
        handler.throwing = true;
        EXPECT_FALSE(handler.Export(path, QStringLiteral(";")));
        EXPECT_EQ(ReadAll(path), QByteArray("earlier report")) << name;
    }
}

// Reports are UTF-8 even where the desktop's locale is not: "m/s²" and user-typed names must read
// the same on another machine.
TEST(ReportExport, TextIsUtf8WhateverTheLocale)
{
    QTextCodec* previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    QTemporaryDir dir;
    FakeHandler handler({QStringLiteral("Ölwechsel in m·s⁻²")});
    handler.html = QStringLiteral("Fahrer Jürgen – ");

    ASSERT_TRUE(handler.Export(dir.filePath(QStringLiteral("r.csv")), QStringLiteral(";")));
    ASSERT_TRUE(handler.Export(dir.filePath(QStringLiteral("r.html")), QStringLiteral(";")));
    QTextCodec::setCodecForLocale(previous);

    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("r.csv"))), QStringLiteral("a;b\nÖlwechsel in m·s⁻²\n").toUtf8());
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("r.html"))),
              QStringLiteral("Fahrer Jürgen – Ölwechsel in m·s⁻²").toUtf8());
}

// The PDF is one A4 page set from the HTML, and the pictures' width is the printer's page width
// (A4 less 6-point margins at the printer's resolution).
TEST(ReportExport, PdfIsA4WithTheHtmlText)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's pdfinfo is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    FakeHandler handler({QStringLiteral("Spectral Data")});
    ASSERT_TRUE(handler.Export(path, QStringLiteral(";")));

    const reporttest::PdfFacts pdf = reporttest::ReadPdf(path);
    EXPECT_TRUE(pdf.info.contains(QLatin1String("(A4)"))) << pdf.info.toStdString();
    EXPECT_TRUE(pdf.info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << pdf.info.toStdString();
    EXPECT_TRUE(pdf.text.contains(QLatin1String("Report"))) << pdf.text.toStdString();
    EXPECT_TRUE(pdf.text.contains(QLatin1String("Spectral Data"))) << pdf.text.toStdString();

    // 595.276 points of A4 width less two margins of 6 points, in device pixels.
    QPrinter printer(QPrinter::PrinterResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const double expected = (QPageSize(QPageSize::A4).size(QPageSize::Point).width() - 12) * printer.resolution() / 72.0;
    EXPECT_NEAR(handler.pageWidth, expected, 1.0);
}

} // namespace
