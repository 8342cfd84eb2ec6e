// The recording opener on the sine fixture and on files that fail, with its option dialogs,
// progress dialog and error box answered from the test as a user would.
#include "ImportDialogAnswers.h"
#include "SineFixture.h"

#include <Sismara/views/BiomecDataLogV1V2Dialog.h>
#include <Sismara/views/CSVPropertiesDialog.h>
#include <Sismara/views/OpenBiometricAnd3rdPartyFile.h>
#include <System/System.h>
#include <Tremdex/AsynchronousFileLoader.h>
#include <Windara/MainWindow.h>
#include <Windara/Windara.h>

#include <AddressSpaceLimit.h>
#include <Eventually.h>
#include <Evidence.h>
#include <ModalAnswerer.h>
#include <TimeColumn.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>
#include <memory>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::TypedNumberBox;
using dorvan::kel::windara::MainWindow;
using dorvan::kel::windara::Windara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using dorvan::quor::tremdex::AsynchronousFileLoader;

namespace {

Windara* WindaraModule()
{
    dorvan::kel::system::System::GetInstance()->GetModuleByName(QStringLiteral("Windara"));
    return Windara::s_Instance;
}

void Click(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

// What the opener announced, in order.
struct Events
{
    explicit Events(OpenBiometricAnd3rdPartyFile& opener)
    {
        QObject::connect(&opener, &OpenBiometricAnd3rdPartyFile::FileLoaded, [this](FileAnalysisDataSPtr data) {
            order << QStringLiteral("FileLoaded");
            file = data;
            recordingWhenLoaded = data ? data->GetAcquisitionData() : AcquisitionDataSPtr();
        });
        QObject::connect(&opener, &OpenBiometricAnd3rdPartyFile::Done, [this] { order << QStringLiteral("Done"); });
        QObject::connect(&opener, &OpenBiometricAnd3rdPartyFile::Cancelled,
                         [this] { order << QStringLiteral("Cancelled"); });
        QObject::connect(&opener, &OpenBiometricAnd3rdPartyFile::Error, [this] { order << QStringLiteral("Error"); });
    }
    bool Ended() const { return order.contains("Done") || order.contains("Cancelled") || order.contains("Error"); }

    QStringList order;
    FileAnalysisDataSPtr file;
    AcquisitionDataSPtr recordingWhenLoaded;
};

// Runs deferred deletions, so that what the opener let go is gone.
void FlushDeletions()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

int ProgressDialogs()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(widget) != nullptr)
            ++count;
    return count;
}

// The options dialog answered with OK after `configure`; other modal windows are left alone.
std::function<void(QWidget*)> AcceptOptions(std::function<void(QWidget*)> configure = nullptr)
{
    return [configure](QWidget* modal) {
        if (qobject_cast<CSVPropertiesDialog*>(modal) == nullptr &&
            qobject_cast<BiomecDataLogV1V2Dialog*>(modal) == nullptr)
            return;
        if (configure)
            configure(modal);
        Click(modal, QDialogButtonBox::Ok);
    };
}

// The same, a text file's frequency set to 1000 Hz.
std::function<void(QWidget*)> AcceptOptionsAt1000Hz()
{
    return AcceptOptions([](QWidget* dialog) {
        if (auto* frequency = viewstest::FrequencyBox(dialog))
            frequency->setValue(1000);
    });
}

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// Opens `path`, the options dialog answered by `options`, and returns the recording loaded; a
// refusal's box is answered (so that the load ends) and fails the test.
AcquisitionDataSPtr ReadWithOptions(const QString& path, const std::function<void(QWidget*)>& options)
{
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    QStringList boxes;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        options(modal);
    });
    opener.AsynchronousOpenFile(path);
    EXPECT_TRUE(QUOR_EVENTUALLY(events.Ended(), events.order, 30000));
    EXPECT_EQ(boxes.join('\n').toStdString(), "");
    EXPECT_EQ(events.order, QStringList({"FileLoaded", "Done"}));
    return events.recordingWhenLoaded;
}

// Answers an options dialog that the user goes through twice: `first` types what OK refuses (OK
// is pressed once the answer has returned, so that the refusal's box is answered too), then,
// back in front after the box, `second` mends it and OK is pressed. Each box's title and text
// go to `boxes`; `shown` counts the times the options dialog came to the front.
std::function<void(QWidget*)> RefusedThenMended(QStringList* boxes, int* shown, std::function<void(QWidget*)> first,
                                                std::function<void(QWidget*)> second)
{
    return [=](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *boxes << box->windowTitle() + QStringLiteral(" | ") + box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (qobject_cast<CSVPropertiesDialog*>(modal) == nullptr)
            return;
        if (++*shown == 1) {
            first(modal);
            QTimer::singleShot(0, modal, [modal] { Click(modal, QDialogButtonBox::Ok); });
            return;
        }
        second(modal);
        Click(modal, QDialogButtonBox::Ok);
    };
}

// Select all, the keys: the user types over a field's text.
void TypeOver(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

class RecordingOpenerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FlushDeletions();
        EXPECT_EQ(ProgressDialogs(), 0);
    }
};

struct SineCase
{
    const char* name;
    QString (*path)();
    std::function<void(QWidget*)> options;
    double tolerance;
};

void PrintTo(const SineCase& c, std::ostream* os) { *os << c.name; }

class SineOpeningTest : public RecordingOpenerTest, public ::testing::WithParamInterface<SineCase>
{
};

TEST_P(SineOpeningTest, AnnouncesTheLoadedRecordingThenDone)
{
    const SineCase& c = GetParam();
    MainWindow window;
    WindaraModule()->SetMainWindow(&window);
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    quortest::ModalAnswerer answerer(AcceptOptions(c.options));

    ASSERT_TRUE(OpenBiometricAnd3rdPartyFile::CanOpen(c.path()));
    opener.AsynchronousOpenFile(c.path());
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);
    EXPECT_EQ(events.order, QStringList({"FileLoaded", "Done"}));

    // The file handed out already holds the recording: 60 s at 1000 Hz of the three sines.
    ASSERT_TRUE(events.file);
    const AcquisitionDataSPtr recording = events.recordingWhenLoaded;
    ASSERT_TRUE(recording);
    EXPECT_EQ(events.file->GetAcquisitionData(), recording);
    EXPECT_EQ(recording->GetSamplingFrequency(), sinefixture::RATE);
    ASSERT_EQ(recording->GetDataSize(), unsigned(sinefixture::SAMPLES));
    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<double> samples = recording->GetDataByDirection(AcquisitionData::ChannelDirection(direction));
        for (int i : {0, 31, 125, 4321, 59999})
            EXPECT_NEAR(samples[i], std::sin(2 * M_PI * sinefixture::FREQUENCY[direction] * i / sinefixture::RATE),
                        c.tolerance);
    }

    // The progress dialog goes once the event loop has run. The file handed out names the file
    // read; the window is named by whoever takes the recording, which may yet be refused.
    FlushDeletions();
    EXPECT_EQ(ProgressDialogs(), 0);
    EXPECT_TRUE(opener.findChildren<AsynchronousFileLoader*>().isEmpty());
    EXPECT_EQ(events.file->GetFilePath(), c.path());
    EXPECT_EQ(window.windowFilePath(), QString());
    WindaraModule()->SetMainWindow(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SineOpeningTest,
    ::testing::Values(
        // The channel titles ACC X, ACC Y, ACC Z propose the three axes: OK as proposed.
        SineCase{"DataLog", &sinefixture::DataLog, nullptr, 0.6e-4},
        SineCase{"ThreeColumnsAtATypedRate", &sinefixture::ThreeColumns,
                 [](QWidget* dialog) {
                     auto* frequency = viewstest::FrequencyBox(dialog);
                     frequency->selectAll();
                     QTest::keyClicks(frequency, QStringLiteral("1000"));
                 },
                 1e-8},
        SineCase{"TimeStampsInTheFirstColumn", &sinefixture::WithTimeStamps,
                 [](QWidget* dialog) { dialog->findChild<QCheckBox*>()->click(); }, 1e-8}),
    [](const ::testing::TestParamInfo<SineCase>& info) { return info.param.name; });

// Under German, where the point groups thousands, "1.000" typed as the rate could be 1 or 1000
// samples per second: OK says both readings and the dialog stays open, nothing is read; the rate
// the user then types is the one the recording is read at (it was once read at 1 sample/s, and
// the raw view said 60000 s).
TEST_F(RecordingOpenerTest, AThousandTypedWithAPointUnderGermanIsReadOnlyOnceTheUserSaysWhichItIs)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    QStringList boxes;
    bool openAfterTheRefusal = false;
    QStringList eventsAfterTheRefusal;
    int optionsShown = 0;
    // First "1.000", then, back in front after the refusal's box, "1000".
    quortest::ModalAnswerer answerer(RefusedThenMended(
        &boxes, &optionsShown,
        [](QWidget* modal) { TypeOver(viewstest::FrequencyBox(modal), QStringLiteral("1.000")); },
        [&](QWidget* modal) {
            openAfterTheRefusal = modal->isVisible();
            eventsAfterTheRefusal = events.order;
            TypeOver(viewstest::FrequencyBox(modal), QStringLiteral("1000"));
        }));

    opener.AsynchronousOpenFile(sinefixture::ThreeColumns());
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);

    EXPECT_EQ(boxes, QStringList{"Sampling frequency | The frequency \"1.000\" could be 1 or 1000: type 1000 or 1."});
    EXPECT_EQ(optionsShown, 2);
    EXPECT_TRUE(openAfterTheRefusal);
    EXPECT_EQ(eventsAfterTheRefusal, QStringList());
    EXPECT_EQ(events.order, QStringList({"FileLoaded", "Done"}));
    const AcquisitionDataSPtr recording = events.recordingWhenLoaded;
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->GetSamplingFrequency(), sinefixture::RATE);
    EXPECT_EQ(recording->GetDataSize(), unsigned(sinefixture::SAMPLES));
}

// A refused X column, then the time box ticked, then OK, as a user goes: the X column greyed on
// its pink "abc" (or "1.000" under German) once let OK read the file with X from column 1, the
// time stamps, so that the X page showed a ramp from 0 to 60 m/s² (average 30) and every analysis
// after it was wrong without a word. Greyed, the field shows the column it stands for, 2, and X
// holds the sine.
struct RefusedXColumnCase
{
    const char* name;
    QLocale::Language language;
    const char* typed;
    const char* said;
};

void PrintTo(const RefusedXColumnCase& c, std::ostream* os) { *os << c.name; }

class RefusedXColumnTest : public RecordingOpenerTest, public ::testing::WithParamInterface<RefusedXColumnCase>
{
};

TEST_P(RefusedXColumnTest, TickingTheTimeBoxReadsXFromColumnTwo)
{
    const RefusedXColumnCase& c = GetParam();
    QLocale::setDefault(c.language == QLocale::German ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    QStringList boxes;
    int optionsShown = 0;
    QString shownWhenTicked;
    bool greyedWhenTicked = false;
    quortest::ModalAnswerer answerer(RefusedThenMended(
        &boxes, &optionsShown,
        [&c](QWidget* modal) {
            TypeOver(viewstest::XColumnBox(modal), QString::fromUtf8(c.typed));
            QTest::keyClick(viewstest::XColumnBox(modal), Qt::Key_Tab);
        },
        // Back in front after the refusal: the time box ticked with the mouse, then OK.
        [&](QWidget* modal) {
            auto* stamps = modal->findChild<QCheckBox*>();
            QTest::mouseClick(stamps, Qt::LeftButton, Qt::NoModifier, QPoint(2, stamps->height() / 2));
            shownWhenTicked = viewstest::XColumnBox(modal)->text();
            greyedWhenTicked = !viewstest::XColumnBox(modal)->isEnabled();
            quortest::GrabEvidence(modal,
                                   QStringLiteral("csv-options-refused-x-column-then-time-box-%1").arg(c.name));
        }));

    opener.AsynchronousOpenFile(sinefixture::WithTimeStamps());
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);

    EXPECT_EQ(boxes, QStringList{QStringLiteral("X column | ") + QString::fromUtf8(c.said)});
    EXPECT_EQ(optionsShown, 2);
    EXPECT_EQ(shownWhenTicked, QStringLiteral("2"));
    EXPECT_TRUE(greyedWhenTicked);
    ASSERT_EQ(events.order, QStringList({"FileLoaded", "Done"}));
    const AcquisitionDataSPtr recording = events.recordingWhenLoaded;
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->GetSamplingFrequency(), sinefixture::RATE);
    ASSERT_EQ(recording->GetDataSize(), unsigned(sinefixture::SAMPLES));
    const QVector<double> x = recording->GetDataByDirection(AcquisitionData::ChannelDirection(1));
    for (int i : {0, 31, 125, 4321, 59999})
        EXPECT_NEAR(x[i], std::sin(2 * M_PI * sinefixture::FREQUENCY[1] * i / sinefixture::RATE), 1e-8) << i;
    double sum = 0.0;
    for (double value : x)
        sum += value;
    EXPECT_NEAR(sum / x.size(), 0.0, 1e-3) << "the sine's average, not the time stamps' 30 s";
}

INSTANTIATE_TEST_SUITE_P(
    CAndGerman, RefusedXColumnTest,
    ::testing::Values(RefusedXColumnCase{"C_Letters", QLocale::C, "abc",
                                         "\"abc\" is not an X column: type the number of the column that holds X, a "
                                         "whole number from 1 to 2."},
                      RefusedXColumnCase{"German_AThousand", QLocale::German, "1.000",
                                         "The X column \"1.000\" could be 1 or 1000, and only 1 is a whole number "
                                         "from 1 to 2: type 1."}),
    [](const ::testing::TestParamInfo<RefusedXColumnCase>& info) { return info.param.name; });

// A rate typed, then the time box ticked, as a user goes: the greyed frequency showed the rate
// typed (500, or 1024 under German) while the recording was read at its time stamps' 1000 per
// second. Greyed, the field shows no rate but where the rate comes from; unticked, the rate typed
// comes back; ticked again and OK, the recording has its time stamps' rate.
struct GreyedRateCase
{
    const char* name;
    QLocale::Language language;
    const char* typed;
};

void PrintTo(const GreyedRateCase& c, std::ostream* os) { *os << c.name; }

class GreyedRateTest : public RecordingOpenerTest, public ::testing::WithParamInterface<GreyedRateCase>
{
};

TEST_P(GreyedRateTest, TheGreyedFrequencySaysTheRateComesFromTheTimeStamps)
{
    const GreyedRateCase& c = GetParam();
    QLocale::setDefault(c.language == QLocale::German ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const QString typed = QString::fromUtf8(c.typed);
    struct Seen
    {
        QString text;
        QString placeholder;
        QString toolTip;
        bool greyed = false;
    };
    Seen ticked, unticked;
    const auto see = [](TypedNumberBox* box) {
        return Seen{box->text(), box->findChild<QLineEdit*>()->placeholderText(), box->toolTip(), !box->isEnabled()};
    };
    const AcquisitionDataSPtr recording =
        ReadWithOptions(sinefixture::WithTimeStamps(), AcceptOptions([&](QWidget* dialog) {
                            TypedNumberBox* frequency = viewstest::FrequencyBox(dialog);
                            auto* stamps = dialog->findChild<QCheckBox*>();
                            TypeOver(frequency, typed);
                            QTest::keyClick(frequency, Qt::Key_Tab);
                            const auto click = [stamps] {
                                QTest::mouseClick(stamps, Qt::LeftButton, Qt::NoModifier,
                                                  QPoint(2, stamps->height() / 2));
                            };
                            click();
                            ticked = see(frequency);
                            quortest::GrabEvidence(dialog, QStringLiteral("csv-options-greyed-rate-%1").arg(c.name));
                            click();
                            unticked = see(frequency);
                            click();
                        }));
    EXPECT_TRUE(ticked.greyed);
    EXPECT_EQ(ticked.text, QString()) << "no rate that is not used";
    EXPECT_EQ(ticked.placeholder, QStringLiteral("From the time stamps"));
    EXPECT_EQ(ticked.toolTip, QStringLiteral("The rate is read from the time stamps in the first column."));
    EXPECT_FALSE(unticked.greyed);
    EXPECT_EQ(unticked.text, typed) << "the rate typed comes back";
    EXPECT_EQ(unticked.toolTip, QString());
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->GetSamplingFrequency(), sinefixture::RATE);
    EXPECT_EQ(recording->GetDataSize(), unsigned(sinefixture::SAMPLES));
    FlushDeletions();
}

INSTANTIATE_TEST_SUITE_P(CAndGerman, GreyedRateTest,
                         ::testing::Values(GreyedRateCase{"C_FiveHundred", QLocale::C, "500"},
                                           GreyedRateCase{"German_TenTwentyFour", QLocale::German, "1024"}),
                         [](const ::testing::TestParamInfo<GreyedRateCase>& info) { return info.param.name; });

// Time columns read through the opener with its time box ticked: each at the rate of its whole
// column, however few digits its stamps have.
class TimeColumnOpeningTest : public RecordingOpenerTest,
                              public ::testing::WithParamInterface<quortest::TimeColumnCase>
{
};

TEST_P(TimeColumnOpeningTest, ReadAtTheRateOfTheWholeColumn)
{
    const quortest::TimeColumnCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("time_column.csv"));
    ASSERT_TRUE(quortest::WriteTimeColumnRecording(path, c.lines, [&c](qint64 i) { return c.column.Stamp(i); }));
    const AcquisitionDataSPtr recording =
        ReadWithOptions(path, AcceptOptions([](QWidget* dialog) { dialog->findChild<QCheckBox*>()->click(); }));
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->GetSamplingFrequency(), c.rate);
    EXPECT_EQ(recording->GetDataSize(), unsigned(c.lines));
    FlushDeletions();
}

INSTANTIATE_TEST_SUITE_P(Columns, TimeColumnOpeningTest, ::testing::ValuesIn(quortest::CleanTimeColumns()),
                         [](const ::testing::TestParamInfo<quortest::TimeColumnCase>& info) { return info.param.name; });

// A time column whose stamps leave the rate of the whole column, near its start and far into
// it: the box names the line off the rate, its stamp and the stamp the rate gives, or the step
// to it from the line before, and what to do; the recording on show before stays (the window
// still names it). Under German the numbers the reader worked out are written with the comma,
// as every number of the window is, and the file's stamps as the file writes them.
struct OffRateOpeningCase
{
    const char* name;
    qint64 lines;
    qint64 offRow;
    QByteArray offStamp;
    const char* said;
    QLocale::Language language = QLocale::C;
};

void PrintTo(const OffRateOpeningCase& c, std::ostream* os) { *os << c.name; }

class OffRateOpeningTest : public RecordingOpenerTest, public ::testing::WithParamInterface<OffRateOpeningCase>
{
};

TEST_P(OffRateOpeningTest, TheBoxNamesTheLineAndTheRecordingBeforeStays)
{
    const OffRateOpeningCase& c = GetParam();
    QLocale::setDefault(c.language == QLocale::C ? QLocale::c() : QLocale(c.language));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("off_rate.csv"));
    const quortest::TimeColumn column{1000, 3};
    ASSERT_TRUE(quortest::WriteTimeColumnRecording(path, c.lines, [&](qint64 i) {
        return i == c.offRow ? c.offStamp : column.Stamp(i);
    }));
    MainWindow window;
    window.setWindowFilePath(QStringLiteral("/recordings/before.log"));
    WindaraModule()->SetMainWindow(&window);
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    QString text;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            quortest::GrabEvidence(box, QStringLiteral("opener-error-TimeColumnOffRate-%1").arg(QLatin1String(c.name)));
            box->button(QMessageBox::Ok)->click();
            return;
        }
        AcceptOptions([](QWidget* dialog) { dialog->findChild<QCheckBox*>()->click(); })(modal);
    });
    opener.AsynchronousOpenFile(path);
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);
    EXPECT_EQ(text, "The time stamps in the first column of " + path + " do not keep to one sampling rate: " +
                        QString::fromLatin1(c.said) +
                        " Untick \"Is the first row for frequency/timestamp?\" and type the rate in \"What is the "
                        "frequency?\", or mend the file's time stamps.");
    EXPECT_EQ(events.order, QStringList({"Error"}));
    EXPECT_FALSE(events.file);
    FlushDeletions();
    EXPECT_EQ(window.windowFilePath().toStdString(), "/recordings/before.log");
    WindaraModule()->SetMainWindow(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, OffRateOpeningTest,
    ::testing::Values(
        // The file: its first two stamps gave 2000/s.
        OffRateOpeningCase{"SecondStampHalfASampleEarly", 60001, 1, "0.0005",
                           "line 2 holds 0.0005 s where the rate they give, 1000 samples/s (60000 steps from 0.000 s "
                           "to 60.000 s), puts 0.0010 s."},
        OffRateOpeningCase{"AStampLateFarIntoTheFile", 1 << 20, 1000000, "1000.004",
                           "line 1000001 holds 1000.004 s, 0.005 s after line 1000000, where the lines before it "
                           "step by 0.001 s (1000 samples/s)."},
        OffRateOpeningCase{"SecondStampHalfASampleEarly_German", 60001, 1, "0.0005",
                           "line 2 holds 0.0005 s where the rate they give, 1000 samples/s (60000 steps from 0.000 s "
                           "to 60.000 s), puts 0,0010 s.",
                           QLocale::German},
        // A stamp a second late in the middle of a minute.
        OffRateOpeningCase{"ASecondLateInTheMiddle_German", 60001, 30000, "31.000",
                           "line 30001 holds 31.000 s, 1,001 s after line 30000, where the lines before it step by "
                           "0,001 s (1000 samples/s).",
                           QLocale::German}),
    [](const ::testing::TestParamInfo<OffRateOpeningCase>& info) { return info.param.name; });

// Files written by loggers that put a separator after every value ("0.1,0.2,0.3,"): the options
// ask what a file of three columns is asked (the rate, the unit; with time stamps, also whether
// the first column holds them), not where X is among four, and the recording holds the values.
struct SeparatorEndsLineCase
{
    const char* name;
    const char* separator;
    const char* lineEnd;
    bool timeStamps;
};

void PrintTo(const SeparatorEndsLineCase& c, std::ostream* os) { *os << c.name; }

class SeparatorEndsEveryLineTest : public RecordingOpenerTest, public ::testing::WithParamInterface<SeparatorEndsLineCase>
{
};

TEST_P(SeparatorEndsEveryLineTest, ReadsTheValuesWithoutAColumnMore)
{
    const SeparatorEndsLineCase& c = GetParam();
    const int rate = 500;
    const int samples = 2000;
    const auto value = [](int direction, int i) { return std::round(1e4 * std::sin(0.01 * i + direction)) / 1e4; };
    QByteArray text;
    for (int i = 0; i < samples; ++i) {
        if (c.timeStamps)
            text += QByteArray::number(double(i) / rate, 'f', 3) + c.separator;
        for (int direction = 1; direction <= 3; ++direction)
            text += QByteArray::number(value(direction, i), 'g', 10) + c.separator;
        text += c.lineEnd;
    }
    const QString path = WriteFile(QStringLiteral("separator_ends_every_line_%1.csv").arg(c.name), text);

    QStringList rows;
    const auto options = AcceptOptions([&](QWidget* dialog) {
        for (QFormLayout* form : dialog->findChildren<QFormLayout*>())
            for (int row = 0; row < form->rowCount(); ++row)
                if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole))
                    rows << qobject_cast<QLabel*>(label->widget())->text();
        quortest::GrabEvidence(dialog, QStringLiteral("csv-options-separator-ends-every-line-%1").arg(c.name));
        if (c.timeStamps) {
            dialog->findChild<QCheckBox*>()->click();
            return;
        }
        auto* frequency = viewstest::FrequencyBox(dialog);
        frequency->selectAll();
        QTest::keyClicks(frequency, QString::number(rate));
    });
    const AcquisitionDataSPtr recording = ReadWithOptions(path, options);
    QStringList expectedRows{"Unit", "What is the frequency?"};
    if (c.timeStamps)
        expectedRows = QStringList{"Unit", "Is the first row for frequency/timestamp?", "Which column is the X column?",
                                   "What is the frequency?"};
    EXPECT_EQ(rows, expectedRows);
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->GetSamplingFrequency(), rate);
    ASSERT_EQ(recording->GetDataSize(), unsigned(samples));
    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<double> read = recording->GetDataByDirection(AcquisitionData::ChannelDirection(direction));
        for (int i : {0, 1, 777, samples - 1})
            EXPECT_EQ(read[i], value(direction, i)) << direction << " " << i;
    }
    FlushDeletions();
}

INSTANTIATE_TEST_SUITE_P(Files, SeparatorEndsEveryLineTest,
                         ::testing::Values(SeparatorEndsLineCase{"Comma", ",", "\n", false},
                                           SeparatorEndsLineCase{"TabAndCrLf", "\t", "\r\n", false},
                                           SeparatorEndsLineCase{"Semicolon", ";", "\n", false},
                                           SeparatorEndsLineCase{"CommaAfterTimeStamps", ",", "\n", true}),
                         [](const ::testing::TestParamInfo<SeparatorEndsLineCase>& info) { return info.param.name; });

// Files of several sensors side by side (X, Y, Z of each in adjacent columns), read from the
// sensor whose X column the user types into the options dialog. Every column holds other
// values, so a column off by one is seen.
struct SensorColumnCase
{
    const char* name;
    int sensors;
    bool timeStamps;
    int typedXColumn; // as the dialog counts, from 1, the time column included
    int sensor;       // whose values the recording must hold, from 0
};

void PrintTo(const SensorColumnCase& c, std::ostream* os) { *os << c.name; }

class SensorColumnTest : public RecordingOpenerTest, public ::testing::WithParamInterface<SensorColumnCase>
{
};

TEST_P(SensorColumnTest, TheTypedXColumnReadsThatSensor)
{
    const SensorColumnCase& c = GetParam();
    const int rate = 500;
    const int samples = 1500;
    const auto value = [](int sensor, int direction, int i) { return 100.0 * sensor + 10.0 * direction + 0.001 * i; };
    QByteArray text;
    for (int i = 0; i < samples; ++i) {
        QByteArrayList cells;
        if (c.timeStamps)
            cells << QByteArray::number(double(i) / rate, 'f', 3);
        for (int sensor = 0; sensor < c.sensors; ++sensor)
            for (int direction = 1; direction <= 3; ++direction)
                cells << QByteArray::number(value(sensor, direction, i), 'f', 3);
        text += cells.join(',') + '\n';
    }
    const QString path = WriteFile(QStringLiteral("sensors_%1.csv").arg(c.name), text);

    const auto options = AcceptOptions([&](QWidget* dialog) {
        if (c.timeStamps)
            dialog->findChild<QCheckBox*>()->click();
        else
            viewstest::FrequencyBox(dialog)->setValue(rate);
        auto* xColumn = viewstest::XColumnBox(dialog);
        ASSERT_NE(xColumn, nullptr);
        xColumn->setFocus();
        xColumn->selectAll();
        QTest::keyClicks(xColumn, QString::number(c.typedXColumn));
        quortest::GrabEvidence(dialog, QStringLiteral("csv-options-sensors-%1").arg(c.name));
    });
    const AcquisitionDataSPtr recording = ReadWithOptions(path, options);
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->GetSamplingFrequency(), rate);
    ASSERT_EQ(recording->GetDataSize(), unsigned(samples));
    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<double> read = recording->GetDataByDirection(AcquisitionData::ChannelDirection(direction));
        for (int i : {0, 1, 777, samples - 1})
            EXPECT_DOUBLE_EQ(read[i], value(c.sensor, direction, i)) << direction << " " << i;
    }
    FlushDeletions();
}

INSTANTIATE_TEST_SUITE_P(Files, SensorColumnTest,
                         ::testing::Values(SensorColumnCase{"NineColumnsThirdSensor", 3, false, 7, 2},
                                           SensorColumnCase{"NineColumnsSecondSensor", 3, false, 4, 1},
                                           SensorColumnCase{"TimeAndThreeSensorsThird", 3, true, 8, 2},
                                           SensorColumnCase{"TimeAndTwoSensorsSecond", 2, true, 5, 1}),
                         [](const ::testing::TestParamInfo<SensorColumnCase>& info) { return info.param.name; });

TEST_F(RecordingOpenerTest, WithoutAMainWindowTheLoadStillSucceeds)
{
    WindaraModule()->SetMainWindow(nullptr);
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    quortest::ModalAnswerer answerer(AcceptOptions());
    opener.AsynchronousOpenFile(sinefixture::DataLog());
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);
    FlushDeletions();
    EXPECT_EQ(events.order, QStringList({"FileLoaded", "Done"}));
}

TEST_F(RecordingOpenerTest, DecliningTheOptionsCancelsWithoutProgress)
{
    for (const QString& path : {sinefixture::DataLog(), sinefixture::WithTimeStamps()}) {
        OpenBiometricAnd3rdPartyFile opener;
        Events events(opener);
        int progressShown = 0;
        quortest::ModalAnswerer answerer([&](QWidget* modal) {
            if (qobject_cast<QProgressDialog*>(modal) != nullptr)
                ++progressShown;
            else
                Click(modal, QDialogButtonBox::Cancel);
        });
        opener.AsynchronousOpenFile(path);
        EXPECT_EQ(events.order, QStringList({"Cancelled"})) << qPrintable(path);
        QTest::qWait(100);
        EXPECT_EQ(progressShown, 0);
        EXPECT_EQ(ProgressDialogs(), 0);
        EXPECT_TRUE(opener.findChildren<AsynchronousFileLoader*>().isEmpty());
    }
}

TEST_F(RecordingOpenerTest, AFileOfNeitherKindShowsAndAnnouncesNothing)
{
    const QString twoColumns = WriteFile(QStringLiteral("two_columns.csv"), "1,2\n3,4\n");
    const QString missing = QDir(QDir::tempPath()).filePath(QStringLiteral("missing.csv"));
    for (const QString& path : {twoColumns, missing}) {
        EXPECT_FALSE(OpenBiometricAnd3rdPartyFile::CanOpen(path));
        OpenBiometricAnd3rdPartyFile opener;
        Events events(opener);
        quortest::ModalAnswerer answerer([](QWidget* modal) { modal->close(); });
        opener.AsynchronousOpenFile(path);
        QTest::qWait(100);
        EXPECT_EQ(answerer.Count(), 0);
        EXPECT_TRUE(events.order.isEmpty());
    }
}

struct ErrorCase
{
    const char* name;
    const char* file;
    QByteArray bytes;
    const char* message; // part of the loader's message shown in the box
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class OpeningErrorTest : public RecordingOpenerTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(OpeningErrorTest, ShowsTheLoadersMessageThenAnnouncesError)
{
    const ErrorCase& c = GetParam();
    const QString path = WriteFile(QString::fromLatin1(c.file), c.bytes);
    // The window names the recording opened before, which the failed file does not replace.
    MainWindow window;
    window.setWindowFilePath(QStringLiteral("/recordings/before.log"));
    WindaraModule()->SetMainWindow(&window);
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    QString title, text;
    QStringList orderWhenBoxShown;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            title = box->windowTitle();
            text = box->text();
            orderWhenBoxShown = events.order;
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->buttons().size(), 1);
            quortest::GrabEvidence(box, QStringLiteral("opener-error-%1").arg(QString::fromLatin1(c.name)));
            box->button(QMessageBox::Ok)->click();
            return;
        }
        AcceptOptionsAt1000Hz()(modal);
    });
    opener.AsynchronousOpenFile(path);
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);
    EXPECT_EQ(title, QStringLiteral("Error opening file"));
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.message))) << qPrintable(text);
    EXPECT_TRUE(orderWhenBoxShown.isEmpty());
    EXPECT_EQ(events.order, QStringList({"Error"}));
    FlushDeletions();
    EXPECT_TRUE(opener.findChildren<AsynchronousFileLoader*>().isEmpty());
    EXPECT_EQ(window.windowFilePath().toStdString(), "/recordings/before.log");
    WindaraModule()->SetMainWindow(nullptr);
}

// The user's way through a failed load, with a receiver that deletes the opener as the import
// action does (deleteLater on Cancelled and on Error): while the box is open no progress dialog
// is left to come back over it, a deleteLater that reaches the opener then waits for the box,
// and the box's OK still answers and ends in Error.
TEST_P(OpeningErrorTest, TheErrorBoxOutlastsEverythingElseOfTheLoad)
{
    const ErrorCase& c = GetParam();
    const QString path = WriteFile(QString::fromLatin1(c.file), c.bytes);
    QPointer<OpenBiometricAnd3rdPartyFile> opener = new OpenBiometricAnd3rdPartyFile;
    Events events(*opener);
    QObject::connect(opener.data(), &OpenBiometricAnd3rdPartyFile::Error, opener.data(), &QObject::deleteLater);
    QObject::connect(opener.data(), &OpenBiometricAnd3rdPartyFile::Cancelled, opener.data(), &QObject::deleteLater);
    int progressDialogsUnderTheBox = -1;
    bool openerAliveWhenOkClicked = false;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // A progress dialog still shown, or one whose minimum-duration timer would show it
            // again over the box after a few seconds.
            progressDialogsUnderTheBox = 0;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<QProgressDialog*>(widget) == nullptr)
                    continue;
                bool comesBack = widget->isVisible();
                for (QTimer* timer : widget->findChildren<QTimer*>())
                    comesBack = comesBack || timer->isActive();
                progressDialogsUnderTheBox += comesBack ? 1 : 0;
            }
            // Whatever the box's own event loop runs meanwhile, deferred deletions included.
            if (opener)
                opener->deleteLater();
            FlushDeletions();
            openerAliveWhenOkClicked = !opener.isNull();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        AcceptOptionsAt1000Hz()(modal);
    });
    opener->AsynchronousOpenFile(path);
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);
    EXPECT_EQ(progressDialogsUnderTheBox, 0);
    EXPECT_TRUE(openerAliveWhenOkClicked);
    EXPECT_EQ(events.order, QStringList({"Error"}));
    FlushDeletions();
    EXPECT_TRUE(opener.isNull());
}

// A DataLOG header announcing more samples than the file holds.
QByteArray ShortDataLog()
{
    QByteArray bytes = "Biometrics DataLOG File V2\r\nSTART = 12/03/2020 10:15:00\r\nEND = 12/03/2020 10:25:00\r\n"
                       "Recorded=1\r\nCHANNEL 0 = 5000 2 0 4000 0 -3 m/s/s\r\nTITLE 0 = ACC X \r\n"
                       "NOTES = short\r\n\x1a";
    bytes.append(QByteArray(20, '\0'));
    return bytes;
}

// A DataLOG header whose CHANNEL line holds six values instead of seven.
QByteArray DataLogWithAFaultyHeader()
{
    return "Biometrics DataLOG File V2\r\nSTART = 12/03/2020 10:15:00\r\nEND = 12/03/2020 10:25:00\r\n"
           "Recorded=1\r\nCHANNEL 0 = 5000 2 0 4000 0 -3\r\nTITLE 0 = ACC X \r\nNOTES = faulty\r\n\x1a";
}

INSTANTIATE_TEST_SUITE_P(Files, OpeningErrorTest,
                         ::testing::Values(ErrorCase{"TextCellThatIsNotANumber", "bad_cell.csv",
                                                     "1,2,3\n4,5,6\n7,eight,9\n",
                                                     "could not be read as delimited numbers: line 3 holds \"7,eight,9\", "
                                                     "and its cell 2, \"eight\", is not a number."},
                                           // The box, not only the log, says where the reading stopped.
                                           ErrorCase{"HeaderLine", "header.csv", "time,x,y,z\n0,1,2,3\n",
                                                     "line 1 holds \"time,x,y,z\", and its cell 1, \"time\", is not a number."},
                                           // The boxes of DataLOG files say what is wrong, not only that
                                           // something is.
                                           ErrorCase{"DataLogShorterThanItsHeader", "short.log", ShortDataLog(),
                                                     "Verify that the file is actually a Biometrics data file. "
                                                     "The file ends in Channel 1: it holds 10 of its 5000 samples."},
                                           ErrorCase{"DataLogWithAFaultyHeader", "faulty_header.log",
                                                     DataLogWithAFaultyHeader(),
                                                     "The size of the header channel value is not 7."}),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Three channels of 60,000 samples titled ACC X, ACC Y and ACC Z, the file cut halfway through
// the block of ACC Y: the box names the channel by the label of its row in the channel dialog.
TEST_F(RecordingOpenerTest, ADataLogCutInAChannelNamesItAsTheChannelDialogDoes)
{
    QByteArray bytes = "Biometrics DataLOG File V2\r\nSTART = 12/03/2020 10:15:00\r\nEND = 12/03/2020 11:15:00\r\n"
                       "Recorded=7\r\n";
    const char* const axes = "XYZ";
    for (int channel = 0; channel < 3; ++channel)
        bytes += QStringLiteral("CHANNEL %1 = 60000 2 0 4000 0 -3 m/s/s\r\nTITLE %1 = ACC %2 \r\n")
                     .arg(channel)
                     .arg(QLatin1Char(axes[channel]))
                     .toLatin1();
    bytes += "NOTES = cut\r\n\x1a";
    bytes.append(QByteArray((60000 + 30000) * 2, '\x01'));
    const QString path = WriteFile(QStringLiteral("cut_in_second_channel.log"), bytes);

    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    QString rowOfTheCutChannel, text;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            quortest::GrabEvidence(box, QStringLiteral("opener-error-DataLogCutInAChannel"));
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (qobject_cast<BiomecDataLogV1V2Dialog*>(modal) != nullptr) {
            auto* grid = qobject_cast<QGridLayout*>(modal->layout());
            for (int row = 1; grid != nullptr && row < grid->rowCount(); ++row) {
                QLayoutItem* title = grid->itemAtPosition(row, 1);
                auto* label = title != nullptr ? qobject_cast<QLabel*>(title->widget()) : nullptr;
                if (label != nullptr && label->text() == QLatin1String("ACC Y"))
                    rowOfTheCutChannel = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget())->text();
            }
        }
        AcceptOptions()(modal);
    });
    opener.AsynchronousOpenFile(path);
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);
    EXPECT_EQ(events.order, QStringList({"Error"}));
    ASSERT_EQ(rowOfTheCutChannel, QStringLiteral("Channel 2"));
    EXPECT_TRUE(text.contains(QStringLiteral("The file ends in %1: it holds 30000 of its 60000 samples.").arg(rowOfTheCutChannel)))
        << qPrintable(text);
}

// Four million lines (about 50 MB) of three columns: a read long enough to be stopped midway.
QString LongRecording()
{
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("long.csv"));
    if (QFileInfo(path).size() > 0)
        return path;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray block;
    for (int i = 0; i < 10000; ++i)
        block.append("0.125,-0.25,1.5\n");
    for (int i = 0; i < 400; ++i)
        file.write(block);
    return path;
}

TEST_F(RecordingOpenerTest, CancellingALongReadAnnouncesCancelledOnlyAndLeavesNothingBehind)
{
    const QString path = LongRecording();
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    int progressAtCancel = -1;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
            // The user waits for the bar to move, then presses Cancel.
            EXPECT_TRUE(QUOR_EVENTUALLY(progress->value() > 0, progress->value(), 30000));
            progressAtCancel = progress->value();
            quortest::GrabEvidence(progress, QStringLiteral("opener-progress"));
            progress->findChild<QPushButton*>()->click();
            return;
        }
        AcceptOptions([](QWidget* dialog) { viewstest::FrequencyBox(dialog)->setValue(1000); })(modal);
    });
    opener.AsynchronousOpenFile(path);
    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);
    EXPECT_GT(progressAtCancel, 0);
    EXPECT_LT(progressAtCancel, 100);
    // The loader is freed once it has ended; the read has stopped by then.
    const auto loaders = [&] {
        FlushDeletions();
        return opener.findChildren<AsynchronousFileLoader*>().size();
    };
    QUOR_ASSERT_EVENTUALLY(loaders() == 0, loaders(), 30000);
    QTest::qWait(200);
    EXPECT_EQ(events.order, QStringList({"Cancelled"}));
    EXPECT_EQ(ProgressDialogs(), 0);
}

// A DataLOG file of one channel of four million samples (32 MB as values, 8 MB on the disk).
QString LongDataLog()
{
    QByteArray bytes = "Biometrics DataLOG File V2\r\nSTART = 12/03/2020 10:15:00\r\nEND = 12/03/2020 11:25:00\r\n"
                       "Recorded=1\r\nCHANNEL 0 = 4000000 2 0 4000 0 -3 m/s/s\r\nTITLE 0 = ACC X \r\n"
                       "NOTES = long\r\n\x1a";
    bytes.append(QByteArray(2 * 4000000, '\x01'));
    return WriteFile(QStringLiteral("long.log"), bytes);
}

// A recording the memory left cannot hold: the box says why it could not be read, for a text
// file as for a DataLOG file. The memory runs short for real: the process may map only a few
// megabytes beyond what it holds, below the 32 MB of one axis of either recording.
struct ShortOfMemoryCase
{
    const char* name;
    QString (*file)();
    // The box's text before the cause (%1 the file).
    const char* lead;
};

void PrintTo(const ShortOfMemoryCase& c, std::ostream* os) { *os << c.name; }

class ShortOfMemoryTest : public RecordingOpenerTest, public ::testing::WithParamInterface<ShortOfMemoryCase>
{
};

TEST_P(ShortOfMemoryTest, TheBoxSaysThereIsNotEnoughMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes the address space";
#endif
    const ShortOfMemoryCase& c = GetParam();
    const QString path = c.file();
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    QString text;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            quortest::GrabEvidence(box, QStringLiteral("opener-error-ShortOfMemory-%1").arg(QLatin1String(c.name)));
            box->button(QMessageBox::Ok)->click();
            return;
        }
        AcceptOptionsAt1000Hz()(modal);
    });
    {
        quortest::ScopedAddressSpaceLimit limit(24 << 20);
        ASSERT_TRUE(limit.IsSet());
        opener.AsynchronousOpenFile(path);
        QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 60000);
    }
    EXPECT_EQ(events.order, QStringList({"Error"}));
    EXPECT_EQ(text, QString::fromLatin1(c.lead).replace(QStringLiteral("%1"), path) +
                        QStringLiteral(" There is not enough memory to read it."));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShortOfMemoryTest,
    ::testing::Values(ShortOfMemoryCase{"Text", LongRecording, "The file %1 could not be read."},
                      ShortOfMemoryCase{"DataLog", LongDataLog,
                                        "There was an error while opening the file. Verify that the file is actually "
                                        "a Biometrics data file."}),
    [](const ::testing::TestParamInfo<ShortOfMemoryCase>& info) { return info.param.name; });

TEST_F(RecordingOpenerTest, DeletingTheOpenerDuringALoadStopsIt)
{
    auto* opener = new OpenBiometricAnd3rdPartyFile;
    Events events(*opener);
    bool sawProgress = false;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (qobject_cast<QProgressDialog*>(modal) != nullptr) {
            sawProgress = true;
            delete opener;
            opener = nullptr;
            return;
        }
        AcceptOptions([](QWidget* dialog) { viewstest::FrequencyBox(dialog)->setValue(1000); })(modal);
    });
    opener->AsynchronousOpenFile(LongRecording());
    QUOR_ASSERT_EVENTUALLY(opener == nullptr, sawProgress, 30000);
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(events.order.isEmpty());
    QTest::qWait(200);
    EXPECT_EQ(ProgressDialogs(), 0);
}

// A load that has kept its dialog up past the dialog's minimum duration ends while the window
// is busy: its last progress values and its end wait in one batch behind the value being shown.
// A receiver of the recording runs the deferred deletions, as the views that it opens may; no
// call of the dialog may still be running when the dialog goes.
TEST_F(RecordingOpenerTest, TheLastProgressValuesAndTheEndInOneBatchOutliveNoCallOfTheDialog)
{
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    QObject::connect(&opener, &OpenBiometricAnd3rdPartyFile::FileLoaded,
                     [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    quortest::ModalAnswerer answerer(AcceptOptions([](QWidget* dialog) { viewstest::FrequencyBox(dialog)->setValue(1000); }));
    // Long enough that its own end comes long after the one sent here.
    opener.AsynchronousOpenFile(LongRecording());

    QPointer<QProgressDialog> progress;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget))
            progress = dialog;
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isModal());
    // What the dialog's minimum-duration timer does once a load has lasted that long.
    ASSERT_TRUE(QMetaObject::invokeMethod(progress, "forceShow"));
    AsynchronousFileLoader* loader = opener.findChild<AsynchronousFileLoader*>();
    ASSERT_NE(loader, nullptr);

    const auto recording = boost::make_shared<AcquisitionData>();
    for (int percent : {97, 98, 99, 100})
        QMetaObject::invokeMethod(loader, [loader, percent] { emit loader->Progress(percent); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(loader, [loader, recording] { emit loader->Done(recording); }, Qt::QueuedConnection);
    // The value being shown: the dialog must outlive the handling of it. (The sanitizer does not
    // see Qt's own reads of a freed dialog: Qt is not built with it.)
    bool showing = true;
    bool destroyedWhileShowing = false;
    QObject::connect(progress.data(), &QObject::destroyed, [&] { destroyedWhileShowing = showing; });
    emit loader->Progress(96);
    showing = false;
    EXPECT_FALSE(destroyedWhileShowing);

    QUOR_ASSERT_EVENTUALLY(events.Ended(), events.order, 30000);
    EXPECT_EQ(events.order, QStringList({"FileLoaded", "Done"}));
    EXPECT_EQ(events.recordingWhenLoaded, recording);
    FlushDeletions();
    EXPECT_TRUE(progress.isNull());
}

TEST_F(RecordingOpenerTest, AnOpenerCanBeUsedAgain)
{
    OpenBiometricAnd3rdPartyFile opener;
    Events events(opener);
    quortest::ModalAnswerer answerer(AcceptOptions([](QWidget* dialog) {
        if (auto* frequency = viewstest::FrequencyBox(dialog))
            frequency->setValue(1000);
    }));
    opener.AsynchronousOpenFile(sinefixture::DataLog());
    QUOR_ASSERT_EVENTUALLY(events.order.size() == 2, events.order, 30000);
    const FileAnalysisDataSPtr first = events.file;
    opener.AsynchronousOpenFile(sinefixture::ThreeColumns());
    QUOR_ASSERT_EVENTUALLY(events.order.size() == 4, events.order, 30000);
    EXPECT_EQ(events.order, QStringList({"FileLoaded", "Done", "FileLoaded", "Done"}));
    EXPECT_NE(events.file, first);
}

} // namespace
