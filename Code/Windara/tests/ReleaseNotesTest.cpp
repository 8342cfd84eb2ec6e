/*
 * Writes small notes files into a folder beside the test program, builds a ReleaseNotesWidget over
 * them and reads the outcome from the widget's child list and text edit. Files have to be on disk
 * before the widget is constructed, because the tests check the list straight afterwards and the
 * constructor itself throws when it finds no notes. init() gives each test and data row an empty
 * folder, so rows don't see each other's files.
 */
#include "QuorTest.h"

#include <Windara/ReleaseNotesWidget.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTextEdit>

#include <stdexcept>

using namespace dorvan::kel::windara;

namespace {

// This test runs from a folder of its own; its release notes live beside it.
QString NotesFolder() { return QCoreApplication::applicationDirPath() + "/../data/ReleaseNotes"; }

void WriteNotes(const QString& name, const QString& html)
{
    // QVERIFY returns from this helper only: a failed open marks the test as failed, but the
    // caller still runs on.
    QFile file(NotesFolder() + "/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(html.toUtf8());
}

QStringList Versions(ReleaseNotesWidget& widget)
{
    QStringList versions;
    auto* list = widget.findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i)
        versions << list->item(i)->text();
    return versions;
}

QString Shown(ReleaseNotesWidget& widget) { return widget.findChild<QTextEdit*>()->toPlainText(); }

} // namespace

class ReleaseNotesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QDir(NotesFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(NotesFolder()));
    }
    // Goes one level up, so the whole data folder is removed, not just the notes in it.
    void cleanupTestCase() { QDir(NotesFolder() + "/..").removeRecursively(); }

    void versionsAreListedAsTextAndTheLastIsShown_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QString>("shown");
        // Compared as text, "1.10.0" comes before "1.2.0" because '1' sorts before '2' at the
        // third character. The last row is therefore 1.2.0.
        QTest::newRow("text order") << QStringList{"Quor.1.2.0", "Quor.1.10.0"} << QStringList{"1.10.0", "1.2.0"}
                                    << "notes of Quor.1.2.0";
        QTest::newRow("name in any case") << QStringList{"QUOR.6.0.26307", "quor.5.1.0"}
                                          << QStringList{"5.1.0", "6.0.26307"} << "notes of QUOR.6.0.26307";
        // Three parts must follow the prefix: two, four or a trailing "html" rule a file out.
        QTest::newRow("other files ignored")
            << QStringList{"Quor.1.0", "Quor.1.0.0.1", "Other.2.0.0", "Quor.1.0.0", "Quor.2.0.0.html"}
            << QStringList{"1.0.0"} << "notes of Quor.1.0.0";
        // One bad part turns the whole version into 0.0.0. No file has that name, so the text
        // stays empty.
        QTest::newRow("a part that is not a number") << QStringList{"Quor.1.x.0"} << QStringList{"0.0.0"} << "";
    }
    void versionsAreListedAsTextAndTheLastIsShown()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, versions);
        QFETCH(QString, shown);
        for (const QString& file : files)
            WriteNotes(file, "<p>notes of " + file + "</p>");
        ReleaseNotesWidget widget;
        QCOMPARE(Versions(widget), versions);
        QCOMPARE(widget.findChild<QListWidget*>()->currentRow(), versions.size() - 1);
        QCOMPARE(Shown(widget), shown);
    }

    void choosingAVersionShowsItsNotes()
    {
        // The literal is split because 'd' is a hex digit and would otherwise be read as part of
        // the \xa9 escape.
        WriteNotes("Quor.1.0.0", "<p>first \xc3\xa9" "dition</p>");
        WriteNotes("Quor.1.06.0", "<p>never shown</p>");
        WriteNotes("Quor.2.0.0", "<p>second</p>");
        ReleaseNotesWidget widget;
        QCOMPARE(Versions(widget), (QStringList{"1.0.0", "1.6.0", "2.0.0"}));
        auto* list = widget.findChild<QListWidget*>();
        list->setCurrentRow(0);
        QCOMPARE(Shown(widget), QString::fromUtf8("first \xc3\xa9" "dition"));
        // Listed without the leading zero, so no file of that name exists: the text stays.
        list->setCurrentRow(1);
        QCOMPARE(Shown(widget), QString::fromUtf8("first \xc3\xa9" "dition"));
    }

    void noNotesNoWidget_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("no folder") << false << QStringList{};
        QTest::newRow("empty folder") << true << QStringList{};
        QTest::newRow("only other files") << true << QStringList{"Other.1.0.0", "Quor.1.0", "readme.txt"};
    }
    void noNotesNoWidget()
    {
        QFETCH(bool, folder);
        QFETCH(QStringList, files);
        if (!folder)
            QDir(NotesFolder()).removeRecursively();
        for (const QString& file : files)
            WriteNotes(file, "x");
        // Stays empty if the constructor doesn't throw, so the comparison below fails in that case
        // too.
        QString message;
        try {
            ReleaseNotesWidget widget;
        } catch (const std::exception& error) {
            message = error.what();
        }
        QCOMPARE(message, QString("No release notes found."));
    }
};

QUOR_QTEST_MAIN(ReleaseNotesTest)
#include "ReleaseNotesTest.moc"
