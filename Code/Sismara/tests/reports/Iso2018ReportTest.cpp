// The ISO 2631-5:2018 report written from its view after the reference run on the synthetic
// model data: the subject's properties, the exposures with their recordings and response
// graphs (the lumbar one under the view's "Lumbar/Back" tab), patterns, years and R factor;
// names typed by the user escaped in HTML; every tick of the tree.
#include "AxisReadability.h"
#include "ImportDialogAnswers.h"
#include "Iso2018ModelData.h"
#include "Iso2018TestSupport.h"
#include "ReportTestSupport.h"
#include "WizardDriver.h"

#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO263152018.h>
#include <Sismara/views/CSVPropertiesDialog.h>
#include <Sismara/views/ISO263152018InputFile.h>
#include <Sismara/views/WBISO26315_2018View.h>
#include <Utils/TypedNumberBox.h>
#include <Utils/UnitValue.h>

#include <Evidence.h>
#include <Eventually.h>
#include <ModalAnswerer.h>
#include <OutcomeWait.h>
#include <TestEnvironment.h>
#include <UsersWay.h>

#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qwt_plot.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::TypedNumberBox;
using dorvan::kel::utils::UnitValue;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

const QString TITLE = QStringLiteral("Whole Body ISO 2631 - 5 - 2018");
const QString LOADER = QStringLiteral("Loader <A&B>");

// The recording as tab-separated text with every digit a double needs.
QString WriteRecording(const QDir& folder, const QString& name, const AcquisitionDataSPtr& recording)
{
    QByteArray text;
    const QVector<double> x = recording->GetDataByDirection(AcquisitionData::X_DIRECTION);
    const QVector<double> y = recording->GetDataByDirection(AcquisitionData::Y_DIRECTION);
    const QVector<double> z = recording->GetDataByDirection(AcquisitionData::Z_DIRECTION);
    for (int i = 0; i < x.size(); ++i)
        text += QByteArray::number(x[i], 'g', 17) + '\t' + QByteArray::number(y[i], 'g', 17) + '\t' +
                QByteArray::number(z.value(i), 'g', 17) + '\n';
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
}

ISO263152018InputFile::Exposure Exposure(const QString& name, int id, const QStringList& paths)
{
    ISO263152018InputFile::Exposure exposure;
    exposure.name = name;
    exposure.id = id;
    exposure.postureGroup = QStringLiteral("group2"); // Wheel Loader
    for (int i = 0; i < paths.size(); ++i)
        exposure.paths[i] = paths[i];
    return exposure;
}

ISO263152018InputFile::Pattern Pattern(const QString& name, int id, const QVector<QPair<int, int>>& pairs)
{
    ISO263152018InputFile::Pattern pattern;
    pattern.name = name;
    pattern.id = id;
    pattern.pairs = pairs;
    return pattern;
}

ISO263152018InputFile::Year Year(int year, double weight, double height, const QVector<QPair<int, int>>& pairs)
{
    ISO263152018InputFile::Year row;
    row.year = year;
    row.weight = weight;
    row.height = height;
    row.pairs = pairs;
    return row;
}

// The recordings' options dialog answered with their rate; message boxes recorded and closed.
struct Modals
{
    Modals()
        : answerer([this](QWidget* modal) { Answer(modal); })
    {
    }

    void Answer(QWidget* modal)
    {
        if (auto* options = qobject_cast<CSVPropertiesDialog*>(modal)) {
            viewstest::FrequencyBox(options)->setValue(iso2018test::REFERENCE_RATE);
            options->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append(box->text());
            box->accept();
        }
    }

    QStringList boxes;
    quortest::ModalAnswerer answerer;
};

// Until the opener's dialogs of the recordings have come and gone.
void WaitForLoads()
{
    QTest::qWait(50);
    const auto shown = [] {
        QStringList dialogs;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if ((qobject_cast<QProgressDialog*>(widget) || qobject_cast<CSVPropertiesDialog*>(widget)) &&
                widget->isVisible())
                dialogs << widget->metaObject()->className() + QStringLiteral(" ") + widget->windowTitle();
        return dialogs;
    };
    QUOR_ASSERT_EVENTUALLY(shown().isEmpty(), shown(), 30000);
}

class Iso2018ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        QCoreApplication::setApplicationName(QStringLiteral("Quor"));
        QSettings().setValue(WBISO26315_2018View::FILE_PATH_KEY, folder.path());
        iso2018test::RegisterModelData();
        view.reset(new WBISO26315_2018View(TITLE + QStringLiteral(" View"), nullptr));
        view->resize(1500, 800);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        WaitForLoads();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens an input file with these rows in the view, by default "worker.quoriso" in the
    // test's folder; each table's add row comes last.
    void Open(const QVector<ISO263152018InputFile::Exposure>& exposures,
              const QVector<ISO263152018InputFile::Pattern>& patterns,
              const QVector<ISO263152018InputFile::Year>& years,
              const QString& file = QStringLiteral("worker.quoriso"))
    {
        ISO263152018InputFile::Content content;
        content.yearOfBirth = 1975;
        content.heightUnit = UnitValue::METER;
        content.weightUnit = UnitValue::KILOGRAM;
        content.exposures = exposures;
        content.exposures.append(Exposure(QString(), exposures.size(), {}));
        content.patterns = patterns;
        content.patterns.append(Pattern(QString(), patterns.size(), {{-1, 0}}));
        content.years = years;
        content.years.append(Year(QDate::currentDate().year(), 0, 0, {{-1, 0}}));
        path = QDir(folder.path()).filePath(file);
        QString error;
        ASSERT_TRUE(ISO263152018InputFile::Write(path, content, &error)) << error.toStdString();
        view->OnFileChanged(path);
        WaitForLoads();
    }

    // The reference scenario of the calculation's tests, the loader named with characters
    // that HTML reserves; run with Update.
    void RunReferenceScenario()
    {
        const QDir dir(folder.path());
        seat = WriteRecording(dir, "loader-seat.txt", iso2018test::ReferenceLoader(0, 1.0)->GetAcquisitionData());
        back = WriteRecording(dir, "loader-back.txt", iso2018test::ReferenceLoader(1, 1.0)->GetAcquisitionData());
        truck = WriteRecording(dir, "truck.txt", iso2018test::ReferenceTruck(1.0)->GetAcquisitionData());
        Open({Exposure(LOADER, 0, {seat, back}), Exposure("Truck", 1, {truck})},
             {Pattern("DayA", 0, {{0, 3600}, {1, 1800}, {-1, 0}}), Pattern("DayB", 1, {{0, 7200}, {-1, 0}})},
             {Year(2010, 70.0, 1.75, {{0, 150}, {1, 70}, {-1, 0}}), Year(2012, 85.0, 1.75, {{0, 200}, {-1, 0}})});
        ASSERT_EQ(view->GetExposures().size(), 2);
        QPushButton* update = nullptr;
        for (QPushButton* button : view->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Update"))
                update = button;
        ASSERT_TRUE(update && update->isEnabled());
        QSignalSpy terminated(view.get(), &WBISO26315_2018View::CalculationTerminated);
        QTest::mouseClick(update, Qt::LeftButton);
        ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
        QUOR_ASSERT_EVENTUALLY(!view->IsCalculating(), view->GetProgressDialog() != nullptr, 30000);
        ASSERT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    }

    SectionSPtr Section(const QStringList& path) const
    {
        return FindSection(writer->GetSections(), QStringList(QStringLiteral("ISO 2631-5 2018")) + path);
    }

    // The report's text with every section ticked, from the report's literals, the view's
    // headers and units and the rows written to the input file.
    QString FullText(const QString& S) const { return FullText(S, view->GetRFactorText()); }
    QString FullText(const QString& S, const QString& rFactor) const
    {
        return TITLE + "\n" + "Properties\n" + "File path" + S + path + "\n" + "Year of birth" + S + "1975\n" +
               "Height Unit" + S + view->GetHeightUnit() + "\n" + "Weight Unit" + S + view->GetWeightUnit() + "\n" +
               "Exposures\n" + LOADER + "\nPosture" + S + "Wheel Loader\n" + "Seat" + S + seat + "\nLumbar" + S + back +
               "\nHands" + S + "\nFeet" + S + "\n" + "Truck\nPosture" + S + "Wheel Loader\n" + "Seat" + S + truck +
               "\nLumbar" + S + "\nHands" + S + "\nFeet" + S + "\n" + "Patterns\n" + view->GetPatternHeaders().join(S) +
               "\n" + "DayA" + S + LOADER + S + "3600" + S + "Truck" + S + "1800\n" + "DayB" + S + LOADER + S +
               "7200\n" + "Years\n" + view->GetYearHeaders().join(S) + "\n" + "2010" + S + "70.00" + S + "1.75" + S +
               "DayA" + S + "150" + S + "DayB" + S + "70\n" + "2012" + S + "85.00" + S + "1.75" + S + "DayA" + S +
               "200\n" + "Results\nT12-L1 R Factor\n" + rFactor;
    }

    QTemporaryDir folder;
    Modals modals;
    std::unique_ptr<WBISO26315_2018View> view;
    std::unique_ptr<ExportAlgorithmHandlerWBISO263152018> writer;
    QString path, seat, back, truck;
};

TEST(Iso2018Report, RefusesANullView)
{
    try {
        ExportAlgorithmHandlerWBISO263152018 writer(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ExportAlgorithmHandlerWBISO263152018: The algorithm is null.");
    }
}

// Digits as keys keep the sections in the order of the report.
TEST_F(Iso2018ReportTest, SectionsKeyedByDigits)
{
    writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    ASSERT_EQ(writer->GetSections().keys(), QStringList{"ISO 2631-5 2018"});
    const auto children = writer->GetSections().first()->subSections;
    QStringList names;
    for (const SectionSPtr& child : children)
        names << child->name;
    EXPECT_EQ(children.keys(), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(names, (QStringList{"File path", "Year of birth", "Height unit", "Weight unit", "Exposures", "Patterns",
                                  "Years", "Results"}));
    EXPECT_EQ(children.value("4")->subSections.keys(), (QStringList{"File path", "Graphs"}));
}

// After the reference run: the CSV is the assembled text, the R factor that of the reference
// values; the HTML escapes the loader's name and finds its back plot under "Lumbar/Back".
TEST_F(Iso2018ReportTest, ReportOfTheReferenceRun)
{
    RunReferenceScenario();
    writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    const QVector<double> expected = iso2018test::Reference(QStringLiteral("normal_risk_factors"));
    ASSERT_EQ(expected.size(), 6);
    ASSERT_EQ(view->GetRFactorText(),
              WBISO26315_2018::FormatRiskFactor(*std::max_element(expected.cbegin(), expected.cend())));

    const QString csv = QDir(folder.path()).filePath("report.csv");
    ASSERT_TRUE(writer->Export(csv, ";"));
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), FullText(";"));
    EXPECT_EQ(writer->GetText("\t"), FullText("\t"));

    QwtPlot* lumbar = view->GetGraph(LOADER, "Lumbar/Back");
    ASSERT_NE(lumbar, nullptr);
    const QSize shown = lumbar->size();
    QPrinter printer;
    const QString html = writer->GetHTML(&printer);
    EXPECT_EQ(lumbar->size(), shown);
    EXPECT_TRUE(html.startsWith("<h1>" + TITLE + "</h1><br />\n\t<h3>Properties</h3><br />\n\t<table>\n"));
    EXPECT_TRUE(html.contains("\t\t<tr><td>Year of birth</td><td style='border-right: 1px solid;'>1975</td></tr>\n"));
    EXPECT_TRUE(html.contains("\t<h3>Exposures</h3><br />\n\t<h4>Loader &lt;A&amp;B&gt;</h4><br />\n"
                              "\t<div>Posture: Wheel Loader</div><br />\n\t<div>Seat: " + seat.toHtmlEscaped() +
                              "</div><br />\n\t<img "));
    EXPECT_TRUE(html.contains("\t<div>Lumbar: " + back.toHtmlEscaped() + "</div><br />\n\t<img "));
    EXPECT_FALSE(html.contains("Lumbar: </div>"));
    EXPECT_TRUE(html.contains("\t\t<tr><td>DayA</td><td>Loader &lt;A&amp;B&gt;</td><td>3600</td><td>Truck</td><td>1800</td></tr>\n"));
    EXPECT_TRUE(html.contains("\t\t<tr><td>2010</td><td>70.00</td><td>1.75</td><td>DayA</td><td>150</td><td>DayB</td><td>70</td></tr>\n"));
    EXPECT_TRUE(html.endsWith("\t<h3>Results</h3><br />\n\t<table>\n\t\t<tr><td>R Factor</td><td>" +
                              view->GetRFactorText() + "</td></tr>\n\t</table>\n\n"));
    EXPECT_FALSE(html.contains(LOADER));

    // Seat and back of the loader, seat of the truck, at the page width.
    const int width = reporttest::PageWidthOfExportPrinter();
    QPrinter exportLike(QPrinter::PrinterResolution);
    exportLike.setOutputFormat(QPrinter::PdfFormat);
    exportLike.setPageSize(QPageSize(QPageSize::A4));
    exportLike.setPageMargins(QMarginsF(6, 6, 6, 6));
    const QList<reporttest::ReportImage> images = reporttest::Images(writer->GetHTML(&exportLike));
    ASSERT_EQ(images.size(), 3);
    for (const reporttest::ReportImage& image : images) {
        EXPECT_EQ(image.image.size(), QSize(width, 200));
        EXPECT_GT(quortest::DistinctColours(image.image), 2);
    }
    quortest::KeepEvidence(images[1].image, "iso2018-report-lumbar");
}

// While the year of birth refuses what was typed into it, no report is written with the year
// from before in its place: the wizard's data page names the field with its view and the section
// that waits on it, as for the other analyses, and Finish waits; an export asked all the same
// fails in the same words, and no file is made. Mended, the report holds the year typed. The
// page once said nothing and let Finish write, and the refusal came in a box once the wizard had
// gone, without the view's name.
TEST_F(Iso2018ReportTest, IsRefusedWhileTheYearOfBirthIsRefused)
{
    Open({}, {}, {});
    writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    TypedNumberBox* year = nullptr;
    for (QGroupBox* group : view->findChildren<QGroupBox*>())
        if (group->title() == QStringLiteral("Properties"))
            year = group->findChild<TypedNumberBox*>();
    ASSERT_NE(year, nullptr);
    const auto type = [year](const QString& text) {
        year->setFocus();
        year->selectAll();
        QTest::keyClicks(year, text);
        QTest::keyClick(year, Qt::Key_Tab);
    };
    type(QStringLiteral("1,5"));
    ASSERT_FALSE(year->Problem().isEmpty());
    ASSERT_TRUE(year->Problem().startsWith(QStringLiteral("The year of birth "))) << year->Problem().toStdString();
    const QString said = "The " + TITLE + " View's " + year->Problem().mid(4) +
                         " The section \"ISO 2631-5 2018\" waits on it.";
    const QString csv = QDir(folder.path()).filePath("report.csv");
    {
        reporttest::WizardDriver driver(ExportAlgorithmHandlerSPtr(new ExportAlgorithmHandlerWBISO263152018(view.get())));
        driver.ShowTreeFor(csv);
        EXPECT_EQ(driver.TextBelowTheTree(), said);
        EXPECT_FALSE(driver.CanFinish());
        quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-iso2018-year-refused"));
        driver.Finish();
        EXPECT_TRUE(driver.wizard.isVisible());
    }
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    QString error;
    EXPECT_FALSE(writer->Export(csv, ";", &error));
    EXPECT_EQ(error, said);
    EXPECT_FALSE(QFileInfo::exists(csv));

    type(QStringLiteral("1980"));
    ASSERT_TRUE(year->Problem().isEmpty()) << year->Problem().toStdString();
    ASSERT_TRUE(writer->Export(csv, ";", &error)) << error.toStdString();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\nYear of birth;1980\n"));
}

// The year of birth refusing what was typed into it holds only the parts that read it: the year
// of birth line, and the R factor, calculated with it. Every part unticked and one ticked again
// on the wizard's data page as a user clicks them, a part that does not read the year (a unit,
// the file path, the exposures) lets Finish write it, as the report with everything ticked wrote
// it before the year refused its text; a part that reads it keeps Finish greyed, the field named.
// "Height unit" alone once waited on the year as every part did.
struct YearRefusedCase
{
    const char* name;
    const char* typed;
    bool german;
    // Ticked again, by their paths under "ISO 2631-5 2018".
    QStringList ticked;
    // The first fields of the rows written after the title, taken in order from the whole
    // report; empty: the parts wait on the year.
    QStringList rows;
};

void PrintTo(const YearRefusedCase& c, std::ostream* os) { *os << c.name; }

class Iso2018YearRefusedTest : public Iso2018ReportTest, public ::testing::WithParamInterface<YearRefusedCase>
{
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        Iso2018ReportTest::TearDown();
    }
};

TEST_P(Iso2018YearRefusedTest, OnlyThePartsThatReadTheYearWait)
{
    const YearRefusedCase& c = GetParam();
    QLocale::setDefault(c.german ? QLocale(QLocale::German) : QLocale::c());
    RunReferenceScenario();
    const ExportAlgorithmHandlerSPtr shared(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    const QString root = QStringLiteral("ISO 2631-5 2018");
    const QString whole = QDir(folder.path()).filePath("whole.csv");
    {
        reporttest::WizardDriver driver(shared);
        driver.ShowTreeFor(whole);
        ASSERT_TRUE(driver.FinishAndExport()) << modals.boxes.join('|').toStdString();
    }
    ASSERT_EQ(reporttest::ReadText(whole), FullText(";", view->GetWrittenRFactor()));

    TypedNumberBox* year = nullptr;
    for (QGroupBox* group : view->findChildren<QGroupBox*>())
        if (group->title() == QStringLiteral("Properties"))
            year = group->findChild<TypedNumberBox*>();
    ASSERT_NE(year, nullptr);
    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, QString::fromLatin1(c.typed));
    QTest::keyClick(year, Qt::Key_Tab);
    ASSERT_FALSE(year->Problem().isEmpty()) << c.typed;

    const QString path = QDir(folder.path()).filePath("part.csv");
    reporttest::WizardDriver driver(shared);
    driver.ShowTreeFor(path);
    driver.ClickBoxUntil(root, Qt::Unchecked);
    for (const QString& ticked : c.ticked)
        driver.ClickBoxUntil(root + QLatin1Char('/') + ticked, Qt::Checked);
    const QString said = driver.TextBelowTheTree();
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-iso2018-year-refused-%1").arg(QLatin1String(c.name)));
    if (c.rows.isEmpty()) {
        EXPECT_EQ(said, "The " + TITLE + " View's " + year->Problem().mid(4) + " The section \"" + root +
                            "\" waits on it.");
        driver.ExpectNothingWrittenTo(path);
        return;
    }
    EXPECT_EQ(said, QString());
    ASSERT_TRUE(driver.FinishAndExport()) << modals.boxes.join('|').toStdString();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    const QList<QStringList> wholeRows = reporttest::ParseDelimited(reporttest::ReadText(whole), QLatin1Char(';'));
    QList<QStringList> expected{{TITLE}};
    int at = 0;
    for (const QString& first : c.rows) {
        while (at < wholeRows.size() && wholeRows[at].value(0) != first)
            ++at;
        ASSERT_LT(at, wholeRows.size()) << first.toStdString();
        expected << wholeRows[at++];
    }
    EXPECT_EQ(reporttest::ParseDelimited(reporttest::ReadText(path), QLatin1Char(';')), expected)
        << reporttest::ReadText(path).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Parts, Iso2018YearRefusedTest,
    ::testing::Values(
        YearRefusedCase{"HeightUnit", "1,5", false, {"Height unit"}, {"Properties", "Height Unit"}},
        YearRefusedCase{"HeightUnitWithAGroupedYearUnderGerman", "1.980", true, {"Height unit"},
                        {"Properties", "Height Unit"}},
        YearRefusedCase{"FilePathAndWeightUnit", "1,5", false, {"File path", "Weight unit"},
                        {"Properties", "File path", "Weight Unit"}},
        YearRefusedCase{"Exposures", "abc", false, {"Exposures"},
                        {"Exposures", LOADER, "Posture", "Seat", "Lumbar", "Hands", "Feet", "Truck", "Posture", "Seat",
                         "Lumbar", "Hands", "Feet"}},
        YearRefusedCase{"YearOfBirth", "1,5", false, {"Year of birth"}, {}},
        YearRefusedCase{"HeightUnitAndResults", "1.980", true, {"Height unit", "Results"}, {}}),
    [](const ::testing::TestParamInfo<YearRefusedCase>& info) { return std::string(info.param.name); });

// What each choice of ticks writes.
TEST_F(Iso2018ReportTest, SectionCases)
{
    RunReferenceScenario();
    writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    QPrinter printer;
    const auto untickAll = [this] {
        for (const QString key : {"0", "1", "2", "3", "4", "5", "6", "7"})
            Section({key})->selected = false;
        Section({"4", "File path"})->selected = false;
        Section({"4", "Graphs"})->selected = false;
    };

    untickAll();
    EXPECT_EQ(writer->GetText(";"), QString());
    EXPECT_EQ(writer->GetHTML(&printer), QString());

    Section({"1"})->selected = true;
    EXPECT_EQ(writer->GetText(";"), TITLE + "\nProperties\nYear of birth;1975\n");

    // Graphs without file paths: names, postures, and each recording's graph under its site's
    // name, without its path.
    untickAll();
    Section({"4"})->selected = true;
    Section({"4", "Graphs"})->selected = true;
    const QString html = writer->GetHTML(&printer);
    EXPECT_TRUE(html.contains("\t<h4>Truck</h4><br />\n\t<div>Posture: Wheel Loader</div><br />\n\t<div>Seat</div><br />\n\t<img "));
    EXPECT_FALSE(html.contains("Seat:"));
    EXPECT_EQ(reporttest::Images(html).size(), 3);

    // "Exposures" with neither of its parts: nothing of it.
    untickAll();
    Section({"4"})->selected = true;
    Section({"1"})->selected = true;
    EXPECT_EQ(writer->GetText(";"), TITLE + "\nProperties\nYear of birth;1975\n");
    EXPECT_FALSE(writer->GetHTML(&printer).contains("Exposures"));

    // The results: "R Factor" in HTML, "T12-L1 R Factor" in text, no line feed after it.
    untickAll();
    Section({"7"})->selected = true;
    EXPECT_EQ(writer->GetText(";"), TITLE + "\nResults\nT12-L1 R Factor\n" + view->GetRFactorText());
}

// The exposures' part through the wizard in every format: with one of its parts ticked again
// under it unticked ("File path", or in PDF and HTML "Graphs") it is written with that part
// only; with both unticked it is written not at all. The graphs once needed the paths to be
// written, and a part with neither still wrote its heading, names and postures.
class Iso2018ExposureTicksTest : public Iso2018ReportTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(Iso2018ExposureTicksTest, ThePartHoldsWhatIsTickedUnderIt)
{
    const QString format = QString::fromLatin1(GetParam());
    if (format == QLatin1String("pdf") && !reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    RunReferenceScenario();
    writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    const ExportAlgorithmHandlerSPtr shared(writer.release());
    const bool pictures = format == QLatin1String("pdf") || format == QLatin1String("html");
    const QString exposures = QStringLiteral("ISO 2631-5 2018/Exposures");

    const QString one = QDir(folder.path()).filePath("one." + format);
    {
        reporttest::WizardDriver driver(shared);
        driver.ShowTreeFor(one);
        driver.ClickBox("ISO 2631-5 2018");
        driver.ClickBox(exposures + (pictures ? "/Graphs" : "/File path"));
        EXPECT_EQ(driver.Item(exposures)->checkState(0), pictures ? Qt::PartiallyChecked : Qt::Checked);
        quortest::GrabEvidence(&driver.wizard, "wizard-iso2018-exposures-" + format);
        ASSERT_TRUE(driver.FinishAndExport()) << modals.boxes.join('|').toStdString();
    }
    const QString oneText = reporttest::ReadReport(one);
    EXPECT_TRUE(oneText.contains("Posture")) << oneText.left(400).toStdString();
    EXPECT_FALSE(oneText.contains("Patterns")) << oneText.left(400).toStdString();
    EXPECT_EQ(oneText.contains(QFileInfo(truck).fileName()), !pictures);
    if (pictures)
        EXPECT_EQ(reporttest::PictureCount(one), 3);

    const QString none = QDir(folder.path()).filePath("none." + format);
    {
        reporttest::WizardDriver driver(shared);
        driver.ShowTreeFor(none);
        driver.ClickBox(exposures + "/File path");
        if (pictures)
            driver.ClickBox(exposures + "/Graphs");
        EXPECT_EQ(driver.Item(exposures)->checkState(0), Qt::Unchecked);
        ASSERT_TRUE(driver.FinishAndExport()) << modals.boxes.join('|').toStdString();
    }
    const QString noneText = reporttest::ReadReport(none);
    EXPECT_TRUE(noneText.contains("Patterns"));
    EXPECT_FALSE(noneText.contains("Posture")) << noneText.toStdString();
    if (pictures)
        EXPECT_EQ(reporttest::PictureCount(none), 0);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, Iso2018ExposureTicksTest, ::testing::Values("csv", "txt", "html", "pdf"));

// Under German the view writes its results as its fields write numbers, with a comma; the
// report writes them with a point, as under C, for the programs that read it.
TEST_F(Iso2018ReportTest, UnderGermanTheViewWritesACommaAndTheReportAPoint)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    RunReferenceScenario();
    const QVector<double> expected = iso2018test::Reference(QStringLiteral("normal_risk_factors"));
    ASSERT_EQ(expected.size(), 6);
    const QString written = WBISO26315_2018::FormatRiskFactor(*std::max_element(expected.cbegin(), expected.cend()));
    ASSERT_TRUE(written.contains(QLatin1Char('.'))) << written.toStdString();
    EXPECT_EQ(view->GetRFactorText(), quortest::UsersWay(written));
    for (int level = 0; level < 6; ++level) {
        const QString segment = quortest::UsersWay(WBISO26315_2018::FormatRiskFactor(expected[level]));
        int shown = 0;
        for (QLabel* label : view->findChildren<QLabel*>())
            shown += label->isVisible() && label->text() == segment ? 1 : 0;
        EXPECT_GE(shown, 1) << segment.toStdString();
    }
    // What the factors mean, with the bounds written the same way.
    QStringList meanings;
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("A risk factor")))
            meanings << label->text();
    EXPECT_EQ(meanings, QStringList(QStringLiteral("A risk factor < 0,8 indicates a low risk.\nA risk factor >= 0,8 and "
                                                   "< 1,2 indicates a moderate risk.\nA risk factor >= 1,2 indicates a "
                                                   "high risk.")));
    quortest::GrabEvidence(view.get(), "iso2018-view-results-german");

    writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    const QString csv = QDir(folder.path()).filePath("report.csv");
    ASSERT_TRUE(writer->Export(csv, ";"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), FullText(";", written));
}

// A pattern or year row without pairs ends its line, so the next row starts on its own.
TEST_F(Iso2018ReportTest, ARowWithoutPairsEndsItsLine)
{
    const QString seatPath = WriteRecording(QDir(folder.path()), "seat.txt",
                                            iso2018test::ReferenceTruck(1.0)->GetAcquisitionData());
    Open({Exposure("Truck", 0, {seatPath})}, {Pattern("Idle", 0, {{-1, 0}}), Pattern("Day", 1, {{0, 60}, {-1, 0}})},
         {Year(2010, 70.0, 1.8, {{-1, 0}}), Year(2011, 71.0, 1.8, {{1, 10}, {-1, 0}})});
    writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    const QString text = writer->GetText(";");
    EXPECT_TRUE(text.contains("\nIdle;\nDay;Truck;60\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n2010;70.00;1.80;\n2011;71.00;1.80;Day;10\n")) << text.toStdString();
}

// Names typed in the tables and paths that hold the separator, a double quote or a tab are
// quoted: read back as RFC 4180, every line of the CSV (";") and of the text (tabs) has as many
// fields as in the report of plain names, and the names and paths read back whole.
TEST_F(Iso2018ReportTest, NamesAndPathsHoldingTheSeparatorKeepTheColumns)
{
    struct Names
    {
        QString recordings;
        QString input;
        QString exposure;
        QString pattern;
    };
    struct Written
    {
        QList<QStringList> csv;
        QList<QStringList> text;
        QString seat;
    };
    const auto write = [this](const Names& names) {
        Written written;
        const QDir dir(folder.path());
        EXPECT_TRUE(dir.mkpath(names.recordings));
        written.seat = WriteRecording(QDir(dir.filePath(names.recordings)), "seat.txt",
                                      iso2018test::ReferenceTruck(1.0)->GetAcquisitionData());
        Open({Exposure(names.exposure, 0, {written.seat})}, {Pattern(names.pattern, 0, {{0, 60}, {-1, 0}})},
             {Year(2010, 70.0, 1.8, {{0, 10}, {-1, 0}})}, names.input);
        EXPECT_EQ(view->GetExposures().size(), 1);
        writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
        const QString csv = dir.filePath("report.csv");
        EXPECT_TRUE(writer->Export(csv, ";"));
        QFile file(csv);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        written.csv = reporttest::ParseDelimited(QString::fromUtf8(file.readAll()), ';');
        written.text = reporttest::ParseDelimited(writer->GetText("\t"), '\t');
        return written;
    };

    const Written plain = write({"plain", "worker.quoriso", "Loader", "Day"});
    ASSERT_FALSE(plain.csv.isEmpty());
    const QString exposure = QStringLiteral("Loader; \"A\", B:C");
    const QString pattern = QStringLiteral("Day \"1\"; early");
    writer.reset();
    view.reset(new WBISO26315_2018View(TITLE + QStringLiteral(" View"), nullptr));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    const Written odd = write({"rec;\"q\",1", "worker\t\"1\";x.quoriso", exposure, pattern});

    EXPECT_EQ(reporttest::FieldCounts(odd.csv), reporttest::FieldCounts(plain.csv));
    EXPECT_EQ(reporttest::FieldCounts(odd.text), reporttest::FieldCounts(plain.text));
    for (const QList<QStringList>& rows : {odd.csv, odd.text}) {
        EXPECT_TRUE(rows.contains(QStringList({"File path", path})));
        EXPECT_TRUE(rows.contains(QStringList({exposure})));
        EXPECT_TRUE(rows.contains(QStringList({"Seat", odd.seat})));
        EXPECT_TRUE(rows.contains(QStringList({pattern, exposure, "60"})));
        EXPECT_TRUE(rows.contains(QStringList({"2010", "70.00", "1.80", pattern, "10"})));
    }
}

TEST_F(Iso2018ReportTest, PdfIsA4WithHeadingsAndPlots)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    RunReferenceScenario();
    writer.reset(new ExportAlgorithmHandlerWBISO263152018(view.get()));
    const QString pdfPath = QDir(folder.path()).filePath("report.pdf");
    // Every picture's axes as they are painted into it: tick labels apart and whole, titles whole.
    quortest::PaintedAxesWatch axes;
    ASSERT_TRUE(writer->Export(pdfPath, ";"));
    EXPECT_GE(axes.Painted(), 2 * 3);
    EXPECT_TRUE(axes.Faults().isEmpty()) << axes.Faults().join('\n').toStdString();
    const reporttest::PdfFacts pdf = reporttest::ReadPdf(pdfPath);
    EXPECT_TRUE(pdf.info.contains("(A4)")) << pdf.info.toStdString();
    for (const QString heading : {"Whole Body ISO 2631 - 5 - 2018", "Properties", "Exposures", "Loader <A&B>",
                                  "Patterns", "Years", "Results", "R Factor"})
        EXPECT_TRUE(pdf.words.contains(heading)) << heading.toStdString();
    EXPECT_EQ(pdf.images, 3);
    reporttest::KeepPdfPages(pdfPath, "iso2018-report");
}

} // namespace
