// The numbers of one analysis of the sine fixture as the window shows them and as its reports
// write them, under the user's locale: the window with the locale's decimal mark and no group
// separator ("10,000" for ten seconds under German, never "10.000", which a German reader reads
// as ten thousand and a field refuses), as its fields already write them; the CSV and text
// reports byte for byte as under C, for the programs that read them. Driven as a user drives
// the views: a section typed into "Add Section", the exposure typed and calculated, the reports
// written through the export wizard.
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "PanelDriver.h"
#include "RawViewTestSupport.h"
#include "ReportTestSupport.h"
#include "ResultsOnShow.h"
#include "SineFixture.h"
#include "WeightedAnalysisViews.h"
#include "WizardDriver.h"

#include <Sismara/reports/ExportAlgorithmHandlerWBISO26311.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26315.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/RawDataViewISO26315_2004.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Sismara/views/WBISO2631_1View.h>
#include <Utils/TypedNumber.h>
#include <Utils/TypedNumberBox.h>

#include <Eventually.h>
#include <Evidence.h>
#include <ModalAnswerer.h>
#include <TestEnvironment.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <qwt_picker.h>
#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::ReadTypedNumber;
using dorvan::kel::utils::TypedNumberBox;

namespace {

// What the window shows under one locale, and the reports of the same run.
struct ShownCase
{
    const char* name;
    const char* locale;
    // The 2-10 s section in the "Manage Data Sections" table: start, end; and the section from
    // the end copied from there and pasted as a start, to 20 s.
    QStringList section;
    QStringList pasted;
    // Page X's statistics: minimum, maximum, average, start, end, length; the block RMS.
    QStringList statistics;
    // The ISO 2631-1 aRMS of X, Y and Z (the README's 0.18, 0.36, 0.54).
    QStringList arms;
    // A result with two decimals, as every value of the running history and of the ISO
    // 2631-5:2004 results reads.
    QString twoDecimals;
    // The point under the cursor on the caution zone, as its tracker writes it.
    QString tracked;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

const ShownCase C_CASE{"C", "C", {"2.000", "10.000"}, {"10.000", "20.000"}, {"-1.00", "1.00", "0.00", "2.00", "10.00", "8.00", "0.71"},
                       {"0.18", "0.36", "0.54"}, "^-?[0-9]+\\.[0-9]{2}$", "^[0-9]+\\.[0-9]{4}, [0-9]+\\.[0-9]{4}$"};

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The dialog of "Manage Data Sections" of a page, open.
QDialog* SectionsDialog(TabInterface* page)
{
    for (QDialog* dialog : page->findChildren<QDialog*>())
        if (dialog->windowTitle() == QStringLiteral("Manage Data Sections") && dialog->isVisible())
            return dialog;
    return nullptr;
}

QPushButton* Button(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QStringList Row(QTableView* table, int row)
{
    return {table->model()->index(row, 1).data().toString(), table->model()->index(row, 2).data().toString()};
}

// "Add Section" pressed, and the form filled as `fill` fills its start and end fields, then OK;
// the boxes it raised kept, and the form rejected should it show again after one.
void AddSection(QDialog* sections, const std::function<void(QLineEdit*, QLineEdit*)>& fill, QStringList* boxes)
{
    int forms = 0;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *boxes << box->text();
            box->accept();
            return;
        }
        if (++forms > 1) {
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        const QList<QLineEdit*> fields = modal->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 2);
        fill(fields[0], fields[1]);
        QPushButton* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    });
    Button(sections, QStringLiteral("Add Section"))->click();
    QTest::qWait(50);
}

// Replaces a field's text by what the user types.
void TypeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// The texts of the summary grid's row `row` ("X-axis: ") under the column titled `column`.
QString SummaryCell(QWidget* view, const QString& row, const QString& column)
{
    for (QGroupBox* box : view->findChildren<QGroupBox*>()) {
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        if (box->title() != QStringLiteral("Weighted Acceleration Summaries") || grid == nullptr)
            continue;
        const auto text = [grid](int r, int c) {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            auto* label = qobject_cast<QLabel*>(item != nullptr ? item->widget() : nullptr);
            return label != nullptr ? label->text() : QString();
        };
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->columnCount(); ++c)
                if (text(r, 0) == row && text(0, c) == column)
                    return text(r, c);
    }
    return QStringLiteral("(no such cell)");
}

// One report written through the wizard, as a user writes it: the path typed, ";" chosen for
// a CSV, every section ticked.
QByteArray WrittenReport(const ExportAlgorithmHandlerSPtr& writer, const QString& path)
{
    quortest::ModalAnswerer answerer([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->accept();
    });
    reporttest::WizardDriver driver(writer);
    driver.ShowTreeFor(path);
    EXPECT_TRUE(driver.FinishAndExport()) << path.toStdString();
    return ReadBytes(path);
}

// The four views of the ISO 2631-1 analysis of the sine fixture, opened as the vibration mode
// opens them, the recording given to each.
struct Iso2631Views : reporttest::WeightedAnalysisViews
{
    Iso2631Views()
        : WeightedAnalysisViews(QString::fromLatin1(reporttest::WHOLE_BODY_ISO.title), reporttest::WHOLE_BODY_ISO.make)
        , iso(static_cast<WBISO2631_1View*>(result))
    {
    }

    WBISO2631_1View* const iso;
};

// What one run showed and wrote.
struct RunShown
{
    QStringList section;
    QStringList statistics;
    QStringList arms;
    QStringList history;
    // The labels of the ticks at 1000 Hz and above on the X band plot's frequency axis.
    QStringList thousands;
    QString tracked;
    // The ISO 2631-5:2004 view's R factor, static compression dose and summaries.
    QStringList iso2004;
    QByteArray csv, text, csv2004, text2004;
    // The 2-10 s section's end copied from the table into the start of a new section ending at
    // 20 s: the boxes this raised, and the table's rows then.
    QStringList pasteBoxes;
    QList<QStringList> rowsAfterPaste;
};

class UsersNumbersTest : public ::testing::TestWithParam<ShownCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The run of the sine fixture under `locale`: the ISO 2631-1 analysis of a 2-10 s section
    // typed into "Add Section", then the ISO 2631-5:2004 analysis of the recording.
    RunShown RunUnder(const char* locale, const QString& evidence)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        RunShown run;
        // The run of the reference leaves no pictures.
        const auto grab = [&evidence](QWidget* widget, const char* what) {
            if (!evidence.isEmpty())
                quortest::GrabEvidence(widget, evidence + QLatin1Char('-') + QLatin1String(what));
        };
        // A folder of its own: no report replaces one of another run.
        const QString folder = dir.filePath(QStringLiteral("run-%1").arg(++runs));
        QDir().mkpath(folder);
        {
            Iso2631Views views;
            viewstest::ControllerStandIn& host = views.host;
            RawDataView* raw = views.raw;
            WBISO2631_1View* iso = views.iso;
            host.Show(raw);
            TabInterface* page = raw->GetPage(1);
            Button(page, QStringLiteral("Manage Data Sections"))->click();
            QDialog* sections = SectionsDialog(page);
            EXPECT_NE(sections, nullptr);
            if (sections == nullptr)
                return run;
            auto* table = sections->findChild<QTableView*>();
            QStringList boxes;
            AddSection(sections, [](QLineEdit* start, QLineEdit* end) {
                TypeInto(start, QStringLiteral("2"));
                TypeInto(end, QStringLiteral("10"));
            }, &boxes);
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
            run.section = Row(table, 0);
            grab(sections, "sections");
            for (const char* caption : {"Minimum Value: ", "Maximum Value: ", "Average Value: ", "Start: ", "End: ",
                                        "Length: ", "RMS: "})
                run.statistics << rawviewtest::Statistic(page, QString::fromLatin1(caption));
            grab(raw, "raw");

            host.Show(iso);
            EXPECT_TRUE(QUOR_EVENTUALLY(!iso->IsComputing() && iso->IsCurrent(), viewstest::StateOf(iso), 60000));
            const QString rms = QStringLiteral("aRMS<br />(m/s&sup2;)");
            for (const char* axis : {"X-axis: ", "Y-axis: ", "Z-axis: "})
                run.arms << SummaryCell(iso, QString::fromLatin1(axis), rms);
            const QAbstractItemModel* history = iso->findChild<QTableView*>()->model();
            for (int column = 0; column < history->columnCount(); ++column)
                run.history << history->index(1, column).data().toString();
            grab(iso, "iso2631-1");
            auto* bands = static_cast<QwtPlot*>(iso->GetDirectionGraph(1));
            for (double tick : bands->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick))
                if (tick >= 1000.0)
                    run.thousands << bands->axisScaleDraw(QwtPlot::xBottom)->label(tick).text();
            auto* caution = static_cast<QwtPlot*>(iso->GetCautionZoneWidget());
            if (QwtPicker* picker = caution->canvas()->findChild<QwtPicker*>())
                run.tracked = picker->trackerText(caution->canvas()->rect().center()).text();

            const ExportAlgorithmHandlerSPtr writer(new ExportAlgorithmHandlerWBISO26311(raw, views.fft, views.psd, iso));
            run.csv = WrittenReport(writer, QDir(folder).filePath(QStringLiteral("iso2631-1.csv")));
            run.text = WrittenReport(writer, QDir(folder).filePath(QStringLiteral("iso2631-1.txt")));

            // The end shown in the table copied, and pasted as the start of a new section.
            host.Show(raw);
            Button(page, QStringLiteral("Manage Data Sections"))->click();
            sections = SectionsDialog(page);
            table = sections->findChild<QTableView*>();
            table->setFocus();
            table->setCurrentIndex(table->model()->index(0, 2));
            QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
            AddSection(sections, [](QLineEdit* start, QLineEdit* end) {
                start->setFocus();
                start->selectAll();
                QTest::keyClick(start, Qt::Key_V, Qt::ControlModifier);
                TypeInto(end, QStringLiteral("20"));
            }, &run.pasteBoxes);
            for (int row = 0; row < table->model()->rowCount(); ++row)
                run.rowsAfterPaste << Row(table, row);
        }
        {
            viewstest::ControllerStandIn host;
            const FileAnalysisDataSPtr file = rawviewtest::FileOf(rawviewtest::SineRecording());
            auto* raw = host.Open(
                new RawDataViewISO26315_2004(QStringLiteral("ISO 2631-5 (2004) Raw Data View"), file, nullptr));
            auto* view = host.Open(
                new WBISO26315_2004View(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), file, nullptr));
            host.NewFileOpened(file);
            host.Show(view);
            const QList<TypedNumberBox*> inputs = view->findChild<QGroupBox*>()->findChildren<TypedNumberBox*>();
            EXPECT_EQ(inputs.size(), 4);
            const char* typed[] = {"8", "220", "10", "25"};
            for (int i = 0; i < inputs.size() && i < 4; ++i) {
                inputs[i]->setFocus();
                inputs[i]->selectAll();
                QTest::keyClicks(inputs[i], QString::fromLatin1(typed[i]));
                QTest::keyClick(inputs[i], Qt::Key_Tab);
            }
            viewstest::Calculate(view);
            EXPECT_TRUE(QUOR_EVENTUALLY(!view->IsComputing() && !view->GetRFactorText().isEmpty(),
                                        viewstest::StateOf(view), 60000));
            run.iso2004 << view->GetRFactorText() << view->GetStaticCompressionDoseText();
            for (const auto& bySummary : view->GetLumbarSpineAccelerationSummaries())
                run.iso2004 << bySummary.values();
            grab(view, "iso2631-5-2004");
            const ExportAlgorithmHandlerSPtr writer(new ExportAlgorithmHandlerWBISO26315(raw, view));
            run.csv2004 = WrittenReport(writer, QDir(folder).filePath(QStringLiteral("iso2631-5.csv")));
            run.text2004 = WrittenReport(writer, QDir(folder).filePath(QStringLiteral("iso2631-5.txt")));
        }
        return run;
    }

    QTemporaryDir dir;
    int runs = 0;
};

TEST_P(UsersNumbersTest, TheWindowWritesTheUsersWayAndTheReportsAsUnderC)
{
    const ShownCase& c = GetParam();
    const RunShown shown = RunUnder(c.locale, QStringLiteral("users-numbers-%1").arg(QString::fromLatin1(c.name)));
    EXPECT_EQ(shown.section, c.section);
    EXPECT_EQ(shown.statistics, c.statistics);
    EXPECT_EQ(shown.arms, c.arms);
    const QRegularExpression twoDecimals(c.twoDecimals);
    ASSERT_EQ(shown.history.size(), 5);
    for (const QString& text : shown.history)
        EXPECT_TRUE(twoDecimals.match(text).hasMatch()) << text.toStdString();
    // A tick at a thousand hertz is "1000", never "1.000", which reads as one under German.
    EXPECT_FALSE(shown.thousands.isEmpty());
    for (const QString& label : shown.thousands)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(label).hasMatch()) << label.toStdString();
    EXPECT_TRUE(QRegularExpression(c.tracked).match(shown.tracked).hasMatch()) << shown.tracked.toStdString();
    ASSERT_EQ(shown.iso2004.size(), 2 + 4 * 3);
    for (const QString& text : shown.iso2004)
        EXPECT_TRUE(twoDecimals.match(text).hasMatch()) << text.toStdString();

    // What the table shows is what a field reads back: the end copied into a start field gives
    // a section from 10 s, where "10.000" under German would be refused as 10 or 10000.
    EXPECT_TRUE(shown.pasteBoxes.isEmpty()) << shown.pasteBoxes.join('\n').toStdString();
    EXPECT_EQ(shown.rowsAfterPaste, (QList<QStringList>{c.section, c.pasted}));
    const QStringList texts = c.section + c.pasted;
    const double values[] = {2.0, 10.0, 10.0, 20.0};
    for (int i = 0; i < texts.size(); ++i) {
        double value = 0.0;
        EXPECT_TRUE(ReadTypedNumber(texts[i], &value) && value == values[i]) << texts[i].toStdString();
    }

    // The reports of the same run, byte for byte as under C.
    const RunShown reference = RunUnder(C_CASE.locale, QString());
    ASSERT_FALSE(reference.csv.isEmpty());
    ASSERT_FALSE(reference.text.isEmpty());
    ASSERT_FALSE(reference.csv2004.isEmpty());
    ASSERT_FALSE(reference.text2004.isEmpty());
    EXPECT_EQ(shown.csv, reference.csv);
    EXPECT_EQ(shown.text, reference.text);
    EXPECT_EQ(shown.csv2004, reference.csv2004);
    EXPECT_EQ(shown.text2004, reference.text2004);
    // Written with points: the report of the section's times and the aRMS as a reader of C reads them.
    EXPECT_TRUE(shown.text.contains("0.18")) << shown.text.toStdString();
}

// Cut-offs typed into the FFT view that pass no band, under German: the FFT view and the ISO
// 2631-1 view say why with the cut-offs written as the fields write them ("200,00 Hz"); the text
// report of the same views says the same with points ("200.00 Hz"), as it does under C.
TEST(UsersNumbersNothingTest, TheViewsSayWhyTheUsersWayAndTheReportWithPoints)
{
    quortest::TestEnvironment::ClearSettings();
    QTemporaryDir dir;
    const auto sentence = [](const char* start, const char* low, const char* high) {
        return QString::fromLatin1(start) +
               QStringLiteral("the low cut-off (%1 Hz) must be below the high cut-off (%2 Hz): the band between them "
                              "would pass nothing.")
                   .arg(QLatin1String(low), QLatin1String(high));
    };
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    Iso2631Views views;
    viewstest::ControllerStandIn& host = views.host;
    FFTDataView* fft = views.fft;
    WBISO2631_1View* iso = views.iso;
    host.Show(fft);
    viewstest::Type(viewstest::LowCutoff(fft), QStringLiteral("200"));
    viewstest::Type(viewstest::HighCutoff(fft), QStringLiteral("100"));
    viewstest::Calculate(fft);
    ASSERT_TRUE(QUOR_EVENTUALLY(!fft->IsComputing() && viewstest::NothingLine(fft) != nullptr,
                                viewstest::StateOf(fft), 60000));
    EXPECT_EQ(viewstest::NothingLine(fft)->text(), sentence("No spectrum to show: ", "200,00", "100,00"));
    host.Show(iso);
    ASSERT_TRUE(QUOR_EVENTUALLY(!iso->IsComputing() && viewstest::NothingLine(iso) != nullptr,
                                viewstest::StateOf(iso), 60000));
    const QString withBand = QStringLiteral("No values to show with the FFT view's band limit: ");
    EXPECT_EQ(viewstest::NothingLine(iso)->text(), sentence(withBand.toLatin1().constData(), "200,00", "100,00"));
    quortest::GrabEvidence(iso, QStringLiteral("users-numbers-German-no-band"));

    const ExportAlgorithmHandlerSPtr writer(new ExportAlgorithmHandlerWBISO26311(views.raw, fft, views.psd, iso));
    const QString text = QString::fromUtf8(WrittenReport(writer, dir.filePath(QStringLiteral("report.txt"))));
    EXPECT_TRUE(text.contains(sentence(withBand.toLatin1().constData(), "200.00", "100.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(sentence("No spectrum to show: ", "200.00", "100.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("200,00"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, UsersNumbersTest,
    ::testing::Values(C_CASE,
                      ShownCase{"German", "de_DE", {"2,000", "10,000"}, {"10,000", "20,000"},
                                {"-1,00", "1,00", "0,00", "2,00", "10,00", "8,00", "0,71"}, {"0,18", "0,36", "0,54"},
                                "^-?[0-9]+,[0-9]{2}$", "^[0-9]+,[0-9]{4}; [0-9]+,[0-9]{4}$"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

} // namespace
