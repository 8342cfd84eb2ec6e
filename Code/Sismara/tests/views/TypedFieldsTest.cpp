// Numbers typed into the analysis views' fields as a user types them (select all, Backspace, the
// keys, Tab, then Calculate), under the C and the German locale: the value the computation uses
// is the one typed, or the field refuses the text on itself, the view says which field and why,
// its values stay those of the value before, dimmed, and nothing is computed with another number.
#include "AnalysisStandIn.h"
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "Evidence.h"
#include "PanelDriver.h"
#include "RawViewTestSupport.h"
#include "ResultsOnShow.h"
#include "TypingAsAUser.h"
#include "TestEnvironment.h"

#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>
#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/HAACGIHView.h>
#include <Sismara/views/HAISO53491View.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBBS6841View.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Sismara/views/WBISO2631_1View.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>
#include <Utils/TypedNumberBox.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using dorvan::kel::utils::TypedNumberBox;
using namespace dorvan::quor::sismara;
using viewstest::Analysis;
using viewstest::StateOf;
using viewstest::StripOf;
using viewstest::LocaleScope;
using viewstest::OnTheWindowsThread;
using viewstest::TypeOver;

namespace {

const QLocale::Language C = QLocale::C;
const QLocale::Language GERMAN = QLocale::German;

// The fixture of each table of cases: every case starts from settings of its own, none left by
// the case before.
template <class Case>
class CasesOnFreshSettings : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

::testing::AssertionResult Settled(BaseView* view)
{
    return QUOR_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), StateOf(view), 60000);
}

struct TypedCase
{
    const char* name;
    QLocale::Language language;
    const char* typed;
    bool taken;
    // The value the computation uses afterwards: the one typed, or the one before.
    double value;
    // A part of the refusal, after the field's name.
    const char* says;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<TypedCase>& info) { return info.param.name; }

// What a refused field and its view show: the field keeps the text and says why, naming itself;
// the view says the same on its strip, without "Compute", and dims the values before.
// `results`: the widgets that show the view's values that depend on the field, which alone are
// dimmed; all those the view shows when none are named.
void ExpectRefused(BaseView* view, TypedNumberBox* field, const TypedCase& c, const QString& name,
                   const QList<QWidget*>& results = {})
{
    EXPECT_EQ(field->text(), QString::fromUtf8(c.typed)) << "the text typed stays in the field";
    const QString problem = field->Problem();
    EXPECT_TRUE(problem.startsWith(QStringLiteral("The %1 ").arg(name))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QString::fromUtf8(c.says))) << problem.toStdString();
    EXPECT_EQ(field->toolTip(), problem);
    EXPECT_FALSE(view->IsCurrent());
    const QString said = QStringLiteral("Not computed for the current settings: ") + problem.left(1).toLower() +
                         problem.mid(1);
    EXPECT_EQ(view->WhyResultsNotCurrent(), said);
    const viewstest::Strip strip = StripOf(view);
    EXPECT_EQ(strip.text, said.toStdString() + " The values shown are those of the previous settings.");
    EXPECT_FALSE(strip.compute);
    if (results.isEmpty()) {
        viewstest::ExpectDimmed(view, true, c.name);
        return;
    }
    viewstest::ExpectDimmedOnly(view, results, c.name);
    const QImage picture = view->grab().toImage();
    EXPECT_LT(quortest::DarkestGrey(picture, viewstest::InPicture(field, view)), viewstest::UNDIMMED_BELOW);
}

void ExpectTaken(BaseView* view, TypedNumberBox* field, const TypedCase& c)
{
    EXPECT_EQ(field->text(), QString::fromUtf8(c.typed)) << "the text typed stays in the field";
    EXPECT_TRUE(field->Problem().isEmpty()) << field->Problem().toStdString();
    EXPECT_TRUE(Settled(view));
    EXPECT_FALSE(StripOf(view).shown) << StripOf(view).text;
}

// ---------------------------------------------------------------------------------------
// The FFT view's band limit: the cut-offs (up to half the sampling rate, 500 Hz for the sine
// fixture) and the filter order (a whole number from 1 to 9).

struct BandCase
{
    TypedCase typed;
    const char* key; // the field's settings key ends with it
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.typed.name; }

using BandLimitTyping = CasesOnFreshSettings<BandCase>;

double BandValue(const FileAnalysisDataSPtr& file, const QString& key)
{
    const ButterworthParameters band = file->GetFFTData()->GetButterworthParameters();
    if (key == QLatin1String("LowCutoff"))
        return band.lowCutOff;
    if (key == QLatin1String("HighCutoff"))
        return band.highCutOff;
    return band.order;
}

TEST_P(BandLimitTyping, TheSpectraUseTheValueTypedOrTheFieldRefusesIt)
{
    const BandCase& bc = GetParam();
    const TypedCase& c = bc.typed;
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Analysis analysis;
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    const QString key = QString::fromLatin1(bc.key);
    TypedNumberBox* field = nullptr;
    for (TypedNumberBox* box : analysis.fft->findChildren<TypedNumberBox*>())
        if (box->property("SETTING_PATH").toString().endsWith(QLatin1Char('/') + key))
            field = box;
    ASSERT_NE(field, nullptr);
    // A value of its own first, computed: 2 Hz, 400 Hz, order 3.
    const QString before = key == QLatin1String("LowCutoff") ? QStringLiteral("2")
                           : key == QLatin1String("HighCutoff") ? QStringLiteral("400")
                                                                : QStringLiteral("3");
    TypeOver(field, before);
    viewstest::Calculate(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    const std::string shownBefore = viewstest::Shown(analysis.fft);

    TypeOver(field, QString::fromUtf8(c.typed));
    viewstest::Calculate(analysis.fft);

    EXPECT_DOUBLE_EQ(BandValue(analysis.file, key), c.value);
    if (c.taken) {
        ExpectTaken(analysis.fft, field, c);
        return;
    }
    const QString name = key == QLatin1String("LowCutoff")    ? QStringLiteral("low cut-off")
                         : key == QLatin1String("HighCutoff") ? QStringLiteral("high cut-off")
                                                              : QStringLiteral("filter order");
    ExpectRefused(analysis.fft, field, c, name);
    EXPECT_TRUE(viewstest::Shown(analysis.fft) == shownBefore) << "the spectra before stay on show";
    if (std::string(c.name) == "High_C_PastHalfTheRate")
        quortest::GrabEvidence(analysis.fft, QStringLiteral("fft-view-high-cutoff-refused"));
    if (std::string(c.name) == "High_German_TenThousand")
        quortest::GrabEvidence(analysis.fft, QStringLiteral("fft-view-high-cutoff-ten-thousand-refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandLimitTyping,
    ::testing::Values(
        // A comma is the German decimal separator, never a group separator that is dropped.
        BandCase{{"Low_C_Comma", C, "1,5", false, 2.0, "\"1,5\" is not a number."}, "LowCutoff"},
        BandCase{{"Low_German_Comma", GERMAN, "1,5", true, 1.5, ""}, "LowCutoff"},
        BandCase{{"Low_C_Point", C, "1.5", true, 1.5, ""}, "LowCutoff"},
        BandCase{{"Low_German_Point", GERMAN, "1.5", true, 1.5, ""}, "LowCutoff"},
        BandCase{{"Low_C_Half", C, "0.5", true, 0.5, ""}, "LowCutoff"},
        BandCase{{"Low_German_Half", GERMAN, "0.5", true, 0.5, ""}, "LowCutoff"},
        BandCase{{"Low_C_PastHalfTheRate", C, "600", false, 2.0,
                  "is outside the range 0.10 to 500.00. It can be at most half the sampling rate (500 Hz)."},
                 "LowCutoff"},
        BandCase{{"Low_German_PastHalfTheRate", GERMAN, "600", false, 2.0,
                  "is outside the range 0,10 to 500,00. It can be at most half the sampling rate (500 Hz)."},
                 "LowCutoff"},
        BandCase{{"Low_C_Negative", C, "-1", false, 2.0, "is outside the range"}, "LowCutoff"},
        BandCase{{"Low_German_Negative", GERMAN, "-1", false, 2.0, "is outside the range"}, "LowCutoff"},
        BandCase{{"Low_C_Exponent", C, "1e3", false, 2.0, "half the sampling rate"}, "LowCutoff"},
        BandCase{{"Low_German_Exponent", GERMAN, "1e1", true, 10.0, ""}, "LowCutoff"},
        BandCase{{"Low_C_Letters", C, "abc", false, 2.0, "\"abc\" is not a number."}, "LowCutoff"},
        BandCase{{"Low_German_Letters", GERMAN, "abc", false, 2.0, "\"abc\" is not a number."}, "LowCutoff"},
        BandCase{{"Low_C_Empty", C, "", false, 2.0, "is empty"}, "LowCutoff"},
        BandCase{{"Low_German_Empty", GERMAN, "", false, 2.0, "is empty"}, "LowCutoff"},
        // Under German "1.000" could be 1 or 1000 Hz: neither is taken, both are named, and only
        // the one within half the rate is offered.
        BandCase{{"Low_German_AThousand", GERMAN, "1.000", false, 2.0,
                  "\"1.000\" could be 1 or 1000, and only 1 is a number from 0,1 to 500: type 1."},
                 "LowCutoff"},
        BandCase{{"Low_C_AThousandWithAPointIsOne", C, "1.000", true, 1.0, ""}, "LowCutoff"},
        BandCase{{"High_C_PastHalfTheRate", C, "600", false, 400.0,
                  "is outside the range 0.00 to 500.00. It can be at most half the sampling rate (500 Hz)."},
                 "HighCutoff"},
        BandCase{{"High_German_Comma", GERMAN, "250,5", true, 250.5, ""}, "HighCutoff"},
        BandCase{{"High_C_Comma", C, "250,5", false, 400.0, "is not a number"}, "HighCutoff"},
        BandCase{{"High_C_Negative", C, "-1", false, 400.0, "is outside the range"}, "HighCutoff"},
        BandCase{{"High_German_TenThousand", GERMAN, "10.000", false, 400.0,
                  "\"10.000\" could be 10 or 10000, and only 10 is a number from 0 to 500: type 10."},
                 "HighCutoff"},
        BandCase{{"High_German_TwoAndAHalfThousand", GERMAN, "2.500", false, 400.0,
                  "\"2.500\" could be 2,5 or 2500, and only 2,5 is a number from 0 to 500: type 2,5."},
                 "HighCutoff"},
        BandCase{{"High_C_TenThousandWithAPointIsTen", C, "10.000", true, 10.0, ""}, "HighCutoff"},
        // A whole number from 1 to 9, as every advice of the field says: "2,5" typed after "The
        // filter order is empty: type a number from 1 to 9" was refused as not whole.
        BandCase{{"Order_C_NotWhole", C, "1000.5", false, 3.0, "\"1000.5\" is not a whole number from 1 to 9."},
                 "FilterOrder"},
        BandCase{{"Order_German_NotWhole", GERMAN, "2,5", false, 3.0, "\"2,5\" is not a whole number from 1 to 9."},
                 "FilterOrder"},
        BandCase{{"Order_C_PastTheRange", C, "99", false, 3.0, "\"99\" is not a whole number from 1 to 9."},
                 "FilterOrder"},
        BandCase{{"Order_C_Exponent", C, "5e0", true, 5.0, ""}, "FilterOrder"},
        BandCase{{"Order_German_Letters", GERMAN, "abc", false, 3.0, "is not a number"}, "FilterOrder"},
        BandCase{{"Order_C_Empty", C, "", false, 3.0, "The filter order is empty: type a whole number from 1 to 9."},
                 "FilterOrder"},
        BandCase{{"Order_German_Grouped", GERMAN, "2.000", false, 3.0,
                  "\"2.000\" could be 2 or 2000, and only 2 is a whole number from 1 to 9: type 2."},
                 "FilterOrder"},
        BandCase{{"Order_German_Whole", GERMAN, "4", true, 4.0, ""}, "FilterOrder"}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.typed.name); });

// ---------------------------------------------------------------------------------------
// The PSD view's Welch averaging: a whole number from 1 ("Off") to 100.

using AveragingTyping = CasesOnFreshSettings<TypedCase>;

TEST_P(AveragingTyping, TheWelchEstimateUsesTheAveragingTypedOrTheFieldRefusesIt)
{
    const TypedCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Analysis analysis;
    analysis.Show(analysis.psd);
    ASSERT_TRUE(Settled(analysis.psd));
    viewstest::Choose(analysis.psd, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
    viewstest::Calculate(analysis.psd);
    ASSERT_TRUE(Settled(analysis.psd));
    TypedNumberBox* field = nullptr;
    for (TypedNumberBox* box : analysis.psd->findChildren<TypedNumberBox*>())
        if (box->Name() == QLatin1String("averaging"))
            field = box;
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isEnabled());
    const PSDDataSPtr psd = analysis.file->GetPSDData();
    ASSERT_EQ(psd->GetAveragingValue(), 8);
    const std::string shownBefore = viewstest::Shown(analysis.psd);

    TypeOver(field, QString::fromUtf8(c.typed));
    viewstest::Calculate(analysis.psd);

    EXPECT_EQ(psd->GetAveragingValue(), int(c.value));
    if (c.taken) {
        ExpectTaken(analysis.psd, field, c);
        return;
    }
    ExpectRefused(analysis.psd, field, c, QStringLiteral("averaging"));
    EXPECT_TRUE(viewstest::Shown(analysis.psd) == shownBefore) << "the spectra before stay on show";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AveragingTyping,
    ::testing::Values(TypedCase{"C_Comma", C, "1,5", false, 8, "\"1,5\" is not a number."},
                      TypedCase{"German_Comma", GERMAN, "1,5", false, 8,
                                "\"1,5\" is not a whole number from 1 to 100."},
                      TypedCase{"C_Half", C, "0.5", false, 8, "is not a whole number from 1 to 100."},
                      TypedCase{"German_PastTheRange", GERMAN, "600", false, 8, "is not a whole number from 1 to 100."},
                      TypedCase{"C_Zero", C, "0", false, 8, "is not a whole number from 1 to 100."},
                      TypedCase{"C_Negative", C, "-1", false, 8, "is not a whole number from 1 to 100."},
                      TypedCase{"C_Exponent", C, "1e1", true, 10, ""},
                      TypedCase{"German_Exponent", GERMAN, "1e3", false, 8, "is not a whole number from 1 to 100."},
                      TypedCase{"German_NotWhole", GERMAN, "1000,5", false, 8, "is not a whole number from 1 to 100."},
                      TypedCase{"C_Letters", C, "abc", false, 8, "is not a number"},
                      TypedCase{"German_Empty", GERMAN, "", false, 8, "is empty: type a whole number from 1 to 100."},
                      TypedCase{"German_AThousand", GERMAN, "1.000", false, 8, "could be 1 or 1000"},
                      TypedCase{"C_Off", C, "Off", true, 1, ""},
                      TypedCase{"German_Whole", GERMAN, "50", true, 50, ""}),
    CaseName);

// ---------------------------------------------------------------------------------------
// The PSD view's Welch segment length, an editable list: a whole number of samples from 64 to
// 32768. A text it cannot take is refused on the list as a number field refuses its own, and the
// view says so on its strip before and after Calculate, the spectra before staying on show,
// dimmed, with no line in red in their place; chosen back to the periodogram, which reads no
// segment, the view computes again.

struct SegmentCase
{
    const char* name;
    QLocale::Language language;
    const char* typed;
    int length; // the length the estimate takes; 0 when the list refuses the text
    const char* problem; // what the list and the strip say then
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

using SegmentLengthTyping = CasesOnFreshSettings<SegmentCase>;

QComboBox* SegmentList(QWidget* view)
{
    for (QComboBox* list : view->findChildren<QComboBox*>())
        if (list->isEditable())
            return list;
    return nullptr;
}

TEST_P(SegmentLengthTyping, TheWelchEstimateUsesTheLengthTypedOrTheListRefusesIt)
{
    const SegmentCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Analysis analysis;
    BaseView* view = analysis.psd;
    analysis.Show(view);
    ASSERT_TRUE(Settled(view));
    viewstest::Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
    viewstest::Calculate(view);
    ASSERT_TRUE(Settled(view));
    const std::string shownBefore = viewstest::Shown(view);
    QComboBox* list = SegmentList(view);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled());

    // Select all, Backspace, the keys, Tab, as over any field.
    list->setFocus();
    QTest::keyClick(list->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(list->lineEdit(), QString::fromUtf8(c.typed));
    QTest::keyClick(list->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(list->currentText(), QString::fromUtf8(c.typed)) << "the text typed stays in the list";

    if (c.length != 0) {
        EXPECT_TRUE(list->toolTip().isEmpty()) << list->toolTip().toStdString();
        viewstest::Calculate(view);
        ASSERT_TRUE(Settled(view));
        EXPECT_EQ(analysis.file->GetPSDData()->GetSegmentLengthValue(), c.length);
        EXPECT_FALSE(StripOf(view).shown) << StripOf(view).text;
        EXPECT_NE(viewstest::Shown(view), shownBefore) << "the estimate of the new length is on show";
        return;
    }
    const QString problem = QString::fromUtf8(c.problem);
    EXPECT_EQ(list->toolTip(), problem);
    const std::string said =
        ("Not computed for the current settings: " + problem.left(1).toLower() + problem.mid(1)).toStdString();
    for (const char* when : {"before Calculate", "after Calculate"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(view->WhyResultsNotCurrent().toStdString(), said);
        const viewstest::Strip strip = StripOf(view);
        EXPECT_EQ(strip.text, said + " The values shown are those of the previous settings.");
        EXPECT_FALSE(strip.compute);
        EXPECT_EQ(viewstest::Shown(view), shownBefore) << "the spectra before stay on show";
        EXPECT_EQ(viewstest::NothingLine(view), nullptr) << "no line in red stands for them";
        viewstest::ExpectDimmed(view, true, when);
        viewstest::Calculate(view);
        EXPECT_FALSE(view->IsComputing());
    }
    if (std::string(c.name) == "German_Grouped")
        quortest::GrabEvidence(view, QStringLiteral("psd-view-segment-length-refused"));

    viewstest::Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 0);
    EXPECT_EQ(StripOf(view).text, viewstest::NOT_COMPUTED_OVER_PREVIOUS);
    EXPECT_TRUE(StripOf(view).compute);
    viewstest::Calculate(view);
    ASSERT_TRUE(Settled(view));
    EXPECT_FALSE(StripOf(view).shown) << StripOf(view).text;
}

// A segment is a whole number of samples, as every advice says: "100.5" typed after "type a
// number from 64 to 32768" was refused as not whole.
const char* const SEGMENT_EMPTY = "The Welch segment length is empty: type a whole number from 64 to 32768.";

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentLengthTyping,
    ::testing::Values(
        SegmentCase{"C_Plain", C, "4096", 4096, ""},
        SegmentCase{"C_Exponent", C, "1e3", 1000, ""},
        SegmentCase{"German_Plain", GERMAN, "2048", 2048, ""},
        SegmentCase{"German_WholeWithAComma", GERMAN, "512,0", 512, ""},
        SegmentCase{"C_Letters", C, "abc", 0, "The Welch segment length \"abc\" is not a number."},
        SegmentCase{"German_Letters", GERMAN, "abc", 0, "The Welch segment length \"abc\" is not a number."},
        SegmentCase{"C_Empty", C, "", 0, SEGMENT_EMPTY},
        SegmentCase{"German_Empty", GERMAN, "", 0, SEGMENT_EMPTY},
        // Read either way under German: neither is guessed; a segment is a whole number of samples.
        SegmentCase{"German_Grouped", GERMAN, "1.024", 0,
                    "The Welch segment length \"1.024\" could be 1,024 or 1024, and only 1024 is a whole number "
                    "from 64 to 32768: type 1024."},
        SegmentCase{"C_Comma", C, "1,024", 0, "The Welch segment length \"1,024\" is not a number."},
        SegmentCase{"C_NotWhole", C, "100.5", 0,
                    "The Welch segment length \"100.5\" is not a whole number from 64 to 32768."},
        SegmentCase{"German_NotWhole", GERMAN, "1000,5", 0,
                    "The Welch segment length \"1000,5\" is not a whole number from 64 to 32768."},
        // One digit that begins no entry of the list (which completes "8" to "8192").
        SegmentCase{"C_OneDigit", C, "9", 0, "The Welch segment length \"9\" is not a whole number from 64 to 32768."},
        SegmentCase{"C_JustBelowTheLeast", C, "63", 0,
                    "The Welch segment length \"63\" is not a whole number from 64 to 32768."},
        SegmentCase{"German_PastTheMost", GERMAN, "99999", 0,
                    "The Welch segment length \"99999\" is not a whole number from 64 to 32768."}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The ISO 2631-5:2018 year of birth: a whole number within a hundred years of this one.

using YearOfBirthTyping = CasesOnFreshSettings<TypedCase>;

TEST_P(YearOfBirthTyping, TheYearIsTheOneTypedOrTheFieldRefusesIt)
{
    const TypedCase& c = GetParam();
    const LocaleScope locale(c.language);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    ISO263152018PropertiesWidgets properties;
    properties.CreatePropertiesGroup(grid);
    properties.SetYearOfBirth(1970);
    window.show();
    TypedNumberBox* field = nullptr;
    for (TypedNumberBox* box : window.findChildren<TypedNumberBox*>())
        if (box->Name() == QLatin1String("year of birth"))
            field = box;
    ASSERT_NE(field, nullptr);

    TypeOver(field, QString::fromUtf8(c.typed));

    EXPECT_EQ(properties.GetYearOfBirth(), int(c.value));
    EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
    if (c.taken) {
        EXPECT_TRUE(field->Problem().isEmpty()) << field->Problem().toStdString();
        return;
    }
    EXPECT_TRUE(field->Problem().startsWith(QStringLiteral("The year of birth "))) << field->Problem().toStdString();
    EXPECT_TRUE(field->Problem().contains(QString::fromUtf8(c.says))) << field->Problem().toStdString();
    EXPECT_EQ(TypedNumberBox::FirstRefused(&window), field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YearOfBirthTyping,
    ::testing::Values(TypedCase{"C_Year", C, "1985", true, 1985, ""},
                      TypedCase{"German_Year", GERMAN, "1985", true, 1985, ""},
                      TypedCase{"C_Comma", C, "1,985", false, 1970, "is not a number"},
                      // Under German the point groups thousands: "1.985" could be a year or 1,985,
                      // which is no year.
                      TypedCase{"German_Point", GERMAN, "1.985", false, 1970,
                                "\"1.985\" could be 1,985 or 1985, and only 1985 is a whole number from "},
                      TypedCase{"C_NotWhole", C, "1985.5", false, 1970, "is not a whole number from "},
                      TypedCase{"German_NotWhole", GERMAN, "1985,5", false, 1970, "is not a whole number"},
                      TypedCase{"C_Exponent", C, "1e3", false, 1970, "is not a whole number from "},
                      TypedCase{"C_Negative", C, "-1", false, 1970, "is not a whole number from "},
                      TypedCase{"German_Letters", GERMAN, "abc", false, 1970, "is not a number"},
                      TypedCase{"C_Empty", C, "", false, 1970, "is empty: type a whole number from "}),
    CaseName);

// ---------------------------------------------------------------------------------------
// The raw view's Offset (-1000 to 1000) and Number of Averages (a whole number from 1 to 20000),
// taken once the field is left: what every analysis reads of the recording.

struct RawCase
{
    TypedCase typed;
    bool averages; // the Number of Averages, else the Offset
};

void PrintTo(const RawCase& c, std::ostream* os) { *os << c.typed.name; }

using RawFieldTyping = CasesOnFreshSettings<RawCase>;

TEST_P(RawFieldTyping, TheRecordingTakesTheValueTypedOrTheFieldRefusesIt)
{
    const RawCase& rc = GetParam();
    const TypedCase& c = rc.typed;
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Analysis analysis;
    analysis.Show(analysis.raw);
    ASSERT_TRUE(Settled(analysis.raw));
    TabInterface* page = analysis.raw->GetPage(1);
    ASSERT_NE(page, nullptr);
    TypedNumberBox* field = rc.averages ? rawviewtest::AveragesField(page) : rawviewtest::OffsetField(page);
    ASSERT_NE(field, nullptr);
    const auto used = [&] {
        const RawViewDataSPtr axis = page->GetRawViewData();
        return rc.averages ? double(axis->GetNumberOfAverages()) : axis->GetOffset();
    };
    // A value of its own first: 256 averages, an offset of 2.
    TypeOver(field, rc.averages ? QStringLiteral("256") : QStringLiteral("2"));
    ASSERT_TRUE(Settled(analysis.raw));
    ASSERT_DOUBLE_EQ(used(), rc.averages ? 256.0 : 2.0);
    const std::string shownBefore = viewstest::Shown(analysis.raw);

    TypeOver(field, QString::fromUtf8(c.typed));
    analysis.raw->ComputeAgain();

    EXPECT_DOUBLE_EQ(used(), c.value);
    if (c.taken) {
        ExpectTaken(analysis.raw, field, c);
        return;
    }
    // The page's values that depend on the field: the block RMS (its graph and statistics) on
    // both, the samples' minimum, maximum and average on the offset. The selection's start, end
    // and length depend on neither, and were once dimmed too.
    QList<QWidget*> results{page->GetRmsPlot()};
    for (const QString& caption : {QStringLiteral("RMS: "), QStringLiteral("SD: ")})
        results << rawviewtest::StatisticLabel(page, caption);
    for (const QString& caption : {QStringLiteral("Minimum Value: "), QStringLiteral("Maximum Value: ")})
        results << rawviewtest::StatisticLabel(page, caption, 1);
    if (!rc.averages)
        for (const QString& caption :
             {QStringLiteral("Minimum Value: "), QStringLiteral("Maximum Value: "), QStringLiteral("Average Value: ")})
            results << rawviewtest::StatisticLabel(page, caption);
    ASSERT_FALSE(results.contains(nullptr));
    ExpectRefused(analysis.raw, field, c, rc.averages ? QStringLiteral("number of averages") : QStringLiteral("offset"),
                  results);
    EXPECT_TRUE(viewstest::Shown(analysis.raw) == shownBefore) << "the values before stay on show";
    if (std::string(c.name) == "Offset_German_Letters")
        quortest::GrabEvidence(analysis.raw, QStringLiteral("raw-view-offset-refused"));
    if (std::string(c.name) == "Averages_German_AThousand")
        quortest::GrabEvidence(analysis.raw, QStringLiteral("raw-view-averages-a-thousand-refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RawFieldTyping,
    ::testing::Values(
        RawCase{{"Offset_C_Comma", C, "1,5", false, 2.0, "is not a number"}, false},
        RawCase{{"Offset_German_Comma", GERMAN, "1,5", true, 1.5, ""}, false},
        RawCase{{"Offset_C_Point", C, "1.5", true, 1.5, ""}, false},
        RawCase{{"Offset_German_Half", GERMAN, "0.5", true, 0.5, ""}, false},
        RawCase{{"Offset_C_Negative", C, "-1", true, -1.0, ""}, false},
        RawCase{{"Offset_German_Exponent", GERMAN, "1e3", true, 1000.0, ""}, false},
        RawCase{{"Offset_C_PastTheRange", C, "1000.5", false, 2.0, "is outside the range -1000.00 to 1000.00."},
                false},
        RawCase{{"Offset_German_Letters", GERMAN, "abc", false, 2.0, "is not a number"}, false},
        RawCase{{"Offset_C_Empty", C, "", false, 2.0, "is empty"}, false},
        RawCase{{"Offset_German_AThousand", GERMAN, "1.000", false, 2.0,
                 "\"1.000\" could be 1 or 1000: type 1000, or 1,0 for 1."},
                false},
        RawCase{{"Offset_German_TwoAndAHalfThousand", GERMAN, "2.500", false, 2.0,
                 "\"2.500\" could be 2,5 or 2500, and only 2,5 is a number from -1000 to 1000: type 2,5."},
                false},
        RawCase{{"Offset_C_AThousandWithAPointIsOne", C, "1.000", true, 1.0, ""}, false},
        RawCase{{"Averages_C_Comma", C, "1,5", false, 256.0, "is not a number"}, true},
        RawCase{{"Averages_German_Comma", GERMAN, "1,5", false, 256.0, "is not a whole number"}, true},
        RawCase{{"Averages_C_Half", C, "0.5", false, 256.0, "is not a whole number"}, true},
        RawCase{{"Averages_German_Whole", GERMAN, "600", true, 600.0, ""}, true},
        RawCase{{"Averages_C_Negative", C, "-1", false, 256.0, "is not a whole number from 1 to 20000."}, true},
        RawCase{{"Averages_C_Exponent", C, "1e3", true, 1000.0, ""}, true},
        RawCase{{"Averages_German_Exponent", GERMAN, "1e3", true, 1000.0, ""}, true},
        RawCase{{"Averages_C_NotWhole", C, "1000.5", false, 256.0, "\"1000.5\" is not a whole number from 1 to 20000."},
                 true},
        RawCase{{"Averages_German_NotWhole", GERMAN, "1000,5", false, 256.0, "is not a whole number from 1 to 20000."},
                 true},
        RawCase{{"Averages_C_Letters", C, "abc", false, 256.0, "is not a number"}, true},
        RawCase{{"Averages_German_Empty", GERMAN, "", false, 256.0, "is empty: type a whole number from 1 to 20000."},
                 true},
        // Neither 1 (an RMS of single samples) nor 1000: the user says which.
        RawCase{{"Averages_German_AThousand", GERMAN, "1.000", false, 256.0,
                 "\"1.000\" could be 1 or 1000: type 1000 or 1."},
                true},
        RawCase{{"Averages_German_AMillion", GERMAN, "1.000.000", false, 256.0,
                 "\"1.000.000\" groups its digits with points: type a whole number from 1 to 20000."},
                true},
        RawCase{{"Averages_German_AThousandPlainly", GERMAN, "1000", true, 1000.0, ""}, true},
        RawCase{{"Averages_C_AThousandWithAPointIsOne", C, "1.000", true, 1.0, ""}, true}),
    [](const ::testing::TestParamInfo<RawCase>& info) { return std::string(info.param.typed.name); });

// ---------------------------------------------------------------------------------------
// A text a field refuses, mended by typing the value in use again key by key (its first key a
// number of its own): once the field is left, the view's values are those of its settings, and
// it says so by showing no strip, nothing dimmed, nothing to compute. The strip stayed ("Not
// computed for the current settings." with "Compute") over the values of the very settings on
// show: the view read the first key's number, and heard nothing more once the field took back
// its value.

enum class MendedField
{
    OFFSET,
    AVERAGES,
    LOW_CUT_OFF
};

struct MendedCase
{
    const char* name;
    QLocale::Language language;
    MendedField field;
    const char* inUse;
    const char* refused;
};

void PrintTo(const MendedCase& c, std::ostream* os) { *os << c.name; }

// The field of the case: the FFT view's low cut-off, or one of the raw view's X page.
TypedNumberBox* FieldOf(BaseView* view, MendedField field)
{
    if (field == MendedField::LOW_CUT_OFF) {
        for (TypedNumberBox* box : view->findChildren<TypedNumberBox*>())
            if (box->Name() == QLatin1String("low cut-off"))
                return box;
        return nullptr;
    }
    auto* raw = qobject_cast<RawDataView*>(view);
    TabInterface* page = raw != nullptr ? raw->GetPage(1) : nullptr;
    if (page == nullptr)
        return nullptr;
    return field == MendedField::AVERAGES ? rawviewtest::AveragesField(page) : rawviewtest::OffsetField(page);
}

using MendedTyping = CasesOnFreshSettings<MendedCase>;

TEST_P(MendedTyping, TheValuesShownAreThoseOfTheSettingsAgain)
{
    const MendedCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Analysis analysis;
    const bool spectrum = c.field == MendedField::LOW_CUT_OFF;
    BaseView* view = spectrum ? static_cast<BaseView*>(analysis.fft) : analysis.raw;
    analysis.Show(view);
    ASSERT_TRUE(Settled(view));
    TypedNumberBox* field = FieldOf(view, c.field);
    ASSERT_NE(field, nullptr);
    TypeOver(field, QString::fromUtf8(c.inUse));
    if (spectrum)
        viewstest::Calculate(view);
    ASSERT_TRUE(Settled(view));
    const std::string shown = viewstest::Shown(view);

    TypeOver(field, QString::fromUtf8(c.refused));
    ASSERT_FALSE(field->Problem().isEmpty());
    ASSERT_TRUE(StripOf(view).shown);
    TypeOver(field, QString::fromUtf8(c.inUse));

    EXPECT_TRUE(field->Problem().isEmpty()) << field->Problem().toStdString();
    EXPECT_TRUE(view->IsCurrent()) << StateOf(view).toStdString();
    EXPECT_FALSE(StripOf(view).shown) << StripOf(view).text;
    viewstest::ExpectDimmed(view, false, c.name);
    EXPECT_TRUE(viewstest::Shown(view) == shown) << "the values of the value in use stay on show";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MendedTyping,
    ::testing::Values(MendedCase{"Offset_C_Letters", C, MendedField::OFFSET, "2.5", "abc"},
                      MendedCase{"Averages_C_Comma", C, MendedField::AVERAGES, "256", "1,5"},
                      MendedCase{"Averages_German_AThousand", GERMAN, MendedField::AVERAGES, "256", "1.000"},
                      MendedCase{"LowCutOff_C_PastHalfTheRate", C, MendedField::LOW_CUT_OFF, "2.5", "600"},
                      MendedCase{"LowCutOff_German_Letters", GERMAN, MendedField::LOW_CUT_OFF, "2,5", "abc"}),
    [](const ::testing::TestParamInfo<MendedCase>& info) { return std::string(info.param.name); });

// A view that goes while one of its fields is being typed into (the view a window of its own,
// closed with the text not yet entered): the field ends its editing as the widgets are hidden,
// after the view's own parts are gone, and the view heard of it there. Quor crashed.
TEST_P(MendedTyping, AViewThatGoesWhileItsFieldIsTypedIntoGoesQuietly)
{
    const MendedCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    const FileAnalysisDataSPtr file = rawviewtest::FileOf(rawviewtest::SineRecording());
    const bool spectrum = c.field == MendedField::LOW_CUT_OFF;
    std::unique_ptr<BaseView> view;
    if (spectrum) {
        view.reset(new FFTDataView(QStringLiteral("FFT Data View"), file, nullptr));
        view->OnNewFileOpened(file);
    } else {
        view.reset(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
    }
    view->resize(1400, 900);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(Settled(view.get()));
    TypedNumberBox* field = FieldOf(view.get(), c.field);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QString::fromUtf8(c.refused));
    const QPointer<TypedNumberBox> typedInto(field);
    view.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(typedInto.isNull());
}

// ---------------------------------------------------------------------------------------
// The ISO 2631-5:2004 view's "Worker's Exposure": the hours of daily exposure (0 to 24) and the
// days of exposure per year (0 to 366), with which Calculate computes R.

struct ExposureCase
{
    TypedCase typed;
    bool days; // the days per year, else the hours of daily exposure
};

void PrintTo(const ExposureCase& c, std::ostream* os) { *os << c.typed.name; }

using ExposureTyping = CasesOnFreshSettings<ExposureCase>;

TEST_P(ExposureTyping, RIsComputedWithTheValueTypedOrTheFieldRefusesIt)
{
    const ExposureCase& ec = GetParam();
    const TypedCase& c = ec.typed;
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = rawviewtest::FileOf(rawviewtest::SineRecording());
    auto* view = host.Open(new WBISO26315_2004View(QStringLiteral("ISO 2631-5:2004"), file, nullptr));
    host.NewFileOpened(file);
    host.Show(view);
    const QList<TypedNumberBox*> exposure = viewstest::Exposure(view);
    ASSERT_EQ(exposure.size(), 4);
    EXPECT_EQ(exposure[0]->Name(), QStringLiteral("hours of daily exposure"));
    EXPECT_EQ(exposure[1]->Name(), QStringLiteral("number of days of exposure per year"));
    TypeOver(exposure[1], QStringLiteral("220"));
    TypeOver(exposure[2], QStringLiteral("10"));
    TypeOver(exposure[3], QStringLiteral("25"));
    TypeOver(exposure[0], QStringLiteral("2"));
    viewstest::Calculate(view);
    ASSERT_TRUE(Settled(view));
    const auto used = [&] { return ec.days ? view->GetNumberOfDaysPerYear() : view->GetHoursOfDailyExposure(); };
    ASSERT_DOUBLE_EQ(used(), ec.days ? 220.0 : 2.0);
    const QString rBefore = view->GetRFactorText();
    ASSERT_FALSE(rBefore.isEmpty());
    TypedNumberBox* field = exposure[ec.days ? 1 : 0];

    TypeOver(field, QString::fromUtf8(c.typed));
    viewstest::Calculate(view);

    EXPECT_DOUBLE_EQ(used(), c.value);
    if (c.taken) {
        ExpectTaken(view, field, c);
        return;
    }
    // The assessment alone depends on the exposure: the responses and their summaries, once
    // dimmed too, do not.
    QList<QWidget*> assessment;
    for (QGroupBox* group : view->findChildren<QGroupBox*>())
        if (group->title() == QLatin1String("Assessment of adverse health effect"))
            assessment << group;
    ASSERT_EQ(assessment.size(), 1);
    ExpectRefused(view, field, c, field->Name(), assessment);
    EXPECT_EQ(view->GetRFactorText(), rBefore);
    if (std::string(c.name) == "C_Comma")
        quortest::GrabEvidence(view, QStringLiteral("iso-2631-5-2004-hours-refused"));
    if (std::string(c.name) == "Days_German_AThousand")
        quortest::GrabEvidence(view, QStringLiteral("iso-2631-5-2004-days-a-thousand-refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExposureTyping,
    ::testing::Values(ExposureCase{{"C_Comma", C, "1,5", false, 2.0, "\"1,5\" is not a number."}, false},
                      ExposureCase{{"German_Comma", GERMAN, "1,5", true, 1.5, ""}, false},
                      ExposureCase{{"C_Point", C, "1.5", true, 1.5, ""}, false},
                      ExposureCase{{"German_Point", GERMAN, "1.5", true, 1.5, ""}, false},
                      ExposureCase{{"German_Half", GERMAN, "0.5", true, 0.5, ""}, false},
                      ExposureCase{{"C_PastTheRange", C, "600", false, 2.0, "is outside the range 0.00 to 24.00."},
                                   false},
                      ExposureCase{{"German_Negative", GERMAN, "-1", false, 2.0,
                                    "is outside the range 0,00 to 24,00."},
                                   false},
                      ExposureCase{{"C_Exponent", C, "1e3", false, 2.0, "is outside the range"}, false},
                      ExposureCase{{"German_Exponent", GERMAN, "1e1", true, 10.0, ""}, false},
                      ExposureCase{{"German_Letters", GERMAN, "abc", false, 2.0, "is not a number"}, false},
                      ExposureCase{{"C_Empty", C, "", false, 2.0, "is empty"}, false},
                      // A year of one day's exposure, or a thousand days: R was once computed
                      // with the one.
                      ExposureCase{{"Days_German_AThousand", GERMAN, "1.000", false, 220.0,
                                    "\"1.000\" could be 1 or 1000, and only 1 is a number from 0 to 366: type 1."},
                                   true},
                      ExposureCase{{"Days_German_TwoAndAHalfHundred", GERMAN, "250", true, 250.0, ""}, true},
                      ExposureCase{{"Days_German_ADecimalPoint", GERMAN, "0.500", true, 0.5, ""}, true},
                      ExposureCase{{"Days_C_AThousandWithAPointIsOne", C, "1.000", true, 1.0, ""}, true},
                      ExposureCase{{"Days_C_AThousandWithACommaIsRefused", C, "1,000", false, 220.0,
                                    "\"1,000\" is not a number."},
                                   true}),
    [](const ::testing::TestParamInfo<ExposureCase>& info) { return std::string(info.param.typed.name); });

// ---------------------------------------------------------------------------------------
// The weighted-acceleration views band-limit with the FFT view's band limit. While a field of it
// there refuses its text, each computes nothing new, not even when it comes to the front: its
// values stay, dimmed, and its strip names the FFT view's field and why, and says that the
// values are those of the band limit in use, as a report is refused with it. Once the field takes
// a value again, each computes with it as before.

struct BandRefusalCase
{
    const char* name;
    QLocale::Language language;
    const char* key; // the field's settings key ends with it
    const char* typed;
    const char* refusal; // the strip's words after "the FFT Data View's "
    const char* inUse; // the band limit in use, as the strip says it
    const char* mended; // typed next, which the field takes
};

void PrintTo(const BandRefusalCase& c, std::ostream* os) { *os << c.name; }

using WeightedViewsOnARefusedBand = CasesOnFreshSettings<BandRefusalCase>;

template <class View>
WeightedAccelerometerBasedView* OpenBeside(Analysis& analysis, const char* title)
{
    auto* view = analysis.host.Open(new View(QString::fromLatin1(title), analysis.file, nullptr));
    view->OnNewFileOpened(analysis.file);
    return view;
}

// The five weighted analyses' result views: the ISO 2631-1 view of `analysis` and the four
// others opened beside it.
QList<WeightedAccelerometerBasedView*> WeightedViews(Analysis& analysis)
{
    return {analysis.iso, OpenBeside<WBBS6841View>(analysis, "BS 6841"), OpenBeside<WBACGIHView>(analysis, "WB ACGIH"),
            OpenBeside<HAISO53491View>(analysis, "ISO 5349-1"), OpenBeside<HAACGIHView>(analysis, "HA ACGIH")};
}

// `view` brought to the front and "2" typed into its window length, a setting of its own on show,
// until it shows the values computed with it.
void TypeWindowLengthOfTwo(Analysis& analysis, WeightedAccelerometerBasedView* view)
{
    analysis.Show(view);
    auto* window = view->findChild<QLineEdit*>();
    ASSERT_NE(window, nullptr);
    window->setFocus();
    QTest::keyClicks(window, QStringLiteral("2"));
    ASSERT_TRUE(QUOR_EVENTUALLY(view->GetWindowLength() == 2.0 && view->IsCurrent() && !view->IsComputing(),
                                viewstest::StateOf(view), 60000))
        << view->GetTitle().toStdString();
}

// Each of `views` waits on a field of another view that refuses its text: on show behind that
// view and brought to the front alike, it computes nothing, its values from before (`before`, in
// the same order) stay on show, dimmed, and its strip says `said`, then `shownAre`.
template <class View>
void ExpectEachWaitsOnTheField(Analysis& analysis, const QList<View*>& views, const std::vector<std::string>& before,
                               const std::string& said, const std::string& shownAre, const char* name)
{
    for (int i = 0; i < views.size(); ++i) {
        View* view = views[i];
        SCOPED_TRACE(view->GetTitle().toStdString());
        for (const char* where : {"behind", "in front"}) {
            SCOPED_TRACE(where);
            if (std::string(where) == "in front")
                analysis.Show(view);
            EXPECT_FALSE(view->IsComputing());
            EXPECT_FALSE(view->IsCurrent());
            EXPECT_EQ(view->WhyResultsNotCurrent().toStdString(), said);
            const viewstest::Strip strip = StripOf(view);
            EXPECT_EQ(strip.text, said + " " + shownAre);
            EXPECT_FALSE(strip.compute);
            EXPECT_EQ(viewstest::Shown(view), before[i]) << "the values before stay on show";
        }
        viewstest::ExpectDimmed(view, true, name);
    }
}

// Once the field waited on takes a value again, each of `views` offers to compute, computes as it
// comes to the front and shows its values at full brightness.
template <class View>
void ExpectEachComputesAgain(Analysis& analysis, const QList<View*>& views, const char* name)
{
    for (View* view : views) {
        SCOPED_TRACE(view->GetTitle().toStdString());
        EXPECT_EQ(StripOf(view).text, viewstest::NOT_COMPUTED_OVER_PREVIOUS);
        EXPECT_TRUE(StripOf(view).compute);
        analysis.Show(view);
        ASSERT_TRUE(Settled(view));
        EXPECT_FALSE(StripOf(view).shown) << StripOf(view).text;
        viewstest::ExpectDimmed(view, false, name);
    }
}

TEST_P(WeightedViewsOnARefusedBand, EachSaysWhichFieldItWaitsOnWithTheValuesOfTheBandInUse)
{
    const BandRefusalCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Analysis analysis;
    const QList<WeightedAccelerometerBasedView*> views = WeightedViews(analysis);
    std::vector<std::string> before;
    for (WeightedAccelerometerBasedView* view : views) {
        // A setting on show, which the band limit leaves as it is.
        ASSERT_NO_FATAL_FAILURE(TypeWindowLengthOfTwo(analysis, view));
        before.push_back(viewstest::Shown(view));
    }
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    TypedNumberBox* field = viewstest::Cutoff(analysis.fft, QString::fromLatin1(c.key));
    ASSERT_NE(field, nullptr);

    TypeOver(field, QString::fromUtf8(c.typed));
    ASSERT_FALSE(field->Problem().isEmpty());
    const std::string said = "Not computed for the current settings: the FFT Data View's " + std::string(c.refusal);
    ExpectEachWaitsOnTheField(analysis, views, before, said,
                              "The values shown are those of the FFT Data View's band limit in use, " +
                                  std::string(c.inUse) + ".",
                              c.name);
    if (std::string(c.name) == "German_High_Grouped")
        quortest::GrabEvidence(views.first(), QStringLiteral("iso-2631-1-view-fft-cutoff-refused"));

    analysis.Show(analysis.fft);
    TypeOver(field, QString::fromUtf8(c.mended));
    ASSERT_TRUE(field->Problem().isEmpty()) << field->Problem().toStdString();
    ExpectEachComputesAgain(analysis, views, c.name);
    for (int i = 0; i < views.size(); ++i)
        EXPECT_NE(viewstest::Shown(views[i]), before[i])
            << views[i]->GetTitle().toStdString() << ": the values of the band limit mended are on show";
}

// Values computed with a band limit before the one in use (a high cut-off taken in the FFT view
// and not yet computed) are not said to be those of the band limit in use once a field there
// refuses its text: they are those of the previous settings.
TEST(WeightedViewOnARefusedBand, ValuesOfAnEarlierBandAreNotSaidToBeOfTheOneInUse)
{
    quortest::TestEnvironment::ClearSettings();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(C);
    Analysis analysis;
    analysis.Show(analysis.iso);
    ASSERT_TRUE(Settled(analysis.iso));
    const std::string before = viewstest::Shown(analysis.iso);
    analysis.Show(analysis.fft);
    TypeOver(viewstest::HighCutoff(analysis.fft), QStringLiteral("100"));
    ASSERT_EQ(analysis.file->GetFFTData()->GetButterworthParameters().highCutOff, 100.0);
    EXPECT_EQ(StripOf(analysis.iso).text, viewstest::NOT_COMPUTED_OVER_PREVIOUS);

    TypeOver(viewstest::LowCutoff(analysis.fft), QStringLiteral("1,5"));
    const std::string said =
        "Not computed for the current settings: the FFT Data View's low cut-off \"1,5\" is not a number.";
    EXPECT_EQ(analysis.iso->WhyResultsNotCurrent().toStdString(), said);
    EXPECT_EQ(StripOf(analysis.iso).text, said + " The values shown are those of the previous settings.");
    analysis.Show(analysis.iso);
    EXPECT_FALSE(analysis.iso->IsComputing());
    EXPECT_EQ(viewstest::Shown(analysis.iso), before);
}

// A band limit that passed nothing, said in place of the values, then replaced in the FFT view
// by another and calculated there with the weighted views behind, then a text refused in that
// panel: each view's dimmed line spoke of the band limit no longer in use ("the low cut-off
// (100.00 Hz) must be below the high cut-off (50.00 Hz)") and named none in use. It speaks of
// the band limit in use.
struct ReplacedBandCase
{
    const char* name;
    QLocale::Language language;
    const char* low; // the band limit that replaces 100 Hz to 50 Hz
    const char* high;
    const char* refused; // then typed into the low cut-off
    const char* line; // what each view's dimmed line says
};

void PrintTo(const ReplacedBandCase& c, std::ostream* os) { *os << c.name; }

using WeightedViewsOnAReplacedBand = CasesOnFreshSettings<ReplacedBandCase>;

TEST_P(WeightedViewsOnAReplacedBand, TheDimmedLineSpeaksOfTheBandInUse)
{
    const ReplacedBandCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Analysis analysis;
    const QList<WeightedAccelerometerBasedView*> views = WeightedViews(analysis);
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    TypeOver(viewstest::LowCutoff(analysis.fft), QStringLiteral("100"));
    TypeOver(viewstest::HighCutoff(analysis.fft), QStringLiteral("50"));
    viewstest::Calculate(analysis.fft);
    for (WeightedAccelerometerBasedView* view : views) {
        // A setting on show, which is never dimmed.
        ASSERT_NO_FATAL_FAILURE(TypeWindowLengthOfTwo(analysis, view));
        ASSERT_NE(viewstest::NothingLine(view), nullptr) << view->GetTitle().toStdString();
        ASSERT_TRUE(viewstest::NothingLine(view)->text().contains(QStringLiteral("must be below")))
            << viewstest::NothingLine(view)->text().toStdString();
    }

    analysis.Show(analysis.fft);
    TypeOver(viewstest::HighCutoff(analysis.fft), QString::fromUtf8(c.high));
    TypeOver(viewstest::LowCutoff(analysis.fft), QString::fromUtf8(c.low));
    viewstest::Calculate(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    TypeOver(viewstest::LowCutoff(analysis.fft), QString::fromUtf8(c.refused));
    ASSERT_FALSE(viewstest::LowCutoff(analysis.fft)->Problem().isEmpty());

    for (WeightedAccelerometerBasedView* view : views) {
        SCOPED_TRACE(view->GetTitle().toStdString());
        analysis.Show(view);
        EXPECT_FALSE(view->IsComputing());
        EXPECT_FALSE(view->IsCurrent());
        EXPECT_TRUE(StripOf(view).text.find("the FFT Data View's low cut-off") != std::string::npos)
            << StripOf(view).text;
        QLabel* line = viewstest::NothingLine(view);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text().toStdString(), c.line);
        viewstest::ExpectDimmed(view, true, c.name);
        if (view == analysis.iso && c.language == GERMAN)
            quortest::GrabEvidence(view, QStringLiteral("iso-2631-1-view-replaced-band-%1").arg(c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeightedViewsOnAReplacedBand,
    ::testing::Values(
        ReplacedBandCase{"C_APassingBand", C, "0.1", "500", "abc",
                         "No values computed yet with the FFT Data View's band limit in use, order 2 from 0.1 Hz to "
                         "500 Hz."},
        ReplacedBandCase{"German_APassingBand", GERMAN, "0,1", "500", "1.000",
                         "No values computed yet with the FFT Data View's band limit in use, order 2 from 0,1 Hz to "
                         "500 Hz."},
        ReplacedBandCase{"German_AnotherThatPassesNothing", GERMAN, "200", "50", "abc",
                         "No values to show with the FFT view's band limit: the low cut-off (200,00 Hz) must be below "
                         "the high cut-off (50,00 Hz): the band between them would pass nothing."}),
    [](const ::testing::TestParamInfo<ReplacedBandCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Cases, WeightedViewsOnARefusedBand,
    ::testing::Values(
        BandRefusalCase{"C_Low_Comma", C, "LowCutoff", "1,5", "low cut-off \"1,5\" is not a number.",
                        "order 2 from 0.1 Hz to 500 Hz", "1.5"},
        BandRefusalCase{"German_High_Grouped", GERMAN, "HighCutoff", "1.000",
                        "high cut-off \"1.000\" could be 1 or 1000, and only 1 is a number from 0 to 500: type 1.",
                        "order 2 from 0,1 Hz to 500 Hz", "100"},
        BandRefusalCase{"German_Order_NotWhole", GERMAN, "FilterOrder", "1,5",
                        "filter order \"1,5\" is not a whole number from 1 to 9.", "order 2 from 0,1 Hz to 500 Hz",
                        "4"}),
    [](const ::testing::TestParamInfo<BandRefusalCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The FFT, PSD and weighted-acceleration views read the selected samples with the offset of each
// raw page. While a page's offset field refuses its text, each computes nothing new, not even
// when it comes to the front: its values stay, dimmed, its strip names the raw view's field and
// why and says that the values are those of the offset in use, and a report of them is refused.
// Once the field takes a value again, each computes as before.

struct OffsetRefusalCase
{
    const char* name;
    QLocale::Language language;
    int direction; // the raw page typed on: 1 X, 2 Y, 3 Z
    const char* first; // an offset the field takes first, the one in use afterwards
    const char* typed; // then this, which the field refuses
    const char* refusal; // the strip's words after "the Raw Data View's "
    const char* inUse; // the offset in use, as the strip says it
    const char* mended; // typed last, which the field takes
};

void PrintTo(const OffsetRefusalCase& c, std::ostream* os) { *os << c.name; }

using ViewsOnARefusedOffset = CasesOnFreshSettings<OffsetRefusalCase>;

// The offset field of the raw page of `direction`, the raw view and that page brought to the
// front as a click on their tabs does.
TypedNumberBox* OffsetOnPage(Analysis& analysis, int direction)
{
    analysis.Show(analysis.raw);
    rawviewtest::ShowDirection(analysis.raw, direction);
    TabInterface* page = analysis.raw->GetPage(direction);
    return page != nullptr ? rawviewtest::OffsetField(page) : nullptr;
}

TEST_P(ViewsOnARefusedOffset, EachSaysWhichFieldItWaitsOnWithTheValuesOfTheOffsetInUse)
{
    const OffsetRefusalCase& c = GetParam();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(c.language);
    Analysis analysis;
    const QList<BaseView*> views{analysis.fft,
                                 analysis.psd,
                                 analysis.iso,
                                 OpenBeside<WBBS6841View>(analysis, "BS 6841"),
                                 OpenBeside<WBACGIHView>(analysis, "WB ACGIH"),
                                 OpenBeside<HAISO53491View>(analysis, "ISO 5349-1"),
                                 OpenBeside<HAACGIHView>(analysis, "HA ACGIH")};
    TypedNumberBox* field = OffsetOnPage(analysis, c.direction);
    ASSERT_NE(field, nullptr);
    TypeOver(field, QString::fromUtf8(c.first));
    ASSERT_TRUE(field->Problem().isEmpty()) << field->Problem().toStdString();
    ASSERT_TRUE(Settled(analysis.raw));
    std::vector<std::string> before;
    for (BaseView* view : views) {
        analysis.Show(view);
        // The weighted views with a window length of their own: a setting on show, which the
        // offset leaves as it is.
        auto* window = qobject_cast<WeightedAccelerometerBasedView*>(view) ? view->findChild<QLineEdit*>() : nullptr;
        if (window != nullptr) {
            window->setFocus();
            QTest::keyClicks(window, QStringLiteral("2"));
        }
        ASSERT_TRUE(Settled(view)) << view->GetTitle().toStdString();
        before.push_back(viewstest::Shown(view));
    }

    field = OffsetOnPage(analysis, c.direction);
    TypeOver(field, QString::fromUtf8(c.typed));
    ASSERT_FALSE(field->Problem().isEmpty());
    const std::string said = "Not computed for the current settings: the Raw Data View's " + std::string(c.refusal);
    ExpectEachWaitsOnTheField(analysis, views, before, said,
                              "The values shown are those of the Raw Data View's " + std::string(c.inUse) + ".",
                              c.name);
    if (std::string(c.name) == "German_Y_Grouped") {
        quortest::GrabEvidence(analysis.iso, QStringLiteral("iso-2631-1-view-raw-offset-refused"));
        quortest::GrabEvidence(analysis.fft, QStringLiteral("fft-view-raw-offset-refused"));
    }

    // A report of them is refused naming the field and why, and nothing is written.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    ExportAlgorithmHandlerWeightedAcceleration writer(analysis.raw, analysis.fft, analysis.psd, analysis.iso);
    QString error;
    EXPECT_FALSE(writer.Export(path, QStringLiteral("\t"), &error));
    EXPECT_TRUE(error.contains(field->Problem().mid(QStringLiteral("The ").size()))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));

    field = OffsetOnPage(analysis, c.direction);
    TypeOver(field, QString::fromUtf8(c.mended));
    ASSERT_TRUE(field->Problem().isEmpty()) << field->Problem().toStdString();
    ExpectEachComputesAgain(analysis, views, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewsOnARefusedOffset,
    ::testing::Values(OffsetRefusalCase{"C_X_Comma", C, 1, "2", "0,5", "X offset \"0,5\" is not a number.",
                                        "X offset in use, 2 m/s²", "0.5"},
                      OffsetRefusalCase{"German_Y_Grouped", GERMAN, 2, "1,5", "2.500",
                                        "Y offset \"2.500\" could be 2,5 or 2500, and only 2,5 is a number from -1000 "
                                        "to 1000: type 2,5.",
                                        "Y offset in use, 1,5 m/s²", "2,5"},
                      OffsetRefusalCase{"German_Z_Empty", GERMAN, 3, "-1", "",
                                        "Z offset is empty: type a number from -1000,00 to 1000,00.",
                                        "Z offset in use, -1 m/s²", "0"}),
    [](const ::testing::TestParamInfo<OffsetRefusalCase>& info) { return std::string(info.param.name); });

// A selection made while an offset field refuses its text is not computed either: the values on
// show are those of the selection before, which the strip calls the previous settings; once the
// field takes a value, the view computes the selection.
TEST(ViewOnARefusedOffset, ASelectionMadeMeanwhileWaitsOnTheField)
{
    quortest::TestEnvironment::ClearSettings();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(C);
    Analysis analysis;
    analysis.Show(analysis.iso);
    ASSERT_TRUE(Settled(analysis.iso));
    const std::string before = viewstest::Shown(analysis.iso);

    TypedNumberBox* field = OffsetOnPage(analysis, 1);
    ASSERT_NE(field, nullptr);
    TypeOver(field, QStringLiteral("0,5"));
    analysis.Select(10.0, 40.0);
    ASSERT_EQ(analysis.file->GetRawData()->GetSelections().size(), 1);
    const std::string said =
        "Not computed for the current settings: the Raw Data View's X offset \"0,5\" is not a number.";
    EXPECT_EQ(analysis.iso->WhyResultsNotCurrent().toStdString(), said);
    EXPECT_EQ(StripOf(analysis.iso).text, said + " The values shown are those of the previous settings.");
    analysis.Show(analysis.iso);
    EXPECT_FALSE(analysis.iso->IsComputing());
    EXPECT_EQ(viewstest::Shown(analysis.iso), before);

    field = OffsetOnPage(analysis, 1);
    TypeOver(field, QStringLiteral("0.5"));
    analysis.Show(analysis.iso);
    ASSERT_TRUE(Settled(analysis.iso));
    EXPECT_NE(viewstest::Shown(analysis.iso), before) << "the values of the selection are on show";
}

// Another analysis opened over the same recording builds raw pages of its own, which show the
// offset in use: a refused text in a page gone with the analysis before holds nothing up, and the
// new analysis' views compute.
TEST(ViewOnARefusedOffset, AnotherAnalysisDoesNotWaitOnAFieldGone)
{
    quortest::TestEnvironment::ClearSettings();
    const OnTheWindowsThread inline_;
    const LocaleScope locale(GERMAN);
    Analysis analysis;
    TypeOver(OffsetOnPage(analysis, 2), QStringLiteral("2.500"));
    ASSERT_FALSE(analysis.iso->WhyResultsNotCurrent().isEmpty());
    for (BaseView* view : QList<BaseView*>{analysis.raw, analysis.fft, analysis.psd, analysis.iso})
        view->SetClosing();
    analysis.host.Manager().CloseAllViews();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    auto* raw = analysis.host.Open(new RawDataView(QStringLiteral("Raw Data View"), analysis.file, nullptr));
    auto* bs = analysis.host.Open(new WBBS6841View(QStringLiteral("BS 6841"), analysis.file, nullptr));
    analysis.host.NewFileOpened(analysis.file);
    analysis.host.Show(raw);
    ASSERT_TRUE(Settled(raw));
    ASSERT_NE(raw->GetPage(2), nullptr);
    EXPECT_TRUE(rawviewtest::OffsetField(raw->GetPage(2))->Problem().isEmpty());
    analysis.host.Show(bs);
    EXPECT_TRUE(Settled(bs));
    EXPECT_TRUE(bs->WhyResultsNotCurrent().isEmpty()) << bs->WhyResultsNotCurrent().toStdString();
    EXPECT_FALSE(StripOf(bs).shown) << StripOf(bs).text;
}

// ---------------------------------------------------------------------------------------
// The ISO 2631-1 values of the sine fixture after a low cut-off typed into the FFT view: those of
// the cut-off meant, or, for a text the field refuses, those of the band limit in use, computed
// before the text was typed (the view computes nothing while it waits on the field, and says
// so), never those of another number made of the text (15 Hz from "1,5").

using Summaries = QMap<QString, QMap<int, double>>;

struct SineCase
{
    const char* name;
    QLocale::Language language;
    const char* typed;
    bool taken;
};

void PrintTo(const SineCase& c, std::ostream* os) { *os << c.name; }

using SineLowCutoff = CasesOnFreshSettings<SineCase>;

// The summaries of the ISO 2631-1 view after `typed` into the FFT view's low cut-off under
// `language`, then Calculate, then the ISO 2631-1 view shown; what the FFT view and the ISO
// 2631-1 view say of their results in `refusal` and `waits`, and the rows of its history in
// `rows`.
Summaries IsoAfterLowCutoff(QLocale::Language language, const QString& typed, QString* refusal = nullptr,
                            QString* waits = nullptr, int* rows = nullptr)
{
    const LocaleScope locale(language);
    Analysis analysis;
    analysis.Show(analysis.fft);
    EXPECT_TRUE(Settled(analysis.fft));
    QAbstractSpinBox* low = nullptr;
    for (QAbstractSpinBox* box : analysis.fft->findChildren<QAbstractSpinBox*>())
        if (box->property("SETTING_PATH").toString() == FFTSpectrumPropertiesWidgets::LOW_CUTOFF_KEY)
            low = box;
    TypeOver(low, typed);
    viewstest::Calculate(analysis.fft);
    if (refusal != nullptr)
        *refusal = analysis.fft->WhyResultsNotCurrent();
    // Computed on the window's thread as it comes to the front, or not at all.
    analysis.Show(analysis.iso);
    EXPECT_FALSE(analysis.iso->IsComputing());
    if (waits != nullptr)
        *waits = analysis.iso->WhyResultsNotCurrent();
    if (rows != nullptr) {
        auto* history = analysis.iso->findChild<QTableView*>();
        EXPECT_NE(history, nullptr);
        *rows = history != nullptr ? history->model()->rowCount() : -1;
    }
    return analysis.iso->GetWeightedAccelerationSummaries()->GetSummaries();
}

TEST_P(SineLowCutoff, TheIsoValuesAreThoseOfTheCutoffMeant)
{
    const SineCase& c = GetParam();
    const OnTheWindowsThread inline_;
    // Typed the plain way: 1.5 Hz; the band limit in use before any typing: 0.1 Hz.
    const Summaries meant = IsoAfterLowCutoff(C, QStringLiteral("1.5"));
    const Summaries before = IsoAfterLowCutoff(C, QStringLiteral("0.1"));
    const Summaries fifteen = IsoAfterLowCutoff(C, QStringLiteral("15"));
    ASSERT_NE(meant, fifteen);

    QString refusal;
    QString waits;
    int rows = 0;
    const Summaries typed = IsoAfterLowCutoff(c.language, QString::fromUtf8(c.typed), &refusal, &waits, &rows);
    if (c.taken) {
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        EXPECT_TRUE(waits.isEmpty()) << waits.toStdString();
        EXPECT_EQ(typed, meant);
    } else {
        const QString problem = QStringLiteral("low cut-off \"%1\" is not a number.").arg(QString::fromUtf8(c.typed));
        EXPECT_EQ(refusal, QStringLiteral("Not computed for the current settings: the ") + problem);
        EXPECT_EQ(waits, QStringLiteral("Not computed for the current settings: the FFT Data View's ") + problem);
        EXPECT_EQ(typed, before);
    }
    EXPECT_GT(rows, 0);
    EXPECT_NE(typed, fifteen);
}

INSTANTIATE_TEST_SUITE_P(Cases, SineLowCutoff,
                         ::testing::Values(SineCase{"C_Comma", C, "1,5", false},
                                           SineCase{"German_Point", GERMAN, "1.5", true},
                                           SineCase{"German_Comma", GERMAN, "1,5", true}),
                         [](const ::testing::TestParamInfo<SineCase>& info) { return std::string(info.param.name); });

} // namespace
