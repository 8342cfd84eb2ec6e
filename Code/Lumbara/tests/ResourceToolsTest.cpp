// The tools that prepare the data for rcc: the listings they write are read back by rcc
// itself, and the extension tool is checked on a small folder tree.
#include "QtPrinters.h"
#include "ResourceTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvan::quor::lumbara;

namespace {

// A file that cannot be opened gives an empty array, so an absent file fails a comparison with
// non-empty content in the same way as an empty one.
QByteArray Read(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Creates the parent folders first, because QFile does not create them, and replaces any content
// the file had. The default single byte serves where only the existence of the file matters.
void Touch(const QString& path, const QByteArray& content = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// The entries rcc reads from a listing (it needs the files to exist).
QStringList RccEntries(const QString& listing, QString* error)
{
    QProcess rcc;
    // The paths in a listing are relative to the folder it lies in, so rcc is run from there.
    rcc.setWorkingDirectory(QFileInfo(listing).absolutePath());
    rcc.start(QStringLiteral(QUOR_RCC_EXECUTABLE), {QStringLiteral("--list-mapping"), listing});
    // Waits for at most a minute. If rcc does not start or rejects the listing, the failure shows
    // up in the caller as entries that do not match, next to the error text.
    rcc.waitForFinished(60000);
    *error = QString::fromLocal8Bit(rcc.readAllStandardError());
    // Each line of the output holds the resource path, a tab and the path on disk. Only the part
    // before the tab is kept, and blank lines are dropped.
    QStringList entries;
    for (const QString& line : QString::fromLocal8Bit(rcc.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            entries.append(line.section(QLatin1Char('\t'), 0, 0));
    return entries;
}

TEST(ResourceToolsTest, BSKListingHasTwelveFilesPerCaseInputMajor)
{
    QTemporaryDir folder;
    const QString listing = folder.filePath(QStringLiteral("bsk.qrc"));
    // The placeholders stand for case, input and direction, and both ends of the case range are
    // included: 29 to 30 gives 2 * 4 * 3 = 24 files.
    WriteBSKResourceList(listing, QStringLiteral("Transferfunctions/group1/BSKUefuM_%1_%2_%3.txt"), 29, 30);

    // The listing is compared byte by byte, including the blanks around the equals sign and the
    // missing line break at the end. The direction changes fastest, then the input, then the case.
    QByteArray expected = "<!DOCTYPE RCC><RCC version = \"1.0\">\n<qresource>\n";
    for (int loadCase = 29; loadCase <= 30; ++loadCase)
        for (int input = 1; input <= 4; ++input)
            for (int direction = 1; direction <= 3; ++direction)
                expected += QStringLiteral("<file>Transferfunctions/group1/BSKUefuM_%1_%2_%3.txt</file>\n")
                                .arg(loadCase)
                                .arg(input)
                                .arg(direction)
                                .toLatin1();
    expected += "</qresource>\n</RCC>";
    EXPECT_EQ(Read(listing), expected);

    // rcc accepts the listing as it is and finds every file under its resource path.
    QStringList expectedEntries;
    for (int loadCase = 29; loadCase <= 30; ++loadCase)
        for (int input = 1; input <= 4; ++input)
            for (int direction = 1; direction <= 3; ++direction) {
                const QString file =
                    QStringLiteral("Transferfunctions/group1/BSKUefuM_%1_%2_%3.txt").arg(loadCase).arg(input).arg(direction);
                // The file has to be there before rcc is started; its content plays no part.
                Touch(folder.filePath(file));
                expectedEntries.append(QStringLiteral(":/") + file);
            }
    QString error;
    QStringList entries = RccEntries(listing, &error);
    // Both lists are sorted, so the check covers which entries rcc finds and not the order in
    // which it prints them.
    entries.sort();
    expectedEntries.sort();
    EXPECT_EQ(entries, expectedEntries) << error.toStdString();
}

TEST(ResourceToolsTest, UCMListingHasFifteenKindsPerCase)
{
    QTemporaryDir folder;
    const QString listing = folder.filePath(QStringLiteral("ucm.qrc"));
    // The pattern has no underscore between its two placeholders, so the kind has to bring its
    // own: 7 and "_freq" become Ucm_1_7_freq.txt. First and last case are equal, which gives a
    // single case.
    WriteUCMResourceList(listing, QStringLiteral("Transferfunctions/handsinlap/Ucm_1_%1%2.txt"), 7, 7);

    // Three single files come first, then the twelve displacement files, with the axis changing
    // fastest: U_Fx, U_Fy, U_Fz, U_Gx and so on.
    QStringList kinds = {QStringLiteral("freq"), QStringLiteral("nodes"), QStringLiteral("statik")};
    for (const char* kind : {"F", "G", "H", "L"})
        for (const char* axis : {"x", "y", "z"})
            kinds.append(QStringLiteral("U_%1%2").arg(QLatin1String(kind), QLatin1String(axis)));
    QByteArray expected = "<!DOCTYPE RCC><RCC version = \"1.0\">\n<qresource>\n";
    for (const QString& kind : kinds)
        expected += QStringLiteral("<file>Transferfunctions/handsinlap/Ucm_1_7_%1.txt</file>\n").arg(kind).toLatin1();
    expected += "</qresource>\n</RCC>";
    EXPECT_EQ(Read(listing), expected);
}

TEST(ResourceToolsTest, AListingThatCannotBeWrittenIsLeftAlone)
{
    QTemporaryDir folder;
    // The parent folder does not exist, so opening the listing for writing fails. Both writers
    // have to return without creating the folder or the file.
    const QString listing = folder.filePath(QStringLiteral("no-such-folder/bsk.qrc"));
    WriteBSKResourceList(listing, QStringLiteral("%1_%2_%3"), 1, 1);
    WriteUCMResourceList(listing, QStringLiteral("%1%2"), 1, 1);
    EXPECT_FALSE(QFile::exists(listing));
}

TEST(ResourceToolsTest, AddTxtExtensionCopiesEveryFileWithoutIt)
{
    QTemporaryDir folder;
    // Every file gets its own letter as content, so the checks below can tell that each copy came
    // from the right source.
    Touch(folder.filePath(QStringLiteral("BSKUefuM_1_1_1")), "a");
    Touch(folder.filePath(QStringLiteral("static_forces.txt")), "b");
    Touch(folder.filePath(QStringLiteral("group1/Ucm_1_1_freq")), "c");
    Touch(folder.filePath(QStringLiteral("group1/deeper/notes.TXT")), "d");
    Touch(folder.filePath(QStringLiteral("group1/deeper/.hidden")), "e");

    AddTxtExtension(folder.path());

    EXPECT_EQ(Read(folder.filePath(QStringLiteral("BSKUefuM_1_1_1.txt"))), QByteArray("a"));
    // The file without the extension stays in place; the tool adds a copy and does not rename.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("BSKUefuM_1_1_1"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("static_forces.txt.txt"))));
    EXPECT_EQ(Read(folder.filePath(QStringLiteral("group1/Ucm_1_1_freq.txt"))), QByteArray("c"));
    // The comparison is case-sensitive.
    EXPECT_EQ(Read(folder.filePath(QStringLiteral("group1/deeper/notes.TXT.txt"))), QByteArray("d"));
    // Files whose names start with a dot count as well, and the walk goes down through more than
    // one level of folders.
    EXPECT_EQ(Read(folder.filePath(QStringLiteral("group1/deeper/.hidden.txt"))), QByteArray("e"));
    // Folders have no extension either, but only files are to be copied.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("group1.txt"))));
}

} // namespace
