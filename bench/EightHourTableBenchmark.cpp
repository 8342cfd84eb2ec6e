// Opening a task file of 250, 1,000 and 10,000 tasks in the whole-body eight-hour dialog:
// from the click on Open to the table shown with its totals. Beside it, in the same run, the
// same file shown the way the dialog showed tasks before, one row of editor widgets per task
// (a line edit, four spin boxes, two labels and a button), as the baseline. At 10,000 tasks
// the baseline takes minutes and is left out.
//
//   build/bench/EightHourTableBenchmark [--benchmark_filter=...]
//
// Counters: tasks; baseline_ms, the widget rows for the same file in the same run (0 where
// left out); ratio, the dialog's time over the baseline's.
#include <Sismara/views/WBV8HourExposureDialog.h>
#include <Tremdex/File8EQV2.h>
#include <Tremdex/WBV8HourEquation.h>

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using dorvan::quor::sismara::WBV8HourExposureDialog;
using dorvan::quor::tremdex::Base8HourEquation;
using dorvan::quor::tremdex::File8EQV2;
using dorvan::quor::tremdex::WBV8HourEquation;

namespace {

QString WriteTasks(const QTemporaryDir& folder, int tasks)
{
    const QString path = folder.filePath(QStringLiteral("tasks%1.8eq").arg(tasks));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("8EQ_V2\nTask ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\t"
               "Vibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\tPartial VDV (m/s^1.75)\t"
               "Partial Exposure (m/s^2)");
    for (int i = 0; i < tasks; ++i)
        file.write("\nTask " + QByteArray::number(i) + "\t" + QByteArray::number(1 + i % 17) + "\t"
                   + QByteArray::number(10 + i % 50) + "\t0." + QByteArray::number(10 + i % 90) + "\t"
                   + QByteArray::number(5 + i % 30) + "\t0\t0");
    return path;
}

// The dialog's own way: Open, the file chosen in the file dialog, the table shown.
double OpenInDialog(const QString& path)
{
    WBV8HourExposureDialog dialog(nullptr);
    dialog.show();
    QApplication::processEvents();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer, path] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (files == nullptr)
            return;
        answer.stop();
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
    answer.start(0);
    QElapsedTimer clock;
    clock.start();
    QList<QPushButton*> tools =
        dialog.findChild<QGroupBox*>()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    tools[1]->click();
    auto* table = dialog.findChild<QTableView*>();
    table->scrollToBottom();
    table->viewport()->repaint();
    QApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (table->model()->rowCount() < 2)
        return -1.0;
    return ms;
}

// The rows of editor widgets the dialog used to build, one per task, then the totals.
double ShowAsWidgetRows(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    WBV8HourEquation equation;
    File8EQV2(&equation).LoadFile(path);
    const QStringList keys{Base8HourEquation::TASK_ID,     WBV8HourEquation::MEASURED_VDV,
                           WBV8HourEquation::MEASURED_VDV_DURATION, WBV8HourEquation::VIBRATION_MAGNITUDE,
                           WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, WBV8HourEquation::PARTIAL_VDV,
                           WBV8HourEquation::PARTIAL_EXPOSURE, QStringLiteral("Action")};
    QTableWidget table(0, keys.size());
    table.setHorizontalHeaderLabels(keys);
    table.show();
    const QList<QMap<QString, QVariant>> tasks = equation.GetInputs();
    for (int row = 0; row <= tasks.size(); ++row) {
        table.insertRow(row);
        for (int column = 0; column < keys.size(); ++column) {
            table.setItem(row, column, new QTableWidgetItem);
            if (column == 0) {
                auto* edit = new QLineEdit;
                edit->setText(tasks.value(row).value(Base8HourEquation::TASK_ID).toString());
                table.setCellWidget(row, column, edit);
            } else if (column == keys.size() - 1) {
                table.setCellWidget(row, column, new QPushButton(QStringLiteral("Delete")));
            } else if (column <= 4) {
                auto* spin = new QDoubleSpinBox;
                spin->setRange(0, 999999);
                spin->setValue(tasks.value(row).value(keys[column], 0.0).toDouble());
                table.setCellWidget(row, column, spin);
            } else {
                table.setCellWidget(row, column, new QLabel);
            }
        }
    }
    const QList<QMap<QString, double>> results = equation.CalculateValues();
    for (int row = 0; row < tasks.size(); ++row)
        for (int column = 5; column <= 6; ++column)
            qobject_cast<QLabel*>(table.cellWidget(row, column))
                ->setText(QString::number(results[row].value(keys[column]), 'f', 2));
    table.scrollToBottom();
    table.viewport()->repaint();
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

void BM_OpenTaskFile(benchmark::State& state)
{
    const int tasks = int(state.range(0));
    QTemporaryDir folder;
    const QString path = WriteTasks(folder, tasks);
    QSettings().setValue(QStringLiteral("/WBV8HoursExposure/LastDirectory"), folder.path());
    double total = 0.0;
    for (auto _ : state) {
        const double ms = OpenInDialog(path);
        if (ms < 0) {
            state.SkipWithError("the file was not shown");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    const double baseline = tasks <= 1000 ? ShowAsWidgetRows(path) : 0.0;
    state.counters["tasks"] = tasks;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = baseline > 0 ? total / state.iterations() / baseline : 0.0;
}
BENCHMARK(BM_OpenTaskFile)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The dialogs remember their folder in the settings: not in the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
