#include <Sismara/spectra/FileAnalysisData.h>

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
    EXPECT_EQ(first, file.GetRawData()->GetAcquisitionData());
}

// A recording of `seconds` at 1000 samples per second on the three axes.
AcquisitionDataSPtr Seconds(int seconds)
{
    auto recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(1000);
    for (int direction = 1; direction <= 3; ++direction)
        recording->AddAccelerationData(direction, QVector<double>(seconds * 1000, direction),
                                       AcquisitionData::ChannelDirection(direction));
    return recording;
}

// The selections of the recording before belong to an accepted recording at once, in the raw
// data every analysis reads: fitted to it, with the note of what was cut or dropped, and the
// selected samples those of the carried stretches before any statistics are computed.
TEST(FileAnalysisDataTest, AnAcceptedRecordingTakesTheSelectionsOfTheOneBefore)
{
    FileAnalysisData before;
    before.SetAcquisitionData(Seconds(120));
    before.CarrySelectionsFrom(nullptr);
    ASSERT_TRUE(before.GetRawData());
    EXPECT_TRUE(before.GetRawData()->GetSelections().isEmpty());
    EXPECT_TRUE(before.GetRawData()->GetSelectionsNote().isEmpty());
    before.GetRawData()->AddSelection(QRectF(10, 0, 10, 1));
    before.GetRawData()->AddSelection(QRectF(55, 0, 10, 1));
    before.GetRawData()->AddSelection(QRectF(90, 0, 10, 1));

    FileAnalysisData file;
    file.SetAcquisitionData(Seconds(60));
    QSignalSpy changed(&file, &FileAnalysisData::RawDataChanged);
    file.CarrySelectionsFrom(&before);
    const RawDataSPtr raw = file.GetRawData();
    ASSERT_TRUE(raw);
    EXPECT_EQ(1, changed.count());
    EXPECT_EQ(file.GetAcquisitionData(), raw->GetAcquisitionData());
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_EQ(QVector<QRectF>({QRectF(10, 0, 10, 1), QRectF(55, 0, 5, 1)}),
                  raw->GetRawViewData(direction)->GetSelections())
            << direction;
        EXPECT_EQ(15000, raw->GetRawViewData(direction)->GetSelectedSampleCount()) << direction;
    }
    EXPECT_EQ(QStringLiteral("The selection from 90.00 s was dropped: it starts after the recording's end (60.00 s). "
                             "The selection from 55.00 s was cut at the recording's end (60.00 s)."),
              raw->GetSelectionsNote());

    // Raw data the file holds for its recording stay as they are.
    file.CarrySelectionsFrom(&before);
    EXPECT_EQ(raw, file.GetRawData());
    EXPECT_EQ(1, changed.count());
    // The note speaks of the selections as carried: it goes with their first change.
    raw->RemoveSelection(QRectF(10, 0, 1, 1));
    EXPECT_TRUE(raw->GetSelectionsNote().isEmpty());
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
    ASSERT_TRUE(raw);
    EXPECT_EQ(1, raw.use_count());
    EXPECT_EQ(recording, raw->GetAcquisitionData());
}

TEST(FileAnalysisDataTest, TravelsInQueuedSignals)
{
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
    ASSERT_TRUE(QObject::connect(&sender, SIGNAL(Opened(FileAnalysisDataSPtr)), &receiver,
                                 SLOT(OnOpened(FileAnalysisDataSPtr)), Qt::QueuedConnection));
    emit sender.Opened(file);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(file, spy.at(0).at(0).value<FileAnalysisDataSPtr>());
    QCoreApplication::processEvents();
    EXPECT_EQ(file, receiver.received);

    OpenedFileRelay invoked;
    ASSERT_TRUE(QMetaObject::invokeMethod(&invoked, "OnOpened", Qt::QueuedConnection,
                                          Q_ARG(FileAnalysisDataSPtr, file)));
    QCoreApplication::processEvents();
    EXPECT_EQ(file, invoked.received);
}

} // namespace

#include "FileAnalysisDataTest.moc"
