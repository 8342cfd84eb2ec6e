// The crash-report dialog, driven as a user would drive it.
#include "ModalAnswerer.h"
#include "QtPrinters.h"

#include <System/CrashReport.h>
#include <System/NoCloseProgressDialog.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using dorvan::kel::system::CrashReport;
using dorvan::kel::system::NoCloseProgressDialog;

namespace {

// Searches the whole widget tree under the dialog for an exact text match and returns the first
// hit, or null when no button carries it. The dialog keeps ownership.
QPushButton* Button(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST(CrashReportTest, ShowsTheLogoTheExplanationAndTheTwoButtons)
{
    // The dialog is only constructed, not shown: its child widgets can be inspected without
    // running exec().
    CrashReport report;
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Oops..."));

    const QString explanation = QStringLiteral(
        "Because of a bug, the application must be closed. All changes to your document might be lost. It is highly "
        "recommended that you contact Dorvan for technical support. It is also recommended that you fill the below box "
        "with any relevant information as to what exactly you were trying to do at the time of the crash. The "
        "application has generated a mini dump file which will help us greatly in fixing the bug that caused this "
        "problem. Please submit this file by clicking the below send button. We are very, very sorry for any "
        "inconvenience this may have caused. ");
    // The loop gathers the text of each label, so a mismatch prints what the dialog did show, and
    // picks out the comments label for the font check.
    QStringList labels;
    QLabel* comments = nullptr;
    for (QLabel* label : report.findChildren<QLabel*>()) {
        labels << label->text();
        if (label->text() == QStringLiteral("Comments:"))
            comments = label;
    }
    EXPECT_TRUE(labels.contains(explanation)) << qPrintable(labels.join(QLatin1Char('|')));
    ASSERT_NE(comments, nullptr);
    EXPECT_TRUE(comments->font().bold());

    const auto views = report.findChildren<QGraphicsView*>();
    ASSERT_EQ(views.size(), 1);
    const auto items = views[0]->scene()->items();
    ASSERT_EQ(items.size(), 1);
    // A graphics item need not be a QObject, so its type is checked with dynamic_cast and not
    // qobject_cast.
    const auto* logo = dynamic_cast<QGraphicsPixmapItem*>(items[0]);
    ASSERT_NE(logo, nullptr);
    // A pixmap item exists even when its image failed to load; the null pixmap is what gives a
    // missing resource away.
    EXPECT_FALSE(logo->pixmap().isNull()) << "the logo resource is missing";

    EXPECT_NE(Button(&report, QStringLiteral("Send")), nullptr);
    EXPECT_NE(Button(&report, QStringLiteral("Don't send")), nullptr);
    EXPECT_EQ(report.findChildren<QTextEdit*>().size(), 1);
}

struct AnswerCase
{
    const char* name;
    // "Send", "Don't send" or "close".
    const char* action;
    int result;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class CrashReportAnswerTest : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(CrashReportAnswerTest, ExecReturnsTheAnswer)
{
    const AnswerCase& c = GetParam();
    CrashReport report;
    // The answerer has to stand ready before exec(), which blocks until the dialog closes. Text is
    // typed first in each case, so the comments are shown to survive a refusal as well as a send.
    quortest::ModalAnswerer answerer([&c](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QTextEdit*>(), QStringLiteral("typed"));
        if (QString::fromLatin1(c.action) == QLatin1String("close"))
            dialog->close();
        else
            Button(dialog, QString::fromUtf8(c.action))->click();
    });
    EXPECT_EQ(report.exec(), c.result);
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_EQ(report.GetComments(), QStringLiteral("typed"));
}

// Sending yields 1, while declining and closing the window both yield 0, so the result cannot tell
// those two apart. The first field becomes the test name, where googletest takes no apostrophe,
// hence DontSend.
INSTANTIATE_TEST_SUITE_P(Answers, CrashReportAnswerTest,
                         ::testing::Values(AnswerCase{"Send", "Send", 1}, AnswerCase{"DontSend", "Don't send", 0},
                                           AnswerCase{"CloseButton", "close", 0}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST(CrashReportTest, CommentsComeBackAsPlainTextWithTheirLineBreaks)
{
    CrashReport report;
    auto* box = report.findChild<QTextEdit*>();
    box->setPlainText(QStringLiteral("I pressed <b>Export</b>\nthen \"Save\" & it closed"));
    EXPECT_EQ(report.GetComments(), QStringLiteral("I pressed <b>Export</b>\nthen \"Save\" & it closed"));
    // setPlainText leaves the cursor at the start, so it is moved to the end before the new line
    // is typed.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("again"));
    EXPECT_EQ(report.GetComments(), QStringLiteral("I pressed <b>Export</b>\nthen \"Save\" & it closed\nagain"));
}

TEST(NoCloseProgressDialogTest, IgnoresCloseRequests)
{
    NoCloseProgressDialog dialog(QStringLiteral("Working..."), QString(), 0, 100);
    dialog.setCancelButton(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // close() returns false when the close event is ignored.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    // The value 40 stays below the maximum of 100, at which a progress dialog by default resets
    // and hides itself.
    dialog.setValue(40);
    EXPECT_EQ(dialog.value(), 40);
}

} // namespace
