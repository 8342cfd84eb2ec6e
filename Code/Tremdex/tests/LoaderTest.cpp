#include "RecordingTestSupport.h"

#include <Tremdex/BiometricAsynchronousFileLoader.h>
#include <Tremdex/CSVAsynchronousFileLoader.h>
#include <Tremdex/CSVDataFile.h>
#include <Tremdex/DataLOGFile.h>
#include <Tremdex/ParallelWork.h>

#include <AwaitOutcome.h>
#include <LogCapture.h>
#include <TestEnvironment.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::UnitValue;
using recordingtest::Fixture;

Q_DECLARE_METATYPE(dorvan::kel::utils::UnitValue::Unit)

namespace {

// Every signal of a loader in arrival order: "P<percent>", "Done", "Cancelled", "Error".
class SignalLog
{
public:
    explicit SignalLog(AsynchronousFileLoader* loader)
    {
        QObject::connect(loader, &AsynchronousFileLoader::Progress, [this](int p) { events.append(QString("P%1").arg(p)); });
        QObject::connect(loader, &AsynchronousFileLoader::Done, [this](const AcquisitionDataSPtr& d) {
            events.append("Done");
            data = d;
        });
        QObject::connect(loader, &AsynchronousFileLoader::Cancelled, [this]() { events.append("Cancelled"); });
        QObject::connect(loader, &AsynchronousFileLoader::Error, [this](const QString& message) {
            events.append("Error");
            errors.append(message);
        });
    }

    bool Ended() const { return Count("Done") + Count("Cancelled") + Count("Error") > 0; }
    // The load ended with Cancelled, once, and with neither Done nor Error.
    bool EndedCancelledOnly() const
    {
        return Last() == "Cancelled" && Count("Cancelled") == 1 && Count("Done") + Count("Error") == 0;
    }
    int Count(const QString& event) const { return events.count(event); }
    QString Last() const { return events.isEmpty() ? QString() : events.last(); }

    // Progress values never fall, the last is 100, and the final signal comes after them.
    bool ProgressRisesToOneHundredFirst() const
    {
        int last = -1;
        for (int i = 0; i + 1 < events.size(); ++i)
        {
            if (!events[i].startsWith('P'))
                return false;
            const int p = events[i].mid(1).toInt();
            if (p < last)
                return false;
            last = p;
        }
        return last == 100;
    }

    QStringList events;
    QStringList errors;
    AcquisitionDataSPtr data;
};

int ThreadCount()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The most that a read of a file of `bytes` bytes on `threads` threads may report to the
// computation it runs for once a Cancel has come: its threads read a piece of at most a
// mebibyte at a time and look at the cancel between pieces, so each ends at most the piece it
// was reading, and the read's next ask reports them with those done before; each byte is less
// than 1 / `bytes` of the read. A read that went on past a Cancel reports the rest of the file.
double ReportedAfterACancelAtMost(qint64 bytes, int threads)
{
    const qint64 mebibyte = qint64(1) << 20;
    return 2.0 * double(threads + 1) * double(mebibyte) / double(bytes);
}

} // namespace

class LoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dataLogLoad();
    void csvLoad_data();
    void csvLoad();
    void dataLogFailure_data();
    void dataLogFailure();
    void signalsBySignatureText();
    void cancelWithoutALoadDoesNothing();
    void cancelEndsWithCancelledOnly_data();
    void cancelEndsWithCancelledOnly();
    void loadAgainAfterTheEnd();
    void loadADataLogAgain();
    void aDataLogErrorNamesItsReason_data();
    void aDataLogErrorNamesItsReason();
    void loadAgainFromTheFinalSignal_data();
    void loadAgainFromTheFinalSignal();
    void headerCopiedWhileTheReadRuns();
    void cancelDuringALongRead();
    void cancelInsideALongDataLogChannel_data();
    void cancelInsideALongDataLogChannel();
    void twoLoadsAtOnceLeaveNoThread();
    void deletingALoadingLoaderCancelsAndWaits();
    void missingDelimitedFileThrows();

private:
    QTemporaryDir m_Dir;
    QString m_LongFile;
    int m_Threads = 0; // the process's threads without any load
};

void LoaderTest::initTestCase()
{
    m_Threads = ThreadCount();
    QVERIFY(m_Dir.isValid());
    // About 60 MB: long enough that a Cancel lands while the read runs.
    m_LongFile = m_Dir.filePath("long.csv");
    QFile file(m_LongFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray block;
    for (int i = 0; i < 100000; ++i)
        block += QByteArray::number(i * 0.001, 'f', 3) + ",0.0123456,-1.2345678,9.8100001\n";
    for (int k = 0; k < 16; ++k)
        QVERIFY(file.write(block) == block.size());
}

void LoaderTest::dataLogLoad()
{
    BiometricAsynchronousFileLoader loader(Fixture("datalog_v2.log"));
    const QVector<DataLOGFileChannelDescriptorSPtr> header = loader.GetHeader();
    QCOMPARE(header.size(), 3);
    QVERIFY(loader.GetDigitalChannel());
    header[0]->direction = AcquisitionData::X_DIRECTION;
    header[1]->direction = AcquisitionData::Y_DIRECTION;
    header[2]->direction = AcquisitionData::Z_DIRECTION;
    header[1]->unit = UnitValue::GRAVITY; // the caller's edits are the ones the read uses

    SignalLog log(&loader);
    loader.LoadFile();
    QUOR_VERIFY_EVENTUALLY(log.Ended(), log.events, 30000);
    QCOMPARE(log.Last(), QString("Done"));
    QCOMPARE(log.Count("Done"), 1);
    QVERIFY2(log.ProgressRisesToOneHundredFirst(), qPrintable(log.events.join(' ')));
    QVERIFY(log.data);
    QCOMPARE(log.data->GetDataDirections(), (QList<AcquisitionData::ChannelDirection>{
                                                AcquisitionData::X_DIRECTION, AcquisitionData::Y_DIRECTION,
                                                AcquisitionData::Z_DIRECTION}));
    QCOMPARE(log.data->GetDataByDirection(AcquisitionData::Y_DIRECTION).value(3), 1.003 * 9.81);
    QCOMPARE(log.data->thread(), QThread::currentThread());
}

void LoaderTest::csvLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("firstColumnIsTime");
    QTest::addColumn<int>("xColumn");
    QTest::addColumn<UnitValue::Unit>("unit");
    QTest::addColumn<QString>("end");
    QTest::addColumn<double>("rate");

    QTest::newRow("time stamps") << "time_1000.csv" << true << 1 << UnitValue::METERSECONDSQUARED << "Done" << 1000.0;
    QTest::newRow("frequency and g") << "comma_three_columns.csv" << false << 0 << UnitValue::GRAVITY << "Done" << 250.0;
    // A failure the reader reports only in the log still ends the load with Error.
    QTest::newRow("line of words") << "column_names.csv" << false << 0 << UnitValue::METERSECONDSQUARED << "Error" << 0.0;
    QTest::newRow("empty file") << "empty.csv" << false << 0 << UnitValue::METERSECONDSQUARED << "Error" << 0.0;
    // A failure the reader reports itself gives one Error, not two.
    QTest::newRow("one time stamp") << "time_one_stamp.csv" << true << 1 << UnitValue::METERSECONDSQUARED << "Error" << 0.0;
    QTest::newRow("columns beyond the file")
        << "tab_four_columns.txt" << false << 2 << UnitValue::METERSECONDSQUARED << "Error" << 0.0;
}

void LoaderTest::csvLoad()
{
    QFETCH(QString, file);
    QFETCH(bool, firstColumnIsTime);
    QFETCH(int, xColumn);
    QFETCH(UnitValue::Unit, unit);
    QFETCH(QString, end);
    QFETCH(double, rate);

    CSVAsynchronousFileLoader loader(Fixture(file));
    loader.SetFirstColumnIsFrequency(firstColumnIsTime);
    loader.SetXColumn(xColumn);
    loader.SetFrequency(250);
    loader.SetUnit(unit);
    SignalLog log(&loader);
    loader.LoadFile();
    QUOR_VERIFY_EVENTUALLY(log.Ended(), log.events, 30000);
    QTest::qWait(50); // nothing may follow the final signal
    QCOMPARE(log.Last(), end);
    QCOMPARE(log.Count(end), 1);
    QCOMPARE(log.Count("Done") + log.Count("Cancelled") + log.Count("Error"), 1);
    if (end == "Done")
    {
        QVERIFY2(log.ProgressRisesToOneHundredFirst(), qPrintable(log.events.join(' ')));
        QCOMPARE(log.data->GetSamplingFrequency(), rate);
        QCOMPARE(log.data->GetDataDirections().size(), 3);
        QCOMPARE(log.data->thread(), QThread::currentThread());
        if (unit == UnitValue::GRAVITY)
            QCOMPARE(log.data->GetDataByDirection(AcquisitionData::X_DIRECTION).value(0), 9.81);
    }
    else
        QVERIFY(!log.errors.value(0).isEmpty());
}

void LoaderTest::dataLogFailure_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("headerSize");
    QTest::newRow("faulty header") << "broken_start_key.log" << 0;
    QTest::newRow("no Recorded line") << "broken_no_recorded.log" << 0;
    QTest::newRow("not a DataLOG file") << "comma_three_columns.csv" << 0;
    QTest::newRow("data cut short") << "broken_truncated_data.log" << 3;
}

void LoaderTest::dataLogFailure()
{
    QFETCH(QString, file);
    QFETCH(int, headerSize);
    quortest::ScopedLogCapture capture;
    BiometricAsynchronousFileLoader loader(Fixture(file));
    QCOMPARE(loader.GetHeader().size(), headerSize);
    SignalLog log(&loader);
    loader.LoadFile();
    QUOR_VERIFY_EVENTUALLY(log.Ended(), log.events, 30000);
    QTest::qWait(50);
    QCOMPARE(log.Count("Error"), 1);
    QCOMPARE(log.Count("Done") + log.Count("Cancelled"), 0);
    if (headerSize > 0)
        QCOMPARE(log.errors.value(0),
                 QString("There was an error while opening the file. Verify that the file is actually a Biometrics data file. "
                         "The file ends in Channel 3: it holds 46 of its 50 samples."));
}

void LoaderTest::signalsBySignatureText()
{
    CSVAsynchronousFileLoader loader(Fixture("comma_three_columns.csv"));
    loader.SetFrequency(100);
    loader.SetUnit(UnitValue::METERSECONDSQUARED);
    QSignalSpy done(&loader, SIGNAL(Done(const quor::tremdex::AcquisitionDataSPtr&)));
    QSignalSpy progress(&loader, SIGNAL(Progress(int)));
    QVERIFY(done.isValid());
    loader.LoadFile();
    QVERIFY(done.wait(quortest::OutcomeWait(10000)));
    QCOMPARE(done.size(), 1);
    const AcquisitionDataSPtr data = done.at(0).at(0).value<AcquisitionDataSPtr>();
    QVERIFY(data);
    QCOMPARE(data->GetDataByDirection(AcquisitionData::Z_DIRECTION), (QVector<double>{3, 6, 9}));
    QCOMPARE(progress.last().at(0).toInt(), 100);
}

void LoaderTest::cancelWithoutALoadDoesNothing()
{
    // The opener's cancel button exists only while a load runs: a stray Cancel before it
    // must not cancel the next load.
    CSVAsynchronousFileLoader loader(Fixture("comma_three_columns.csv"));
    loader.SetFrequency(100);
    loader.SetUnit(UnitValue::METERSECONDSQUARED);
    SignalLog log(&loader);
    loader.Cancel();
    loader.LoadFile();
    QUOR_VERIFY_EVENTUALLY(log.Ended(), log.events, 30000);
    QCOMPARE(log.Last(), QString("Done"));
}

void LoaderTest::cancelEndsWithCancelledOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("dataLog");
    QTest::addColumn<int>("sleepBeforeCancel"); // ms the loader's thread is busy before Cancel
    // Right after LoadFile: the read may not have begun, and clears the reader's flag.
    QTest::newRow("csv, at once") << "comma_three_columns.csv" << false << 0;
    QTest::newRow("DataLOG, at once") << "datalog_v2.log" << true << 0;
    // The small read has finished and its final signal waits in this thread's queue.
    QTest::newRow("csv, Done queued") << "comma_three_columns.csv" << false << 300;
    QTest::newRow("DataLOG, Done queued") << "datalog_v2.log" << true << 300;
    QTest::newRow("csv, Error queued") << "column_names.csv" << false << 300;
}

void LoaderTest::cancelEndsWithCancelledOnly()
{
    QFETCH(QString, file);
    QFETCH(bool, dataLog);
    QFETCH(int, sleepBeforeCancel);
    quortest::ScopedLogCapture capture; // the failed read's log lines
    // A race lost now and then would pass one run: repeat.
    const int runs = sleepBeforeCancel > 0 ? 5 : 50;
    for (int run = 0; run < runs; ++run)
    {
        std::unique_ptr<AsynchronousFileLoader> loader;
        if (dataLog)
        {
            auto biometric = std::make_unique<BiometricAsynchronousFileLoader>(Fixture(file));
            for (const DataLOGFileChannelDescriptorSPtr& channel : biometric->GetHeader())
                channel->direction = AcquisitionData::ChannelDirection(channel->channelNumber % 3 + 1);
            loader = std::move(biometric);
        }
        else
        {
            auto csv = std::make_unique<CSVAsynchronousFileLoader>(Fixture(file));
            csv->SetFrequency(100);
            csv->SetUnit(UnitValue::METERSECONDSQUARED);
            loader = std::move(csv);
        }
        SignalLog log(loader.get());
        loader->LoadFile();
        QThread::msleep(static_cast<unsigned long>(sleepBeforeCancel));
        loader->Cancel();
        QUOR_VERIFY_EVENTUALLY(log.Ended(), log.events, 30000);
        QTest::qWait(20); // nothing may follow the final signal
        QVERIFY2(log.Count("Done") + log.Count("Error") == 0 && log.Count("Cancelled") == 1,
                 qPrintable(QString("run %1: %2").arg(run).arg(log.events.join(' '))));
    }
}

void LoaderTest::loadAgainAfterTheEnd()
{
    quortest::ScopedLogCapture capture;
    CSVAsynchronousFileLoader loader(Fixture("comma_three_columns.csv"));
    loader.SetFrequency(100);
    loader.SetUnit(UnitValue::METERSECONDSQUARED);
    SignalLog log(&loader);
    loader.LoadFile();
    loader.LoadFile(); // refused while the first load runs
    QUOR_COMPARE_EVENTUALLY(log.Count("Done"), 1, 30000);
    QCOMPARE(capture.Warnings(), QStringList{"AsynchronousFileLoader::LoadFile - The file is already being loaded"});
    loader.LoadFile();
    QUOR_COMPARE_EVENTUALLY(log.Count("Done"), 2, 30000);
    QCOMPARE(log.data->GetDataByDirection(AcquisitionData::X_DIRECTION), (QVector<double>{1, 4, 7}));
}

// Each load reads the file again: the same samples, in a recording of its own, while the one
// handed out before stays as it was.
void LoaderTest::loadADataLogAgain()
{
    BiometricAsynchronousFileLoader loader(Fixture("datalog_v2.log"));
    const QVector<DataLOGFileChannelDescriptorSPtr> header = loader.GetHeader();
    QVERIFY(header.size() >= 3);
    for (int i = 0; i < 3; ++i)
        header[i]->direction = AcquisitionData::ChannelDirection(i + 1);
    SignalLog log(&loader);
    loader.LoadFile();
    QUOR_COMPARE_EVENTUALLY(log.Count("Done"), 1, 30000);
    const AcquisitionDataSPtr first = log.data;
    QVector<QVector<double>> before;
    for (AcquisitionData::ChannelDirection direction : {AcquisitionData::X_DIRECTION, AcquisitionData::Y_DIRECTION, AcquisitionData::Z_DIRECTION})
        before << first->GetDataByDirection(direction);
    QVERIFY(!before[0].isEmpty());

    loader.LoadFile();
    QUOR_VERIFY_EVENTUALLY(log.Count("Done") + log.Count("Error") == 2, log.events, 30000);
    QCOMPARE(log.errors, QStringList());
    QVERIFY(log.data != first);
    int i = 0;
    for (AcquisitionData::ChannelDirection direction : {AcquisitionData::X_DIRECTION, AcquisitionData::Y_DIRECTION, AcquisitionData::Z_DIRECTION}) {
        QCOMPARE(log.data->GetDataByDirection(direction), before[i]);
        QCOMPARE(first->GetDataByDirection(direction), before[i]);
        ++i;
    }
    QCOMPARE(log.data->GetSamplingFrequency(), first->GetSamplingFrequency());
}

// A load that fails tells why, and the log holds that reason whenever the message sends the
// user there.
void LoaderTest::aDataLogErrorNamesItsReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray head = "Biometrics DataLOG File V2\r\nSTART = 12/03/2020 10:15:00\r\nEND = 12/03/2020 10:25:00\r\n";
    QTest::newRow("no Recorded line") << head + "Notes = none\r\n\x1a" << "No Biometrics DataLOG header";
    QTest::newRow("samples cut short")
        << head + "Recorded=1\r\nCHANNEL 0 = 5000 2 0 4000 0 -3 m/s/s\r\nTITLE 0 = ACC X \r\nNOTES = short\r\n\x1a" + QByteArray(20, '\0')
        << "The file ends in Channel 1: it holds 10 of its 5000 samples.";
}

void LoaderTest::aDataLogErrorNamesItsReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath("broken.log");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    quortest::ScopedLogCapture capture;
    BiometricAsynchronousFileLoader loader(path);
    SignalLog log(&loader);
    loader.LoadFile();
    QUOR_COMPARE_EVENTUALLY(log.Count("Error"), 1, 30000);
    QVERIFY2(log.errors.first().contains(reason), qPrintable(log.errors.first()));
    QVERIFY2(!capture.Warnings().isEmpty(), qPrintable(log.errors.first()));
}

void LoaderTest::loadAgainFromTheFinalSignal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("end");
    QTest::newRow("from Done") << "comma_three_columns.csv" << "Done";
    QTest::newRow("from Error") << "column_names.csv" << "Error";
}

void LoaderTest::loadAgainFromTheFinalSignal()
{
    // A caller that starts the next load from the receiver of the last one's final signal,
    // as a queue of files would, gets every load: none is refused.
    QFETCH(QString, file);
    QFETCH(QString, end);
    quortest::ScopedLogCapture capture;
    CSVAsynchronousFileLoader loader(Fixture(file));
    loader.SetFrequency(100);
    loader.SetUnit(UnitValue::METERSECONDSQUARED);
    SignalLog log(&loader);
    const int loads = 20;
    int started = 1;
    auto again = [&]() {
        if (started < loads)
        {
            ++started;
            loader.LoadFile();
        }
    };
    QObject::connect(&loader, &AsynchronousFileLoader::Done, &loader, again);
    QObject::connect(&loader, &AsynchronousFileLoader::Error, &loader, again);
    loader.LoadFile();
    QUOR_COMPARE_EVENTUALLY(log.Count(end), loads, 30000);
    QVERIFY2(!capture.Warnings().contains("AsynchronousFileLoader::LoadFile - The file is already being loaded"),
             qPrintable(capture.Warnings().join('\n')));
}

void LoaderTest::headerCopiedWhileTheReadRuns()
{
    // The caller keeps its copy of the descriptors and copies them again while the worker
    // reads them: the read must not detach the shared vector (a data race ThreadSanitizer
    // reports).
    for (int run = 0; run < 10; ++run)
    {
        BiometricAsynchronousFileLoader loader(Fixture("datalog_v2.log"));
        const QVector<DataLOGFileChannelDescriptorSPtr> header = loader.GetHeader();
        QCOMPARE(header.size(), 3);
        for (int i = 0; i < header.size(); ++i)
            header[i]->direction = AcquisitionData::ChannelDirection(i + 1);
        SignalLog log(&loader);
        loader.LoadFile();
        while (!log.Ended())
        {
            QCOMPARE(loader.GetHeader(), header);
            QCoreApplication::processEvents();
        }
        QCOMPARE(log.Last(), QString("Done"));
        QCOMPARE(log.data->GetDataDirections().size(), 3);
    }
}

void LoaderTest::cancelDuringALongRead()
{
    CSVAsynchronousFileLoader loader(m_LongFile);
    loader.SetFirstColumnIsFrequency(true);
    loader.SetXColumn(1);
    loader.SetUnit(UnitValue::METERSECONDSQUARED);
    SignalLog log(&loader);
    // Cancelled at the first progress: how far the read went after it is what it reports to
    // the computation it runs for from then on.
    const ComputationProgress progress;
    double shareAtCancel = -1.0;
    QObject::connect(&loader, &AsynchronousFileLoader::Progress, &loader, [&](int) {
        if (shareAtCancel < 0)
            shareAtCancel = progress.Fraction();
        loader.Cancel();
    });
    loader.LoadFile(progress);
    QUOR_VERIFY_EVENTUALLY(log.Ended(), log.events, 60000);
    QTest::qWait(50);
    QVERIFY2(log.EndedCancelledOnly(), qPrintable("seen: " + log.events.join(' ')));
    QVERIFY(shareAtCancel >= 0);
    const double reportedAfterCancel = progress.Fraction() - shareAtCancel;
    QVERIFY2(reportedAfterCancel <= ReportedAfterACancelAtMost(QFileInfo(m_LongFile).size(), WorkerThreadCount()),
             qPrintable(QString("%1 of the read reported after the Cancel").arg(reportedAfterCancel)));
    QUOR_COMPARE_EVENTUALLY(ThreadCount(), m_Threads, 60000);
}

void LoaderTest::cancelInsideALongDataLogChannel_data()
{
    QTest::addColumn<QVector<int>>("analogSamples");
    QTest::addColumn<int>("digitalSamples"); // none when negative
    QTest::addColumn<int>("cancelAt"); // a progress inside the long channel
    // 16 Mi samples: a block of 32 MB.
    const int longChannel = 1 << 24;
    QTest::newRow("analog") << QVector<int>{longChannel, 1000} << -1 << 0;
    // After a short analog channel, whose share of the read ends below a half.
    QTest::newRow("digital") << QVector<int>{1000} << longChannel << 50;
}

void LoaderTest::cancelInsideALongDataLogChannel()
{
    QFETCH(QVector<int>, analogSamples);
    QFETCH(int, digitalSamples);
    QFETCH(int, cancelAt);
    const QString path = recordingtest::WriteDataLOG(m_Dir.filePath("long.log"), analogSamples, digitalSamples);
    QVERIFY(!path.isEmpty());
    const int threads = 2;
    const quortest::WorkerThreads count(threads);
    BiometricAsynchronousFileLoader loader(path);
    const QVector<DataLOGFileChannelDescriptorSPtr> header = loader.GetHeader();
    QCOMPARE(header.size(), analogSamples.size());
    for (int i = 0; i < header.size(); ++i)
        header[i]->direction = AcquisitionData::ChannelDirection(i + 1);
    SignalLog log(&loader);
    // Cancelled at a progress of the long channel, while the worker reads that channel: each
    // of its threads ends at most the piece of a mebibyte it was reading, where a read that
    // took the channel's block at once would read all 32 MB of it.
    const ComputationProgress progress;
    double shareAtCancel = -1.0;
    QObject::connect(&loader, &AsynchronousFileLoader::Progress, &loader, [&](int percent) {
        if (shareAtCancel >= 0 || percent < cancelAt)
            return;
        shareAtCancel = progress.Fraction();
        loader.Cancel();
    });
    loader.LoadFile(progress);
    QUOR_VERIFY_EVENTUALLY(log.Ended(), log.events, 120000);
    QTest::qWait(50);
    QVERIFY2(log.EndedCancelledOnly(), qPrintable("seen: " + log.events.join(' ')));
    QVERIFY(shareAtCancel >= 0);
    const double reportedAfterCancel = progress.Fraction() - shareAtCancel;
    QVERIFY2(reportedAfterCancel <= ReportedAfterACancelAtMost(QFileInfo(path).size(), threads),
             qPrintable(QString("%1 of the read reported after the Cancel").arg(reportedAfterCancel)));
    QUOR_COMPARE_EVENTUALLY(ThreadCount(), m_Threads, 60000);
}

void LoaderTest::twoLoadsAtOnceLeaveNoThread()
{
    // A finished thread leaves the process a moment after it reports its end.
    const int before = m_Threads;
    QUOR_COMPARE_EVENTUALLY(ThreadCount(), before, 30000);
    {
        BiometricAsynchronousFileLoader first(Fixture("datalog_v4.log"));
        CSVAsynchronousFileLoader second(Fixture("time_1000.csv"));
        second.SetFirstColumnIsFrequency(true);
        second.SetXColumn(1);
        second.SetUnit(UnitValue::METERSECONDSQUARED);
        SignalLog firstLog(&first);
        SignalLog secondLog(&second);
        first.LoadFile();
        second.LoadFile();
        QUOR_VERIFY_EVENTUALLY(firstLog.Ended() && secondLog.Ended(), firstLog.events + secondLog.events, 30000);
        QCOMPARE(firstLog.Last(), QString("Done"));
        QCOMPARE(secondLog.Last(), QString("Done"));
        QVERIFY(firstLog.data != secondLog.data);
        // Each worker thread ends after its final signal, with the loaders still alive.
        QUOR_COMPARE_EVENTUALLY(ThreadCount(), before, 30000);
    }
    QUOR_COMPARE_EVENTUALLY(ThreadCount(), before, 30000);
}

void LoaderTest::deletingALoadingLoaderCancelsAndWaits()
{
    const int before = m_Threads;
    QUOR_COMPARE_EVENTUALLY(ThreadCount(), before, 60000);
    auto loader = std::make_unique<CSVAsynchronousFileLoader>(m_LongFile);
    loader->SetFirstColumnIsFrequency(true);
    loader->SetXColumn(1);
    loader->SetUnit(UnitValue::METERSECONDSQUARED);
    SignalLog log(loader.get());
    // Deleted as soon as the read runs, from the first progress's turn of the event loop.
    QEventLoop running;
    QObject::connect(loader.get(), &AsynchronousFileLoader::Progress, &running, &QEventLoop::quit);
    QTimer::singleShot(quortest::OutcomeWait(60000), &running, &QEventLoop::quit);
    const ComputationProgress progress;
    loader->LoadFile(progress);
    running.exec();
    QVERIFY2(!log.events.isEmpty(), "no progress: the read has not begun");
    // Deleting the loader cancels the read and waits for its thread. The share is taken just
    // before the deletion, which cancels; a read that was not cancelled would go on to report
    // the whole file.
    const double shareBefore = progress.Fraction();
    loader.reset();
    const double reportedSinceDeletion = progress.Fraction() - shareBefore;
    QVERIFY2(reportedSinceDeletion <= ReportedAfterACancelAtMost(QFileInfo(m_LongFile).size(), WorkerThreadCount()),
             qPrintable(QString("%1 of the read reported after the deletion began").arg(reportedSinceDeletion)));
    QUOR_COMPARE_EVENTUALLY(ThreadCount(), before, 60000);
    const int events = log.events.size();
    QTest::qWait(100);
    QCOMPARE(log.events.size(), events); // nothing arrives from a deleted loader
}

void LoaderTest::missingDelimitedFileThrows()
{
    const QString path = Fixture("no such file.csv");
    bool thrown = false;
    try
    {
        CSVAsynchronousFileLoader loader(path);
    }
    catch (const std::exception& e)
    {
        thrown = true;
        QCOMPARE(QString(e.what()), "\"" + path + "\" is not a file Quor can read: there is no file of that name.");
    }
    QVERIFY(thrown);
}

// No widgets here: a core application, so no platform plugin is loaded.
int main(int argc, char** argv)
{
    quortest::TestEnvironment environment;
    QCoreApplication app(argc, argv);
    LoaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LoaderTest.moc"
