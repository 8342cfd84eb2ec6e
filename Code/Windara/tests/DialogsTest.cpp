/*
 * Runs two kinds of dialog for real: message boxes that can keep a ticked answer in QSettings, and
 * the about box with its labels and module list. exec() blocks, so a test queues a zero-delay
 * timer first; it fires inside the dialog's own event loop, reads what is on screen and presses a
 * button. Stored answers outlive a box, so the settings are cleared before each test. The module
 * test also works on the process-wide System instance, where modules have to be declared,
 * configured and started before the about box is built.
 */
#include "QuorTest.h"
#include "WindaraTestSupport.h"

#include <Windara/AboutDialog.h>
#include <Windara/SavedMessageBox.h>

#include <System/ModuleDeclarator.h>
#include <System/System.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace dorvan::kel::windara;

namespace {

const int NOT_SHOWN = -1;

// Answers the next modal message box with `answer`, ticking its check box first when
// asked; records that a box was shown.
class BoxAnswerer
{
public:
    // Only queues the answer, so it has to be constructed before exec() is called. When exec()
    // returns at once with a remembered answer, the timer has had no event loop to fire in and
    // m_Shown stays false.
    BoxAnswerer(int answer, bool tick)
    {
        m_Timer.setSingleShot(true);
        // Captures answer and tick by value, as the parameters are gone when the timer fires.
        // Capturing this is sound because the timer is a member and takes the connection with it.
        QObject::connect(&m_Timer, &QTimer::timeout, [this, answer, tick] {
            // Gives null both when no modal widget is up and when the modal widget is not a
            // message box; nothing is then recorded or clicked.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            m_Shown = true;
            // The text and the tick are read before the box is touched, so they tell how it first
            // appeared.
            m_CheckBoxText = box->checkBox() != nullptr ? box->checkBox()->text() : QString();
            m_Ticked = box->checkBox() != nullptr && box->checkBox()->isChecked();
            // Asking for a tick requires a box that has a check box.
            if (tick)
                box->checkBox()->setChecked(true);
            // The answer must be one of the box's standard buttons, since button() returns null
            // for others. The click ends exec() with that button's value.
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        m_Timer.start(0);
    }
    bool m_Shown = false;
    bool m_Ticked = false;
    QString m_CheckBoxText;

private:
    // Dies with the answerer, so an answer that was not used cannot fire into a dialog of a later
    // test.
    QTimer m_Timer;
};

// A module that only exists to be started and listed.
class ListedModule : public dorvan::kel::system::ModuleIF
{
public:
    using ModuleIF::ModuleIF;

protected:
    // The hooks only report success; the tests need the module's info and its started state, not
    // any work from it.
    bool OnStart() override { return true; }
    bool OnStop() override { return true; }
    bool OnReset() override { return true; }
};

// Carries the info of one module and creates the module itself on first request.
class ListedDeclarator : public dorvan::kel::system::ModuleDeclarator
{
public:
    ListedDeclarator(const QString& name, const QString& feature, const QString& version)
    {
        m_Info.type = dorvan::kel::system::types::PLUGIN_MODULE;
        m_Info.name = name;
        m_Info.feature = feature;
        m_Info.description = name;
        m_Info.version = dorvan::kel::utils::VersionNumber(version);
    }
    ~ListedDeclarator() override { delete m_Module; }
    void GetModuleInfo(dorvan::kel::system::ModuleInfo& info) override { info = m_Info; }
    QPointer<dorvan::kel::system::ModuleIF> GetModuleInstance() override
    {
        if (m_Module == nullptr)
            m_Module = new ListedModule(m_Info);
        return m_Module;
    }

private:
    dorvan::kel::system::ModuleInfo m_Info;
    // Owned here and created by the first GetModuleInstance() call; later calls return the same
    // object. Nothing else may delete it, as a plain pointer would not notice and the destructor
    // would delete it again.
    ListedModule* m_Module = nullptr;
};

// These names serve both as the box's setting name and as the QSettings key that the tests write
// and read directly.
const QString DELETION = "Properties/General/ObjectManagement/ConfirmObjectDeletion";
const QString GROUPING = "Properties/General/ObjectManagement/ConfirmObjectGrouping";

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row too, so an answer stored by one row is not read by
    // the next.
    void init() { quortest::TestEnvironment::ClearSettings(); }

    // An invalid QVariant in "stored" or "storedAfter" stands for a key that does not exist.
    // "answer" is the button pressed if the box appears, "result" is what exec() has to return;
    // they differ in the rows where a remembered value must win.
    void rememberedAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QVariant>("storedAfter");
        // Plain ints, because a data row checks the type of each value against its column, and an
        // enum value is not an int.
        const int Yes = QMessageBox::Yes, No = QMessageBox::No, Save = QMessageBox::Save,
                  Discard = QMessageBox::Discard, Cancel = QMessageBox::Cancel;
        // The stored 1 reads as Yes. The queued No would give a different result, so Yes proves
        // that no box was answered.
        QTest::newRow("deletion remembered") << DELETION << QVariant(1) << false << No << false << Yes << false
                                             << QVariant(1);
        // Forcing shows the box despite the stored 1. The answer No is returned but, being
        // unticked, leaves the 1 in place.
        QTest::newRow("deletion remembered but forced")
            << DELETION << QVariant(1) << true << No << false << No << true << QVariant(1);
        QTest::newRow("grouping remembered") << GROUPING << QVariant(1) << false << No << false << Yes << false
                                             << QVariant(1);
        // 2 is no remembered answer for this name, so the box asks and the value stays as it was.
        // For "Report/SaveOnClose" the same 2 means Discard.
        QTest::newRow("deletion cannot read 2") << DELETION << QVariant(2) << false << Yes << false << Yes << true
                                                << QVariant(2);
        QTest::newRow("deletion not a number") << DELETION << QVariant("yes") << false << Yes << false << Yes << true
                                               << QVariant("yes");
        QTest::newRow("save on close discards") << "Report/SaveOnClose" << QVariant(2) << false << Save << false
                                                << Discard << false << QVariant(2);
        QTest::newRow("save on close saves") << "Report/SaveOnClose" << QVariant(1) << false << Discard << false
                                             << Save << false << QVariant(1);
        // Here 0 means ask. Save with the box ticked then replaces the 0 with 1, the value that
        // the row above reads back as Save.
        QTest::newRow("save on close 0 asks and remembers")
            << "Report/SaveOnClose" << QVariant(0) << false << Save << true << Save << true << QVariant(1);
        // With this spelling the stored 1 is not taken for Save and the box appears, yet a ticked
        // Discard is still written, as 2.
        QTest::newRow("suffix is case-sensitive")
            << "Report/saveonclose" << QVariant(1) << false << Discard << true << Discard << true << QVariant(2);
        // A ticked No is stored as 0, not as the 2 that a ticked Discard gives.
        QTest::newRow("no ticked stores 0") << DELETION << QVariant() << false << No << true << No << true
                                            << QVariant(0);
        // Cancel is not remembered as an answer: it leaves 0, which for this name makes the box
        // ask again.
        QTest::newRow("cancel ticked stores 0")
            << "Report/SaveOnClose" << QVariant() << false << Cancel << true << Cancel << true << QVariant(0);
        QTest::newRow("any other name always asks")
            << "Custom/Question" << QVariant(1) << false << Yes << true << Yes << true << QVariant(1);
        QTest::newRow("unticked stores nothing")
            << DELETION << QVariant() << false << Yes << false << Yes << true << QVariant();
    }
    void rememberedAnswers()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, stored);
        QFETCH(bool, force);
        QFETCH(int, answer);
        QFETCH(bool, tick);
        QFETCH(int, result);
        QFETCH(bool, shown);
        QFETCH(QVariant, storedAfter);
        // A row without a stored value must leave the key absent, so nothing is written for it.
        if (stored.isValid())
            QSettings().setValue(name, stored);

        // Offers the buttons of every row at once, so that whichever answer a row names has a
        // button to click.
        SavedMessageBox box("Question", "Really?", name, QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Save | QMessageBox::Discard
                                | QMessageBox::Cancel,
                            nullptr);
        box.SetForceDisplay(force);
        BoxAnswerer answerer(answer, tick);
        QCOMPARE(box.exec(), result);
        QCOMPARE(answerer.m_Shown, shown);
        // Without a box these fields hold only their initial values and would say nothing.
        if (shown) {
            QCOMPARE(answerer.m_CheckBoxText, QString("Do not ask again."));
            // The check box starts unticked even in the forced row, where an answer is already
            // stored.
            QVERIFY(!answerer.m_Ticked);
        }
        // An absent key reads as an invalid QVariant, which is what the unticked row expects.
        QCOMPARE(QSettings().value(name), storedAfter);
    }

    void withoutANameNothingIsReadOrStored()
    {
        SavedMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.GetSettingName(), QString());
        // Ticks on purpose: even a ticked answer has nowhere to go when the box has no setting
        // name.
        BoxAnswerer answerer(QMessageBox::Yes, true);
        QCOMPARE(box.exec(), int(QMessageBox::Yes));
        QVERIFY(answerer.m_Shown);
        // Holds only because init() emptied the settings beforehand.
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    void theLibraryCarriesTheRibbonAndActionIcons_data()
    {
        QTest::addColumn<QString>("resource");
        for (const char* name : {":/Ribbon/Home.png", ":/Actions/Import.png", ":/Actions/Export.png",
                                 ":/Actions/Manuals.png", ":/Actions/Settings.png", ":/Actions/NewFile.png",
                                 ":/Actions/OpenFile.png", ":/Actions/SaveFile.png", ":/Actions/SaveAsFile.png",
                                 ":/Actions/Delete.png", ":/Actions/Add.png", ":/Actions/Duplicate.png"})
            QTest::newRow(name) << QString(name);
    }
    void theLibraryCarriesTheRibbonAndActionIcons()
    {
        QFETCH(QString, resource);
        // A resource that is missing loads as a null image of size 0 x 0, so the size check also
        // proves that the icon exists.
        const QImage image(resource);
        QCOMPARE(image.size(), QSize(32, 32));
        QVERIFY(image.hasAlphaChannel());
    }

    void aboutNamesTheProgramAndItsBuild()
    {
        // The labels are read straight after construction, so the version has to be set before the
        // dialog is built.
        QCoreApplication::setApplicationVersion("6.0.26307");
        AboutDialog dialog;
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        QVERIFY2(texts.contains("Quor 6.0.26307"), qPrintable(texts.join(" | ")));
        // findChildren() returns the labels in the same order both times, so an index into the
        // texts is also an index into the labels.
        auto* title = dialog.findChildren<QLabel*>().at(texts.indexOf("Quor 6.0.26307"));
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pointSize(), 14);
        // The form that the compiler's __DATE__ gives: a day below 10 is padded with a blank, as
        // in "Jan  5", which is why the first day character may be a blank.
        const QRegularExpression compilerDate("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3]\\d \\d{4}$");
        QCOMPARE(texts.filter(compilerDate).size(), 1);

        // The kernel's logo heads the dialog.
        QLabel* logo = dialog.findChildren<QLabel*>().first();
        // Both images are brought to one format, so that the comparison is about pixels and not
        // about how the pixmap stores them.
        const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        const QImage shown = logo->pixmap(Qt::ReturnByValue).toImage().convertToFormat(format);
        // Checked first because two null images compare equal.
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, QImage(":/System/Dorvan_Logo.png").convertToFormat(format));

        auto* modules = dialog.findChild<QTreeWidget*>();
        QVERIFY(modules->isHeaderHidden());
        int columns = 0;
        for (int column = 0; column < modules->columnCount(); ++column)
            columns += modules->columnWidth(column);
        // Leaves 100 pixels beyond the columns. The test with started modules asks for exactly
        // this sum.
        QVERIFY(dialog.minimumWidth() >= columns + 100);
    }

    void aboutListsTheStartedModulesByName()
    {
        using dorvan::kel::system::System;
        QVERIFY(System::GetInstance()->DeclareModule(new ListedDeclarator("Quadrill", "Modes", "2.1.0")));
        QVERIFY(System::GetInstance()->DeclareModule(new ListedDeclarator("Framlet", "Frames", "1.4.12")));
        QVERIFY(System::GetInstance()->DeclareModule(new ListedDeclarator("Unstarted", "Idle", "9.9.9")));
        // The kernel starts only the modules that a configuration names.
        QTemporaryDir folder;
        QFile configuration(folder.filePath("About.kelcfg"));
        QVERIFY(configuration.open(QIODevice::WriteOnly));
        // Four modules are listed, "Unstarted" among them, but only three are started below, so
        // being declared and configured is not enough to appear in the dialog.
        configuration.write("<KELCFG><DEFAULTCONFIG NAME=\"All\"/>"
                            "<MODULE NAME=\"Windara\" TYPE=\"Service\" FILE=\"WindaraService\"/>"
                            "<MODULE NAME=\"Quadrill\" TYPE=\"Extension\" FILE=\"QuadrillExt\"/>"
                            "<MODULE NAME=\"Framlet\" TYPE=\"Extension\" FILE=\"FramletExt\"/>"
                            "<MODULE NAME=\"Unstarted\" TYPE=\"Plugin\" FILE=\"UnstartedPlugin\"/>"
                            "<CONFIG NAME=\"All\"><MODULE_REF NAME=\"Windara\"/></CONFIG></KELCFG>");
        // Closing writes out what is still buffered before the kernel reads the file by name.
        configuration.close();
        QVERIFY(System::GetInstance()->LoadConfiguration(configuration.fileName()));
        // Started in an order other than the expected one, so rows in starting order would fail.
        for (const char* name : {"Windara", "Quadrill", "Framlet"})
            QVERIFY(System::GetInstance()->StartModule(name));

        AboutDialog dialog;
        auto* modules = dialog.findChild<QTreeWidget*>();
        QStringList rows;
        for (int i = 0; i < modules->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = modules->topLevelItem(i);
            QCOMPARE(row->columnCount(), 3);
            rows << row->text(0) + " " + row->text(1) + " " + row->text(2);
        }
        // Columns are feature, name and version. Features and names both rise here: Frames, Modes,
        // Windara and Framlet, Quadrill, Windara.
        QCOMPARE(rows, (QStringList{"Frames Framlet 1.4.12", "Modes Quadrill 2.1.0", "Windara Windara 1.0.21336"}));
        int columns = 0;
        for (int column = 0; column < 3; ++column)
            columns += modules->columnWidth(column);
        // Columns of width 0 would make the next comparison meaningless.
        QVERIFY(columns > 0);
        QCOMPARE(dialog.minimumWidth(), columns + 100);
    }

    void aboutClosesWithOkOrEnter_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("OK button") << false;
        QTest::newRow("Enter key") << true;
    }
    void aboutClosesWithOkOrEnter()
    {
        QFETCH(bool, enter);
        AboutDialog dialog;
        dialog.setModal(true);
        QTimer::singleShot(0, [enter] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal != nullptr);
            // Return goes to the dialog itself, and QDialog turns it into a click on its default
            // button. The other row clicks OK directly.
            if (enter)
                QTest::keyClick(modal, Qt::Key_Return);
            else
                modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
};

// The generated .moc has to be included after the class, because a Q_OBJECT class is declared in a
// source file here.
QUOR_QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
