// The ISO 2631-5:2018 view in a process that has no model data (a process of its own: once
// registered, the data stays for the life of the process): it says so in the view when it
// opens and again when Update is pressed, naming the file and the setting to name another.
#include <Lumbara/LumbaraSettings.h>
#include <Sismara/views/WBISO26315_2018View.h>

#include <Evidence.h>
#include <Eventually.h>
#include <ModalAnswerer.h>
#include <TestEnvironment.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

// The data file as the user left it: absent, or there but damaged (a damaged file counts as
// a missing one: it crashed the program when it was given to Qt).
struct DataFileCase
{
    const char* name;
    QByteArray bytes; // empty: no file
};

void PrintTo(const DataFileCase& c, std::ostream* os) { *os << c.name; }

class WBISO26315_2018ViewWithoutDataTest : public ::testing::TestWithParam<DataFileCase>
{
};

TEST_P(WBISO26315_2018ViewWithoutDataTest, SaysWhichFileIsMissingWhenItOpensAndOnUpdate)
{
    quortest::TestEnvironment::ClearSettings();
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("Transferfunctions.rcc"));
    if (!GetParam().bytes.isEmpty()) {
        QFile file(missing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes);
    }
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
    quortest::GrabEvidence(&view, QStringLiteral("iso2018-view-without-model-data-%1").arg(QLatin1String(GetParam().name)));

    QPushButton* update = nullptr;
    for (QPushButton* button : view.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Update"))
            update = button;
    ASSERT_NE(update, nullptr);
    // Enabled as a loaded recording enables it; the tables may be empty: the data come first.
    update->setEnabled(true);
    QTest::mouseClick(update, Qt::LeftButton);
    QUOR_ASSERT_EVENTUALLY_EQ(boxes.size(), 1, 30000);
    EXPECT_EQ(boxes.first(), QStringLiteral("Missing Model Data: ") + notice);
    EXPECT_FALSE(view.IsCalculating());
}

INSTANTIATE_TEST_SUITE_P(
    DataFiles, WBISO26315_2018ViewWithoutDataTest,
    ::testing::Values(DataFileCase{"Missing", QByteArray()},
                      // A resource file's header whose tree lies 16 bytes before the file.
                      DataFileCase{"Damaged",
                                   QByteArray("qres\0\0\0\x02\xff\xff\xff\xf0\0\0\0\x14\0\0\0\x18\0\0\0\0\0\0\0\0", 28)}),
    [](const ::testing::TestParamInfo<DataFileCase>& info) { return std::string(info.param.name); });

} // namespace
