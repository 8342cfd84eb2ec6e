// Opening a ".quoriso" of 1,000 rows per table (1,000 exposures naming one seat recording,
// 1,000 daily patterns of one exposure each, 1,000 years of one pattern each) into a shown
// ISO 2631-5:2018 editor, until the tables are drawn; beside it, in the same run, reading the
// same file alone. The file and its recording are written into a temporary folder at start.
//
//   build/bench/ISO2018EditorBenchmark [--benchmark_filter=...]
//   QUOR_BENCH_ROWS=250 build/bench/ISO2018EditorBenchmark      (another number of rows)
//
// Counter "ratio": the open's mean time over the read's (the read alone runs first).
#include "ModalAnswerer.h"
#include "TestEnvironment.h"

#include <Sismara/views/CSVPropertiesDialog.h>
#include <Sismara/views/ISO263152018InputFile.h>
#include <Sismara/views/WBISO26315_2018View.h>
#include <Utils/TypedNumberBox.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace dorvan::quor::sismara;

namespace {

int g_Rows = 1000;
QString g_File;
double g_ReadSeconds = 0.0;

bool WriteRecording(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    // Ten seconds at 250 Hz on three axes.
    for (int i = 0; i < 2500; ++i) {
        const double t = i / 250.0;
        text += QByteArray::number(0.3 * std::sin(6.0 * t), 'g', 17) + '\t' +
                QByteArray::number(0.2 * std::sin(4.0 * t), 'g', 17) + '\t' +
                QByteArray::number(0.8 * std::sin(5.0 * t), 'g', 17) + '\n';
    }
    return file.write(text) == text.size();
}

bool WriteInput(const QString& path, const QString& recording)
{
    ISO263152018InputFile::Content content;
    content.yearOfBirth = 1970;
    content.heightUnit = int(dorvan::kel::utils::UnitValue::METER);
    content.weightUnit = int(dorvan::kel::utils::UnitValue::KILOGRAM);
    content.exposureHeaders = QStringList{"Name", "Posture", "Ground/Seat", "Lumbar/Back", "Hands", "Feet"};
    content.patternHeaders = QStringList{"Name", "Exposure", "Duration (s)"};
    content.yearHeaders = QStringList{"Year", "Weight", "Height", "Pattern", "Number of days"};
    for (int i = 0; i < g_Rows; ++i) {
        ISO263152018InputFile::Exposure exposure;
        exposure.name = QStringLiteral("Exposure %1").arg(i);
        exposure.id = i;
        exposure.postureGroup = QStringLiteral("group%1").arg(1 + i % 5);
        exposure.paths[0] = recording;
        content.exposures.append(exposure);
        ISO263152018InputFile::Pattern pattern;
        pattern.name = QStringLiteral("Pattern %1").arg(i);
        pattern.id = i;
        pattern.pairs = {qMakePair(i, 3600), qMakePair(-1, 0)};
        content.patterns.append(pattern);
        ISO263152018InputFile::Year year;
        year.year = 1990 + i % 60;
        year.weight = 70.0 + i % 30;
        year.height = 1.6 + (i % 40) / 100.0;
        year.pairs = {qMakePair(i, 200), qMakePair(-1, 0)};
        content.years.append(year);
    }
    QString error;
    return ISO263152018InputFile::Write(path, content, &error);
}

// The options of the recording (its rate), and any box, answered as a user would.
void Answer(QWidget* modal)
{
    if (auto* options = qobject_cast<CSVPropertiesDialog*>(modal)) {
        for (QFormLayout* form : options->findChildren<QFormLayout*>())
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
                QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
                auto* text = label != nullptr ? qobject_cast<QLabel*>(label->widget()) : nullptr;
                auto* box = field != nullptr ? qobject_cast<dorvan::kel::utils::TypedNumberBox*>(field->widget()) : nullptr;
                if (text != nullptr && box != nullptr && text->text() == QStringLiteral("What is the frequency?"))
                    box->setValue(250);
            }
        options->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    else if (auto* box = qobject_cast<QMessageBox*>(modal))
        box->button(box->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No)->click();
}

void BM_ReadAlone(benchmark::State& state)
{
    QElapsedTimer timer;
    qint64 total = 0;
    int laps = 0;
    for (auto _ : state) {
        timer.start();
        ISO263152018InputFile::Content content;
        QString error;
        if (!ISO263152018InputFile::IsValid(g_File) || !ISO263152018InputFile::Read(g_File, &content, &error))
            state.SkipWithError("the input file does not read");
        benchmark::DoNotOptimize(content.years.size());
        total += timer.nsecsElapsed();
        ++laps;
    }
    g_ReadSeconds = laps > 0 ? total / 1e9 / laps : 0.0;
    state.counters["rows"] = g_Rows;
}
BENCHMARK(BM_ReadAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_OpenIntoEditor(benchmark::State& state)
{
    quortest::ModalAnswerer answerer(Answer);
    QElapsedTimer timer;
    qint64 total = 0;
    int laps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<WBISO26315_2018View>(QStringLiteral("Whole Body ISO 2631 - 5 - 2018 View"), nullptr);
        view->resize(1500, 800);
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();
        timer.start();
        view->OnFileChanged(g_File);
        // Until the recording is read and every list shows it, and the tables are drawn.
        // The last line of each section is the add row's, which the getters leave out.
        while (view->GetPatterns().value(g_Rows - 2).exposures.isEmpty() && timer.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        benchmark::DoNotOptimize(view->grab());
        total += timer.nsecsElapsed();
        ++laps;
        const QVector<WBISO26315_2018View::YearRow> years = view->GetYears();
        if (years.size() != g_Rows - 1 || years.last().patterns.isEmpty()) {
            state.SkipWithError(QStringLiteral("the file was not shown whole: %1 years, the last with %2 patterns")
                                    .arg(years.size())
                                    .arg(years.isEmpty() ? 0 : years.last().patterns.size())
                                    .toStdString()
                                    .c_str());
            break;
        }
        state.PauseTiming();
        view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = g_Rows;
    if (g_ReadSeconds > 0.0 && laps > 0)
        state.counters["ratio"] = total / 1e9 / laps / g_ReadSeconds;
}
BENCHMARK(BM_OpenIntoEditor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The view reads the settings: an isolated store, as in the tests.
    quortest::TestEnvironment environment;
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUOR_BENCH_ROWS"))
        g_Rows = std::max(2, qEnvironmentVariable("QUOR_BENCH_ROWS").toInt());
    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("seat.txt"));
    g_File = folder.filePath(QStringLiteral("rows.quoriso"));
    if (!WriteRecording(recording) || !WriteInput(g_File, recording))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
