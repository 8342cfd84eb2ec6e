// ISO 2631-5:2018 input files (".quoriso"): the structural check, the read, and a file the
// read accepts loaded into the assessment view, which then adds a row to each table and saves:
// what a user does next. What the view saves must read back, with line ids that stay unique
// within each table (the links between the tables depend on them); else the target stops.
#include "FuzzSupport.h"

#include <Sismara/views/ISO263152018InputFile.h>
#include <Sismara/views/WBISO26315_2018View.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using dorvan::quor::sismara::ISO263152018InputFile;
using dorvan::quor::sismara::WBISO26315_2018View;

namespace {

QCoreApplication* MakeApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
}

[[maybe_unused]] const bool s_Widgets = quorfuzz::SetApplicationFactory(&MakeApplication);

template <typename Row>
bool IdsUnique(const QVector<Row>& rows)
{
    QSet<int> ids;
    for (const Row& row : rows)
        ids.insert(row.id);
    return ids.size() == rows.size();
}

void LoadIntoView(const QString& path)
{
    // The view's boxes (a section it refuses, recordings it cannot find) are answered at once.
    QTimer answerer;
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    answerer.start();
    bool saved = false;
    {
        WBISO26315_2018View view(QStringLiteral("ISO 2631-5:2018"), nullptr);
        view.OnFileChanged(path);
        view.OnCreateRowForExposure();
        view.OnCreateRowForPattern();
        view.OnCreateRowForYear();
        // Over the input: the path label names it once the read succeeded.
        saved = view.GetFilePath() == path;
        if (saved)
            view.OnSaveFile();
    }
    answerer.stop();
    if (!saved)
        return;
    ISO263152018InputFile::Content content;
    QString error;
    if (!ISO263152018InputFile::IsValid(path) || !ISO263152018InputFile::Read(path, &content, &error)) {
        std::fprintf(stderr, "The file the view saved does not read back: %s\n", qPrintable(error));
        std::abort();
    }
    if (!IdsUnique(content.exposures) || !IdsUnique(content.patterns)) {
        std::fprintf(stderr, "The view handed out a line id that a row of the same table has\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = quorfuzz::WriteInput(QStringLiteral("assessment.quoriso"), data, size);
    // The view reads only what the check accepts; the read alone is tried as well.
    const bool valid = ISO263152018InputFile::IsValid(path);
    ISO263152018InputFile::Content content;
    QString error;
    if (!ISO263152018InputFile::Read(path, &content, &error) || !valid)
        return 0;
    // Recordings are other targets' inputs: a file that names one that exists is not loaded
    // into the view, which would open it.
    for (const ISO263152018InputFile::Exposure& exposure : content.exposures)
        for (const QString& recording : exposure.paths)
            if (!recording.isEmpty() && QFileInfo::exists(recording))
                return 0;
    // Ids repeated in the file itself are the file's, not the view's.
    if (!IdsUnique(content.exposures) || !IdsUnique(content.patterns))
        return 0;
    LoadIntoView(path);
    return 0;
}
