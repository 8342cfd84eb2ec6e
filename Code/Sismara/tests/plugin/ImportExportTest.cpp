// "Import a file" and "Export to file" of the "Home" page in a started program: the file
// dialog, the recording's options, the refusals, the folder remembered, the opener let go
// whatever the outcome, and the size a recording needs.
#include "Evidence.h"
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"
#include "TimeColumn.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/views/BaseView.h>

#include <Windara/ViewManagerWidget.h>


#include <System/System.h>

#include <QLocale>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace dorvan::kel;
using dorvan::quor::sismara::BaseView;
using dorvan::quor::sismara::FileAnalysisDataSPtr;

namespace {

const QString LAST_PATH = QStringLiteral("/ImportExport/LastPath");

QObject* ImportExport() { return plugintest::Controller(QStringLiteral("Import-Export Controller")); }

} // namespace

class ImportExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(plugintest::StartProgram());
        QVERIFY(ImportExport() != nullptr);
    }
    void cleanupTestCase() { QVERIFY(system::System::GetInstance()->Stop()); }
    void init()
    {
        quortest::TestEnvironment::ClearSettings();
        m_Log.reset(new quortest::ScopedLogCapture);
        m_Seen.clear();
    }
    void cleanup()
    {
        plugintest::FlushDeletions();
        QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join('\n')));
        m_Log.reset();
    }

    void theGroupComesFirstAndExportWaitsForAnAnalysis()
    {
        QCOMPARE(plugintest::GroupTitles().first(), QStringLiteral("Import-Export"));
        QCOMPARE(plugintest::ButtonCells(QStringLiteral("Import-Export")),
                 QStringList({QStringLiteral("Import a file@0,0"), QStringLiteral("Export to file@0,1")}));
        QVERIFY(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file"))->isEnabled());
        QVERIFY(!plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file"))->isEnabled());
    }

    // With no analysis open there is nothing to export: the export, reached other than through
    // its disabled button, is refused in the log and runs no wizard.
    void exportingWithNothingToExportIsRefused()
    {
        QVERIFY(!plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file"))->isEnabled());
        QStringList modals;
        quortest::ModalAnswerer answerer([&modals](QWidget* modal) {
            modals << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        });
        QVERIFY(QMetaObject::invokeMethod(ImportExport(), "OnExport"));
        QTest::qWait(200);
        QCOMPARE(modals, QStringList());
        QCOMPARE(m_Log->Texts(QtInfoMsg), QStringList{"Exporting a file."});
        QCOMPARE(m_Log->CodeWarnings(), QStringList{"OnExport() - No analysis to export."});
        m_Log->Clear();
    }

    void cancellingTheFileDialogLoadsNothingAndForgetsNoFolder()
    {
        QSignalSpy notLoaded(ImportExport(), SIGNAL(FileWasNotLoaded()));
        Import({});
        QCOMPARE(m_Seen.size(), 1);
        QVERIFY(m_Seen.first().startsWith(QStringLiteral("file dialog ")));
        QCOMPARE(notLoaded.count(), 1);
        QVERIFY(!QSettings().contains(LAST_PATH));
    }

    // A file of fewer than three columns is refused with what a recording needs; an empty one
    // says so, naming it.
    void aFileOfTooFewColumnsIsRefusedButItsFolderKept_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("said");
        const QString needed = QStringLiteral(
            "The file you selected is not a valid data file: its first line holds %1, and a delimited text recording "
            "needs three columns of accelerations, X, Y and Z.");
        QTest::newRow("two columns") << QByteArray("1,2\n3,4\n") << needed.arg(QStringLiteral("2 values"));
        QTest::newRow("one column") << QByteArray("1\n3\n") << needed.arg(QStringLiteral("1 value"));
        // Decimal commas in a single column: "0,05" reads as two values.
        QTest::newRow("decimal commas") << QByteArray("0,05\n0,07\n") << needed.arg(QStringLiteral("2 values"));
        QTest::newRow("nothing") << QByteArray() << QStringLiteral("\"<path>\" cannot be read: it is empty.");
    }
    void aFileOfTooFewColumnsIsRefusedButItsFolderKept()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, said);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("few_columns.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QSignalSpy notLoaded(ImportExport(), SIGNAL(FileWasNotLoaded()));
        QSignalSpy opened(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        Import({path});
        QCOMPARE(m_Seen.mid(1), QStringList{"box Error opening file.|" + said.replace(QStringLiteral("<path>"), path)});
        QCOMPARE(notLoaded.count(), 1);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(QSettings().value(LAST_PATH).toString(), QDir(folder.path()).absolutePath());
    }

    // A recording with a value that is no measurement, a value missing or a line with a value
    // more or less is refused with a box that names the line and says what is wrong with it;
    // none loads (they once loaded and gave results of 0.00, or Z out of step with X and Y).
    void aRecordingThatCannotBeReadSaysWhereAndWhy_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("said");
        QTest::newRow("NaN in X") << QByteArray("0.1,0.2,0.3\nNaN,0.2,0.3\n")
                                  << "line 2 holds \"NaN,0.2,0.3\", and its cell 1, \"NaN\", holds a value that is not a "
                                     "number (NaN or infinity).";
        QTest::newRow("inf in Y") << QByteArray("0.1;0.2;0.3\n0.1;inf;0.3\n")
                                  << "line 2 holds \"0.1;inf;0.3\", and its cell 2, \"inf\", holds a value that is not a "
                                     "number (NaN or infinity).";
        QTest::newRow("1e300 in Z") << QByteArray("0.1 0.2 0.3\n0.1 0.2 1e300\n")
                                    << "line 2 holds \"0.1 0.2 1e300\", and its cell 3, \"1e300\", is too large for a "
                                       "measured value.";
        QTest::newRow("missing value") << QByteArray("0.1,0.2,0.3\n0.1,,0.3\n0.1,0.2,0.3\n")
                                       << "line 2 holds \"0.1,,0.3\", and its cell 2 is empty: a value is missing.";
        QTest::newRow("a value fewer") << QByteArray("0.1\t0.2\t0.3\n\n0.1\t0.3\n")
                                       << "line 3 holds \"0.1\\t0.3\", 2 values where the file's lines hold 3.";
        QTest::newRow("decimal commas")
            << QByteArray("0,05;0,02;0,03\n0,04;0,01;0,02\n")
            << "line 1 holds \"0,05;0,02;0,03\", and its cell 2, \"05;0\", is not a number. Its numbers seem to be "
               "written with decimal commas, which are not read: save the file with decimal points.";
    }
    void aRecordingThatCannotBeReadSaysWhereAndWhy()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, said);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("recording.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QSignalSpy notLoaded(ImportExport(), SIGNAL(FileWasNotLoaded()));
        QSignalSpy opened(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        Import({path});
        QUOR_VERIFY_EVENTUALLY(notLoaded.count() == 1, m_Seen, 30000);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(m_Seen.mid(1), (QStringList{QStringLiteral("options"),
                                             "box Error opening file|The file " + path +
                                                 " could not be read as delimited numbers: " + said}));
        // The reader's own warning is expected.
        m_Log->Clear();
    }

    void theSineRecordingIsAnnouncedAndItsFolderOfferedNextTime()
    {
        QSignalSpy opened(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        QSignalSpy notLoaded(ImportExport(), SIGNAL(FileWasNotLoaded()));
        Import({QStringLiteral(SINE_FIXTURE_DIR "/sine.log")});
        QUOR_VERIFY_EVENTUALLY(opened.count() == 1, m_Seen, 30000);
        QCOMPARE(m_Seen.mid(1), QStringList{"options"});
        QCOMPARE(notLoaded.count(), 0);
        const auto data = opened.at(0).at(0).value<FileAnalysisDataSPtr>();
        QVERIFY(data && data->GetAcquisitionData());
        QCOMPARE(data->GetAcquisitionData()->GetDataSize(), 60000u);
        QCOMPARE(QSettings().value(LAST_PATH).toString(), QDir(QStringLiteral(SINE_FIXTURE_DIR)).absolutePath());

        m_Seen.clear();
        Import({});
        QCOMPARE(m_Seen, QStringList{QStringLiteral("file dialog ") + QDir(QStringLiteral(SINE_FIXTURE_DIR)).absolutePath()});
    }

    // The dialog opens in the last import's folder, or in the nearest folder above it when it
    // has gone since (the desktop folder too, which a system may not have), with no file name
    // typed in for the user.
    void theFileDialogOpensInAFolderThatExists_data()
    {
        // Paths below a fresh folder holding "kept/recording.txt".
        QTest::addColumn<QString>("lastPath");
        QTest::addColumn<QString>("opened");
        QTest::newRow("existing") << "kept" << "kept";
        QTest::newRow("gone") << "gone" << "";
        QTest::newRow("gone two deep") << "gone/deeper" << "";
        QTest::newRow("a file") << "kept/recording.txt" << "kept";
    }
    void theFileDialogOpensInAFolderThatExists()
    {
        QFETCH(QString, lastPath);
        QFETCH(QString, opened);
        QTemporaryDir root;
        const QDir base(QDir(root.path()).absolutePath());
        QVERIFY(base.mkpath(QStringLiteral("kept")));
        QFile file(base.filePath(QStringLiteral("kept/recording.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QSettings().setValue(LAST_PATH, base.filePath(lastPath));
        QString seen;
        quortest::ModalAnswerer answerer([&seen](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            if (files == nullptr)
                return;
            seen = files->directory().absolutePath() + QLatin1Char('|') +
                   files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            files->reject();
        });
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        QCOMPARE(seen, QDir::cleanPath(base.filePath(opened)) + QLatin1Char('|'));
        QCOMPARE(QSettings().value(LAST_PATH).toString(), base.filePath(lastPath));
    }

    // The recording opener is let go however its load ends, not only after a finished load.
    void theOpenerIsLetGoWhateverTheOutcome_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("acceptOptions");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("loaded") << QStringLiteral(SINE_FIXTURE_DIR "/sine.log") << true << QStringList{"options"} << true;
        QTest::newRow("options declined") << QStringLiteral(SINE_FIXTURE_DIR "/sine.log") << false
                                          << QStringList{"options"} << false;
        const QString bad = QDir::tempPath() + QStringLiteral("/bad_cell.csv");
        QFile file(bad);
        file.open(QIODevice::WriteOnly);
        file.write("1,2,3\n4,5,6\n7,eight,9\n");
        QTest::newRow("load failed") << bad << true
                                     << QStringList{"options", "box Error opening file|"} << false;
    }
    void theOpenerIsLetGoWhateverTheOutcome()
    {
        QFETCH(QString, file);
        QFETCH(bool, acceptOptions);
        QFETCH(QStringList, seen);
        QFETCH(bool, loaded);
        QSignalSpy opened(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        QSignalSpy notLoaded(ImportExport(), SIGNAL(FileWasNotLoaded()));
        plugintest::ImportAnswers answers{file};
        answers.acceptOptions = acceptOptions;
        Import(answers);
        QUOR_VERIFY_EVENTUALLY(opened.count() + notLoaded.count() == 1, m_Seen, 30000);
        QCOMPARE(opened.count(), loaded ? 1 : 0);
        QCOMPARE(m_Seen.size(), seen.size() + 1);
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(m_Seen[i + 1].startsWith(seen[i]), qPrintable(m_Seen[i + 1]));

        // Qt lists every object whose signals reach the controller.
        plugintest::FlushDeletions();
        m_Log->Clear();
        ImportExport()->dumpObjectInfo();
        for (const QString& line : m_Log->Texts(QtDebugMsg))
            QVERIFY2(!line.contains(QStringLiteral("OpenBiometricAnd3rdPartyFile")), qPrintable(line));
    }

    // The analyses need 1024 samples per direction: 1023 is refused with its count and the
    // recording before it (the sine of the functions above) stays the current one; 1024 becomes
    // the current recording, which an analysis chosen next opens at once, without asking for one.
    void aRecordingIsAcceptedFrom1024Samples_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1023") << 1023
                              << QStringList{"box Error in file|The imported file does not contain the minimum 1024 "
                                             "samples required to use the algorithms. Current file size is 1023."}
                              << false;
        QTest::newRow("1024") << 1024 << QStringList() << true;
    }
    void aRecordingIsAcceptedFrom1024Samples()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, boxes);
        QFETCH(bool, accepted);
        QSignalSpy opened(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        Import({plugintest::WriteThreeColumns(QStringLiteral("rows.txt"), rows)});
        QUOR_VERIFY_EVENTUALLY(opened.count() == 1, m_Seen, 30000);
        QTest::qWait(50);
        QCOMPARE(m_Seen.mid(2), boxes);
        const auto recording = opened.at(0).at(0).value<FileAnalysisDataSPtr>();
        QCOMPARE(recording->GetAcquisitionData()->GetDataSize(), unsigned(rows));

        // An analysis chosen now opens on the current recording; a file dialog would mean
        // there is none (it is cancelled).
        m_Seen.clear();
        {
            quortest::ModalAnswerer answerer(plugintest::AnswerImport({}, &m_Seen));
            QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)")),
                              Qt::LeftButton);
            QTest::qWait(200);
        }
        QCOMPARE(m_Seen, QStringList());
        windara::ViewManagerWidget* views = plugintest::VibrationMode()->GetViewManager();
        QCOMPARE(views->count(), 4);
        auto* raw = qobject_cast<BaseView*>(views->widget(0));
        QVERIFY(raw != nullptr);
        QCOMPARE(raw->GetFileAnalysisData() == recording, accepted);
        QCOMPARE(raw->GetFileAnalysisData()->GetAcquisitionData()->GetDataSize(), accepted ? unsigned(rows) : 60000u);

        // The analysis that reads no recording takes its place, so the next row chooses it
        // afresh.
        QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-5 (2018)")),
                          Qt::LeftButton);
        QCOMPARE(views->count(), 1);
    }

    // A time column is read at the rate of its whole span: a logger's 2048/s with stamps of 3
    // decimals (whose first two stamps are equal) is read at 2048. A time column whose stamps
    // leave that rate, near its start or far into it, is refused with a box naming the line
    // off the rate, and the recording before it stays the current one. Under German the box
    // writes the stamp the rate gives with the comma, as the window writes every number, and
    // the file's stamps as the file writes them.
    void aTimeColumnIsReadAtItsRateOrRefusedWithTheLineOffIt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("lines");
        QTest::addColumn<qint64>("offRow");
        QTest::addColumn<QString>("said");
        // The second stamp 0.0005 where the rest are on a 1 ms grid: its first two stamps gave
        // 2000/s, and the minute of the file half a minute.
        QTest::newRow("near the start") << "C" << qint64(60001) << qint64(1)
                                        << "line 2 holds 0.0005 s where the rate they give, 1000 samples/s (60000 "
                                           "steps from 0.000 s to 60.000 s), puts 0.0010 s.";
        QTest::newRow("near the start under German")
            << "de_DE" << qint64(60001) << qint64(1)
            << "line 2 holds 0.0005 s where the rate they give, 1000 samples/s (60000 steps from 0.000 s to 60.000 s), "
               "puts 0,0010 s.";
        // A stamp half a second late far into the file, which no rate from the first stamps
        // could see.
        QTest::newRow("far into the file") << "C" << qint64(1 << 20) << qint64(1000000)
                                           << "line 1000001 holds 1000.500 s, 0.501 s after line 1000000, where "
                                              "the lines before it step by 0.001 s (1000 samples/s).";
    }
    void aTimeColumnIsReadAtItsRateOrRefusedWithTheLineOffIt()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, lines);
        QFETCH(qint64, offRow);
        QFETCH(QString, said);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        QTemporaryDir folder;
        const QString logger = folder.filePath(QStringLiteral("logger_2048.csv"));
        const quortest::TimeColumn at2048{2048, 3};
        QVERIFY(quortest::WriteTimeColumnRecording(logger, 25001, [&](qint64 i) { return at2048.Stamp(i); }));
        const QString off = folder.filePath(QStringLiteral("off_rate.csv"));
        const quortest::TimeColumn at1000{1000, 3};
        QVERIFY(quortest::WriteTimeColumnRecording(off, lines, [&](qint64 i) {
            if (i != offRow)
                return at1000.Stamp(i);
            return offRow == 1 ? QByteArray("0.0005") : at1000.Stamp(i + 500);
        }));

        QSignalSpy opened(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        QSignalSpy notLoaded(ImportExport(), SIGNAL(FileWasNotLoaded()));
        plugintest::ImportAnswers answers{logger};
        answers.timeStamps = true;
        // The dialogs are answered until the load has ended: a long read's box comes late.
        const auto import = [&](const QString& file) {
            answers.file = file;
            quortest::ModalAnswerer answerer(plugintest::AnswerImport(answers, &m_Seen));
            QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                              Qt::LeftButton);
            return QUOR_AWAIT_OUTCOME(opened.count() + notLoaded.count() > 0, m_Seen, 60000);
        };
        const quortest::Awaited loggerRead = import(logger);
        QVERIFY2(bool(loggerRead), loggerRead.Account().c_str());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(m_Seen.mid(1), QStringList{QStringLiteral("options")});
        const auto before = opened.at(0).at(0).value<FileAnalysisDataSPtr>();
        QCOMPARE(before->GetAcquisitionData()->GetSamplingFrequency(), 2048.0);

        m_Seen.clear();
        opened.clear();
        const quortest::Awaited offRead = import(off);
        QVERIFY2(bool(offRead), offRead.Account().c_str());
        QCOMPARE(notLoaded.count(), 1);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(m_Seen.mid(1),
                 (QStringList{QStringLiteral("options"),
                              "box Error opening file|The time stamps in the first column of " + off +
                                  " do not keep to one sampling rate: " + said +
                                  " Untick \"Is the first row for frequency/timestamp?\" and type the rate in \"What is "
                                  "the frequency?\", or mend the file's time stamps."}));
        // The reader's own warning is expected.
        m_Log->Clear();

        // The analysis chosen now opens on the recording before, at its rate.
        m_Seen.clear();
        {
            quortest::ModalAnswerer answerer(plugintest::AnswerImport({}, &m_Seen));
            QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)")),
                              Qt::LeftButton);
            QTest::qWait(200);
        }
        QCOMPARE(m_Seen, QStringList());
        windara::ViewManagerWidget* views = plugintest::VibrationMode()->GetViewManager();
        auto* raw = qobject_cast<BaseView*>(views->widget(0));
        QVERIFY(raw != nullptr);
        QCOMPARE(raw->GetFileAnalysisData(), before);
        QCOMPARE(raw->GetFileAnalysisData()->GetAcquisitionData()->GetSamplingFrequency(), 2048.0);
        plugintest::Window()->resize(1366, 768);
        QTest::qWait(500);
        quortest::GrabEvidence(plugintest::Window(),
                               QStringLiteral("import-time-column-refused-recording-before-kept-%1")
                                   .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
        QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-5 (2018)")),
                          Qt::LeftButton);
        QCOMPARE(views->count(), 1);
    }

    // A recording below 160 Hz is read at the rate typed in: 60 s at 100 Hz stay 60 s (the rate
    // once became 160 Hz without a word, and the recording 37.5 s), and the ISO 2631-5 (2004)
    // analysis, which needs 160 Hz, refuses it as it refuses a slow DataLOG recording.
    void aRecordingBelow160HzIsReadAtItsRate()
    {
        const QString path = plugintest::WriteThreeColumns(QStringLiteral("hundred.txt"), 6000);
        QSignalSpy opened(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        plugintest::ImportAnswers answers{path};
        answers.frequency = 100;
        Import(answers);
        QUOR_VERIFY_EVENTUALLY(opened.count() == 1, m_Seen, 30000);
        const auto recording = opened.at(0).at(0).value<FileAnalysisDataSPtr>()->GetAcquisitionData();
        QCOMPARE(recording->GetSamplingFrequency(), 100.0);
        QCOMPARE(recording->GetTotalDuration(), 60.0);
        QCOMPARE(m_Seen.mid(1), QStringList{QStringLiteral("options")});

        // The buttons follow the recording as the mode has them do.
        bool updated = false;
        QVERIFY(QMetaObject::invokeMethod(plugintest::Controller(QStringLiteral("Whole Body Controller")),
                                          "UpdateButtonStatus", Q_RETURN_ARG(bool, updated), Q_ARG(bool, true)));
        QVERIFY(updated);
        QToolButton* iso2004 = plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-5 (2004)"));
        QVERIFY(!iso2004->isEnabled());
        QCOMPARE(iso2004->toolTip(),
                 QStringLiteral("The file sampling frequency doesn't meet the 160 minimum requirement for this algorithm."));
        QVERIFY(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)"))->isEnabled());
    }

private:
    // Presses "Import a file" with the dialogs answered; returns once the press has returned
    // (the load may go on).
    void Import(const plugintest::ImportAnswers& answers)
    {
        quortest::ModalAnswerer answerer(plugintest::AnswerImport(answers, &m_Seen));
        QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                          Qt::LeftButton);
        // The progress dialog and a late message box are answered while the load finishes.
        QTest::qWait(200);
    }

    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
    QStringList m_Seen;
};

QUOR_QTEST_MAIN(ImportExportTest)

#include "ImportExportTest.moc"
