// The parts that the weighted-acceleration and ISO 2631-5:2004 reports are made of, written
// from the analyses of a sine recording: their exact literals, the values of the data they
// read, the pictures at the page width, and what each tick of the section tree leaves out.
#include "ReportTestSupport.h"
#include "reports/RawDataPlots.h"
#include "views/plots/PlotRoom.h"
#include "views/plots/ReadableScales.h"
#include "views/plots/SampledSeries.h"

#include <Evidence.h>

#include <Sismara/weighted/HAISO53491.h>
#include <Tremdex/WindowFilterCalculator.h>
#include <Utils/ComputationProgress.h>
#include <Sismara/reports/RawDataReportPart.h>
#include <Sismara/reports/ReportPdfPrinter.h>
#include <Sismara/reports/SpectralDataReportPart.h>
#include <Sismara/reports/WeightedResultsReportPart.h>

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_engine.h>
#include <qwt_text.h>

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using reporttest::ReportImage;

namespace {

const int PAGE_WIDTH = 583;
// The raw view's amplitude axis.
const QString AMPLITUDE = QStringLiteral("Accelerometer (m/s²)");
const QString PAGE_BREAK = QStringLiteral("<p style=\"page-break-after:always !important;\"></p>");

QString F2(double value) { return reporttest::Fixed(value, 2); }

// 60 s at 1000 Hz: sines of amplitude 1 m/s² at 8 Hz (X), 4 Hz (Y) and 16 Hz (Z); `axes`
// limits the recording to its first directions.
FileAnalysisDataSPtr SineFile(int axes = 3)
{
    const double frequencies[] = {8.0, 4.0, 16.0};
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(1000);
    recording->SetTitle(QStringLiteral("sine"));
    for (int axis = 0; axis < axes; ++axis) {
        QVector<double> samples(60000);
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(2 * M_PI * frequencies[axis] * i / 1000.0);
        recording->AddAccelerationData(axis + 1, samples, static_cast<AcquisitionData::ChannelDirection>(axis + 1));
    }
    FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(recording);
    file->SetRawData(boost::make_shared<RawData>(recording));
    file->SetFFTData(boost::make_shared<FFTData>());
    file->SetPSDData(boost::make_shared<PSDData>());
    return file;
}

RawDataReportPart::DataSource Source(const FileAnalysisDataSPtr& file)
{
    return [file](int d) { return file->GetRawData()->GetRawViewData(d); };
}

// Unticks the sections at the given paths below `root` (its own name left out).
void Untick(const SectionSPtr& root, const QStringList& paths)
{
    for (const QString& path : paths) {
        const SectionSPtr section = path.isEmpty() ? root : FindSection(root->subSections, path.split('/'));
        ASSERT_TRUE(section) << path.toStdString();
        section->selected = false;
    }
}

// Ticks only the given paths (and the sections on their way).
void TickOnly(const SectionSPtr& root, const QStringList& paths)
{
    std::function<void(const SectionSPtr&)> clear = [&](const SectionSPtr& s) {
        s->selected = false;
        for (const SectionSPtr& child : s->subSections)
            clear(child);
    };
    clear(root);
    root->selected = true;
    for (const QString& path : paths) {
        QMap<QString, SectionSPtr> level = root->subSections;
        for (const QString& key : path.split('/')) {
            const SectionSPtr section = level.value(key);
            ASSERT_TRUE(section) << path.toStdString();
            section->selected = true;
            level = section->subSections;
        }
    }
}

// The picture of a plain Qwt plot, as the report pictures its plots: a curve through each list
// of points, a box (default style) over each rectangle, the report's size.
QImage PlainPlotPicture(const QString& title, const QVector<QVector<QPointF>>& curves,
                        const QVector<QRectF>& boxes = QVector<QRectF>())
{
    QwtPlot plot;
    plot.setTitle(title);
    plot.setMinimumSize(PAGE_WIDTH, 200);
    // Its axes titled as the raw view's plots, bold at the size of their labels, the plot's
    // title right above them.
    for (const auto& axis : {qMakePair(int(QwtPlot::xBottom), QStringLiteral("Time (sec)")),
                             qMakePair(int(QwtPlot::yLeft), AMPLITUDE)}) {
        QwtText text = plot.axisTitle(axis.first);
        text.setText(axis.second);
        QFont font = plot.axisFont(axis.first);
        font.setBold(true);
        text.setFont(font);
        plot.setAxisTitle(axis.first, text);
    }
    plot.plotLayout()->setSpacing(1);
    // Its scales divided as every plot's are.
    KeepScalesReadable(&plot);
    for (const QVector<QPointF>& points : curves) {
        auto* curve = new QwtPlotCurve;
        curve->setSamples(points);
        curve->attach(&plot);
    }
    for (const QRectF& box : boxes) {
        auto* shape = new QwtPlotShapeItem;
        shape->setRect(box);
        shape->attach(&plot);
    }
    plot.resize(PAGE_WIDTH, 200);
    plot.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.replot();
    QImage image(plot.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plot.render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// The picture is that of `expected`: of their dark pixels, fewer than one in fifty differ.
void ExpectAlike(const QImage& picture, const QImage& expected)
{
    ASSERT_EQ(picture.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            differing += (qGray(picture.pixel(x, y)) < 128) != (qGray(expected.pixel(x, y)) < 128) ? 1 : 0;
    const int dark = reporttest::DarkPixels(expected, expected.rect());
    EXPECT_LT(differing, dark / 50) << differing << " of " << dark << " dark pixels differ";
}

// The text block of one direction of the raw part, from the part's literals and the data.
// `blocks`: "V" vibration statistics, "v" the vibration heading alone (its graph ticked), "R"
// and "r" the same for the RMS series.
QString RawTextBlock(const RawViewDataSPtr& data, const QString& S, const QString& blocks = "VR")
{
    QString block;
    if (blocks.contains('V') || blocks.contains('v'))
        block += "Vibration\n";
    if (blocks.contains('V')) {
        block += "Minmum Value" + S + "Maximum Value" + S + "Average Value" + S;
        block += "Start(in seconds)" + S + "End(in seconds)" + S + "Length (in seconds)" + S + "Offset\n";
        block += F2(data->GetMinimum()) + S + F2(data->GetMaximum()) + S + F2(data->GetAverage()) + S +
                 F2(data->GetStart()) + S + F2(data->GetEnd()) + S + F2(data->GetLength()) + S +
                 F2(data->GetOffset()) + "\n";
    }
    if (blocks.contains('R') || blocks.contains('r'))
        block += "RMS\n";
    if (blocks.contains('R')) {
        block += "Minimum Value" + S + "Maximum Value" + S + "Number of Averages" + S + "RMS" + S + "SD\n";
        block += F2(data->GetRMSMinimum()) + S + F2(data->GetRMSMaximum()) + S + F2(data->GetNumberOfAverages()) + S +
                 F2(data->GetRMS()) + S + F2(data->GetRMSStandardDeviation()) + "\n";
    }
    return block;
}

class RawDataPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One selection from 10 s to 30 s, on every axis.
        file->GetRawData()->AddSelection(QRectF(10.0, -1.0, 20.0, 2.0));
    }

    FileAnalysisDataSPtr file = SineFile();
    SectionSPtr section = RawDataReportPart::CreateSections();
    RawDataReportPart part{section, Source(file)};
    RawDataReportPart::TextHeading heading = [](const RawViewDataSPtr&) { return QStringLiteral("Raw Data View"); };
};

// Everything ticked: per direction the two tables and two plots at the page width, the
// directions parted by page breaks, the statistics of the selected part of the sine.
TEST_F(RawDataPartTest, AllTickedWritesEveryDirection)
{
    const QString html = part.GetHTML(PAGE_WIDTH);
    ASSERT_TRUE(html.startsWith("<h1>Raw Data</h1><br />\n<div>\n\t<h2>X</h2><br />\n\t<h3>Vibration</h3><br />\n"));
    EXPECT_TRUE(html.endsWith("</div>\n"));
    EXPECT_EQ(html.count(PAGE_BREAK + "\n\t<h2>"), 2);
    EXPECT_EQ(html.count("\t<h3>RMS</h3><br />\n"), 3);
    // A sine of amplitude 1 selected from 10 s to 30 s.
    const QString cell = QStringLiteral("</td><td style='border-right: 1px solid;'>");
    EXPECT_EQ(html.count("\t\t\t<td>Minmum Value" + cell + "-1.00</td>\n"), 3);
    EXPECT_EQ(html.count("\t\t\t<td>Maximum Value" + cell + "1.00</td>\n"), 3);
    EXPECT_EQ(html.count("\t\t\t<td>Start(in seconds)" + cell + "10.00</td>\n"), 3);
    EXPECT_EQ(html.count("\t\t\t<td>End(in seconds)" + cell + "30.00</td>\n"), 3);
    EXPECT_EQ(html.count("\t\t\t<td>Length (in seconds)" + cell + "20.00</td>\n"), 3);
    EXPECT_EQ(html.count("\t\t\t<td>Number of Averages</td><td style='border-right: 1px solid;' width='200px'>512.00</td>\n"), 3);
    // Block RMS of a unit sine: 1/sqrt(2) within the blocks' partial periods.
    EXPECT_EQ(html.count("\t\t\t<td>RMS" + cell + "0.71</td>\n"), 3);

    const QList<ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 6);
    for (const ReportImage& image : images) {
        EXPECT_EQ(image.declared, QSize(PAGE_WIDTH, 200));
        EXPECT_EQ(image.image.size(), QSize(PAGE_WIDTH, 200));
        EXPECT_GT(quortest::DistinctColours(image.image), 2);
    }
    quortest::KeepEvidence(images.first().image, QStringLiteral("raw-part-vibration-x"));
    quortest::KeepEvidence(images[1].image, QStringLiteral("raw-part-rms-x"));

    QString expected = "Raw Data\n";
    for (int d = 1; d <= 3; ++d)
        expected += "Raw Data View\n" + RawTextBlock(file->GetRawData()->GetRawViewData(d), ";");
    EXPECT_EQ(part.GetText(heading, ";"), expected + "\n");
    // The selection's start, end and length in one number format, as the PDF and HTML show them.
    EXPECT_EQ(part.GetText(heading, ";").count(";10.00;30.00;20.00;"), 3);
}

// What each choice of ticks leaves in the part.
struct RawTickCase
{
    const char* name;
    QStringList unticked;
    // Blocks per direction X, Y, Z, as RawTextBlock takes them; "" none.
    QStringList blocks;
    int pictures;
};

std::ostream& operator<<(std::ostream& os, const RawTickCase& c) { return os << c.name; }

class RawDataTickTest : public RawDataPartTest, public ::testing::WithParamInterface<RawTickCase>
{
};

TEST_P(RawDataTickTest, LeavesOutWhatIsUnticked)
{
    const RawTickCase c = GetParam();
    Untick(section, c.unticked);
    const QString html = part.GetHTML(PAGE_WIDTH);
    const QString text = part.GetText(heading, "\t");

    QString expectedText;
    int written = 0;
    for (int d = 1; d <= 3; ++d) {
        const QString blocks = c.blocks[d - 1];
        const QString D = QStringList{"X", "Y", "Z"}[d - 1];
        EXPECT_EQ(html.contains("\t<h2>" + D + "</h2>"), !blocks.isEmpty()) << D.toStdString();
        if (blocks.isEmpty())
            continue;
        ++written;
        expectedText += "Raw Data View\n" + RawTextBlock(file->GetRawData()->GetRawViewData(d), "\t", blocks);
    }
    EXPECT_EQ(text, written == 0 ? QString() : "Raw Data\n" + expectedText + "\n");
    EXPECT_EQ(html.isEmpty(), written == 0);
    EXPECT_EQ(html.count(PAGE_BREAK), qMax(0, written - 1));
    EXPECT_EQ(reporttest::Images(html).size(), c.pictures);
}

const RawTickCase RAW_TICK_CASES[] = {
    {"RawDataUnticked", {""}, {"", "", ""}, 0},
    {"DirectionUnticked", {"Y"}, {"VR", "", "VR"}, 4},
    {"GraphsUnticked", {"X/Vibration/Graph", "X/RMS/Graph", "Y/Vibration/Graph", "Y/RMS/Graph", "Z/Vibration/Graph",
                        "Z/RMS/Graph"}, {"VR", "VR", "VR"}, 0},
    // The text keeps the "Vibration" line of a block whose graph alone is ticked.
    {"OneGraphLeaf", {"X/Vibration/Statistics", "X/RMS/Graph", "X/RMS/Statistics", "Y", "Z"}, {"v", "", ""}, 1},
    {"RmsStatisticsOnly", {"X/Vibration/Graph", "X/Vibration/Statistics", "X/RMS/Graph", "Y", "Z"}, {"R", "", ""}, 0},
    // The wizard hands a click on "Vibration" to its leaves; its own flag decides nothing.
    {"VibrationFlagAlone", {"X/Vibration", "Y", "Z"}, {"VR", "", ""}, 2},
};
INSTANTIATE_TEST_SUITE_P(Ticks, RawDataTickTest, ::testing::ValuesIn(RAW_TICK_CASES),
                         [](const ::testing::TestParamInfo<RawTickCase>& info) { return info.param.name; });

TEST_F(RawDataPartTest, OneGraphLeafWritesItsHeadingAndPicture)
{
    TickOnly(section, {"X/Vibration/Graph"});
    const QString html = part.GetHTML(PAGE_WIDTH);
    EXPECT_TRUE(html.startsWith("<h1>Raw Data</h1><br />\n<div>\n\t<h2>X</h2><br />\n\t<h3>Vibration</h3><br />\n\t<img "));
    EXPECT_FALSE(html.contains("<table>"));
    EXPECT_EQ(part.GetText(heading, ";"), "Raw Data\nRaw Data View\nVibration\n\n");
}

// The heading, the recording's title, is one field whatever it holds; with a blank as the
// separator the labels that hold blanks are quoted too, so every line reads back as its fields.
TEST_F(RawDataPartTest, FieldsHoldingTheSeparatorAreQuoted)
{
    const QString title = QStringLiteral("Run \"1\"; seat");
    const auto titled = [&title](const RawViewDataSPtr&) { return title; };
    EXPECT_TRUE(part.GetText(titled, ";").startsWith("Raw Data\n\"Run \"\"1\"\"; seat\"\nVibration\nMinmum Value;"));

    const QList<QStringList> rows = reporttest::ParseDelimited(part.GetText(titled, " "), ' ');
    ASSERT_GE(rows.size(), 9);
    EXPECT_EQ(rows[0], QStringList{"Raw Data"});
    EXPECT_EQ(rows[1], QStringList{title});
    EXPECT_EQ(rows[3], (QStringList{"Minmum Value", "Maximum Value", "Average Value", "Start(in seconds)",
                                    "End(in seconds)", "Length (in seconds)", "Offset"}));
    EXPECT_EQ(rows[4].size(), 7);
    EXPECT_EQ(rows[6], (QStringList{"Minimum Value", "Maximum Value", "Number of Averages", "RMS", "SD"}));
    EXPECT_EQ(rows[7].size(), 5);
    EXPECT_EQ(rows[8], QStringList{title});
}

// A recording without Y and Z writes X alone instead of reading through a missing direction.
TEST(RawDataPart, AMissingDirectionIsLeftOut)
{
    const FileAnalysisDataSPtr file = SineFile(1);
    RawDataReportPart part(RawDataReportPart::CreateSections(), Source(file));
    const QString html = part.GetHTML(PAGE_WIDTH);
    EXPECT_TRUE(html.contains("\t<h2>X</h2>"));
    EXPECT_FALSE(html.contains("\t<h2>Y</h2>"));
    EXPECT_FALSE(html.contains(PAGE_BREAK));
    EXPECT_EQ(reporttest::Images(html).size(), 2);
    EXPECT_EQ(part.GetText([](const RawViewDataSPtr& data) { return data->GetAcquisitionData()->GetTitle(); }, ";"),
              "Raw Data\nsine\n" + RawTextBlock(file->GetRawData()->GetRawViewData(1), ";") + "\n");
}

// A long recording's vibration picture, drawn a pixel column at a time from the extremes of the
// points in it, is the picture of a curve through every tenth selected sample: 40 minutes of a
// slow sine with two spikes on samples the plot takes and a higher one on a sample it skips,
// against a plain Qwt curve through the same points, pictured the same way. The spikes show,
// and the skipped one does not raise the scale.
TEST(RawDataPart, ALongVibrationPictureIsThatOfACurveThroughItsPoints)
{
    const int rate = 1000;
    QVector<double> samples(40 * 60 * rate);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = 0.2 * std::sin(2 * M_PI * 0.002 * i / rate);
    samples[600000] = 1.0;
    samples[1800000] = -0.6;
    samples[1200003] = 5.0;
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(rate);
    recording->AddAccelerationData(1, samples, static_cast<AcquisitionData::ChannelDirection>(1));
    FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(recording);
    file->SetRawData(boost::make_shared<RawData>(recording));
    SectionSPtr section = RawDataReportPart::CreateSections();
    TickOnly(section, {"X/Vibration/Graph"});
    const QList<ReportImage> images = reporttest::Images(RawDataReportPart(section, Source(file)).GetHTML(PAGE_WIDTH));
    ASSERT_EQ(images.size(), 1);
    const QImage& picture = images.first().image;

    QVector<QPointF> points;
    for (int i = 0; i < samples.size(); i += 10)
        points.append(QPointF(double(i) / rate, samples[i]));
    const QImage expected = PlainPlotPicture(QStringLiteral("Accelerometer"), {points});
    ExpectAlike(picture, expected);
    quortest::KeepEvidence(picture, QStringLiteral("raw-part-vibration-long"));
}

// A selection of two sections of a recording, 5 s to 15 s and 30 s to 42 s: the pictures of
// X place every value at its time in the recording, inside its section's box, with nothing
// between the sections: the pictures of plain Qwt plots with a curve per section through the
// points at those times (every tenth selected sample; each RMS block where it starts) and, on
// the vibration plot, a box per section as high as the curve. Then the part printed as a PDF.
class TwoSectionsPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QRectF& selection : selections)
            file->GetRawData()->AddSelection(selection);
        TickOnly(section, {"X/Vibration/Graph", "X/RMS/Graph"});
    }

    // The time in the recording of selected sample `index`: 10,000 samples from 5 s, then from 30 s.
    static double TimeOf(qint64 index) { return index < 10000 ? (5000 + index) / 1000.0 : (20000 + index) / 1000.0; }
    static int SectionOf(qint64 index) { return index < 10000 ? 0 : 1; }

    // `values[k]` at the time of selected sample k x `step`, a curve per section.
    static QVector<QVector<QPointF>> PerSection(const QVector<double>& values, qint64 step)
    {
        QVector<QVector<QPointF>> curves(2);
        for (int k = 0; k < values.size(); ++k)
            curves[SectionOf(k * step)].append(QPointF(TimeOf(k * step), values[k]));
        return curves;
    }

    // A minute at 1000 Hz of slow waves, whose every tenth sample a curve draws as smoothly
    // column by column as point by point.
    static FileAnalysisDataSPtr SlowWaves()
    {
        AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
        recording->SetSamplingFrequency(1000);
        QVector<double> samples(60000);
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(2 * M_PI * 0.05 * i / 1000.0) + 0.3 * std::sin(2 * M_PI * 0.4 * i / 1000.0);
        recording->AddAccelerationData(1, samples, AcquisitionData::ChannelDirection(1));
        FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
        file->SetAcquisitionData(recording);
        file->SetRawData(boost::make_shared<RawData>(recording));
        return file;
    }

    const QVector<QRectF> selections{QRectF(5.0, 0.0, 10.0, 1.0), QRectF(30.0, 0.0, 12.0, 1.0)};
    FileAnalysisDataSPtr file = SlowWaves();
    RawViewDataSPtr x = file->GetRawData()->GetRawViewData(1);
    SectionSPtr section = RawDataReportPart::CreateSections();
};

TEST_F(TwoSectionsPartTest, PicturesPlaceEachSectionAtItsTimes)
{
    const QString html = RawDataReportPart(section, Source(file)).GetHTML(PAGE_WIDTH);
    const QList<ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 2);

    const QVector<double> selected = x->GetSelectedData();
    ASSERT_EQ(selected.size(), 22000);
    QVector<double> tenths;
    for (int i = 0; i < selected.size(); i += 10)
        tenths.append(selected[i]);
    const auto [low, high] = std::minmax_element(tenths.cbegin(), tenths.cend());
    QVector<QRectF> boxes;
    for (const QRectF& selection : selections)
        boxes.append(QRectF(selection.left(), *low, selection.width(), *high - *low));
    ExpectAlike(images[0].image, PlainPlotPicture(QStringLiteral("Accelerometer"), PerSection(tenths, 10), boxes));
    quortest::KeepEvidence(images[0].image, QStringLiteral("raw-part-vibration-two-sections"));

    ASSERT_EQ(x->GetRMSBlockSize(), 512);
    ExpectAlike(images[1].image, PlainPlotPicture(QStringLiteral("RMS"), PerSection(x->GetRMSData().first(), 512)));
    quortest::KeepEvidence(images[1].image, QStringLiteral("raw-part-rms-two-sections"));

    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two-sections.pdf"));
    QPrinter printer(QPrinter::PrinterResolution);
    reporttest::SetUpExportPrinter(&printer, path);
    const QString printed = RawDataReportPart(section, Source(file)).GetHTML(reporttest::PageWidthOfExportPrinter());
    ASSERT_TRUE(ReportPdfPrinter(&printer).Print(printed, ComputationProgress()));
    EXPECT_EQ(reporttest::ReadPdf(path).images, 2);
    reporttest::KeepPdfPages(path, QStringLiteral("raw-part-two-sections"));
}

// The same read from the plots' curves: every point lies inside a section, the runs that the
// curve draws apart are the sections, and each box holds its section's points.
TEST_F(TwoSectionsPartTest, EveryPointOfThePlotsLiesInASection)
{
    const SelectedSampleTimes times(*x);
    const QVector<double> selected = x->GetSelectedData();
    QVector<double> tenths;
    for (int i = 0; i < selected.size(); i += 10)
        tenths.append(selected[i]);
    const std::unique_ptr<QwtPlot> vibration = rawdataplots::VibrationPlot(tenths, times, selections, AMPLITUDE, PAGE_WIDTH);
    const std::unique_ptr<QwtPlot> rms = rawdataplots::RmsPlot(x->GetRMSData().first(), times, 512, AMPLITUDE, PAGE_WIDTH);
    const QwtPlotItemList shapes = vibration->itemList(QwtPlotItem::Rtti_PlotShape);
    ASSERT_EQ(shapes.size(), 2);
    for (QwtPlot* plot : {vibration.get(), rms.get()}) {
        auto* curve = dynamic_cast<QwtPlotCurve*>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).value(0));
        ASSERT_TRUE(curve);
        const auto* series = dynamic_cast<const SampledSeries*>(curve->data());
        ASSERT_TRUE(series);
        const qint64 step = plot == vibration.get() ? 10 : 512;
        ASSERT_EQ(curve->dataSize(), size_t(plot == vibration.get() ? 2200 : 42));
        for (size_t i = 0; i < curve->dataSize(); ++i) {
            const QPointF point = curve->sample(i);
            const int k = SectionOf(qint64(i) * step);
            EXPECT_DOUBLE_EQ(point.x(), TimeOf(qint64(i) * step)) << plot->title().text().toStdString() << " " << i;
            EXPECT_TRUE(point.x() >= selections[k].left() && point.x() < selections[k].right())
                << plot->title().text().toStdString() << " point " << i << " at " << point.x();
            if (plot == vibration.get()) {
                EXPECT_TRUE(static_cast<QwtPlotShapeItem*>(shapes[k])->boundingRect().contains(point)) << i;
            }
        }
        ASSERT_EQ(series->RunCount(), 2);
        EXPECT_EQ(series->RunAt(0).first, 0);
        EXPECT_EQ(series->RunAt(1).first, (10000 + step - 1) / step);
        EXPECT_EQ(series->RunAt(1).end, qint64(curve->dataSize()));
    }
}

// ---- Spectral data ----

class SpectralDataPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file->GetRawData()->AddSelection(QRectF(10.0, -1.0, 20.0, 2.0));
        file->GetFFTData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
    }

    // Stands for the PSD view's picture: a marker per direction, counted.
    QString Html()
    {
        return part.GetHTML(PAGE_WIDTH, [this](int d) {
            ++psdPictures;
            return QStringLiteral("<psd %1/>").arg(d);
        });
    }

    FileAnalysisDataSPtr file = SineFile();
    SectionSPtr section = SpectralDataReportPart::CreateSections();
    SpectralDataReportPart part{section, [this] { return file; }};
    int psdPictures = 0;
};

// The FFT table as the part writes it, with its unclosed first row and empty width.
QString FFTTable(const QString& window, int size, const QString& style)
{
    return "\t\t\t<table style='border: 1px solid;'>\t\t\t<tr><th>FFT</th>"
           "\t\t\t<tr><th>Butterworth Filter</th><th></th><th>Spectrum Parameters</th><th></th></tr>"
           "\t\t\t<tr><td>Order</td><td width=>2.00</td>\t\t\t<td>Filter Window</td><td>" + window + "</td></tr>"
           "\t\t\t<tr><td>Low Cutoff</td><td>0.01</td>\t\t\t<td>Window Size</td><td>" + QString::number(size) +
           "</td></tr>"
           "\t\t\t<tr><td>High Cutoff</td><td>500.00</td>\t\t\t<td>Graph Style</td><td>" + style + "</td></tr>"
           "\t\t\t</table>";
}

QString PSDTable(int size, const QString& rows)
{
    return "\t\t\t<table style='border: 1px solid;'>\t\t\t<tr><th>PSD</th></tr>"
           "\t\t\t<tr><th>Butterworth Filter</th><th></th><th>Spectrum Parameters</th><th></th></tr>"
           "\t\t\t<tr><td>Order</td><td>2.00</td>\t\t\t<td>Filter Window</td><td></td></tr>"
           "\t\t\t<tr><td>Low Cutoff</td><td>0.01</td>\t\t\t<td>Window Size</td><td>" + QString::number(size) +
           "</td></tr>"
           "\t\t\t<tr><td>High Cutoff</td><td>500.00</td>\t\t\t<td>Graph Style</td><td>Octave band 1/3</td></tr>" +
           rows + "\t\t\t</table>";
}

const QString PERIODOGRAM_ROWS = QStringLiteral(
    "\t\t\t<tr><td>PSD Method</td><td>Periodogram</td></tr>\t\t\t<tr><td>Scaling Unit</td><td></td></tr>");

// Per direction: FFT table, FFT plot, PSD table, PSD picture; the window size is the count of
// selected samples (20 s at 1000 Hz).
TEST_F(SpectralDataPartTest, AllTickedWritesBothSpectraPerDirection)
{
    const QString html = Html();
    QString expected = "<h1>Spectral Data</h1><br />\n<div>\n";
    const QList<ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 3);
    for (int d = 1; d <= 3; ++d) {
        expected += "\t<h2>" + QStringList{"X", "Y", "Z"}[d - 1] + "</h2><br />\n" +
                    FFTTable("Hanning", 20000, "Octave band 1/3");
        expected += "\t<img src=\"data:image/png;base64," +
                    reporttest::Base64Of(html, d - 1) + QStringLiteral("\" width='%1' height='200'/>\n").arg(PAGE_WIDTH);
        expected += PSDTable(20000, PERIODOGRAM_ROWS) + QStringLiteral("<psd %1/>").arg(d);
        EXPECT_EQ(images[d - 1].image.size(), QSize(PAGE_WIDTH, 200));
        EXPECT_GT(quortest::DistinctColours(images[d - 1].image), 2);
    }
    EXPECT_EQ(html, expected + "</div>\n");
    EXPECT_EQ(psdPictures, 3);
    quortest::KeepEvidence(images.first().image, QStringLiteral("spectral-part-fft-bands-x"));

    QString text = "Spectral Data\n";
    const QString fftWindows[] = {"Hanning", ""};
    for (int pass = 0; pass < 2; ++pass)
        for (const QString D : {"X", "Y", "Z"})
            text += D + "\nButterworth Filter\nOrder;Low Cutoff;High Cutoff\n2.00;0.01;500.00\nSpectrum Parameters\n"
                        "Filter Window;Window Size;Calculation Results\n" + fftWindows[pass] + ";20000;Octave band 1/3\n";
    EXPECT_EQ(part.GetText(";"), text + "\n");
}

// The PSD rows follow the method and graph style; the settings of Welch's method are read
// from the PSD view's panel, 0 without one.
struct PSDRowsCase
{
    const char* name;
    int method;
    int style;
    const char* rows;
};

std::ostream& operator<<(std::ostream& os, const PSDRowsCase& c) { return os << c.name; }

class SpectralPSDRowsTest : public SpectralDataPartTest, public ::testing::WithParamInterface<PSDRowsCase>
{
};

TEST_P(SpectralPSDRowsTest, FollowMethodAndStyle)
{
    const PSDRowsCase c = GetParam();
    file->GetPSDData()->SetPSDMethod(c.method);
    file->GetPSDData()->SetGraphStyle(c.style);
    TickOnly(section, {"X/Statistics"});
    const QString html = Html();
    const QString rows = QString::fromUtf8(c.rows);
    const QString styleName = PSDData::GetGraphStyleName(c.style);
    QString table = PSDTable(20000, rows);
    table.replace("<td>Graph Style</td><td>Octave band 1/3</td>", "<td>Graph Style</td><td>" + styleName + "</td>");
    EXPECT_TRUE(html.contains(table)) << html.toStdString();
    EXPECT_EQ(psdPictures, 0);
}

const PSDRowsCase PSD_ROWS_CASES[] = {
    {"PeriodogramBands", 1, 0, "\t\t\t<tr><td>PSD Method</td><td>Periodogram</td></tr>\t\t\t<tr><td>Scaling Unit</td><td></td></tr>"},
    {"PeriodogramCurve", 1, 1, "\t\t\t<tr><td>PSD Method</td><td>Periodogram</td></tr>\t\t\t<tr><td>Scaling Unit</td><td>Linear</td></tr>"},
    {"PeriodogramWaterfall", 1, 2, "\t\t\t<tr><td>PSD Method</td><td>Periodogram</td></tr>"},
    {"WelchBands", 2, 0,
     "\t\t\t<tr><td>PSD Method</td><td>Welch</td></tr>\t\t\t<tr><td>Scaling Unit</td><td></td></tr>"
     "\t\t\t<tr><td>Segment Length</td><td>0.00</td></tr>\t\t\t<tr><td>Averaging</td><td>0.00</td></tr>"
     "\t\t\t<tr><td>Overlap</td><td>0.00</td></tr>"},
    {"UnknownMethod", 3, 0, "\t\t\t<tr><td>PSD Method</td><td></td></tr>\t\t\t<tr><td>Scaling Unit</td><td></td></tr>"},
};
INSTANTIATE_TEST_SUITE_P(Rows, SpectralPSDRowsTest, ::testing::ValuesIn(PSD_ROWS_CASES),
                         [](const ::testing::TestParamInfo<PSDRowsCase>& info) { return info.param.name; });

// The FFT picture draws bars, a curve, or an empty plot for the waterfall style.
TEST_F(SpectralDataPartTest, TheFFTPictureFollowsTheGraphStyle)
{
    TickOnly(section, {"X/Graph"});
    QList<int> drawn;
    for (int style = 0; style <= 2; ++style) {
        file->GetFFTData()->SetGraphStyle(style);
        const QList<ReportImage> images = reporttest::Images(Html());
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(images.first().image.size(), QSize(PAGE_WIDTH, 200));
        // Inside the canvas, away from its frame and the axes.
        drawn << reporttest::DarkPixels(images.first().image, QRect(150, 10, 400, 140));
        quortest::KeepEvidence(images.first().image, QStringLiteral("spectral-part-fft-style-%1").arg(style));
    }
    EXPECT_GT(drawn[0], 100);
    EXPECT_GT(drawn[1], 100);
    EXPECT_EQ(drawn[2], 0);
    EXPECT_EQ(psdPictures, 3);
}

// A file without FFT or PSD data writes no rows or pictures of that kind; without raw data
// nothing at all.
TEST(SpectralDataPart, MissingDataWriteNothingOfTheirKind)
{
    FileAnalysisDataSPtr full = SineFile();
    FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(full->GetAcquisitionData());
    file->SetRawData(full->GetRawData());
    int pictures = 0;
    auto psdPicture = [&pictures](int) {
        ++pictures;
        return QStringLiteral("<psd/>");
    };
    SpectralDataReportPart part(SpectralDataReportPart::CreateSections(), [&file] { return file; });
    EXPECT_EQ(part.GetHTML(PAGE_WIDTH, psdPicture), QString());
    EXPECT_EQ(part.GetText(";"), QString());

    file->SetPSDData(boost::make_shared<PSDData>());
    const QString html = part.GetHTML(PAGE_WIDTH, psdPicture);
    EXPECT_FALSE(html.contains("<th>FFT</th>"));
    EXPECT_EQ(html.count("<th>PSD</th>"), 3);
    EXPECT_EQ(pictures, 3);
    EXPECT_EQ(reporttest::Images(html).size(), 0);
    EXPECT_EQ(part.GetText(";").count("Butterworth Filter"), 3);

    file = boost::make_shared<FileAnalysisData>();
    file->SetFFTData(boost::make_shared<FFTData>());
    file->SetPSDData(boost::make_shared<PSDData>());
    EXPECT_EQ(part.GetHTML(PAGE_WIDTH, psdPicture), QString());
    EXPECT_EQ(part.GetText(";"), QString());
}

// Without any selection the raw data hold the whole recording: the window size is every sample.
TEST(SpectralDataPart, NoSelectionCountsTheWholeRecording)
{
    FileAnalysisDataSPtr file = SineFile();
    SpectralDataReportPart part(SpectralDataReportPart::CreateSections(), [&file] { return file; });
    EXPECT_EQ(part.GetText(";").count(";60000;"), 6);
}

// ---- Weighted-acceleration results ----

const QStringList HAND_ARM_TITLES = {QStringLiteral("aRMS\n(m/s²)"), QStringLiteral("Peak\n(m/s²)"),
                                     QStringLiteral("Crest\nFactor"), QStringLiteral("Exposure\nLimit (years)")};
const QString NAME = QStringLiteral("Hand - Arm ISO 5349 - 1 (2001) Data");
const QString SUM_LABELS[] = {"X", "Y", "Z", "Sum"};

// Summaries set by the test; no calculation, so no history and no spectrum.
class FixedSummaries : public WeightedAccelerationSummaries
{
public:
    FixedSummaries()
        : WeightedAccelerationSummaries(FileAnalysisDataSPtr())
    {
    }
    QMap<QString, QMap<int, double>> GetSummaries() override { return summaries; }
    QMap<int, double> GetWeightingValue() override { return {}; }
    QVector<double> GetWeigtingVector(int) override { return {}; }
    QMap<QString, QMap<int, double>> summaries;
};

// Three plots shown side by side, as the result view shows its direction graphs.
class DirectionGraphs
{
public:
    DirectionGraphs()
    {
        auto* layout = new QHBoxLayout(&window);
        for (int d = 0; d < 3; ++d) {
            plots[d] = new QwtPlot(QwtText(SUM_LABELS[d]), &window);
            layout->addWidget(plots[d]);
        }
        window.resize(900, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    WeightedResultsReportPart::GraphSource Source()
    {
        return [this](int d) { return d >= 1 && d <= 3 ? static_cast<QWidget*>(plots[d - 1]) : nullptr; };
    }
    QWidget window;
    QwtPlot* plots[3];
};

class WeightedResultsPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        analysis.SetWindowLength(10.0);
        analysis.Calculate();
        ASSERT_FALSE(analysis.GetRMSTimeHistory().isEmpty());
    }

    QString Html()
    {
        return part.GetHTML(
            PAGE_WIDTH, [this] { ++standardCalls; return QStringLiteral("<standard/>"); },
            [this] { ++extraCalls; return QStringLiteral("<extra/>"); });
    }
    QString Text(const QString& S)
    {
        return part.GetText(
            S, [this] { ++standardCalls; return QStringLiteral("standard"); },
            [this] { ++extraCalls; return QStringLiteral("extra"); });
    }

    // Table 1 assembled from the part's literals and the analysis's values.
    QString Table1()
    {
        const QString centred = "style='text-align:center; vertical-align:middle;'";
        const auto summaries = analysis.GetSummaries();
        QString table = "<div style='font-weight:bold; font-size:12pt; text-decoration:underline; margin-bottom:20px;'>"
                        "Table 1: Overall Weighted RMS Acceleration</div><br /><table>\n<tr>\n<th " + centred + "></th>\n";
        for (const QString& title : HAND_ARM_TITLES)
            table += "<th " + centred + ">" + title + "</th>\n";
        table += "</tr>\n";
        for (int k = 1; k <= 4; ++k) {
            table += "<tr><td " + centred + "><b>" + SUM_LABELS[k - 1] + "</b></td>";
            for (const QString& title : HAND_ARM_TITLES)
                if (summaries.value(title).contains(k))
                    table += "<td " + centred + ">" + F2(summaries.value(title).value(k)) + "</td>\n";
            table += "</tr>\n";
        }
        return table + "</table>\n";
    }

    FileAnalysisDataSPtr file = SineFile();
    HAISO53491 analysis{file};
    DirectionGraphs graphs;
    SectionSPtr section = WeightedResultsReportPart::CreateSections(NAME);
    WeightedResultsReportPart part{section, &analysis, HAND_ARM_TITLES, graphs.Source()};
    int standardCalls = 0;
    int extraCalls = 0;
};

// What the part says first of the fixture's 1000 samples per second under a hand-arm weighting.
const QString RATE_NOTE =
    QStringLiteral("At 1000 samples/sec the recording holds frequencies up to 500 Hz only: the band from 500 Hz to "
                   "1250 Hz of the frequency weighting is not covered. The standard's range needs a sampling rate of "
                   "at least 2500 samples/sec.");
const QString RATE_NOTE_HTML = "<p>" + RATE_NOTE + "</p>\n";

const QString TABLE2_HEADING = QStringLiteral(
    "<br /><div style='font-weight:bold; font-size:12pt; text-decoration:underline;'>Table 2: Running aRMS History</div><br />");
// What the history's sum is, said above its table.
const QString SUM_NOTE = QStringLiteral("Sum RMS is the root sum of the squares of the X, Y and Z RMS values, without "
                                        "the multiplying factors that the summary's Sum applies to each axis.");
const QString SUM_NOTE_HTML = "<p>" + SUM_NOTE.toHtmlEscaped() + "</p>\n";
const QString TABLE3_HEADING = QStringLiteral(
    "<br /><div style='font-weight:bold; font-size:12pt; text-decoration:underline;'>Table 3: Weighted 1/3 Octave Band</div><br />");

TEST_F(WeightedResultsPartTest, AllTickedWritesTablesHooksAndGraphs)
{
    const QSize shown = graphs.plots[0]->size();
    const QString html = Html();
    // The window the history is of heads it.
    ASSERT_TRUE(html.startsWith("<h1>" + NAME + "</h1><br />\n" + RATE_NOTE_HTML + Table1() + TABLE2_HEADING +
                                "<p>Window length in seconds: 10</p>\n" + SUM_NOTE_HTML + "<table><tr>"));
    EXPECT_TRUE(html.endsWith("<extra/><div>\n"));

    // Table 2: one row per window of the history, time and the four values.
    const auto history = analysis.GetRMSTimeHistory();
    QString rows;
    for (int i = 0; i < history.first().size(); ++i) {
        rows += "<tr><td>" + F2(history.first()[i].x()) + "</td>";
        for (int k = 1; k <= 4; ++k)
            rows += "<td>" + F2(history.value(k)[i].y()) + "</td>";
        rows += "</tr>";
    }
    EXPECT_TRUE(html.contains("(m/s&sup2;)</th></tr>" + rows + "</table>" + TABLE3_HEADING));
    EXPECT_EQ(history.first().size(), 6); // 60 s in windows of 10 s

    // Table 3: one row per band, four decimals.
    const auto spectrum = analysis.GetWeightedSpectrum();
    const QString firstRow = "<tr><td>" + QString::number(spectrum.first()[0].x(), 'f', 4) + "</td><td>" +
                             QString::number(spectrum.value(1)[0].y(), 'f', 4) + "</td>";
    EXPECT_TRUE(html.contains("Z-axis<br />(m/s&sup2;)</th></tr>" + firstRow));
    EXPECT_EQ(html.count("<tr><td>"), history.first().size() + spectrum.first().size());

    // The standard's lines follow Table 3, the graphs follow them.
    EXPECT_TRUE(html.contains("</table><standard/>\t<h2>X</h2><br />\n\t<img "));
    EXPECT_EQ(standardCalls, 1);
    EXPECT_EQ(extraCalls, 1);
    const QList<ReportImage> images = reporttest::Images(html);
    ASSERT_EQ(images.size(), 3);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(images[d].image.size(), QSize(PAGE_WIDTH, 200));
        // The graph is back at the size its view gives it.
        EXPECT_EQ(graphs.plots[d]->size(), shown) << d;
    }
}

TEST_F(WeightedResultsPartTest, TextHoldsSummariesAndHistory)
{
    const auto summaries = analysis.GetSummaries();
    QString expected = NAME + "\n" + RATE_NOTE + "\nTitles;aRMS (m/s²);Peak (m/s²);Crest Factor;Exposure Limit (years)\n";
    for (int k = 1; k <= 4; ++k) {
        QStringList fields;
        for (const QString& title : HAND_ARM_TITLES)
            fields << F2(summaries.value(title).value(k));
        expected += SUM_LABELS[k - 1] + ";" + fields.join(';') + "\n";
    }
    expected += SUM_NOTE + "\nWindow length in seconds;10\nTime;X RMS (m/s/s);Y RMS (m/s/s);Z RMS (m/s/s);Sum RMS (m/s/s)\n";
    const auto history = analysis.GetRMSTimeHistory();
    for (int i = 0; i < history.first().size(); ++i) {
        expected += F2(history.first()[i].x());
        for (int k = 1; k <= 4; ++k)
            expected += ";" + F2(history.value(k)[i].y());
        expected += "\n";
    }
    EXPECT_EQ(Text(";"), expected + "standard\nextra\n\n");
}

// Statistics alone: Table 1 and the standard's lines, without the headings of Tables 2 and 3,
// which belong to the summaries unticked; the text has the summary lines and then the hooks'
// line feeds.
TEST_F(WeightedResultsPartTest, StatisticsAlone)
{
    TickOnly(section, {"Statistics"});
    EXPECT_EQ(Html(), "<h1>" + NAME + "</h1><br />\n" + RATE_NOTE_HTML + Table1() + "<standard/><extra/><div>\n");
    const QString text = part.GetText(";", [] { return QString(); }, [] { return QString(); });
    EXPECT_TRUE(text.startsWith(NAME + "\n" + RATE_NOTE + "\nTitles;"));
    EXPECT_TRUE(text.endsWith("\nSum;" + F2(analysis.GetSummaries().value(HAND_ARM_TITLES[0]).value(4)) + ";" +
                              F2(analysis.GetSummaries().value(HAND_ARM_TITLES[1]).value(4)) + ";" +
                              F2(analysis.GetSummaries().value(HAND_ARM_TITLES[2]).value(4)) + ";" +
                              F2(analysis.GetSummaries().value(HAND_ARM_TITLES[3]).value(4)) + "\n\n\n\n"));
}

TEST_F(WeightedResultsPartTest, UntickedWritesNothing)
{
    section->selected = false;
    EXPECT_EQ(Html(), QString());
    EXPECT_EQ(Text(";"), QString());
    EXPECT_EQ(standardCalls + extraCalls, 0);
}

// A result view that shows no values says why, and the part says the same in place of its
// tables and graphs (the analysis still holds the values of other settings), with the
// standard's lines; nothing of it where the part is not ticked.
TEST_F(WeightedResultsPartTest, SaysWhyTheViewShowsNoValuesInPlaceOfThem)
{
    const QString why = QStringLiteral("No values to show: <a reason> & why.");
    WeightedResultsReportPart saying{section, &analysis, HAND_ARM_TITLES, graphs.Source(), [why] { return why; }};
    const auto standard = [] { return QStringLiteral("<standard/>"); };
    const auto extra = [] { return QStringLiteral("<extra/>"); };
    EXPECT_EQ(saying.GetHTML(PAGE_WIDTH, standard, extra),
              "<h1>" + NAME + "</h1><br />\n<p>" + why.toHtmlEscaped() + "</p>\n<standard/><extra/><div>\n");
    EXPECT_EQ(saying.GetText(";", [] { return QStringLiteral("standard"); }, [] { return QStringLiteral("extra"); }),
              NAME + "\n" + why + "\nstandard\nextra\n\n");
    const WeightedResultsReportPart::Values values = saying.Take(PAGE_WIDTH);
    EXPECT_TRUE(values.graphs.isEmpty());
    EXPECT_TRUE(values.history.isEmpty());

    section->selected = false;
    EXPECT_EQ(saying.GetHTML(PAGE_WIDTH, standard, extra), QString());
}

// A history of thousands of rows is written in pieces, each further along the bar's share it
// was given, so that the export's progress moves and its Cancel answers while a shift's table is
// written; the same text as on a progress nobody hears, and a cancelled progress stops the
// writing.
TEST_F(WeightedResultsPartTest, StepsThroughALongHistory)
{
    analysis.SetWindowLength(0.005);
    analysis.Calculate();
    const int rows = analysis.GetRMSTimeHistory().first().size();
    ASSERT_GT(rows, 2 * 4096);
    const WeightedResultsReportPart::Values values = part.Take(PAGE_WIDTH);

    using dorvan::kel::utils::ComputationProgress;
    int asks = 0;
    const ComputationProgress progress([&asks] { ++asks; });
    EXPECT_EQ(WeightedResultsReportPart::HTML(values, QString(), QString(), progress.Stage(0.2, 0.6)),
              WeightedResultsReportPart::HTML(values, QString(), QString(), ComputationProgress()));
    EXPECT_GT(asks, 2) << "asked while the rows are written";
    // The rows the first nine tenths of the part's share, the spectrum's the next twentieth.
    EXPECT_GE(progress.Percent(), 20 + 40 * 9 / 10);
    EXPECT_LE(progress.Percent(), 60);
    const ComputationProgress text;
    EXPECT_EQ(WeightedResultsReportPart::Text(values, ";", QString(), QString(), text),
              WeightedResultsReportPart::Text(values, ";", QString(), QString(), ComputationProgress()));
    EXPECT_EQ(text.Percent(), 100);

    const ComputationProgress cancelled;
    cancelled.Cancel();
    EXPECT_THROW(WeightedResultsReportPart::HTML(values, QString(), QString(), cancelled),
                 dorvan::kel::utils::ComputationStopped);
}

// Summary values as the result view shows them: two decimals, a negative value that rounds to
// zero without its sign, a value that is not a number (BS 6841's combined crest factor of a
// recording without a peak) as 0.00; the same in the HTML cells and the text fields.
struct SummaryCellCase
{
    const char* name;
    double value;
    const char* shown;
};

class SummaryCellTest : public ::testing::TestWithParam<SummaryCellCase>
{
};

TEST_P(SummaryCellTest, IsWrittenAsTheViewShowsIt)
{
    const SummaryCellCase c = GetParam();
    FixedSummaries analysis;
    analysis.summaries.insert("A", {{1, c.value}, {2, c.value}, {3, c.value}, {4, c.value}});
    WeightedResultsReportPart part(WeightedResultsReportPart::CreateSections("N"), &analysis, {"A"},
                                   [](int) { return nullptr; });
    auto none = [] { return QString(); };
    const QString shown = QString::fromLatin1(c.shown);
    EXPECT_TRUE(part.GetText(";", none, none)
                    .startsWith("N\nTitles;A\nX;" + shown + "\nY;" + shown + "\nZ;" + shown + "\nSum;" + shown + "\n"))
        << part.GetText(";", none, none).toStdString();
    const QString cell = "<td style='text-align:center; vertical-align:middle;'>" + shown + "</td>\n";
    EXPECT_EQ(part.GetHTML(PAGE_WIDTH, none, none).count(cell), 4);
}

const SummaryCellCase SUMMARY_CELL_CASES[] = {
    {"Positive", 2.345678, "2.35"},
    {"NegativeRoundingToZero", -0.001, "0.00"},
    {"NegativeJustRoundingToZero", -0.0049, "0.00"},
    {"NegativeZero", -0.0, "0.00"},
    {"NegativeNotRoundingToZero", -0.006, "-0.01"},
    // A result that is not a number is no vibration of 0.00; a huge one does not fill a page
    // with its digits.
    {"NotANumber", std::nan(""), "n/a"},
    {"Infinite", std::numeric_limits<double>::infinity(), "n/a"},
    {"NegativeInfinite", -std::numeric_limits<double>::infinity(), "n/a"},
    {"JustBelowAMillion", 999999.994, "999999.99"},
    {"AMillion", 1e6, "1.00e+06"},
    {"Huge", 1e300, "1.00e+300"},
    {"HugeNegative", -2.5e12, "-2.50e+12"},
};
INSTANTIATE_TEST_SUITE_P(Values, SummaryCellTest, ::testing::ValuesIn(SUMMARY_CELL_CASES),
                         [](const ::testing::TestParamInfo<SummaryCellCase>& info) { return info.param.name; });

// A column without a value for a direction adds no field, and the line still ends; an
// analysis without history or spectrum writes the headings without rows.
TEST(WeightedResultsPart, MissingValuesAndEmptyHistory)
{
    FixedSummaries analysis;
    const QStringList titles = {"A", "B\nC"};
    analysis.summaries.insert("A", {{1, 1.0}, {2, 2.0}, {3, 3.0}, {4, 4.0}});
    analysis.summaries.insert("B\nC", {{1, 10.0}, {3, 30.0}});
    WeightedResultsReportPart part(WeightedResultsReportPart::CreateSections("N"), &analysis, titles,
                                   [](int) { return nullptr; });
    auto none = [] { return QString(); };
    EXPECT_EQ(part.GetText(";", none, none), "N\nTitles;A;B C\nX;1.00;10.00\nY;2.00\nZ;3.00;30.00\nSum;4.00\n" +
                                                 SUM_NOTE + "\nWindow length in seconds;1\n"
                                             "Time;X RMS (m/s/s);Y RMS (m/s/s);Z RMS (m/s/s);Sum RMS (m/s/s)\n\n\n\n");
    const QString html = part.GetHTML(PAGE_WIDTH, none, none);
    EXPECT_TRUE(html.contains("<th style='text-align:center; vertical-align:middle;'>B\nC</th>"));
    EXPECT_TRUE(html.contains("(m/s&sup2;)</th></tr></table>" + TABLE3_HEADING + "<table>"));
    EXPECT_TRUE(html.contains(TABLE2_HEADING + "<p>Window length in seconds: 1</p>\n" + SUM_NOTE_HTML + "<table>"));
    EXPECT_FALSE(html.contains("<tr><td>"));
    EXPECT_FALSE(html.contains("<img"));
}

// The direction graphs of a result view never shown, set up as the views set theirs up: the
// values along the left axis turned along it, its title wrapped at a graph's height. The left
// axis runs from 0 to `top`.
class NeverShownGraphs
{
public:
    explicit NeverShownGraphs(double top)
    {
        for (int d = 0; d < 3; ++d) {
            auto* plot = new QwtPlot(&window);
            TakeRoomLeft(plot);
            plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("1/3 Octave Band Frequency (Hz)"));
            plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("aRMS (Frequency weighted)"));
            plot->setAxisLabelRotation(QwtPlot::yLeft, 90);
            plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
            plot->setAxisScale(QwtPlot::xBottom, 0.5, 100.0);
            plot->setAxisScale(QwtPlot::yLeft, 0.0, top);
            plot->replot();
            plots[d] = plot;
        }
    }
    WeightedResultsReportPart::GraphSource Source()
    {
        return [this](int d) { return d >= 1 && d <= 3 ? static_cast<QWidget*>(plots[d - 1]) : nullptr; };
    }
    QWidget window;
    QwtPlot* plots[3];
};

class NeverShownGraphsTest : public ::testing::TestWithParam<double>
{
};

// A graph's picture is that of its data at the page's width, whatever was pictured before: the
// first report of a view never shown pictures its graphs at the height and with the pixels of
// every report after (a left axis whose ends are ticks, and one whose ends fall between them).
TEST_P(NeverShownGraphsTest, ArePicturedAsInEveryReportAfter)
{
    NeverShownGraphs graphs(GetParam());
    ASSERT_FALSE(graphs.plots[0]->isVisible());
    FixedSummaries analysis;
    analysis.summaries.insert("A", {{1, 1.0}, {2, 2.0}, {3, 3.0}, {4, 4.0}});
    WeightedResultsReportPart part(WeightedResultsReportPart::CreateSections("N"), &analysis, {"A"},
                                   graphs.Source());
    const QMap<int, QImage> first = part.Take(PAGE_WIDTH).graphs;
    const QMap<int, QImage> second = part.Take(PAGE_WIDTH).graphs;
    ASSERT_EQ(first.keys(), (QList<int>{1, 2, 3}));
    ASSERT_EQ(second.keys(), first.keys());
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(first.value(d).width(), PAGE_WIDTH) << d;
        EXPECT_EQ(second.value(d).height(), first.value(d).height()) << d;
        EXPECT_TRUE(second.value(d) == first.value(d)) << d;
    }
    quortest::KeepEvidence(first.value(1), QStringLiteral("never-shown-graph-%1").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(LeftAxisTops, NeverShownGraphsTest, ::testing::Values(0.5, 0.23));

// ---- The plots made for the pictures ----

// Each plot a part makes for one picture (raw vibration and RMS, FFT bars and curve) is made,
// laid out at the page's width with its readable scales watching its canvas, pictured and
// destroyed within the part's GetHTML; a second report makes it again and pictures it alike.
// A helper that read the plot while it was being destroyed stopped the program under the
// address and undefined-behaviour sanitizers.
struct PicturePlotCase
{
    const char* name;
    bool spectral;     // SpectralDataReportPart, else RawDataReportPart
    const char* leaf;  // the one graph ticked
    int fftStyle;      // the FFT's graph style, for the spectral part
};

void PrintTo(const PicturePlotCase& c, std::ostream* out) { *out << c.name; }

class PicturePlotTest : public ::testing::TestWithParam<PicturePlotCase>
{
};

TEST_P(PicturePlotTest, IsPicturedAndDestroyedInEveryReport)
{
    const PicturePlotCase& c = GetParam();
    FileAnalysisDataSPtr file = SineFile();
    file->GetRawData()->AddSelection(QRectF(10.0, -1.0, 20.0, 2.0));
    file->GetFFTData()->SetGraphStyle(c.fftStyle);
    const auto html = [&] {
        if (c.spectral) {
            const SectionSPtr section = SpectralDataReportPart::CreateSections();
            TickOnly(section, {QString::fromLatin1(c.leaf)});
            return SpectralDataReportPart(section, [file] { return file; })
                .GetHTML(PAGE_WIDTH, [](int) { return QString(); });
        }
        const SectionSPtr section = RawDataReportPart::CreateSections();
        TickOnly(section, {QString::fromLatin1(c.leaf)});
        return RawDataReportPart(section, Source(file)).GetHTML(PAGE_WIDTH);
    };
    const QList<ReportImage> first = reporttest::Images(html());
    const QList<ReportImage> second = reporttest::Images(html());
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    const QImage& picture = first.first().image;
    EXPECT_EQ(picture.size(), QSize(PAGE_WIDTH, 200));
    // Drawn inside the canvas, away from its frame and the axes.
    EXPECT_GT(reporttest::DarkPixels(picture, QRect(150, 30, 400, 120)), 100);
    EXPECT_TRUE(second.first().image == picture);
    quortest::KeepEvidence(picture, QStringLiteral("picture-plot-%1").arg(QLatin1String(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Parts, PicturePlotTest,
                         ::testing::Values(PicturePlotCase{"RawVibration", false, "X/Vibration/Graph", 0},
                                           PicturePlotCase{"RawRms", false, "Z/RMS/Graph", 0},
                                           PicturePlotCase{"FFTBands", true, "Y/Graph", 0},
                                           PicturePlotCase{"FFTCurve", true, "X/Graph", 1}),
                         [](const ::testing::TestParamInfo<PicturePlotCase>& info) { return info.param.name; });

} // namespace
