// Selection files of the raw page: the bytes written, what reading accepts, the dialogs and
// folders, and failures that must not cost the user a file.
#include "RawViewTestSupport.h"

#include <Sismara/views/BaseView.h>

#include <DrawnText.h>
#include <Eventually.h>
#include <Evidence.h>
#include <FileSizeLimit.h>
#include <LogCapture.h>
#include <ModalAnswerer.h>
#include <UsersWay.h>

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QToolTip>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace rawviewtest;
using namespace dorvan::quor::sismara;

namespace {

const QString FOLDER_KEY = QStringLiteral("/Properties/RawDataView/LastSelectionDirPath");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QList<QPair<double, double>> Edges(const QVector<QRectF>& rects)
{
    QList<QPair<double, double>> edges;
    for (const QRectF& rect : rects)
        edges.append({rect.left(), rect.right()});
    return edges;
}

// What the user does in a file dialog: the path typed, then OK; an empty path cancels. The
// caption, folder and filter it was shown with are kept. Other boxes are closed and recorded.
struct FileDialogUser
{
    QStringList answers;
    QStringList captions;
    QStringList folders;
    QStringList filters;
    QList<BoxRecord> boxes;

    std::function<void(QWidget*)> Answer()
    {
        return [this](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                captions << dialog->windowTitle();
                folders << dialog->directory().absolutePath();
                filters << dialog->nameFilters().join(QLatin1Char('|'));
                const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
                if (answer.isEmpty()) {
                    dialog->reject();
                } else {
                    // The name typed into the dialog's file-name line, then OK.
                    auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    line->setText(answer);
                    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
                }
                return;
            }
            RecordAndClose(boxes)(modal);
        };
    }
};

class SelectionFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        ASSERT_TRUE(folder.isValid());
        // 120 s at 1000 Hz.
        view = ShownView(FileOf(Recording(1000, 120000, [](int, int i) { return std::sin(i * 0.003); })));
        page = view->GetPage(2);
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    std::unique_ptr<RawDataView> view;
    TabInterface* page = nullptr;
};

TEST_F(SelectionFileTest, WritesOneLinePerSelectionInTheOrderTheyWereAdded)
{
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));              // typed
    page->RawDataWasPicked(QRectF(QPointF(2, 0.75), QPointF(5, -0.5))); // dragged upwards
    page->RawDataWasPicked(QRectF(3, 0, 4, 1));                 // overlaps [2, 5]: kept apart here
    page->RawDataWasPicked(QRectF(100.0625, 1e-7, 1.5, 123.456789));
    ASSERT_TRUE(page->WriteSelectionFile(Path("four.quor_sel")));
    EXPECT_EQ(ReadAll(Path("four.quor_sel")),
              QByteArray("10;0;2.5;1\n"
                         "2;-0.5;3;1.25\n"
                         "3;0;4;1\n"
                         "100.0625;1e-07;1.5;123.456789\n"));
}

TEST_F(SelectionFileTest, AFileOfAnEarlierVersionStillReads)
{
    // Six significant digits, the older writer's form.
    WriteAll(Path("old.quor_sel"), "12.5;0;3.25;1\n100.063;-0.5;1.5;1e+06\n");
    FileDialogUser user;
    user.answers << Path("old.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnOpenSelection();
    ASSERT_EQ(Edges(page->GetSelections()), (QList<QPair<double, double>>{{12.5, 15.75}, {100.063, 101.563}}));
    EXPECT_EQ(page->GetSelections()[1].height(), 1e6);
}

TEST_F(SelectionFileTest, ReadingSkipsMalformedLinesAndIgnoresExtraParts)
{
    WriteAll(Path("mixed.quor_sel"), "1.5; 2 ;x;4\n"     // not a number: skipped
                                     "1.5;0;2.5\n"       // three values: skipped
                                     "\n"                // empty: skipped
                                     "  20;;0;2.5;1;9  \n" // empty part dropped, extra part ignored
                                     "30;0;inf;1\n"      // no finite width: skipped
                                     "40\t;0;1.25;1\r\n"); // blanks around numbers, Windows line end
    FileDialogUser user;
    user.answers << Path("mixed.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnOpenSelection();
    EXPECT_TRUE(user.boxes.isEmpty());
    EXPECT_EQ(page->GetSelections(), (QVector<QRectF>{QRectF(20, 0, 2.5, 1), QRectF(40, 0, 1.25, 1)}));
    // The lines that are no selection are named, by number (the empty one is none of them).
    EXPECT_TRUE(QUOR_EVENTUALLY(
        SelectionLines(view.get()) ==
            QStringList({"The selection file mixed.quor_sel:\nLines 1, 2, 5 are not selections and were skipped."}),
        SelectionLines(view.get()), 30000));
}

// What a file gives that the recording cannot take as written is taken as far as it can be and
// named beside the pages' tabs, every time in a form a person reads; what is no change goes unsaid.
struct NamedChangeCase
{
    const char* name;
    QByteArray text;
    QList<QPair<double, double>> taken;
    const char* line; // empty: no line
    // The user's, under which the line writes its times; empty for C.
    const char* locale = "";
};

void PrintTo(const NamedChangeCase& c, std::ostream* os) { *os << c.name; }

class NamedChangeTest : public SelectionFileTest, public ::testing::WithParamInterface<NamedChangeCase>
{
};

TEST_P(NamedChangeTest, TheLineAboveThePagesNamesIt)
{
    const NamedChangeCase& c = GetParam();
    QLocale::setDefault(c.locale[0] == '\0' ? QLocale::c() : QLocale(QString::fromLatin1(c.locale)));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    WriteAll(Path("file.quor_sel"), c.text);
    FileDialogUser user;
    user.answers << Path("file.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnOpenSelection();
    EXPECT_TRUE(user.boxes.isEmpty()) << (user.boxes.isEmpty() ? std::string() : user.boxes[0].text.toStdString());
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_EQ(Edges(view->GetRawViewData(direction)->GetSelections()), c.taken) << direction;
    const QStringList expected = QString::fromUtf8(c.line).isEmpty() ? QStringList() : QStringList(c.line);
    EXPECT_TRUE(QUOR_EVENTUALLY(SelectionLines(view.get()) == expected, SelectionLines(view.get()), 30000));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NamedChangeTest,
    ::testing::Values(
        NamedChangeCase{"StartsBeforeTheRecording", "-5;0;10;1\n20;0;10;1\n", {{0, 5}, {20, 30}},
                        "The selection file file.quor_sel:\nThe selection from -5.00 s was cut at the recording's start "
                        "(0.00 s)."},
        NamedChangeCase{"CutAtBothEnds", "-5;0;130;1\n", {{0, 120}},
                        "The selection file file.quor_sel:\nThe selection from -5.00 s was cut at the recording's start "
                        "(0.00 s).\nThe selection from -5.00 s was cut at the recording's end (120.00 s)."},
        // Not turned round: which of its two times the user meant, nothing says.
        NamedChangeCase{"EndsBeforeItStarts", "5;0;10;1\n40;0;-10;1\n", {{5, 15}},
                        "The selection file file.quor_sel:\nLine 2 ends before it starts (its length is below zero) and "
                        "was skipped."},
        // As an editor saves UTF-8 text: the mark is the file's start, not part of its first line.
        NamedChangeCase{"ByteOrderMark", "\xEF\xBB\xBF" "5;0;10;1\n30;0;10;1\n", {{5, 15}, {30, 40}}, ""},
        NamedChangeCase{"FarBeyondTheEnd", "5;0;10;1\n1e300;0;10;1\n", {{5, 15}},
                        "The selection file file.quor_sel:\nThe selection from 1e+300 s was dropped: it starts after the "
                        "recording's end (120.00 s)."},
        NamedChangeCase{"FarBeforeTheStart", "5;0;10;1\n-1e300;0;10;1\n", {{5, 15}},
                        "The selection file file.quor_sel:\nThe selection from -1e+300 s was dropped: it ends before the "
                        "recording starts (0.00 s)."},
        // Wholly before the recording, not too short: its length is not what keeps it out.
        NamedChangeCase{"EndsBeforeTheStart", "-50;0;10;1\n5;0;10;1\n", {{5, 15}},
                        "The selection file file.quor_sel:\nThe selection from -50.00 s was dropped: it ends before the "
                        "recording starts (0.00 s)."},
        // One ends where the recording starts, and holds none of it; one keeps a few samples.
        NamedChangeCase{"EndBeforeOrAtTheStartOrJustAfter", "-50;0;10;1\n-10;0;10;1\n5;0;10;1\n-10;0;10.5;1\n",
                        {{5, 15}},
                        "The selection file file.quor_sel:\nThe selections from -50.00 s, -10.00 s were dropped: they "
                        "end before the recording starts (0.00 s).\nThe selection from -10.00 s was dropped: on this "
                        "recording, which ends at 120.00 s, it holds fewer than 1024 samples."},
        // The times as the window writes every number under German, as its fields do.
        NamedChangeCase{"CutAtBothEndsUnderGerman", "-5;0;130;1\n", {{0, 120}},
                        "The selection file file.quor_sel:\nThe selection from -5,00 s was cut at the recording's "
                        "start (0,00 s).\nThe selection from -5,00 s was cut at the recording's end (120,00 s).",
                        "de_DE"},
        NamedChangeCase{"EndBeforeOrAtTheStartOrJustAfterUnderGerman",
                        "-50;0;10;1\n-10;0;10;1\n5;0;10;1\n-10;0;10.5;1\n", {{5, 15}},
                        "The selection file file.quor_sel:\nThe selections from -50,00 s, -10,00 s were dropped: they "
                        "end before the recording starts (0,00 s).\nThe selection from -10,00 s was dropped: on this "
                        "recording, which ends at 120,00 s, it holds fewer than 1024 samples.",
                        "de_DE"},
        NamedChangeCase{"FarBeyondTheEndUnderGerman", "5;0;10;1\n1e300;0;10;1\n", {{5, 15}},
                        "The selection file file.quor_sel:\nThe selection from 1e+300 s was dropped: it starts after "
                        "the recording's end (120,00 s).",
                        "de_DE"}),
    [](const ::testing::TestParamInfo<NamedChangeCase>& info) { return std::string(info.param.name); });

// A note beside the pages' tabs longer than the page is wide (a file's name without a blank) wraps
// within the page's width, the whole of it in its tooltip too: it never widens the page, which
// pushed the statistics and the selection buttons out of the window.
TEST_F(SelectionFileTest, TheNoteBesideTheTabsNeverWidensThePage)
{
    view->findChild<QTabWidget*>()->setCurrentWidget(page);
    const int width = view->width();
    const int minimum = view->minimumSizeHint().width();
    const QString name = QString(180, QLatin1Char('n')) + QStringLiteral(".quor_sel");
    WriteAll(Path(name), "5;0;10;1\n1e300;0;10;1\n");
    FileDialogUser user;
    user.answers << Path(name);
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnOpenSelection();
    const QString line = "The selection file " + name +
                         ":\nThe selection from 1e+300 s was dropped: it starts after the recording's end (120.00 s).";
    ASSERT_TRUE(QUOR_EVENTUALLY(SelectionLines(view.get()) == QStringList(line), SelectionLines(view.get()), 30000));
    QApplication::processEvents();
    quortest::GrabEvidence(view.get(), QStringLiteral("selection-file-long-line"));
    EXPECT_EQ(view->width(), width);
    EXPECT_EQ(view->minimumSizeHint().width(), minimum);
    // Every button of the page stands within the view, where the user can press it.
    const QRect shown = view->rect();
    for (QToolButton* button : page->findChildren<QToolButton*>()) {
        const QRect at(button->mapTo(view.get(), QPoint()), button->size());
        EXPECT_TRUE(shown.contains(at)) << button->toolTip().toStdString();
    }
    QLabel* note = view->findChild<QLabel*>(QStringLiteral("SelectionsNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->toolTip(), line);
}

// The tooltip Qt shows for the note beside the pages' tabs, pointed at where the line ends on the
// screen (the view is wider than the offscreen screen's 800 pixels); null when none shows.
QLabel* ShownToolTip(QLabel* note)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint end = note->mapToGlobal(QPoint(note->width() - 5, note->height() / 2));
    const QPoint at(std::min(end.x(), screen.right() - 5), end.y());
    QHelpEvent help(QEvent::ToolTip, note->mapFromGlobal(at), at);
    QApplication::sendEvent(note, &help);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    return nullptr;
}

QString WithoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// A name longer than the screen is wide, in the note beside the pages' tabs: its tooltip is broken into
// lines that stand within the screen, each as Qt draws it within the tooltip, and holds the whole
// line, every character in its order. A tooltip on one line ran off the screen's right edge.
struct LongNameCase
{
    const char* name;
    QString file;
    QByteArray text;
    QString line; // %1: the file's name
};

void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.name; }

class LongNameTest : public SelectionFileTest, public ::testing::WithParamInterface<LongNameCase>
{
};

TEST_P(LongNameTest, TheTooltipOfTheLineAboveThePagesShowsItWithinTheScreen)
{
    const LongNameCase& c = GetParam();
    view->findChild<QTabWidget*>()->setCurrentWidget(page);
    WriteAll(Path(c.file), c.text);
    FileDialogUser user;
    user.answers << Path(c.file);
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnOpenSelection();
    const QString line = c.line.arg(c.file);
    ASSERT_TRUE(QUOR_EVENTUALLY(SelectionLines(view.get()) == QStringList(line), SelectionLines(view.get()), 30000));
    QApplication::processEvents();
    QLabel* note = view->findChild<QLabel*>(QStringLiteral("SelectionsNote"));
    ASSERT_NE(note, nullptr);

    QLabel* tip = ShownToolTip(note);
    ASSERT_NE(tip, nullptr);
    quortest::GrabEvidence(tip, QStringLiteral("selection-note-tooltip-") + QString::fromLatin1(c.name));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(tip->frameGeometry()))
        << tip->frameGeometry().x() << "," << tip->frameGeometry().y() << " " << tip->frameGeometry().width() << "x"
        << tip->frameGeometry().height() << " on a screen " << screen.width() << " wide";
    const QFontMetrics metrics(tip->font());
    for (const QString& shown : tip->text().split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(shown), tip->contentsRect().width()) << shown.toStdString();
    EXPECT_EQ(WithoutBlanks(tip->text()), WithoutBlanks(line));
    EXPECT_EQ(QToolTip::text(), tip->text());
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongNameTest,
    ::testing::Values(
        LongNameCase{"OneWord", QString(180, QLatin1Char('n')) + QStringLiteral(".quor_sel"), "5;0;10;1\n1e300;0;10;1\n",
                     QStringLiteral("The selection file %1:\nThe selection from 1e+300 s was dropped: it starts after "
                                    "the recording's end (120.00 s).")},
        LongNameCase{"InPartsTwoLines", QStringLiteral("excavator_cab_seat_").repeated(8) + QStringLiteral(".quor_sel"),
                     "5;0;10;1\nx\n130;0;10;1\n",
                     QStringLiteral("The selection file %1:\nLine 2 is not a selection and was skipped.\nThe selection "
                                    "from 130.00 s was dropped: it starts after the recording's end (120.00 s).")}),
    [](const ::testing::TestParamInfo<LongNameCase>& info) { return std::string(info.param.name); });

// A file named with 177 characters and no blank, refused (nothing in it this recording takes) or
// taken in part: the box that refuses it, and the note beside the pages' tabs that says what was not
// taken, stand within the screen, and every line they draw stands within them and the name is
// whole in what they draw. The box grew 886 pixels wide and cut the name three times at its edge;
// the note beside the pages' tabs cut it at the page's edge, and repeated it in every sentence.
struct LongNamedFileCase
{
    const char* name;
    QString file;
    QByteArray text;
    bool refused; // a box, else the note beside the pages' tabs
    int sentences; // the lines under the name
};

void PrintTo(const LongNamedFileCase& c, std::ostream* os) { *os << c.name; }

class LongNamedFileTest : public SelectionFileTest, public ::testing::WithParamInterface<LongNamedFileCase>
{
};

// What a widget draws, whole within it: the lines of text it draws that are wider than it is.
QStringList WiderThan(QWidget* widget, const QStringList& lines)
{
    QStringList wider;
    const QFontMetrics metrics(widget->font());
    for (const QString& line : lines)
        if (metrics.horizontalAdvance(line) > widget->contentsRect().width())
            wider << QStringLiteral("%1 px: %2").arg(metrics.horizontalAdvance(line)).arg(line);
    return wider;
}

TEST_P(LongNamedFileTest, TheNameReadsWholeWithinTheScreen)
{
    const LongNamedFileCase& c = GetParam();
    ASSERT_EQ(c.file.size(), 177);
    view->findChild<QTabWidget*>()->setCurrentWidget(page);
    WriteAll(Path(c.file), c.text);
    FileDialogUser user;
    user.answers << Path(c.file);
    // The view as wide as the screen, as a window at most is.
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    view->resize(screen, view->height());
    QApplication::processEvents();
    QStringList drawn;
    QStringList wider;
    int boxWidth = 0;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QApplication::processEvents();
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            drawn = quortest::DrawnLines(label);
            wider = WiderThan(label, drawn);
            boxWidth = box->frameGeometry().width();
            quortest::GrabEvidence(box, QStringLiteral("selection-file-177-") + QString::fromLatin1(c.name));
        }
        user.Answer()(modal);
    });
    page->OnOpenSelection();
    if (c.refused) {
        ASSERT_EQ(user.boxes.size(), 1);
        EXPECT_LE(boxWidth, screen);
    } else {
        ASSERT_TRUE(user.boxes.isEmpty());
        auto* note = view->findChild<QLabel*>(QStringLiteral("SelectionsNote"));
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(QUOR_EVENTUALLY(note->isVisible(), SelectionLines(view.get()), 30000));
        QApplication::processEvents();
        quortest::GrabEvidence(view.get(), QStringLiteral("selection-file-177-") + QString::fromLatin1(c.name));
        drawn = quortest::DrawnLines(note);
        wider = WiderThan(note, drawn);
        EXPECT_LE(note->width(), screen);
        // The name once, the sentences under it, each on lines of their own.
        EXPECT_EQ(note->text().count(c.file), 1) << note->text().toStdString();
        EXPECT_EQ(note->text().count(QLatin1Char('\n')), c.sentences) << note->text().toStdString();
    }
    EXPECT_TRUE(wider.isEmpty()) << wider.join('\n').toStdString();
    EXPECT_TRUE(WithoutBlanks(drawn.join(QString())).contains(c.file)) << drawn.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongNamedFileTest,
    ::testing::Values(
        LongNamedFileCase{"OneWordRefused", QString(168, QLatin1Char('n')) + QStringLiteral(".quor_sel"),
                          "hello world\n", true, 0},
        LongNamedFileCase{"OneWordNothingOfThisRecording", QString(168, QLatin1Char('n')) + QStringLiteral(".quor_sel"),
                          "130;0;10;1\nx\n-50;0;10;1\n", true, 0},
        LongNamedFileCase{"OneWordInPart", QString(168, QLatin1Char('n')) + QStringLiteral(".quor_sel"),
                          "5;0;10;1\nx\n7;0;-1;1\n-50;0;10;1\n130;0;10;1\n118;0;7;1\n119.5;0;10.5;1\n-5;0;10;1\n", false,
                          7},
        LongNamedFileCase{"InPartsInPart", QStringLiteral("seat_").repeated(33) + QStringLiteral("cab.quor_sel"),
                          "5;0;10;1\n130;0;10;1\n", false, 1}),
    [](const ::testing::TestParamInfo<LongNamedFileCase>& info) { return std::string(info.param.name); });

// A file chosen by mistake, or one that holds nothing this recording can take, replaces no
// selection: the two on show stay, on every page and in what the analyses read, and a box says
// why.
struct RefusedFileCase
{
    const char* name;
    QByteArray text;
    // "<chosen>" stands for the file's path.
    const char* box;
    // The user's, under which the box writes its times; empty for C.
    const char* locale = "";
};

void PrintTo(const RefusedFileCase& c, std::ostream* os) { *os << c.name; }

class RefusedFileTest : public SelectionFileTest, public ::testing::WithParamInterface<RefusedFileCase>
{
};

TEST_P(RefusedFileTest, KeepsTheSelectionsOnShow)
{
    const RefusedFileCase& c = GetParam();
    QLocale::setDefault(c.locale[0] == '\0' ? QLocale::c() : QLocale(QString::fromLatin1(c.locale)));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    page->RawDataWasPicked(QRectF(10, 0, 5, 1));
    page->RawDataWasPicked(QRectF(30, 0, 10, 1));
    const QList<QPair<double, double>> shown{{10, 15}, {30, 40}};
    WriteAll(Path("chosen.quor_sel"), c.text);
    FileDialogUser user;
    user.answers << Path("chosen.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnOpenSelection();
    ASSERT_EQ(user.boxes.size(), 1);
    EXPECT_EQ(user.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(user.boxes[0].text, QString::fromUtf8(c.box).replace(QStringLiteral("<chosen>"), Path("chosen.quor_sel")));
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_EQ(Edges(view->GetPage(direction)->GetSelections()), shown) << direction;
        EXPECT_EQ(Edges(view->GetRawViewData(direction)->GetSelections()), shown) << direction;
    }
    EXPECT_EQ(Statistic(page, QStringLiteral("Length: ")), quortest::UsersWay(QStringLiteral("15.00")));
}

// The page's buttons beside "Selections:", found as the user finds them, by their tooltips.
void ClickSelectionButton(TabInterface* page, const QString& tip)
{
    for (QToolButton* button : page->findChildren<QToolButton*>()) {
        if (button->toolTip() == tip) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << tip.toStdString();
}

// A file refused for what it holds is not the one Save writes to afterwards: the user's own file
// gets the selections, the file chosen by mistake keeps its bytes.
TEST_P(RefusedFileTest, SaveAfterwardsWritesTheFileBeforeAndLeavesTheRefusedOneAsItWas)
{
    const RefusedFileCase& c = GetParam();
    page->RawDataWasPicked(QRectF(10, 0, 5, 1));
    WriteAll(Path("chosen.quor_sel"), c.text);
    FileDialogUser user;
    user.answers << Path("mine.quor_sel") << Path("chosen.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    ClickSelectionButton(page, QStringLiteral("Save as a new document the current selection."));
    ClickSelectionButton(page, QStringLiteral("Open a selection document"));
    ASSERT_EQ(user.boxes.size(), 1);
    page->RawDataWasPicked(QRectF(30, 0, 10, 1));
    ClickSelectionButton(page, QStringLiteral("Save the current selection."));
    EXPECT_EQ(user.captions, QStringList({"Save file", "Open File"}));
    EXPECT_EQ(user.boxes.size(), 1);
    EXPECT_EQ(ReadAll(Path("chosen.quor_sel")), c.text);
    EXPECT_EQ(ReadAll(Path("mine.quor_sel")), QByteArray("10;0;5;1\n30;0;10;1\n"));
    EXPECT_EQ(page->GetSelectionFile(), Path("mine.quor_sel"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        RefusedFileCase{"OneLineOfText", "Dear Sir, please find the measurements attached.\n",
                        "The file chosen.quor_sel holds no selection: none of its lines reads as one. The selections "
                        "on show are kept."},
        // Named with its folder, as every opener names a file it cannot read.
        RefusedFileCase{"Empty", "", "\"<chosen>\" cannot be read: it is empty."},
        // Made on a longer recording: every selection after this one's end (120 s).
        RefusedFileCase{"AllAfterTheEnd", "130;0;10;1\nhello world\n150;0;5;1\n",
                        "The file chosen.quor_sel holds no selection of this recording:\nLine 2 is not a selection and "
                        "was skipped.\nThe selections from 130.00 s, 150.00 s were dropped: they start after the "
                        "recording's end (120.00 s).\nThe selections on show are kept."},
        // The times of another clock: every selection before this recording's start.
        RefusedFileCase{"AllBeforeTheStart", "-50;0;10;1\n",
                        "The file chosen.quor_sel holds no selection of this recording:\nThe selection from -50.00 s "
                        "was dropped: it ends before the recording starts (0.00 s).\nThe selections on show are kept."},
        RefusedFileCase{"AllBeforeTheStartUnderGerman", "-50;0;10;1\n",
                        "The file chosen.quor_sel holds no selection of this recording:\nThe selection from -50,00 s "
                        "was dropped: it ends before the recording starts (0,00 s).\nThe selections on show are kept.",
                        "de_DE"},
        RefusedFileCase{"EveryLineEndsBeforeItStarts", "30;0;-10;1\n",
                        "The file chosen.quor_sel holds no selection of this recording:\nLine 1 ends before it starts "
                        "(its length is below zero) and was skipped.\nThe selections on show are kept."}),
    [](const ::testing::TestParamInfo<RefusedFileCase>& info) { return std::string(info.param.name); });

// Save and Save As with no selection on show write nothing and say so: no file dialog, no empty
// file, none emptied (a file of no lines is one that Open refuses), and the file saved before
// stays the one Save writes to, with its lines.
struct SaveNoneCase
{
    const char* name;
    // The button pressed with nothing on show.
    const char* tip;
    // A file saved with a selection before it was removed.
    bool savedBefore;
};

void PrintTo(const SaveNoneCase& c, std::ostream* os) { *os << c.name; }

class SaveNoneTest : public SelectionFileTest, public ::testing::WithParamInterface<SaveNoneCase>
{
};

TEST_P(SaveNoneTest, WritesNothingAndSaysSo)
{
    const SaveNoneCase& c = GetParam();
    FileDialogUser user;
    user.answers << Path("kept.quor_sel") << Path("new.quor_sel");
    quortest::ModalAnswerer answerer([&user, &c](QWidget* modal) {
        if (qobject_cast<QMessageBox*>(modal) != nullptr)
            quortest::GrabEvidence(modal, QStringLiteral("selections-save-none-%1").arg(QString::fromLatin1(c.name)));
        user.Answer()(modal);
    });
    if (c.savedBefore) {
        page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
        ClickSelectionButton(page, QStringLiteral("Save as a new document the current selection."));
        ASSERT_EQ(ReadAll(Path("kept.quor_sel")), QByteArray("10;0;2.5;1\n"));
        ClickSelectionButton(page, QStringLiteral("Remove all the current selections"));
    }
    ASSERT_TRUE(page->GetSelections().isEmpty());
    const QStringList captions = user.captions;

    ClickSelectionButton(page, QString::fromLatin1(c.tip));
    EXPECT_EQ(user.captions, captions);
    ASSERT_EQ(user.boxes.size(), 1);
    EXPECT_EQ(user.boxes[0].title, QStringLiteral("Save file"));
    EXPECT_EQ(user.boxes[0].text,
              QStringLiteral("There is no selection to save: none is on show. No selection file was written."));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              c.savedBefore ? QStringList{QStringLiteral("kept.quor_sel")} : QStringList());
    EXPECT_EQ(ReadAll(Path("kept.quor_sel")), c.savedBefore ? QByteArray("10;0;2.5;1\n") : QByteArray("<unreadable>"));
    EXPECT_EQ(page->GetSelectionFile(), c.savedBefore ? Path("kept.quor_sel") : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SaveNoneTest,
    ::testing::Values(SaveNoneCase{"SaveWithNoFile", "Save the current selection.", false},
                      SaveNoneCase{"SaveAsWithNoFile", "Save as a new document the current selection.", false},
                      SaveNoneCase{"SaveOverTheFileSavedBefore", "Save the current selection.", true},
                      SaveNoneCase{"SaveAsAfterSaving", "Save as a new document the current selection.", true}),
    [](const ::testing::TestParamInfo<SaveNoneCase>& info) { return std::string(info.param.name); });

TEST_F(SelectionFileTest, SavedAndReopenedSelectionsComeBackAsTheyWere)
{
    page->RawDataWasPicked(QRectF(QPointF(2, 0.4), QPointF(5, -0.3)));
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    FileDialogUser user;
    user.answers << Path("saved") << Path("saved.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnSaveAsSelection();
    // A name typed without an extension gets the one the open dialog shows.
    EXPECT_EQ(page->GetSelectionFile(), Path("saved.quor_sel"));
    const QVector<QRectF> saved = page->GetSelections();
    page->OnRemoveAllSelection();
    page->OnOpenSelection();
    EXPECT_EQ(page->GetSelections(), saved);
    EXPECT_EQ(user.captions, QStringList({"Save file", "Open File"}));
    EXPECT_EQ(user.filters, QStringList({"*.quor_sel", "*.quor_sel"}));
    // The second dialog starts in the folder of the first.
    EXPECT_EQ(QSettings().value(FOLDER_KEY).toString(), QFileInfo(folder.path()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(user.folders[1]).absoluteFilePath(), QFileInfo(folder.path()).absoluteFilePath());
}

// The dialog confirms replacing the file of the name as typed; the extension added after it
// must not replace another file without asking either.
TEST_F(SelectionFileTest, ANameTypedWithoutItsExtensionReplacesAnExistingFileOnlyWhenConfirmed)
{
    WriteAll(Path("earlier.quor_sel"), "1;0;2;1\n");
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    QStringList asked;
    QMessageBox::StandardButton reply = QMessageBox::No;
    FileDialogUser user;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked << box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(reply)->click();
            return;
        }
        user.Answer()(modal);
    });

    user.answers << Path("earlier");
    page->OnSaveAsSelection();
    EXPECT_EQ(asked, QStringList({"Save file|earlier.quor_sel already exists.\nDo you want to replace it?"}));
    EXPECT_EQ(ReadAll(Path("earlier.quor_sel")), QByteArray("1;0;2;1\n"));
    EXPECT_TRUE(page->GetSelectionFile().isEmpty());

    reply = QMessageBox::Yes;
    user.answers << Path("earlier");
    page->OnSaveAsSelection();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(ReadAll(Path("earlier.quor_sel")), QByteArray("10;0;2.5;1\n"));
    EXPECT_EQ(page->GetSelectionFile(), Path("earlier.quor_sel"));

    // A new name asks nothing.
    user.answers << Path("fresh");
    page->OnSaveAsSelection();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(ReadAll(Path("fresh.quor_sel")), QByteArray("10;0;2.5;1\n"));
}

TEST_F(SelectionFileTest, OpeningOnOnePageReplacesTheSelectionsOfEveryPage)
{
    view->GetPage(1)->RawDataWasPicked(QRectF(50, 0, 5, 1));
    WriteAll(Path("two.quor_sel"), "1;0;2;1\n70;0;3;1\n");
    FileDialogUser user;
    user.answers << Path("two.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnOpenSelection();
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_EQ(Edges(view->GetPage(direction)->GetSelections()), (QList<QPair<double, double>>{{1, 3}, {70, 73}}))
            << direction;
        EXPECT_EQ(Edges(view->GetRawViewData(direction)->GetSelections()),
                  (QList<QPair<double, double>>{{1, 3}, {70, 73}}));
    }
}

// Made on a longer recording: what this one cannot take as written is named beside the pages' tabs, as
// for selections carried over to a new recording, with no box; a line of text among the
// selections is named by its number.
TEST_F(SelectionFileTest, AFileOfALongerRecordingIsClippedAndWhatItCutsOrDropsIsNamed)
{
    // Made on a 200 s recording: [130, 140] lies beyond this one, [118, 125] crosses its end
    // at 120 s and [119.5, 130] keeps only half a second, too short.
    WriteAll(Path("longer.quor_sel"), "5;0;10;1\nhello world\n130;0;10;1\n118;0;7;1\n119.5;0;10.5;1\n");
    FileDialogUser user;
    user.answers << Path("longer.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnOpenSelection();
    EXPECT_EQ(Edges(page->GetSelections()), (QList<QPair<double, double>>{{5, 15}, {118, 120}}));
    EXPECT_TRUE(user.boxes.isEmpty()) << (user.boxes.isEmpty() ? std::string() : user.boxes[0].text.toStdString());
    const QStringList line{
        "The selection file longer.quor_sel:\nLine 2 is not a selection and was skipped.\nThe selection from 130.00 s "
        "was dropped: it starts after the recording's end (120.00 s).\nThe selection from 119.50 s was dropped: on "
        "this recording, which ends at 120.00 s, it holds fewer than 1024 samples.\nThe selection from 118.00 s was "
        "cut at the recording's end (120.00 s)."};
    EXPECT_TRUE(QUOR_EVENTUALLY(SelectionLines(view.get()) == line, SelectionLines(view.get()), 30000));
    view->findChild<QTabWidget*>()->setCurrentWidget(page);
    quortest::GrabEvidence(view.get(), QStringLiteral("selection-file-of-a-longer-recording"));

    // It speaks of the selections as read: once they change, it goes.
    page->OnSelectionRemoved(QRectF(5, 0, 10, 1));
    EXPECT_TRUE(QUOR_EVENTUALLY(SelectionLines(view.get()).isEmpty(), SelectionLines(view.get()), 30000));
}

// A file of a thousand selections, ten of them too short: every page takes the others in one
// step (one change for the other views to recompute, not one per selection, which froze the
// window quadratically) and one line names those left out. Opening it again replaces them.
TEST_F(SelectionFileTest, AThousandSelectionsComeInOneStepWithOneLine)
{
    QByteArray text;
    for (int i = 0; i < 1000; ++i)
        text += QByteArray::number((i % 100) * 1.125) + ";0;" + (i % 100 == 7 ? "0.5" : "1.5") + ";1\n";
    WriteAll(Path("thousand.quor_sel"), text);
    const auto revision = [this] { return view->GetFileAnalysisData()->GetRawData()->GetRevision(); };
    FileDialogUser user;
    quortest::ModalAnswerer answerer(user.Answer());
    for (int round = 1; round <= 2; ++round) {
        const quint64 before = revision();
        user.answers << Path("thousand.quor_sel");
        page->OnOpenSelection();
        QTest::qWait(50);
        EXPECT_TRUE(user.boxes.isEmpty());
        QStringList starts;
        for (int i = 0; i < 10; ++i)
            starts << QStringLiteral("7.88 s");
        const QStringList line{QStringLiteral("The selection file thousand.quor_sel:\nThe selections from %1 were "
                                              "dropped: on this recording, which ends at 120.00 s, each holds fewer "
                                              "than 1024 samples.")
                                   .arg(starts.join(QStringLiteral(", ")))};
        EXPECT_TRUE(QUOR_EVENTUALLY(SelectionLines(view.get()) == line, SelectionLines(view.get()), 30000));
        ASSERT_EQ(page->GetSelections().size(), 990);
        EXPECT_EQ(page->GetSelections()[7], QRectF(9.0, 0, 1.5, 1));
        for (int direction = 1; direction <= 3; ++direction) {
            EXPECT_EQ(view->GetPage(direction)->GetSelections(), page->GetSelections()) << direction;
            // Merged: starts every 1.125 s, 1.5 s each, leave a gap only where the short one
            // at 7.875 s was left out.
            EXPECT_EQ(Edges(view->GetRawViewData(direction)->GetSelections()),
                      (QList<QPair<double, double>>{{0.0, 8.25}, {9.0, 112.875}}))
                << direction;
        }
        // A step or two on each of the three axes (the earlier selections removed, the file's
        // added), not one per selection.
        EXPECT_GT(revision(), before);
        EXPECT_LE(revision() - before, 6u);
    }
    view->findChild<QTabWidget*>()->setCurrentWidget(page);
    quortest::GrabEvidence(view.get(), QStringLiteral("selection-file-thousand"));
}

TEST_F(SelectionFileTest, ASelectionLateInALongRecordingReopensToTheSample)
{
    // 1100 s on one axis at 1000 Hz: a start at 1000.123 s has seven significant digits, and
    // six would move it three samples.
    auto recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(1000);
    recording->AddAccelerationData(0, QVector<double>(1100000, 0.5), AcquisitionData::X_DIRECTION);
    auto longView = ShownView(FileOf(recording));
    TabInterface* x = longView->GetPage(1);
    x->RawDataWasPicked(QRectF(1000.123, 0, 2.377, 1));
    ASSERT_TRUE(x->WriteSelectionFile(Path("late.quor_sel")));
    EXPECT_EQ(ReadAll(Path("late.quor_sel")), QByteArray("1000.123;0;2.377;1\n"));
    x->OnRemoveAllSelection();
    FileDialogUser user;
    user.answers << Path("late.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    x->OnOpenSelection();
    ASSERT_EQ(x->GetRawViewData()->GetSelections().size(), 1);
    EXPECT_EQ(x->GetRawViewData()->GetSelections()[0].left(), 1000.123);
    // 2.377 s of samples from sample 1,000,123 on, once the view has computed them (off the
    // window's thread for a recording this long).
    QUOR_ASSERT_EVENTUALLY(longView->IsCurrent() && !longView->IsComputing(), longView->IsComputing(), 30000);
    EXPECT_NEAR(x->GetRawViewData()->GetLength(), 2.377, 1e-9);
}

TEST_F(SelectionFileTest, CancellingTheOpenDialogForgetsTheCurrentFile)
{
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    FileDialogUser user;
    user.answers << Path("first.quor_sel") << QString() << QString();
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnSaveSelection(); // no file yet: asks for one
    ASSERT_EQ(page->GetSelectionFile(), Path("first.quor_sel"));
    page->OnOpenSelection(); // cancelled
    EXPECT_TRUE(page->GetSelectionFile().isEmpty());
    page->OnSaveSelection(); // asks again (and is cancelled)
    EXPECT_EQ(user.captions, QStringList({"Save file", "Open File", "Save file"}));
    EXPECT_EQ(page->GetSelections().size(), 1);
}

// With no folder used before, on a new account without a desktop folder, the file dialogs open
// in the home folder and propose no name.
TEST_F(SelectionFileTest, TheFileDialogsOpenInTheHomeFolderOfANewAccount)
{
    const QByteArray home = qgetenv("HOME");
    const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("home")));
    qputenv("HOME", QFile::encodeName(Path("home")));
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    QStringList names;
    FileDialogUser user;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            names << dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        user.Answer()(modal);
    });
    page->OnSaveAsSelection();
    page->OnOpenSelection();
    EXPECT_EQ(user.captions, QStringList({"Save file", "Open File"}));
    EXPECT_EQ(user.folders, QStringList({Path("home"), Path("home")}));
    EXPECT_EQ(names, QStringList({QString(), QString()}));
}

TEST_F(SelectionFileTest, SaveWritesToTheCurrentFileWithoutAsking)
{
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    FileDialogUser user;
    user.answers << Path("current.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnSaveAsSelection();
    page->RawDataWasPicked(QRectF(20, 0, 2, 1));
    page->OnSaveSelection();
    EXPECT_EQ(user.captions.size(), 1);
    EXPECT_EQ(ReadAll(Path("current.quor_sel")), QByteArray("10;0;2.5;1\n20;0;2;1\n"));
}

struct UnreadableCase
{
    const char* name;
    const char* file;
    // Makes what stands at `file` in `folder` (nothing for a file gone since it was chosen).
    std::function<bool(const QDir& folder)> make;
    // What the box says of it after its name ("<root>" standing for the folder).
    const char* why;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableFileTest : public SelectionFileTest, public ::testing::WithParamInterface<UnreadableCase>
{
};

// A file that cannot be read (the tests run as root, whom permissions do not stop: the file is
// gone, a folder, or a link to nothing) changes no selection and is refused as every file that
// gives none is, with a box that names it and says why: it does not become the page's file, and
// Save goes on writing where it did.
TEST_P(UnreadableFileTest, ChangesNoSelectionAndIsNotSavedTo)
{
    const UnreadableCase& c = GetParam();
    ASSERT_TRUE(c.make(QDir(folder.path())));
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    FileDialogUser user;
    user.answers << Path("kept.quor_sel") << Path(c.file);
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnSaveAsSelection();
    ASSERT_EQ(page->GetSelectionFile(), Path("kept.quor_sel"));

    page->OnOpenSelection();
    ASSERT_EQ(user.boxes.size(), 1);
    EXPECT_EQ(user.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(user.boxes[0].text, QStringLiteral("\"%1\" is not a file Quor can read: %2")
                                      .arg(Path(c.file), QString::fromUtf8(c.why).replace("<root>", folder.path())));
    EXPECT_EQ(page->GetSelections().size(), 1);
    EXPECT_EQ(page->GetSelectionFile(), Path("kept.quor_sel"));

    // Save writes to the file it wrote before, without asking.
    page->RawDataWasPicked(QRectF(20, 0, 2, 1));
    page->OnSaveSelection();
    EXPECT_EQ(user.captions, QStringList({"Save file", "Open File"}));
    EXPECT_EQ(ReadAll(Path("kept.quor_sel")), QByteArray("10;0;2.5;1\n20;0;2;1\n"));
    EXPECT_FALSE(QFileInfo(Path(c.file)).isFile());
}

INSTANTIATE_TEST_SUITE_P(
    Unreadable, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"GoneSinceItWasChosen", "missing.quor_sel", [](const QDir&) { return true; },
                                     "there is no file of that name."},
                      UnreadableCase{"AFolder", "folder.quor_sel",
                                     [](const QDir& dir) { return dir.mkdir(QStringLiteral("folder.quor_sel")); },
                                     "it is a folder."},
                      UnreadableCase{"ALinkToNothing", "dangling.quor_sel",
                                     [](const QDir& dir) {
                                         return QFile::link(dir.filePath(QStringLiteral("nowhere.quor_sel")),
                                                            dir.filePath(QStringLiteral("dangling.quor_sel")));
                                     },
                                     "it is a link to \"<root>/nowhere.quor_sel\", which is not there."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionFileTest, AFailedWriteKeepsWhatWasThereAndTheCurrentFile)
{
    page->RawDataWasPicked(QRectF(10, 0, 2.5, 1));
    FileDialogUser user;
    user.answers << Path("kept.quor_sel") << Path("folder.quor_sel");
    quortest::ModalAnswerer answerer(user.Answer());
    page->OnSaveAsSelection();
    ASSERT_EQ(page->GetSelectionFile(), Path("kept.quor_sel"));

    // A folder stands where the new file would go: writing fails whoever runs the test.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.quor_sel")));
    WriteAll(Path("folder.quor_sel/inside.txt"), "mine");
    page->OnSaveAsSelection();
    ASSERT_EQ(user.boxes.size(), 1);
    EXPECT_EQ(user.boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(user.boxes[0].text, "The file \"" + Path("folder.quor_sel") +
                                      "\" could not be saved: Filename refers to a directory.");
    EXPECT_EQ(page->GetSelectionFile(), Path("kept.quor_sel"));
    EXPECT_TRUE(QFileInfo(Path("folder.quor_sel")).isDir());
    EXPECT_EQ(ReadAll(Path("folder.quor_sel/inside.txt")), QByteArray("mine"));
    // No half-written file left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"kept.quor_sel"}));
    EXPECT_EQ(ReadAll(Path("kept.quor_sel")), QByteArray("10;0;2.5;1\n"));

    // A folder that does not exist.
    EXPECT_FALSE(page->WriteSelectionFile(Path("absent/file.quor_sel")));
    EXPECT_EQ(user.boxes.size(), 2);

    // A write cut short at its very end (the disk full; here a file-size limit, which holds
    // for root too) keeps the earlier file whole.
    for (int i = 0; i < 20; ++i)
        page->RawDataWasPicked(QRectF(30 + 3 * i, 0, 2, 1));
    bool written = true;
    quortest::ScopedLogCapture log;
    {
        quortest::ScopedFileSizeLimit limit(16);
        ASSERT_TRUE(limit.IsSet());
        written = page->WriteSelectionFile(Path("kept.quor_sel"));
    }
    EXPECT_FALSE(written);
    ASSERT_EQ(user.boxes.size(), 3);
    // The system's reason, in the box and the log alike.
    const QString text = "The file \"" + Path("kept.quor_sel") + "\" could not be saved: File too large.";
    EXPECT_EQ(user.boxes[2].text, text);
    EXPECT_EQ(log.CodeWarnings(), QStringList({text}));
    EXPECT_EQ(ReadAll(Path("kept.quor_sel")), QByteArray("10;0;2.5;1\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"kept.quor_sel"}));
}

} // namespace
