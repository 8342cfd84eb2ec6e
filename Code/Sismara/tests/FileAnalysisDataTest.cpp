/*
 * Checks how a FileAnalysisData ties a recording, its raw data and its two spectrum objects
 * together. The setters are called in different orders and with replacements or empty pointers,
 * then the links are read back through the getters, with owners counted where lifetime matters.
 * The spectrum objects are made without raw data, so a link found in them can only have come
 * through the file. The last tests send the file's shared pointer through queued calls, where Qt
 * finds the argument type by its spelled name and delivery waits for the event loop.
 */
#include <Sismara/FileAnalysisData.h>

#include <LogCapture.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>

namespace dorvan {
namespace quor {
namespace sismara {

// Declared as the views declare theirs: inside the namespace, so moc records the type by its
// short name "FileAnalysisDataSPtr".
class OpenedFileRelay : public QObject
{
    Q_OBJECT

signals:
    void Opened(FileAnalysisDataSPtr file);

public slots:
    void OnOpened(FileAnalysisDataSPtr file) { received = file; }

public:
    // Empty until the slot has run, so a queued call that was dropped shows up as a mismatch with
    // the sent file.
    FileAnalysisDataSPtr received;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

class SetOrderTest : public ::testing::TestWithParam<std::string>
{
};

// "R" raw data, "F" FFT data, "P" PSD data, set in the order of the letters.
TEST_P(SetOrderTest, EveryOrderEndsConnected)
{
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    RawDataSPtr raw = boost::make_shared<RawData>(recording);
    FFTDataSPtr fft = boost::make_shared<FFTData>();
    PSDDataSPtr psd = boost::make_shared<PSDData>();
    // Held by a shared pointer because This() must return this same pointer at the end.
    FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(recording);
    for (char step : GetParam()) {
        if (step == 'R')
            file->SetRawData(raw);
        else if (step == 'F')
            file->SetFFTData(fft);
        else
            file->SetPSDData(psd);
    }
    EXPECT_EQ(recording, file->GetAcquisitionData());
    EXPECT_EQ(raw, file->GetRawData());
    EXPECT_EQ(fft, file->GetFFTData());
    EXPECT_EQ(psd, file->GetPSDData());
    EXPECT_EQ(raw, fft->GetRawData());
    EXPECT_EQ(raw, psd->GetRawData());
    EXPECT_EQ(file, file->This());
}

// The 3! = 6 orders of three setters. In "FPR" both spectra wait for the raw data, so SetRawData
// must pass it on; in "RFP" it is there first, so each spectrum's setter must.
INSTANTIATE_TEST_SUITE_P(Orders, SetOrderTest, ::testing::Values("RFP", "RPF", "FRP", "FPR", "PRF", "PFR"));

TEST(FileAnalysisDataTest, ReplacingTheRawDataRetargetsBothSpectra)
{
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    FileAnalysisData file;
    FFTDataSPtr fft = boost::make_shared<FFTData>();
    PSDDataSPtr psd = boost::make_shared<PSDData>();
    file.SetFFTData(fft);
    EXPECT_FALSE(fft->GetRawData()); // given the empty raw data held so far
    file.SetPSDData(psd);
    RawDataSPtr first = boost::make_shared<RawData>(recording);
    RawDataSPtr second = boost::make_shared<RawData>(recording);
    file.SetRawData(first);
    file.SetRawData(second);
    EXPECT_EQ(second, fft->GetRawData());
    EXPECT_EQ(second, psd->GetRawData());
    // A count of 3 would mean that one holder missed the replacement, 5 that something else keeps
    // a reference.
    EXPECT_EQ(4, second.use_count()); // here, in the file, the FFT and the PSD data
    EXPECT_EQ(1, first.use_count()); // released by all three
}

TEST(FileAnalysisDataTest, PsdDataSetIsLoggedUnlessEmpty)
{
    quortest::ScopedLogCapture log;
    FileAnalysisData file;
    file.SetPSDData(PSDDataSPtr());
    EXPECT_FALSE(file.GetPSDData());
    EXPECT_TRUE(log.Texts(QtDebugMsg).filter("FileAnalysisData").isEmpty());
    file.SetPSDData(boost::make_shared<PSDData>());
    // The whole list is compared, so exactly one message may name the class, and the empty pointer
    // set before added none.
    EXPECT_EQ(QStringList{"FileAnalysisData: PSDData set"}, log.Texts(QtDebugMsg).filter("FileAnalysisData"));
    file.SetFFTData(FFTDataSPtr()); // tolerated
    EXPECT_FALSE(file.GetFFTData());
}

TEST(FileAnalysisDataTest, NewRecordingLeavesTheRawDataAlone)
{
    AcquisitionDataSPtr first = boost::make_shared<AcquisitionData>();
    AcquisitionDataSPtr second = boost::make_shared<AcquisitionData>();
    FileAnalysisData file;
    file.SetAcquisitionData(first);
    RawDataSPtr raw = boost::make_shared<RawData>(first);
    file.SetRawData(raw);
    file.SetAcquisitionData(second);
    EXPECT_EQ(second, file.GetAcquisitionData());
    EXPECT_EQ(raw, file.GetRawData());
    // The raw data still refers to the first recording while the file holds the second: a caller
    // that changes the recording has to set new raw data itself.
    EXPECT_EQ(first, file.GetRawData()->GetAcquisitionData());
}

TEST(FileAnalysisDataTest, HoldersKeepWhatTheyTook)
{
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    RawDataSPtr raw;
    {
        FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
        file->SetRawData(boost::make_shared<RawData>(recording));
        raw = file->GetRawData();
    }
    // Stops here on an empty pointer, which the lines below would dereference.
    ASSERT_TRUE(raw);
    EXPECT_EQ(1, raw.use_count());
    EXPECT_EQ(recording, raw->GetAcquisitionData());
}

TEST(FileAnalysisDataTest, TravelsInQueuedSignals)
{
    // Looked up by name before qMetaTypeId, which can itself register a declared type on first
    // use. An unknown name gives 0.
    EXPECT_NE(0, QMetaType::type("dorvan::quor::sismara::FileAnalysisDataSPtr"));
    EXPECT_EQ(qMetaTypeId<FileAnalysisDataSPtr>(), QMetaType::type("FileAnalysisDataSPtr"));
}

// Each of these looks the argument's type up by the name the declaration spells.
TEST(FileAnalysisDataTest, ShortNameWorksInEveryQueuedPath)
{
    const FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    OpenedFileRelay sender;
    OpenedFileRelay receiver;

    QSignalSpy spy(&sender, SIGNAL(Opened(FileAnalysisDataSPtr)));
    ASSERT_TRUE(spy.isValid());
    // A queued connection copies its arguments, so connect fails if the spelled type name is not
    // registered.
    ASSERT_TRUE(QObject::connect(&sender, SIGNAL(Opened(FileAnalysisDataSPtr)), &receiver,
                                 SLOT(OnOpened(FileAnalysisDataSPtr)), Qt::QueuedConnection));
    emit sender.Opened(file);
    // The spy records during the emit itself; the receiver gets the file only once events are
    // processed.
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(file, spy.at(0).at(0).value<FileAnalysisDataSPtr>());
    QCoreApplication::processEvents();
    EXPECT_EQ(file, receiver.received);

    // A fresh object, so the file delivered above cannot satisfy the last check.
    OpenedFileRelay invoked;
    ASSERT_TRUE(QMetaObject::invokeMethod(&invoked, "OnOpened", Qt::QueuedConnection,
                                          Q_ARG(FileAnalysisDataSPtr, file)));
    QCoreApplication::processEvents();
    EXPECT_EQ(file, invoked.received);
}

} // namespace

#include "FileAnalysisDataTest.moc"
