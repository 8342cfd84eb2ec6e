/*
 * Builds the file listings that `rcc` takes as input and duplicates data files under ".txt" names.
 * The two listing functions expand a name pattern into a list in memory, then hand it to one
 * shared writer, which adds the XML frame. Names come from the pattern alone; the disk is not
 * searched for them. The copying function is independent of the listings and works on a folder
 * tree.
 */
#include "ResourceTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace dorvan {
namespace quor {
namespace lumbara {

namespace {

// The listing's frame around the <file> lines; the last line has no line break.
void WriteResourceList(const QString& listPath, const QStringList& files)
{
    QFile list(listPath);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream stream(&list);
    stream << "<!DOCTYPE RCC><RCC version = \"1.0\">\n";
    stream << "<qresource>\n";
    for (const QString& file : files)
        stream << "<file>" << file << "</file>\n";
    stream << "</qresource>\n";
    stream << "</RCC>";
}

} // namespace

void WriteBSKResourceList(const QString& listPath, const QString& pattern, int firstCase, int lastCase)
{
    QStringList files;
    // Both bounds are included, and direction varies fastest: cases 1 to 2 give 2 * 4 * 3 = 24
    // names. With firstCase above lastCase the listing is written with its frame but no files.
    for (int loadCase = firstCase; loadCase <= lastCase; ++loadCase) {
        for (int input = 1; input <= 4; ++input) {
            // Each arg() call fills the lowest-numbered marker left, so the calls must stay in
            // this order: "c%1_i%2_d%3" becomes "c2_i1_d3" for case 2, input 1, direction 3.
            for (int direction = 1; direction <= 3; ++direction)
                files.append(pattern.arg(loadCase).arg(input).arg(direction));
        }
    }
    WriteResourceList(listPath, files);
}

void WriteUCMResourceList(const QString& listPath, const QString& pattern, int firstCase, int lastCase)
{
    QStringList kinds = {QStringLiteral("_freq"), QStringLiteral("_nodes"), QStringLiteral("_statik")};
    // Adds 4 * 3 = 12 suffixes, "_U_Fx" to "_U_Lz", to the three above: 15 names per case.
    for (const QChar kind : QStringLiteral("FGHL")) {
        for (const QChar axis : QStringLiteral("xyz"))
            kinds.append(QStringLiteral("_U_%1%2").arg(kind).arg(axis));
    }
    QStringList files;
    for (int loadCase = firstCase; loadCase <= lastCase; ++loadCase) {
        for (const QString& kind : kinds)
            files.append(pattern.arg(loadCase).arg(kind));
    }
    WriteResourceList(listPath, files);
}

void AddTxtExtension(const QString& folder)
{
    // The entries are read before anything is copied, so the new ".txt" files are not visited in
    // this pass.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Symbolic links to folders are not followed: a link back up would never end.
        if (entry.isDir() && !entry.isSymLink())
            AddTxtExtension(entry.filePath());
        else if (entry.isFile() && !entry.fileName().endsWith(QStringLiteral(".txt"), Qt::CaseSensitive))
            QFile::copy(entry.filePath(), entry.filePath() + QStringLiteral(".txt"));
    }
}

} // namespace lumbara
} // namespace quor
} // namespace dorvan
