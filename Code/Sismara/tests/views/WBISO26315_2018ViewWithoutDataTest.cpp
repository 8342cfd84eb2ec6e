// The ISO 2631-5:2018 view in a process that has no model data (a process of its own: once
// registered, the data stays for the life of the process): it says so in the view when it
// opens and again when Update is pressed, naming the file and the setting to name another.
#include <Lumbara/LumbaraSettings.h>
#include <Sismara/views/WBISO26315_2018View.h>

#include <Evidence.h>
#include <ModalAnswerer.h>
#include <TestEnvironment.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace dorvan::quor::sismara;
using dorvan::quor::lumbara::KEY_LUMBARA_TRANSFERFUNCTIONFILE;

namespace {

// The visible labels of the view that name `text`.
QList<QLabel*> LabelsNaming(const QWidget& view, const QString& text)
{
    QList<QLabel*> found;
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(text))
            found.append(label);
    return found;
}

TEST(WBISO26315_2018ViewWithoutDataTest, SaysWhichFileIsMissingWhenItOpensAndOnUpdate)
{
    quortest::TestEnvironment::ClearSettings();
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("Transferfunctions.rcc"));
    QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, missing);

    QStringList boxes;
    quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append(box->windowTitle() + ": " + box->text());
            box->button(QMessageBox::Ok)->click();
        }
    });
    WBISO26315_2018View view(QStringLiteral("Whole Body ISO 2631 - 5 - 2018 View"), nullptr);
    view.resize(1280, 720);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // No box when the view opens: a line in the view.
    QTest::qWait(50);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    const QList<QLabel*> notices = LabelsNaming(view, QDir::toNativeSeparators(missing));
    ASSERT_EQ(notices.size(), 1);
    const QString notice = notices.first()->text();
    EXPECT_TRUE(notice.contains(KEY_LUMBARA_TRANSFERFUNCTIONFILE)) << notice.toStdString();
    quortest::GrabEvidence(&view, QStringLiteral("iso2018-view-without-model-data"));

    QPushButton* update = nullptr;
    for (QPushButton* button : view.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Update"))
            update = button;
    ASSERT_NE(update, nullptr);
    // Enabled as a loaded recording enables it; the tables may be empty: the data come first.
    update->setEnabled(true);
    QTest::mouseClick(update, Qt::LeftButton);
    QTRY_COMPARE(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), QStringLiteral("Missing Model Data: ") + notice);
    EXPECT_EQ(view.GetCalculationThread(), nullptr);
}

} // namespace
