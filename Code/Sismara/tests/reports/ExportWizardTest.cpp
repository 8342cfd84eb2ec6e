// The export wizard driven as a user drives it: typing the path, choosing the delimiter,
// ticking sections in the tree, finishing, and answering the error box.
#include "FileBytes.h"
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "ReportTestSupport.h"
#include "Semaphore.h"
#include "WizardDriver.h"

#include <Evidence.h>

#include <Sismara/reports/ExportWizardDialog.h>
#include <Sismara/views/BaseView.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using dorvan::quor::sismara::ExportWizardDialog;
using quortest::ReadBytes;
using reporttest::FakeHandler;
using reporttest::LongTable;
using reporttest::WizardDriver;

namespace {

// The sections of a weighted-acceleration report, and one top-level section whose name holds
// "Graph", which stays whatever the format.
const QStringList REPORT_SECTIONS = {
    QStringLiteral("Raw Data/X/Vibration/Graph"),  QStringLiteral("Raw Data/X/Vibration/Statistics"),
    QStringLiteral("Raw Data/X/RMS/Graph"),        QStringLiteral("Raw Data/X/RMS/Statistics"),
    QStringLiteral("Raw Data/Y/Vibration/Graph"),  QStringLiteral("Raw Data/Y/Vibration/Statistics"),
    QStringLiteral("Spectral Data/X/Graph"),       QStringLiteral("Spectral Data/X/Statistics"),
    QStringLiteral("Whole Body Data/Statistics"),  QStringLiteral("Whole Body Data/Direction Graph"),
    QStringLiteral("Whole Body Data/Graphs"),      QStringLiteral("Graph Overview"),
};

const char* const LAST_PATH_KEY = "/Settings/Export/Last_path";

// Accepts every message box, noting its text: an export that fails ends instead of waiting on
// its error box.
std::function<void(QWidget*)> NoteAndAcceptBoxes(QStringList* boxes)
{
    return [boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *boxes << box->text();
            box->accept();
        }
    };
}

class ExportWizardTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().remove(QString::fromLatin1(LAST_PATH_KEY)); }

    QStringList WithoutGraphs() const
    {
        QStringList paths;
        for (const QString& path : AllPaths())
            if (!path.section(QLatin1Char('/'), 1).toUpper().contains(QLatin1String("GRAPH")))
                paths << path;
        return paths;
    }

    QStringList AllPaths() const { return handler->SelectedPaths(); }

    QTemporaryDir dir;
    boost::shared_ptr<FakeHandler> handler = boost::make_shared<FakeHandler>(REPORT_SECTIONS);
};

TEST_F(ExportWizardTest, ShowsItsThreePagesInOrder)
{
    WizardDriver driver(handler);
    EXPECT_EQ(driver.wizard.parentWidget(), nullptr);
    EXPECT_EQ(driver.wizard.currentPage()->title(), QStringLiteral("Data Export Instructions"));
    QLabel* text = driver.wizard.currentPage()->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("The wizard will guide you through export options in Quor. "));
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-1-instructions"));

    driver.TypePath(dir.filePath(QStringLiteral("report.csv")));
    EXPECT_EQ(driver.wizard.currentPage()->title(), QStringLiteral("File Selection Page"));
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-2-file-csv"));

    driver.ShowTree();
    EXPECT_EQ(driver.wizard.currentPage()->title(), QStringLiteral("Data Selection Page"));
    EXPECT_TRUE(driver.Tree()->isHeaderHidden());
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-sections-csv"));

    driver.Back();
    driver.TypePath(dir.filePath(QStringLiteral("report.pdf")));
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-2-file-pdf"));
    driver.ShowTree();
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-sections-pdf"));
}

// Only CSV has a delimiter; formats without pictures lose the graph sections below the top
// level, which are then left out of the report.
struct PathCase
{
    const char* file;
    bool delimiterShown;
    bool graphsShown;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) { return os << c.file; }

class ExportWizardPathTest : public ExportWizardTest, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(ExportWizardPathTest, DelimiterRowAndGraphSectionsFollowThePath)
{
    const PathCase c = GetParam();
    WizardDriver driver(handler);
    const QStringList all = AllPaths();
    const QStringList withoutGraphs = WithoutGraphs();
    ASSERT_LT(withoutGraphs.size(), all.size());

    driver.TypePath(dir.filePath(QString::fromLatin1(c.file)));
    EXPECT_EQ(driver.DelimiterBox()->isVisible(), c.delimiterShown);
    driver.ShowTree();

    const QStringList expected = c.graphsShown ? all : withoutGraphs;
    EXPECT_EQ(driver.ItemPaths(), expected);
    EXPECT_TRUE(driver.ItemPaths(true).isEmpty());
    EXPECT_EQ(handler->SelectedPaths(), expected);
    EXPECT_NE(driver.Item(QStringLiteral("Graph Overview")), nullptr);
}

// The extension in capitals is the same format.
const PathCase PATH_CASES[] = {
    {"report.csv", true, false}, {"report.txt", false, false}, {"report.CSV", true, false},
    {"report.pdf", false, true}, {"report.html", false, true}, {"report.PDF", false, true},
};
INSTANTIATE_TEST_SUITE_P(Paths, ExportWizardPathTest, ::testing::ValuesIn(PATH_CASES));

// The ticks are the user's for the whole wizard: Back, the extension typed over, Next, and the
// tree shows every section the new format shares with the last as the user left it. The parts
// new to the format are ticked, as in a fresh tree, but in a section the user's click left
// unticked whole, which stays out of the report, pictures and all (and one left ticked whole
// stays whole). The report written afterwards holds exactly the sections shown ticked
// (FakeHandler writes the path of every section it writes). The tree once came back whole and
// ticked after any change of the name.
struct TicksStep
{
    // The extension typed over the last one; the first step types the whole path.
    const char* extension;
    // The sections unticked on arrival at the data page, then the boxes clicked there.
    QStringList unticked;
    QStringList clicks;
};

struct TicksCase
{
    const char* name;
    QList<TicksStep> steps;
};

std::ostream& operator<<(std::ostream& os, const TicksCase& c) { return os << c.name; }

class ExportWizardTicksTest : public ExportWizardTest, public ::testing::WithParamInterface<TicksCase>
{
};

TEST_P(ExportWizardTicksTest, StayAsTheUserLeftThemAcrossBackAndNext)
{
    const TicksCase& c = GetParam();
    WizardDriver driver(handler);
    // Tall enough to show the whole tree in the grabs.
    driver.wizard.resize(560, 900);
    QString path;
    for (int i = 0; i < c.steps.size(); ++i) {
        const TicksStep& step = c.steps[i];
        if (i == 0)
            driver.TypePath(dir.filePath(QStringLiteral("n1.") + QLatin1String(step.extension)));
        else
            driver.ChangeExtension(QLatin1String(step.extension));
        path = driver.wizard.page(1)->findChild<QLineEdit*>()->text();
        ASSERT_TRUE(path.endsWith(QLatin1String(step.extension))) << path.toStdString();
        driver.ShowTree();
        EXPECT_EQ(driver.ItemPaths(true).join(QLatin1Char('\n')).toStdString(), step.unticked.join(QLatin1Char('\n')).toStdString())
            << "on arrival, step " << i + 1;
        driver.Tree()->scrollToTop();
        quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-ticks-%1-%2-%3")
                                                   .arg(QLatin1String(c.name)).arg(i + 1).arg(QLatin1String(step.extension)));
        for (const QString& box : step.clicks)
            driver.ClickBox(box);
        if (!step.clicks.isEmpty()) {
            driver.Tree()->scrollToTop();
            quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-ticks-%1-%2-%3-left")
                                                       .arg(QLatin1String(c.name)).arg(i + 1).arg(QLatin1String(step.extension)));
        }
    }

    // Written: every section shown ticked or partly ticked, nothing else.
    QStringList shownTicked;
    for (const QString& section : driver.ItemPaths())
        if (!driver.ItemPaths(true).contains(section))
            shownTicked << section;
    QStringList boxes;
    quortest::ModalAnswerer answerer(NoteAndAcceptBoxes(&boxes));
    ASSERT_TRUE(driver.FinishAndExport()) << boxes.join('\n').toStdString();
    QStringList written;
    if (path.endsWith(QLatin1String(".pdf"))) {
        if (!reporttest::HavePdfTools())
            return;
        // Its lines but the heading and the page number.
        bool number = false;
        for (QString line : reporttest::ReadPdf(path).text.split(QLatin1Char('\n')))
            if (!(line = line.trimmed()).isEmpty() && line != QLatin1String("Report") && (line.toInt(&number), !number))
                written << line;
    } else {
        written = QString::fromUtf8(ReadBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    }
    EXPECT_EQ(written.join(QLatin1Char('\n')).toStdString(), shownTicked.join(QLatin1Char('\n')).toStdString());
}

const TicksCase TICKS_CASES[] = {
    // The same sections in both formats: every tick kept.
    {"CsvToTxt",
     {{"csv", {}, {"Raw Data/X/RMS/Statistics", "Spectral Data"}},
      {"txt", {"Raw Data/X/RMS", "Raw Data/X/RMS/Statistics", "Spectral Data", "Spectral Data/X", "Spectral Data/X/Statistics"}, {}}}},
    // The graphs added: ticked in "Raw Data/X", which the user left partly ticked, unticked in
    // the sections the user left unticked whole: "Spectral Data" by its box, "Raw Data/X/Vibration"
    // and "Whole Body Data" by the one part the CSV shows of them.
    {"CsvToPdf",
     {{"csv", {}, {"Raw Data/X/Vibration/Statistics", "Spectral Data", "Whole Body Data/Statistics"}},
      {"pdf",
       {"Raw Data/X/Vibration", "Raw Data/X/Vibration/Graph", "Raw Data/X/Vibration/Statistics", "Spectral Data",
        "Spectral Data/X", "Spectral Data/X/Graph", "Spectral Data/X/Statistics", "Whole Body Data",
        "Whole Body Data/Direction Graph", "Whole Body Data/Graphs", "Whole Body Data/Statistics"},
       {}}}},
    // The graphs the user unticked left out of the CSV, and unticked again back in the PDF; a
    // leaf unticked in the PDF stays so in the CSV, and the sections that held nothing else show
    // unticked there.
    {"PdfToCsvAndBack",
     {{"pdf", {}, {"Raw Data/X/Vibration/Graph", "Raw Data/Y/Vibration/Statistics", "Whole Body Data/Direction Graph"}},
      {"csv", {"Raw Data/Y", "Raw Data/Y/Vibration", "Raw Data/Y/Vibration/Statistics"}, {"Raw Data/X/RMS"}},
      {"pdf",
       {"Raw Data/X/RMS", "Raw Data/X/RMS/Graph", "Raw Data/X/RMS/Statistics", "Raw Data/X/Vibration/Graph",
        "Raw Data/Y/Vibration/Statistics", "Whole Body Data/Direction Graph"},
       {}}}},
    // Unticked whole in the CSV by its box, ticked whole again in the text: the PDF shows it
    // ticked whole, graphs too.
    {"CsvTxtPdf",
     {{"csv", {}, {"Raw Data"}},
      {"txt", {"Raw Data", "Raw Data/X", "Raw Data/X/RMS", "Raw Data/X/RMS/Statistics", "Raw Data/X/Vibration",
               "Raw Data/X/Vibration/Statistics", "Raw Data/Y", "Raw Data/Y/Vibration", "Raw Data/Y/Vibration/Statistics"},
       {"Raw Data"}},
      {"pdf", {}, {}}}},
};
INSTANTIATE_TEST_SUITE_P(Formats, ExportWizardTicksTest, ::testing::ValuesIn(TICKS_CASES),
                         [](const ::testing::TestParamInfo<TicksCase>& info) { return std::string(info.param.name); });

// A click on a box carries its state down the whole subtree and up to the sections above it:
// a section shows ticked, partly ticked or unticked as what is under it is, and its flag is set
// while anything under it is ticked, so that the report holds what the tree shows. A leaf ticked
// under a section unticked before ticks the section partly, and the section is written with that
// leaf only.
TEST_F(ExportWizardTest, ABoxClickCarriesItsStateDownAndUp)
{
    WizardDriver driver(handler);
    driver.TypePath(dir.filePath(QStringLiteral("report.pdf")));
    driver.ShowTree();

    driver.ClickBox(QStringLiteral("Raw Data"));
    QStringList rawPaths;
    for (const QString& path : driver.ItemPaths())
        if (path.startsWith(QLatin1String("Raw Data")))
            rawPaths << path;
    EXPECT_EQ(driver.ItemPaths(true), rawPaths);
    for (const QString& path : rawPaths)
        EXPECT_FALSE(handler->Find(path)->selected) << path.toStdString();

    driver.ClickBox(QStringLiteral("Raw Data/X/Vibration/Graph"));
    EXPECT_EQ(driver.Item(QStringLiteral("Raw Data/X/Vibration/Graph"))->checkState(0), Qt::Checked);
    for (const QString& above : {QStringLiteral("Raw Data/X/Vibration"), QStringLiteral("Raw Data/X"),
                                 QStringLiteral("Raw Data")}) {
        EXPECT_EQ(driver.Item(above)->checkState(0), Qt::PartiallyChecked) << above.toStdString();
        EXPECT_TRUE(handler->Find(above)->selected) << above.toStdString();
    }
    EXPECT_FALSE(handler->Find(QStringLiteral("Raw Data/X/Vibration/Statistics"))->selected);
    EXPECT_FALSE(handler->Find(QStringLiteral("Raw Data/Y"))->selected);
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-sections-partly"));

    // The last leaf under a section unticked unticks the section.
    driver.ClickBox(QStringLiteral("Raw Data/X/Vibration/Graph"));
    EXPECT_EQ(driver.Item(QStringLiteral("Raw Data"))->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(handler->Find(QStringLiteral("Raw Data"))->selected);

    // Ticking the parent again ticks everything under it.
    driver.ClickBox(QStringLiteral("Raw Data"));
    EXPECT_TRUE(driver.ItemPaths(true).isEmpty());
    EXPECT_EQ(handler->SelectedPaths(), AllPaths());
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-sections-ticked"));
}

// The space bar toggles a box without a click: the section follows the box all the same, and so
// does the section above it, partly ticked, so the report holds what the tree shows.
TEST_F(ExportWizardTest, AKeyboardToggleReachesTheSection)
{
    WizardDriver driver(handler);
    driver.TypePath(dir.filePath(QStringLiteral("report.pdf")));
    driver.ShowTree();
    QTreeWidget* tree = driver.Tree();
    tree->setFocus();
    tree->setCurrentItem(driver.Item(QStringLiteral("Whole Body Data/Statistics")));
    QTest::keyClick(tree, Qt::Key_Space);

    EXPECT_EQ(driver.ItemPaths(true), QStringList{QStringLiteral("Whole Body Data/Statistics")});
    EXPECT_FALSE(handler->Find(QStringLiteral("Whole Body Data/Statistics"))->selected);
    EXPECT_EQ(driver.Item(QStringLiteral("Whole Body Data"))->checkState(0), Qt::PartiallyChecked);

    // Every part of it unticked from the keyboard unticks the section: nothing of it is written.
    for (const QString& part : {QStringLiteral("Whole Body Data/Direction Graph"), QStringLiteral("Whole Body Data/Graphs")}) {
        tree->setCurrentItem(driver.Item(part));
        QTest::keyClick(tree, Qt::Key_Space);
    }
    EXPECT_EQ(driver.Item(QStringLiteral("Whole Body Data"))->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(handler->Find(QStringLiteral("Whole Body Data"))->selected);
}

// With nothing ticked the report would hold nothing: Finish is greyed and the page says why
// below the tree, whether the sections were unticked at the top or leaf by leaf. One leaf
// ticked again is enough, and the report holds that leaf and the sections above it.
TEST_F(ExportWizardTest, NothingTickedGreysFinishAndSaysWhy)
{
    const QString nothing =
        QStringLiteral("Nothing is ticked, so the report would hold nothing: tick the sections it is to hold.");
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    WizardDriver driver(handler);
    driver.ShowTreeFor(path);
    EXPECT_TRUE(driver.CanFinish());
    EXPECT_EQ(driver.TextBelowTheTree(), QString());
    for (const QString& top : {QStringLiteral("Graph Overview"), QStringLiteral("Raw Data"),
                               QStringLiteral("Spectral Data")})
        driver.ClickBox(top);
    EXPECT_TRUE(driver.CanFinish());
    // The last top-level section by its one part a text report offers.
    driver.ClickBox(QStringLiteral("Whole Body Data/Statistics"));
    EXPECT_EQ(driver.Item(QStringLiteral("Whole Body Data"))->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(handler->Find(QStringLiteral("Whole Body Data"))->selected);
    EXPECT_FALSE(driver.CanFinish());
    EXPECT_EQ(driver.TextBelowTheTree(), nothing);
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-3-nothing-ticked"));
    driver.Finish();
    EXPECT_TRUE(driver.wizard.isVisible());
    EXPECT_FALSE(QFileInfo::exists(path));

    driver.ClickBox(QStringLiteral("Raw Data/Y/Vibration/Statistics"));
    EXPECT_EQ(driver.TextBelowTheTree(), QString());
    ASSERT_TRUE(driver.FinishAndExport());
    EXPECT_EQ(QString::fromUtf8(ReadBytes(path)), QStringLiteral("a\tb\nRaw Data\nRaw Data/Y\nRaw Data/Y/Vibration\n"
                                                         "Raw Data/Y/Vibration/Statistics\n"));
}

// The delimiter reaches the writer: ".csv" with each choice, ".txt" always with tabs.
struct SeparatorCase
{
    int index;
    const char* file;
    const char* separator;
};

std::ostream& operator<<(std::ostream& os, const SeparatorCase& c) { return os << c.file << " " << c.index; }

class ExportWizardSeparatorTest : public ExportWizardTest, public ::testing::WithParamInterface<SeparatorCase>
{
};

TEST_P(ExportWizardSeparatorTest, TheChosenDelimiterSeparatesTheFields)
{
    const SeparatorCase c = GetParam();
    WizardDriver driver(handler);
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    // The delimiter row is shown for CSV only: choose while it is.
    driver.TypePath(dir.filePath(QStringLiteral("report.csv")));
    driver.ChooseDelimiter(c.index);
    driver.TypePath(path);
    driver.ShowTree();
    driver.Finish();
    ASSERT_EQ(driver.wizard.result(), int(QDialog::Accepted));

    // An error box, were the export to fail, is answered rather than waited on.
    QStringList boxes;
    quortest::ModalAnswerer answerer(NoteAndAcceptBoxes(&boxes));
    ASSERT_TRUE(reporttest::ExportAndWait(driver.wizard)) << boxes.join('\n').toStdString();
    // Busy, not waiting: the progress dialog's Cancel button takes clicks while the report is written.
    EXPECT_EQ(handler->cursorWhileWriting, Qt::BusyCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine(), QByteArray("a") + c.separator + "b\n");
}

const SeparatorCase SEPARATOR_CASES[] = {
    {0, "report.csv", "\t"}, {1, "report.csv", " "}, {2, "report.csv", ";"},
    {3, "report.csv", ","},  {4, "report.csv", ":"}, {2, "report.txt", "\t"},
    {2, "report.CSV", ";"},  {2, "report.Txt", "\t"},
};
INSTANTIATE_TEST_SUITE_P(Delimiters, ExportWizardSeparatorTest, ::testing::ValuesIn(SEPARATOR_CASES));

// The folder of a report written is remembered, and the next wizard starts there; a path only
// typed (valid or not) and then cancelled stores nothing.
TEST_F(ExportWizardTest, RemembersTheFolderOfAWrittenReportOnly)
{
    {
        WizardDriver driver(handler);
        driver.TypePath(dir.filePath(QStringLiteral("missing/report.pdf")));
        EXPECT_FALSE(driver.wizard.button(QWizard::NextButton)->isEnabled());
        driver.TypePath(dir.filePath(QStringLiteral("report.pdf")));
        EXPECT_TRUE(driver.wizard.button(QWizard::NextButton)->isEnabled());
        QTest::mouseClick(driver.wizard.button(QWizard::CancelButton), Qt::LeftButton);
    }
    EXPECT_FALSE(QSettings().contains(QString::fromLatin1(LAST_PATH_KEY)));
    {
        WizardDriver driver(handler);
        driver.TypePath(dir.filePath(QStringLiteral("report.csv")));
        driver.ShowTree();
        driver.Finish();
        ASSERT_EQ(driver.wizard.result(), int(QDialog::Accepted));
        EXPECT_TRUE(reporttest::ExportAndWait(driver.wizard));
    }
    EXPECT_EQ(QSettings().value(QString::fromLatin1(LAST_PATH_KEY)).toString(), QDir(dir.path()).absolutePath());

    WizardDriver next(handler);
    EXPECT_EQ(next.PathEdit()->text(), QDir(dir.path()).absolutePath());
}

// A bare file name typed over the folder the page shows writes the report into that folder, not
// into the program's working folder, and that folder is the one remembered. The page shows the
// whole path before, and the log names it once the report is written.
TEST_F(ExportWizardTest, ABareNameGoesIntoTheShownFolder)
{
    QTemporaryDir working;
    const QString formerWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    QSettings().setValue(QString::fromLatin1(LAST_PATH_KEY), dir.path());
    const QString written = QDir::toNativeSeparators(dir.filePath(QStringLiteral("report.csv")));
    {
        WizardDriver driver(handler);
        while (driver.wizard.currentId() < 1)
            driver.Next();
        EXPECT_EQ(driver.PathEdit()->text(), dir.path());
        driver.TypePath(QStringLiteral("report.csv"));
        EXPECT_EQ(driver.TextsBelowThePath(), QStringList{"The report will be written to " + written + "."});
        driver.ShowTree();
        driver.Finish();
        EXPECT_EQ(driver.wizard.result(), int(QDialog::Accepted));
        quortest::ScopedLogCapture log;
        EXPECT_TRUE(reporttest::ExportAndWait(driver.wizard));
        EXPECT_EQ(log.Texts(QtInfoMsg).filter(QStringLiteral("File creation done")),
                  QStringList{"File creation done: \"" + written + "\"."});
    }
    QDir::setCurrent(formerWorking);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("report.csv"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(working.path()).filePath(QStringLiteral("report.csv"))));
    EXPECT_EQ(QSettings().value(QString::fromLatin1(LAST_PATH_KEY)).toString(), QDir(dir.path()).absolutePath());
}

// The name of an earlier report typed on the file page: the user is asked before it is
// replaced; No keeps the page and the name, Yes goes on, and the report replaces the file.
TEST_F(ExportWizardTest, AsksBeforeReplacingAnEarlierReport)
{
    const QString path = dir.filePath(QStringLiteral("report.csv"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    WizardDriver driver(handler);
    driver.TypePath(path);
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        questions << box->windowTitle() + ": " + box->text();
        quortest::GrabEvidence(box, QStringLiteral("wizard-replace-question"));
        box->button(answer)->click();
    });
    // Return presses the wizard's Next.
    QTest::keyClick(driver.PathEdit(), Qt::Key_Return);
    const QString question = QStringLiteral("Export: report.csv already exists.\nDo you want to replace it?");
    EXPECT_EQ(questions, QStringList({question}));
    EXPECT_EQ(driver.wizard.currentId(), 1);
    EXPECT_EQ(driver.PathEdit()->text(), path);
    EXPECT_EQ(ReadBytes(path), QByteArray("earlier"));

    answer = QMessageBox::Yes;
    QTest::keyClick(driver.PathEdit(), Qt::Key_Return);
    EXPECT_EQ(questions, QStringList({question, question}));
    ASSERT_EQ(driver.wizard.currentId(), 2);
    driver.Finish();
    ASSERT_EQ(driver.wizard.result(), int(QDialog::Accepted));
    EXPECT_TRUE(reporttest::ExportAndWait(driver.wizard));
    EXPECT_NE(ReadBytes(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"report.csv"}));
}

// From the second export on the page shows the remembered folder: keys typed as soon as the
// page is shown, by Return or by Back, go into the path field, and a bare name replaces the
// folder shown and is written into it.
TEST_F(ExportWizardTest, ThePathFieldHasTheFocusWheneverThePageIsShown)
{
    QSettings().setValue(QString::fromLatin1(LAST_PATH_KEY), dir.path());
    WizardDriver driver(handler);
    driver.wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&driver.wizard));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(driver.wizard.currentId(), 1);
    EXPECT_EQ(QApplication::focusWidget(), driver.PathEdit());
    // The folder alone is no file to write: the page says what it lacks.
    EXPECT_EQ(driver.TextsBelowThePath().join(QLatin1Char('|')),
              QStringLiteral("The path names a folder. Add the name of the report file to it."));
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-2-file-remembered-folder"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("first.csv"));
    EXPECT_EQ(driver.PathEdit()->text(), QStringLiteral("first.csv"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(driver.wizard.currentId(), 2);

    driver.Back();
    ASSERT_EQ(driver.wizard.currentId(), 1);
    EXPECT_EQ(QApplication::focusWidget(), driver.PathEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("report.csv"));
    EXPECT_EQ(driver.PathEdit()->text(), QStringLiteral("report.csv"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(driver.wizard.currentId(), 2);
    driver.Finish();
    ASSERT_EQ(driver.wizard.result(), int(QDialog::Accepted));
    EXPECT_TRUE(reporttest::ExportAndWait(driver.wizard));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"report.csv"}));
}

// A folder made under the report's name once the file page has taken it: the export itself
// refuses it, the user sees an error box, nothing is written and the log does not say it was.
class ExportWizardFailureTest : public ExportWizardTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ExportWizardFailureTest, ShowsAnErrorBoxAndWritesNothing)
{
    const QString path = dir.filePath(QString::fromLatin1(GetParam()));
    const bool folder = path.endsWith(QLatin1String("folder.pdf"));
    WizardDriver driver(handler);
    driver.TypePath(path);
    driver.ShowTree();
    if (folder) {
        ASSERT_TRUE(QDir().mkpath(path));
    }
    driver.Finish();
    ASSERT_EQ(driver.wizard.result(), int(QDialog::Accepted));

    quortest::ScopedLogCapture log;
    QString boxText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool cursorRestored = false;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        boxText = box->text();
        icon = box->icon();
        cursorRestored = QApplication::overrideCursor() == nullptr;
        quortest::GrabEvidence(box, QStringLiteral("wizard-export-error"));
        box->accept();
    });
    EXPECT_FALSE(reporttest::ExportAndWait(driver.wizard));
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(cursorRestored);
    EXPECT_TRUE(boxText.contains(path)) << boxText.toStdString();
    // The log says it too, with the reason the box gives under the path.
    const QString reason = boxText.section(QLatin1Char('\n'), 1);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(log.CodeWarnings(), QStringList({"The report could not be written to \"" + path + "\": " + reason}));
    EXPECT_TRUE(log.Texts(QtInfoMsg).filter(QStringLiteral("File creation done")).isEmpty());
    EXPECT_EQ(QFileInfo(path).isDir(), folder);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExportWizardFailureTest, ::testing::Values("folder.pdf"));

// An extension in capitals is its format's: "report.PDF" is printed as a PDF, and the log names
// the file written.
TEST_F(ExportWizardTest, AnExtensionInCapitalsIsWrittenInItsFormat)
{
    const QString path = dir.filePath(QStringLiteral("report.PDF"));
    WizardDriver driver(handler);
    driver.TypePath(path);
    driver.ShowTree();
    driver.Finish();
    ASSERT_EQ(driver.wizard.result(), int(QDialog::Accepted));
    quortest::ScopedLogCapture log;
    QStringList boxes;
    quortest::ModalAnswerer answerer(NoteAndAcceptBoxes(&boxes));
    EXPECT_TRUE(reporttest::ExportAndWait(driver.wizard));
    EXPECT_EQ(boxes, QStringList());
    EXPECT_TRUE(ReadBytes(path).startsWith("%PDF-"));
    EXPECT_EQ(log.Texts(QtInfoMsg).filter(QStringLiteral("File creation done")),
              QStringList{"File creation done: \"" + QDir::toNativeSeparators(path) + "\"."});
}

// ---- What the file page makes of a target ----

// Takes away the right to write files and folders, as far as this process can, and gives it
// back at its end: the write bits, and for root, who writes whatever they say, the immutable
// attribute where the file system has it (ext4, tmpfs).
class WriteLocks
{
public:
    ~WriteLocks()
    {
        for (auto it = m_Locked.crbegin(); it != m_Locked.crend(); ++it) {
            SetImmutable(it->first, false);
            ::chmod(QFile::encodeName(it->first).constData(), it->second);
        }
    }

    // False when this process may still write it.
    bool Lock(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat status;
        if (::stat(name.constData(), &status) != 0)
            return false;
        m_Locked.push_back({path, status.st_mode & 07777});
        ::chmod(name.constData(), status.st_mode & 07555);
        if (::access(name.constData(), W_OK) == 0)
            SetImmutable(path, true);
        return ::access(name.constData(), W_OK) != 0;
    }

private:
    static void SetImmutable(const QString& path, bool on)
    {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return;
        int flags = 0;
        if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        }
        ::close(descriptor);
    }

    std::vector<std::pair<QString, mode_t>> m_Locked;
};

// A report that cannot be written into the folder typed (locked once the file page took it)
// fails, and that folder does not become the next report's: a bare name goes on into the folder
// of the last report written.
TEST_F(ExportWizardTest, AFolderAReportCouldNotBeWrittenToIsNotRemembered)
{
    const QString written = dir.filePath(QStringLiteral("written"));
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(written) && QDir().mkpath(locked));
    {
        WizardDriver driver(handler);
        driver.TypePath(QDir(written).filePath(QStringLiteral("first.csv")));
        driver.ShowTree();
        driver.Finish();
        ASSERT_TRUE(reporttest::ExportAndWait(driver.wizard));
    }
    ASSERT_EQ(QSettings().value(QString::fromLatin1(LAST_PATH_KEY)).toString(), written);

    QStringList boxes;
    {
        WizardDriver driver(handler);
        driver.TypePath(QDir(locked).filePath(QStringLiteral("report.csv")));
        driver.ShowTree();
        WriteLocks locks;
        if (!locks.Lock(locked))
            GTEST_SKIP() << "this process writes into a folder whatever its rights";
        driver.Finish();
        ASSERT_EQ(driver.wizard.result(), int(QDialog::Accepted));
        quortest::ModalAnswerer answerer(NoteAndAcceptBoxes(&boxes));
        EXPECT_FALSE(reporttest::ExportAndWait(driver.wizard));
    }
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(QSettings().value(QString::fromLatin1(LAST_PATH_KEY)).toString(), written);

    WizardDriver next(handler);
    EXPECT_EQ(next.PathEdit()->text(), written);
    next.TypePath(QStringLiteral("next.csv"));
    EXPECT_EQ(next.TextsBelowThePath(),
              QStringList{"The report will be written to " + QDir::toNativeSeparators(QDir(written).filePath("next.csv")) +
                          "."});
}

// Every entry under a folder with its contents, hidden ones too: what the page must leave as
// it was.
QStringList Contents(const QString& folder)
{
    QStringList contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        contents << QDir(folder).relativeFilePath(path) + QLatin1Char('=') +
                        QString::fromLatin1(ReadBytes(path).toHex());
    }
    contents.sort();
    return contents;
}

// A target typed on the file page: one the report cannot be written to, or a name without its
// folder, which the page takes.
struct TargetCase
{
    const char* name;
    const char* typed;
    // Typed as it is over the test's folder, which the page shows; else in that folder.
    bool bare;
    // What stands there before: a folder of that name, an earlier report, and which of it is
    // locked against writing.
    bool folderNamed;
    bool earlierReport;
    bool lockFolder;
    bool lockFile;
    // What the page says below the path (%1 the test's folder), whole or, with the system's word
    // after it, its start: why it is refused, or where a target taken is written.
    const char* reason;
    bool reasonIsStart;
    bool taken;
};

std::ostream& operator<<(std::ostream& os, const TargetCase& c) { return os << c.name; }

// The path field's colours: white while the page takes the path, light red while it refuses it.
const QColor WHITE(255, 255, 255);
const QColor LIGHT_RED(255, 159, 159);

QColor FieldColour(const WizardDriver& driver)
{
    return driver.PathEdit()->palette().color(driver.PathEdit()->backgroundRole());
}

class ExportWizardTargetTest : public ExportWizardTest, public ::testing::WithParamInterface<TargetCase>
{
};

// A refused target: the page turns the field light red, names the reason below the field and in
// its tooltip, keeps Next greyed, and says it in a box on Return. A name without its folder, taken: the page shows the
// whole path the report is written to, there and in the tooltip, and Return goes on. Nothing in
// the folder changes, an earlier report least of all.
TEST_P(ExportWizardTargetTest, TheFilePageSaysWhatItMakesOfThePathAndWritesNothing)
{
    const TargetCase c = GetParam();
    const QString path = dir.filePath(QString::fromLatin1(c.typed));
    const QString typed = c.bare ? QString::fromLatin1(c.typed) : path;
    if (c.bare)
        QSettings().setValue(QString::fromLatin1(LAST_PATH_KEY), dir.path());
    const QString folder = QFileInfo(path).absolutePath();
    if (c.folderNamed || c.lockFolder) {
        ASSERT_TRUE(QDir().mkpath(c.folderNamed ? path : folder));
    }
    if (c.earlierReport) {
        ASSERT_TRUE(quortest::WriteBytes(path, "earlier report"));
    }
    WriteLocks locks;
    if (c.lockFolder && !locks.Lock(folder))
        GTEST_SKIP() << "this process can write to a folder whatever its rights and attributes";
    if (c.lockFile && !locks.Lock(path))
        GTEST_SKIP() << "this process can write to a file whatever its rights and attributes";
    const QStringList before = Contents(dir.path());

    WizardDriver driver(handler);
    // The page as a laptop's screen shows it.
    driver.wizard.resize(1024, 640);
    driver.TypePath(typed);
    const QString reason = QString::fromUtf8(c.reason).replace(
        QStringLiteral("%1"), QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath()));
    // One text, the reason.
    const QString shown = driver.TextsBelowThePath().join(QLatin1Char('|'));
    if (c.reasonIsStart) {
        EXPECT_TRUE(shown.startsWith(reason)) << shown.toStdString();
        EXPECT_GT(shown.size(), reason.size() + 1) << "without the system's reason";
        EXPECT_FALSE(shown.contains(QLatin1Char('|'))) << shown.toStdString();
    } else {
        EXPECT_EQ(shown, reason);
    }
    EXPECT_EQ(driver.PathEdit()->toolTip(), shown);
    EXPECT_EQ(FieldColour(driver), c.taken ? WHITE : LIGHT_RED);
    EXPECT_EQ(driver.wizard.button(QWizard::NextButton)->isEnabled(), c.taken);
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-2-%1-%2")
                                               .arg(QLatin1String(c.taken ? "taken" : "refused"), QString::fromLatin1(c.name)));
    if (c.taken) {
        QTest::keyClick(driver.PathEdit(), Qt::Key_Return);
        EXPECT_EQ(driver.wizard.currentId(), 2);
        EXPECT_EQ(Contents(dir.path()), before);
        return;
    }

    QStringList boxes;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        quortest::GrabEvidence(box, QStringLiteral("wizard-2-refusal-box-%1").arg(QString::fromLatin1(c.name)));
        box->accept();
    });
    QTest::keyClick(driver.PathEdit(), Qt::Key_Return);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Export: ") + shown});
    EXPECT_EQ(driver.wizard.currentId(), 1);
    EXPECT_EQ(driver.PathEdit()->text(), typed);
    // Return has checked the path again: still refused, still light red.
    EXPECT_EQ(FieldColour(driver), LIGHT_RED);

    QTest::mouseClick(driver.wizard.button(QWizard::NextButton), Qt::LeftButton);
    EXPECT_EQ(driver.wizard.currentId(), 1);
    EXPECT_EQ(Contents(dir.path()), before);
    if (c.earlierReport) {
        EXPECT_EQ(ReadBytes(path), QByteArray("earlier report"));
    }
}

const TargetCase TARGET_CASES[] = {
    {"NoExtension", "report", false, false, false, false, false,
     "The file name has no extension. Reports are written as .pdf, .html, .csv or .txt files.", false, false},
    // Let through, it was refused by the export once the wizard had gone.
    {"UnknownExtension", "report.xyz", false, false, false, false, false,
     "The extension .xyz is no report format. Reports are written as .pdf, .html, .csv or .txt files.", false, false},
    {"UnknownExtensionOfABareName", "report.xpdf", true, false, false, false, false,
     "The extension .xpdf is no report format. Reports are written as .pdf, .html, .csv or .txt files.", false, false},
    {"MissingFolder", "missing/report.csv", false, false, false, false, false, "The folder %1/missing does not exist.",
     false, false},
    {"FolderPath", "folder.pdf", false, true, false, false, false,
     "The path names a folder. Add the name of the report file to it.", false, false},
    {"ReadOnlyFolder", "locked/report.csv", false, false, false, true, false,
     "No file can be written in the folder %1/locked: ", true, false},
    // A report replaces its file through a new file beside it: the folder must take one.
    {"ReportInReadOnlyFolder", "locked/report.pdf", false, false, true, true, false,
     "No file can be written in the folder %1/locked: ", true, false},
    {"ReadOnlyReport", "report.html", false, false, true, false, true, "The file report.html cannot be replaced: ", true,
     false},
    {"BareName", "report.pdf", true, false, false, false, false, "The report will be written to %1/report.pdf.", false,
     true},
    {"ValidName", "report.txt", false, false, false, false, false, "", false, true},
    // The extension of another program's file, or of a copy: refused, once in a white field.
    {"SpreadsheetExtension", "r.xlsx", false, false, false, false, false,
     "The extension .xlsx is no report format. Reports are written as .pdf, .html, .csv or .txt files.", false, false},
    {"BackupExtension", "r.bak", true, false, false, false, false,
     "The extension .bak is no report format. Reports are written as .pdf, .html, .csv or .txt files.", false, false},
    // An extension alone, once taken as a file's name: a hidden file without a name.
    {"ExtensionAlone", ".csv", true, false, false, false, false,
     "The file name .csv is an extension alone. Type the report's name before it.", false, false},
    {"ExtensionAloneInAFolder", ".pdf", false, false, false, false, false,
     "The file name .pdf is an extension alone. Type the report's name before it.", false, false},
    {"ExtensionAloneInCapitals", ".HTML", false, false, false, false, false,
     "The file name .HTML is an extension alone. Type the report's name before it.", false, false},
};
INSTANTIATE_TEST_SUITE_P(Targets, ExportWizardTargetTest, ::testing::ValuesIn(TARGET_CASES),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

// The folder is looked at again on Next: one removed since the name was typed is named then,
// and the page stays.
TEST_F(ExportWizardTest, NextLooksAtTheFolderAgain)
{
    const QString folder = dir.filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WizardDriver driver(handler);
    driver.TypePath(QDir(folder).filePath(QStringLiteral("report.csv")));
    ASSERT_TRUE(driver.wizard.button(QWizard::NextButton)->isEnabled());
    EXPECT_EQ(driver.TextsBelowThePath().join(QLatin1Char('|')), QString());
    ASSERT_TRUE(QDir(folder).removeRecursively());

    const QString reason = QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder));
    QStringList boxes;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->accept();
        }
    });
    driver.Next();
    EXPECT_EQ(boxes, QStringList{reason});
    EXPECT_EQ(driver.wizard.currentId(), 1);
    EXPECT_EQ(driver.TextsBelowThePath().join(QLatin1Char('|')), reason);
    EXPECT_FALSE(driver.wizard.button(QWizard::NextButton)->isEnabled());
}

// The folder of the last report removed before the next export: the file page works in the
// nearest folder above it that exists (Browse opens there, a name typed without its folder goes
// there), names the missing folder while the path still points there, and Browse proposes no
// name made from the folder's. The page once took the folder's name for a file's ("The
// extension .v1 is no report format...", "The file name has no extension.") and Browse proposed
// it as the report's name.
struct GoneFolderCase
{
    const char* name;
    // The folder of the report written, under the test's folder; its first part is removed.
    const char* written;
};

std::ostream& operator<<(std::ostream& os, const GoneFolderCase& c) { return os << c.name; }

class ExportWizardGoneFolderTest : public ExportWizardTest, public ::testing::WithParamInterface<GoneFolderCase>
{
};

TEST_P(ExportWizardGoneFolderTest, TheFilePageOpensAboveItAndNamesIt)
{
    const GoneFolderCase c = GetParam();
    const QString folder = dir.filePath(QString::fromLatin1(c.written));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        WizardDriver driver(handler);
        driver.ShowTreeFor(QDir(folder).filePath(QStringLiteral("r.csv")));
        ASSERT_TRUE(driver.FinishAndExport());
    }
    ASSERT_EQ(QSettings().value(QString::fromLatin1(LAST_PATH_KEY)).toString(), folder);
    ASSERT_TRUE(QDir(dir.filePath(QString::fromLatin1(c.written).section(QLatin1Char('/'), 0, 0))).removeRecursively());

    QStringList boxes;
    QString opened = QStringLiteral("(not seen)");
    QString proposed = QStringLiteral("(not seen)");
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            opened = dialog->directory().absolutePath();
            proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->accept();
        }
    });
    WizardDriver driver(handler);
    while (driver.wizard.currentId() < 1)
        driver.Next();
    const QString missing = QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder));
    EXPECT_EQ(driver.TextsBelowThePath(), QStringList{missing});
    EXPECT_FALSE(driver.wizard.button(QWizard::NextButton)->isEnabled());
    quortest::GrabEvidence(&driver.wizard, QStringLiteral("wizard-2-folder-gone-%1").arg(QLatin1String(c.name)));
    QTest::keyClick(driver.PathEdit(), Qt::Key_Return);
    EXPECT_EQ(boxes, QStringList{missing});

    QPushButton* browse = driver.wizard.page(1)->findChild<QPushButton*>();
    ASSERT_NE(browse, nullptr);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(opened, QDir(dir.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(opened).isDir());
    EXPECT_EQ(proposed, QString());

    driver.TypePath(QStringLiteral("r.csv"));
    EXPECT_EQ(driver.TextsBelowThePath(),
              QStringList{"The report will be written to " + QDir::toNativeSeparators(dir.filePath("r.csv")) + "."});
    EXPECT_TRUE(driver.wizard.button(QWizard::NextButton)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Folders, ExportWizardGoneFolderTest,
                         ::testing::Values(GoneFolderCase{"NamedLikeAFile", "out.v1"},
                                           GoneFolderCase{"WithoutADot", "out"},
                                           GoneFolderCase{"TwoLevelsGone", "gone/deeper"}),
                         [](const ::testing::TestParamInfo<GoneFolderCase>& info) { return info.param.name; });

// ---- Long exports ----

// The application's window behind the wizard: counts its repaints.
class Window : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The wizard finished on a PDF of a long report, ready to export.
class LongExportTest : public ExportWizardTest
{
protected:
    void SetUp() override
    {
        ExportWizardTest::SetUp();
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void Finish(WizardDriver& driver)
    {
        driver.TypePath(path);
        driver.ShowTree();
        driver.Finish();
        ASSERT_EQ(driver.wizard.result(), int(QDialog::Accepted));
    }

    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    Window window;
};

// A view of the report that has to compute first, and notes whether the export's dialog was up
// by then.
class LateView : public dorvan::quor::sismara::BaseView
{
public:
    LateView()
        : BaseView(QStringLiteral("Late"), nullptr, dorvan::quor::sismara::FileAnalysisDataSPtr())
    {
    }
    bool dialogUp = false;
    int computations = 0;

protected:
    Work PrepareWork() override
    {
        return [this](const dorvan::kel::utils::ComputationProgress&) {
            return dorvan::quor::sismara::JobEnd::Result([this] {
                ++computations;
                auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
                dialogUp = progress != nullptr && progress->isVisible();
            });
        };
    }
};

class ViewsHandler : public FakeHandler
{
public:
    // One part, which reads the views.
    ViewsHandler()
        : FakeHandler({QStringLiteral("Results")})
    {
    }

    QList<dorvan::quor::sismara::BaseView*> views;

protected:
    QList<dorvan::quor::sismara::BaseView*> GetViews() const override { return views; }
};

// Views that compute before the writing keep a shift's export busy from its start: the dialog
// is up before they do.
TEST_F(LongExportTest, TheDialogIsUpBeforeTheViewsCompute)
{
    auto writer = boost::make_shared<ViewsHandler>();
    LateView view;
    writer->views = {&view};
    WizardDriver driver(writer);
    Finish(driver);
    EXPECT_TRUE(reporttest::ExportAndWait(driver.wizard));
    EXPECT_EQ(view.computations, 1);
    EXPECT_TRUE(view.dialogUp);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The export brings up a modal progress dialog; the window behind it repaints while the job
// writes; the dialog is gone once the report is written.
TEST_F(LongExportTest, ShowsItsProgressUntilWritten)
{
    // The dialog shows once the export has run for half a second: the job waits at its first ask
    // until the dialog was seen and the window behind it repainted, however fast or busy the
    // machine. A few pages: under the thread sanitizer every page that Qt's PDF engine writes
    // takes seconds.
    handler->html = LongTable(100);
    // Shared with the export, which may outlive a failed check here.
    const auto go = std::make_shared<quortest::Semaphore>();
    const auto held = std::make_shared<std::atomic<bool>>(false);
    QThread* const windowThread = QThread::currentThread();
    const dorvan::kel::utils::ComputationProgress progress([go, held, windowThread] {
        // The steps before the job ask on the window's thread, which goes on.
        if (QThread::currentThread() != windowThread && !held->exchange(true))
            go->Acquire();
    });
    const auto forget = qScopeGuard([go] { go->Release(); });
    WizardDriver driver(handler);
    driver.wizard.SetExportProgress(progress);
    Finish(driver);
    QStringList seen;
    int paintsBefore = -1;
    int progressSeen = -1;
    quortest::ModalAnswerer answerer(
        [&](QWidget* modal) {
            seen << QString::fromLatin1(modal->metaObject()->className());
            if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
                progressSeen = progress->value();
                EXPECT_TRUE(progress->isModal());
                quortest::GrabEvidence(progress, QStringLiteral("export-progress"));
                paintsBefore = window.paints;
                window.update();
            }
        });
    QTimer repainted;
    QObject::connect(&repainted, &QTimer::timeout, [&] {
        if (paintsBefore >= 0 && window.paints > paintsBefore) {
            repainted.stop();
            go->Release();
        }
    });
    repainted.start(5);

    EXPECT_TRUE(reporttest::ExportAndWait(driver.wizard)) << "seen: " << seen.join(' ').toStdString();
    EXPECT_EQ(seen, QStringList{QStringLiteral("QProgressDialog")});
    EXPECT_GE(progressSeen, 0);
    EXPECT_GT(window.paints, paintsBefore);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ReadBytes(path).startsWith("%PDF-"));
}

// Cancel stops the export: the earlier report is left as it was, nothing else is written, and
// no error is shown, since the user asked for it.
TEST_F(LongExportTest, CancelStopsItAndKeepsTheEarlierReport)
{
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report");
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Minutes of printing, were it not cancelled.
    handler->html = LongTable(200000);
    WizardDriver driver(handler);
    {
        // The file page asks before the earlier report is replaced.
        quortest::ModalAnswerer replace([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Yes)->click();
        });
        Finish(driver);
    }
    QStringList seen;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        seen << QString::fromLatin1(modal->metaObject()->className());
        if (qobject_cast<QProgressDialog*>(modal) != nullptr) {
            QPushButton* cancel = modal->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        }
    });

    EXPECT_FALSE(reporttest::ExportAndWait(driver.wizard));
    EXPECT_EQ(seen, QStringList{QStringLiteral("QProgressDialog")});
    EXPECT_EQ(ReadBytes(path), QByteArray("earlier report"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
