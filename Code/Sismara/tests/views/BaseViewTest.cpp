#include <Sismara/views/BaseView.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>
#include <vector>

using namespace dorvan::quor::sismara;

namespace {

// A view that draws the way the data views do: only when its data changed and it is not
// closing, clearing the flag once drawn.
class DrawingView : public BaseView
{
public:
    explicit DrawingView(FileAnalysisDataSPtr data)
        : BaseView(QStringLiteral("Drawing"), nullptr, std::move(data))
    {
    }

    void UpdateInterface() override
    {
        ++updates;
        if (!ShouldRedraw())
            return;
        ++draws;
        drawnData = GetFileAnalysisData();
        SetInterfaceChanged(false);
    }

    int updates = 0;
    int draws = 0;
    FileAnalysisDataSPtr drawnData;
};

struct ProtocolCase
{
    const char* name;
    std::function<void(DrawingView&, const FileAnalysisDataSPtr&)> steps;
    int updates;
    int draws;
    int interfaceChangedSignals;
};

void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

class BaseViewProtocolTest : public ::testing::TestWithParam<ProtocolCase>
{
};

TEST_P(BaseViewProtocolTest, DrawsOnlyWhenChangedAndNotClosing)
{
    const ProtocolCase& c = GetParam();
    const FileAnalysisDataSPtr data = boost::make_shared<FileAnalysisData>();
    DrawingView view(data);
    QSignalSpy changed(&view, &BaseView::InterfaceChanged);
    c.steps(view, data);
    EXPECT_EQ(view.updates, c.updates);
    EXPECT_EQ(view.draws, c.draws);
    EXPECT_EQ(changed.count(), c.interfaceChangedSignals);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseViewProtocolTest,
    ::testing::Values(
        ProtocolCase{"FreshViewDrawsOnFirstUpdate", [](DrawingView& v, auto&) { v.UpdateInterface(); }, 1, 1, 0},
        ProtocolCase{"SecondUpdateWithoutChangeDrawsNothing",
                     [](DrawingView& v, auto&) {
                         v.UpdateInterface();
                         v.UpdateInterface();
                     },
                     2, 1, 0},
        ProtocolCase{"ClearedFlagDrawsNothing",
                     [](DrawingView& v, auto&) {
                         v.SetInterfaceChanged(false);
                         v.UpdateInterface();
                     },
                     1, 0, 0},
        ProtocolCase{"OnInterfaceChangedRearmsAndSignalsOnce",
                     [](DrawingView& v, auto&) {
                         v.UpdateInterface();
                         v.OnInterfaceChanged();
                         v.UpdateInterface();
                     },
                     2, 2, 1},
        ProtocolCase{"SetInterfaceChangedSignalsNothing",
                     [](DrawingView& v, auto&) {
                         v.UpdateInterface();
                         v.SetInterfaceChanged(true);
                         v.UpdateInterface();
                     },
                     2, 2, 0},
        ProtocolCase{"ClosingViewNeverDrawsAgain",
                     [](DrawingView& v, auto&) {
                         v.SetClosing();
                         v.SetInterfaceChanged(true);
                         v.OnInterfaceChanged();
                         v.UpdateInterface();
                     },
                     1, 0, 1},
        ProtocolCase{"SameRecordingStillUpdates",
                     [](DrawingView& v, const FileAnalysisDataSPtr& data) {
                         v.UpdateInterface();
                         v.OnNewFileOpened(data);
                     },
                     2, 1, 0},
        ProtocolCase{"NewRecordingOfAChangedViewIsDrawn",
                     [](DrawingView& v, auto&) {
                         v.OnNewFileOpened(boost::make_shared<FileAnalysisData>());
                     },
                     1, 1, 0}),
    [](const ::testing::TestParamInfo<ProtocolCase>& info) { return info.param.name; });

TEST(BaseViewTest, OnNewFileOpenedStoresTheRecordingBeforeUpdating)
{
    DrawingView view{FileAnalysisDataSPtr()};
    const FileAnalysisDataSPtr next = boost::make_shared<FileAnalysisData>();
    view.OnNewFileOpened(next);
    EXPECT_EQ(view.drawnData, next);
    EXPECT_EQ(view.GetFileAnalysisData(), next);
}

TEST(BaseViewTest, ReachesTheNewRecordingThroughAStringBasedConnection)
{
    // The controllers connect their recording signal by signature with the short type name.
    DrawingView view{FileAnalysisDataSPtr()};
    const FileAnalysisDataSPtr next = boost::make_shared<FileAnalysisData>();
    ASSERT_TRUE(QMetaObject::invokeMethod(&view, "OnNewFileOpened", Qt::DirectConnection,
                                          Q_ARG(FileAnalysisDataSPtr, next)));
    EXPECT_EQ(view.drawnData, next);
}

TEST(BaseViewTest, ThirdOctaveCentresAreTheNominalValuesOfTheExactBandCentres)
{
    // IEC 61260 base-ten bands: exact centre 10^(n/10) Hz, n = -17 (0.02 Hz) to 26 (400 Hz); the
    // nominal values are the preferred numbers of ISO 266, within 2 % of the exact centres.
    ASSERT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES.size(), 44);
    for (int i = 0; i < THIRD_OCTAVE_CENTRE_FREQUENCIES.size(); ++i) {
        const double exact = std::pow(10.0, (i - 17) / 10.0);
        EXPECT_NEAR(THIRD_OCTAVE_CENTRE_FREQUENCIES[i] / exact, 1.0, 0.02) << "band " << i;
    }
    // Where the preferred number and the decade coincide the value is exact.
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[7], 0.1);
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[17], 1.0);
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[27], 10.0);
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[37], 100.0);
    // 10^(-1.5) rounds to 0.0316; the nominal series says 0.032.
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[2], 0.032);
}

} // namespace
