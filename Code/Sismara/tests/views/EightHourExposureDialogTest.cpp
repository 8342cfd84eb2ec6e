// The eight-hour calculators driven as a user would: typing tasks, deleting rows, opening
// and saving ".8eq" files through the file dialogs, answering the "Quor" boxes.
#include <Sismara/views/HAV8HourExposureDialog.h>
#include <Sismara/views/WBV8HourExposureDialog.h>
#include <Tremdex/HAV8HourEquation.h>
#include <Tremdex/WBV8HourEquation.h>

#include <Evidence.h>
#include <FileBytes.h>
#include <FileSizeLimit.h>
#include <LogCapture.h>
#include <ModalScript.h>
#include <QuorTest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <deque>
#include <memory>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::Base8HourEquation;
using dorvan::quor::tremdex::HAV8HourEquation;
using dorvan::quor::tremdex::WBV8HourEquation;
using quortest::ModalScript;

namespace {

const QString TOTAL = QStringLiteral("Total (8 hrs equivalent)");

// A new eight-hour dialog of either kind.
std::unique_ptr<QDialog> NewDialog(bool handArm)
{
    if (handArm)
        return std::make_unique<HAV8HourExposureDialog>(nullptr);
    return std::make_unique<WBV8HourExposureDialog>(nullptr);
}

using Texts = QMap<QString, QString>;

// The four tool buttons, left to right.
enum Tool
{
    NEW,
    OPEN,
    SAVE,
    SAVE_AS
};

QTableWidget* Table(QDialog& dialog) { return dialog.findChild<QTableWidget*>(); }

int Column(QTableWidget* table, const QString& key)
{
    for (int column = 0; column < table->columnCount(); ++column)
        if (table->horizontalHeaderItem(column)->text() == key)
            return column;
    return -1;
}

QDoubleSpinBox* Spin(QTableWidget* table, int row, const QString& key)
{
    return qobject_cast<QDoubleSpinBox*>(table->cellWidget(row, Column(table, key)));
}

QString Shown(QTableWidget* table, int row, const QString& key)
{
    auto* label = qobject_cast<QLabel*>(table->cellWidget(row, Column(table, key)));
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
}

QLineEdit* TaskEdit(QTableWidget* table, int row) { return qobject_cast<QLineEdit*>(table->cellWidget(row, 0)); }

QPushButton* DeleteButton(QTableWidget* table, int row)
{
    return qobject_cast<QPushButton*>(table->cellWidget(row, table->columnCount() - 1));
}

void Click(QDialog& dialog, Tool tool)
{
    const QList<QPushButton*> tools =
        dialog.findChild<QGroupBox*>()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(tools.size(), 4);
    tools[tool]->click();
}

// Types a number into the spin box the way a user does: select all, type, Tab.
void Type(QDoubleSpinBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

void TypeName(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QStringList TaskNames(QTableWidget* table)
{
    QStringList names;
    for (int row = 0; row + 1 < table->rowCount(); ++row)
        names.append(TaskEdit(table, row)->text());
    return names;
}

ModalScript::Answer ChooseFile(const QString& path, QFileDialog::AcceptMode* mode = nullptr)
{
    return [path, mode](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog != nullptr, modal->metaObject()->className());
        if (mode != nullptr)
            *mode = dialog->acceptMode();
        // Typed into the name box, as a user does: selectFile() leaves the box alone while it
        // has the focus.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

ModalScript::Answer CancelFileDialog(bool* seen = nullptr)
{
    return [seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog != nullptr, modal->metaObject()->className());
        if (seen != nullptr)
            *seen = true;
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    };
}

struct BoxSeen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

ModalScript::Answer AnswerBox(BoxSeen* seen, QMessageBox::StandardButton button,
                              std::function<void()> before = nullptr)
{
    return [seen, button, before](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY2(box != nullptr, modal->metaObject()->className());
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        if (before)
            before();
        box->button(button)->click();
    };
}

void WaitUntilDone(const ModalScript& script)
{
    QTRY_COMPARE_WITH_TIMEOUT(script.Left(), 0, 5000);
    QCOMPARE(script.Unexpected(), 0);
}

void WriteAll(const QString& path, const QByteArray& bytes) { QVERIFY(quortest::WriteBytes(path, bytes)); }

} // namespace

class EightHourExposureDialogTest : public QObject
{
    Q_OBJECT

private:
    QString Path(const QString& name) const { return m_Folder->filePath(name); }

    // A whole-body dialog, shown, with its file dialogs starting in the test's folder.
    std::unique_ptr<WBV8HourExposureDialog> WholeBody()
    {
        QSettings().setValue("/WBV8HoursExposure/LastDirectory", m_Folder->path());
        auto dialog = std::make_unique<WBV8HourExposureDialog>(nullptr);
        dialog->show();
        return dialog;
    }

    // A whole-body dialog that has opened `path` through its Open button.
    std::unique_ptr<WBV8HourExposureDialog> Opened(const QString& path)
    {
        auto dialog = WholeBody();
        ModalScript script({ChooseFile(path)}, dialog.get());
        Click(*dialog, OPEN);
        WaitUntilDone(script);
        return dialog;
    }

    // Fills two whole-body tasks by typing.
    void TypeTwoTasks(QTableWidget* table)
    {
        TypeName(TaskEdit(table, 0), "Haul");
        Type(Spin(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), "0.5");
        Type(Spin(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), "480");
        TypeName(TaskEdit(table, 1), "Load");
        Type(Spin(table, 1, WBV8HourEquation::VIBRATION_MAGNITUDE), "1");
        Type(Spin(table, 1, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), "120");
    }

private slots:
    void init()
    {
        m_Folder = std::make_unique<QTemporaryDir>();
        QSettings().clear();
    }

    void newDialogHasOneEmptyTaskRowAboveTheTotal_data()
    {
        QTest::addColumn<bool>("handArm");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("hand-arm") << true << "8-Hour Hand Arm Vibration Exposure"
                                  << QStringList{"Task ID", "Vibration Magnitude (m/s^2)",
                                                 "Magnitude Measured Duration (min)", "Exposure Points Per Hour",
                                                 "Partial VDV (m/s^2)", "Partial Exposure Points", "Action"};
        QTest::newRow("whole-body") << false << "8-Hour Whole Body Vibration Exposure"
                                    << QStringList{"Task ID", "Measured VDV (m/s^1.75)", "Measured VDVDuration (min)",
                                                   "Vibration Magnitude (m/s^2)", "Magnitude Measured Duration (min)",
                                                   "Partial VDV (m/s^1.75)", "Partial Exposure (m/s^2)", "Action"};
    }
    void newDialogHasOneEmptyTaskRowAboveTheTotal()
    {
        QFETCH(bool, handArm);
        QFETCH(QString, title);
        QFETCH(QStringList, headers);
        std::unique_ptr<QDialog> dialog = NewDialog(handArm);
        dialog->show();
        QCOMPARE(dialog->windowTitle(), title);
        QVERIFY(dialog->isModal());
        QTableWidget* table = Table(*dialog);
        QStringList shown;
        for (int column = 0; column < table->columnCount(); ++column)
            shown.append(table->horizontalHeaderItem(column)->text());
        QCOMPARE(shown, headers);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(1, 0)->text(), TOTAL);
        QCOMPARE(DeleteButton(table, 0)->text(), QString("Delete"));
        // Inputs are spin boxes from 0 to 999999, outputs empty labels until the first change.
        QDoubleSpinBox* magnitude = Spin(table, 0, headers[1]);
        QVERIFY(magnitude != nullptr);
        QCOMPARE(magnitude->maximum(), 999999.0);
        QCOMPARE(Shown(table, 1, headers[headers.size() - 2]), QString());
        // Every column is in sight at the dialog's own size: nothing to scroll to.
        QTRY_VERIFY(table->horizontalHeader()->length() > 0);
        QTRY_COMPARE(table->horizontalScrollBar()->maximum(), 0);
        QVERIFY(table->horizontalHeader()->length() <= table->viewport()->width());
        quortest::GrabEvidence(dialog.get(), handArm ? "hav-8hour-new" : "wbv-8hour-new");
    }

    // A number cell reached by Tab from the cell before it or by a click selects its text:
    // what is typed replaces the value ("5" is 5, not 50.00).
    void typingIntoANumberCellReplacesItsValue_data()
    {
        QTest::addColumn<bool>("handArm");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("whole-body, Tab") << false << false << "5" << 5.0;
        QTest::newRow("whole-body, Tab, a fraction") << false << false << "0.5" << 0.5;
        QTest::newRow("whole-body, click") << false << true << "5" << 5.0;
        QTest::newRow("hand-arm, Tab") << true << false << "2.5" << 2.5;
        QTest::newRow("hand-arm, click") << true << true << "7" << 7.0;
    }
    void typingIntoANumberCellReplacesItsValue()
    {
        QFETCH(bool, handArm);
        QFETCH(bool, byClick);
        QFETCH(QString, typed);
        QFETCH(double, value);
        std::unique_ptr<QDialog> dialog = NewDialog(handArm);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTableWidget* table = Table(*dialog);
        const QString key = table->horizontalHeaderItem(1)->text();
        QDoubleSpinBox* spin = Spin(table, 0, key);
        QLineEdit* name = TaskEdit(table, 0);
        name->setFocus();
        QTest::keyClicks(name, "Haul");
        if (byClick) {
            auto* text = spin->findChild<QLineEdit*>();
            QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(3, text->height() / 2));
        } else {
            QTest::keyClick(name, Qt::Key_Tab);
        }
        // The user types after the event loop has run.
        QTest::qWait(20);
        QVERIFY(spin->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(spin->value(), value);
    }

    void typingInTheBottomRowAppendsARow()
    {
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        // A name typed into the bottom row is an input: a new empty row waits below it.
        TypeName(TaskEdit(table, 0), "Haul");
        QCOMPARE(table->rowCount(), 3);
        // Typing into the row above (no longer the bottom one) adds nothing.
        Type(Spin(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), "0.8");
        QCOMPARE(table->rowCount(), 3);
        // A number typed into the bottom row appends at the first keystroke.
        Type(Spin(table, 1, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), "60");
        QCOMPARE(table->rowCount(), 4);
        // A name typed and cleared again leaves the bottom row empty: no new row.
        TypeName(TaskEdit(table, 2), "");
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "", ""}));
    }

    void deleteRemovesTaskRowsButNeverTheBottomRow()
    {
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        TypeTwoTasks(table);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(Shown(table, 3, WBV8HourEquation::PARTIAL_EXPOSURE), QString("0.71"));

        QTest::mouseClick(DeleteButton(table, 2), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 4);

        QTest::mouseClick(DeleteButton(table, 0), Qt::LeftButton);
        QCOMPARE(TaskNames(table), (QStringList{"Load", ""}));
        // 1 m/s² over two hours alone: A(8) = 1 · sqrt(120 / 480).
        QCOMPARE(Shown(table, 2, WBV8HourEquation::PARTIAL_EXPOSURE), QString("0.50"));

        // The removal is a change New offers to save.
        BoxSeen question;
        ModalScript script({AnswerBox(&question, QMessageBox::No)}, dialog.get());
        Click(*dialog, NEW);
        WaitUntilDone(script);
        QCOMPARE(question.text, QString("Do you want to save changes to Untitled?"));
        QCOMPARE(table->rowCount(), 2);
    }

    void totalsFollowTheExposureEquations_data()
    {
        QTest::addColumn<bool>("handArm");
        // Per task: name and the inputs in column order.
        QTest::addColumn<QList<QStringList>>("tasks");
        QTest::addColumn<Texts>("totals");
        // Hand-arm (ISO 5349-1, HSE points): 2.5 m/s² for 8 h is the action value, 100
        // points; 5 m/s² for 1 h adds A(8) 5 · sqrt(1/8) = 1.77 and 50 points; the day's
        // A(8) is sqrt(2.5² + 1.77²) = 3.06.
        QTest::newRow("hand-arm") << true
                                  << QList<QStringList>{{"Grind", "2.5", "480"}, {"Drill", "5", "60"}}
                                  << Texts{{HAV8HourEquation::PARTIAL_VDV, "3.06"},
                                                            {HAV8HourEquation::PARTIAL_EXPOSURE_POINTS, "150.00"}};
        // Whole body (ISO 2631-1): VDV 9.1 over the whole 8 h task and 10 over 30 of 120 min
        // (10 · 4^(1/4) = 14.14) give (9.1⁴ + 14.14⁴)^(1/4) = 14.71; A(8) sqrt(0.5² + 0.5²).
        QTest::newRow("whole-body") << false
                                    << QList<QStringList>{{"Haul", "9.1", "480", "0.5", "480"},
                                                          {"Load", "10", "30", "1", "120"}}
                                    << Texts{{WBV8HourEquation::PARTIAL_VDV, "14.71"},
                                                              {WBV8HourEquation::PARTIAL_EXPOSURE, "0.71"}};
    }
    void totalsFollowTheExposureEquations()
    {
        QFETCH(bool, handArm);
        QFETCH(QList<QStringList>, tasks);
        QFETCH(Texts, totals);
        std::unique_ptr<QDialog> dialog;
        std::unique_ptr<dorvan::quor::tremdex::Base8HourEquation> equation;
        if (handArm) {
            dialog = std::make_unique<HAV8HourExposureDialog>(nullptr);
            equation = std::make_unique<HAV8HourEquation>();
        } else {
            dialog = std::make_unique<WBV8HourExposureDialog>(nullptr);
            equation = std::make_unique<WBV8HourEquation>();
        }
        dialog->show();
        QTableWidget* table = Table(*dialog);
        QList<QMap<QString, QVariant>> inputs;
        for (int row = 0; row < tasks.size(); ++row) {
            QMap<QString, QVariant> input;
            TypeName(TaskEdit(table, row), tasks[row][0]);
            input.insert("Task ID", tasks[row][0]);
            for (int i = 1; i < tasks[row].size(); ++i) {
                const QString key = table->horizontalHeaderItem(i)->text();
                Type(Spin(table, row, key), tasks[row][i]);
                input.insert(key, tasks[row][i].toDouble());
            }
            inputs.append(input);
        }
        const int totalRow = table->rowCount() - 1;
        QCOMPARE(table->item(totalRow, 0)->text(), TOTAL);
        for (auto it = totals.cbegin(); it != totals.cend(); ++it)
            QCOMPARE(Shown(table, totalRow, it.key()), it.value());

        // The same as the equation computed directly, for every output of every row.
        equation->SetInputs(inputs);
        const QList<QMap<QString, double>> expected = equation->CalculateValues();
        for (int row = 0; row < tasks.size(); ++row)
            for (auto it = expected[row].cbegin(); it != expected[row].cend(); ++it)
                QCOMPARE(Shown(table, row, it.key()), QString::number(it.value(), 'f', 2));
        for (auto it = expected.last().cbegin(); it != expected.last().cend(); ++it)
            QCOMPARE(Shown(table, totalRow, it.key()), QString::number(it.value(), 'f', 2));
        // The empty bottom row is no task: it shows no result.
        QCOMPARE(Shown(table, totalRow - 1, totals.firstKey()), QString());
        table->horizontalScrollBar()->setValue(0);
        quortest::GrabEvidence(dialog.get(), handArm ? "hav-8hour-totals" : "wbv-8hour-totals");
    }

    void savedTableReopensRowForRow()
    {
        const QString path = Path("day.8eq");
        {
            auto dialog = WholeBody();
            TypeTwoTasks(Table(*dialog));
            QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
            ModalScript script({ChooseFile(path, &mode)}, dialog.get());
            Click(*dialog, SAVE);
            WaitUntilDone(script);
            QCOMPARE(mode, QFileDialog::AcceptSave);
        }
        const QList<QByteArray> lines = quortest::ReadBytes(path).split('\n');
        QCOMPARE(lines.value(0), QByteArray("8EQ_V2"));
        // A header and the two tasks: the empty bottom row is not saved.
        QCOMPARE(lines.size(), 4);

        auto dialog = Opened(path);
        QTableWidget* table = Table(*dialog);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));
        QCOMPARE(Spin(table, 1, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION)->value(), 120.0);
        QCOMPARE(Shown(table, 3, WBV8HourEquation::PARTIAL_EXPOSURE), QString("0.71"));
        QCOMPARE(QSettings().value("/WBV8HoursExposure/LastDirectory").toString(), m_Folder->path());
    }

    // A name typed without an extension gets ".8eq", the one the Open dialog lists; a file of
    // the completed name is replaced only when the user says so.
    void saveAsGivesTheNameTheOpenExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("replace");
        QTest::newRow("no extension") << "day" << "day.8eq" << false << int(QMessageBox::NoButton);
        QTest::newRow("the extension") << "day.8eq" << "day.8eq" << false << int(QMessageBox::NoButton);
        // A dot in the name is not the file's type: the Open dialog would not list it.
        QTest::newRow("another extension") << "day.txt" << "day.txt.8eq" << false << int(QMessageBox::NoButton);
        QTest::newRow("a version") << "run.v2" << "run.v2.8eq" << false << int(QMessageBox::NoButton);
        QTest::newRow("a date") << "shift 12.05.2024" << "shift 12.05.2024.8eq" << false << int(QMessageBox::NoButton);
        QTest::newRow("a site") << "site.A" << "site.A.8eq" << false << int(QMessageBox::NoButton);
        QTest::newRow("dotted name exists, kept") << "day.v2" << "" << true << int(QMessageBox::No);
        QTest::newRow("completed name exists, replaced") << "day" << "day.8eq" << true << int(QMessageBox::Yes);
        QTest::newRow("completed name exists, kept") << "day" << "" << true << int(QMessageBox::No);
    }
    void saveAsGivesTheNameTheOpenExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, existing);
        QFETCH(int, replace);
        const QByteArray before = "8EQ_V2\nTask ID\n";
        const QString completed = typed.endsWith(".8eq") ? typed : typed + ".8eq";
        if (existing)
            WriteAll(Path(completed), before);
        auto dialog = WholeBody();
        TypeTwoTasks(Table(*dialog));
        BoxSeen question;
        std::deque<ModalScript::Answer> answers{ChooseFile(Path(typed))};
        if (replace != QMessageBox::NoButton)
            answers.push_back(AnswerBox(&question, QMessageBox::StandardButton(replace)));
        ModalScript script(answers, dialog.get());
        Click(*dialog, SAVE_AS);
        WaitUntilDone(script);
        if (replace != QMessageBox::NoButton)
            QCOMPARE(question.text, completed + " already exists.\nDo you want to replace it?");
        QStringList expected{written.isEmpty() ? completed : written};
        QCOMPARE(QDir(m_Folder->path()).entryList(QDir::Files), expected);
        const QByteArray saved = quortest::ReadBytes(Path(expected[0]));
        if (written.isEmpty()) {
            QCOMPARE(saved, before);
            return;
        }
        QVERIFY2(saved.contains("\nHaul\t"), saved.constData());
        // The Open dialog's filter lists it.
        QCOMPARE(QDir(m_Folder->path()).entryList({"*.8eq"}, QDir::Files).size(), written.endsWith(".8eq") ? 1 : 0);
    }

    void tasksWithoutNumbersAreKeptOneRowEach()
    {
        // Idle tasks (every input 0) between and after real ones.
        const QString path = Path("idle.8eq");
        WriteAll(path, "8EQ_V2\nTask ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\t"
                       "Vibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\n"
                       "Break\t0\t0\t0\t0\nHaul\t0\t0\t0.5\t480\nLunch\t0\t0\t0\t0\nWait\t0\t0\t0\t0\n");
        auto dialog = Opened(path);
        QTableWidget* table = Table(*dialog);
        QCOMPARE(TaskNames(table), (QStringList{"Break", "Haul", "Lunch", "Wait", ""}));
        QCOMPARE(Spin(table, 1, WBV8HourEquation::VIBRATION_MAGNITUDE)->value(), 0.5);
        QCOMPARE(Shown(table, 5, WBV8HourEquation::PARTIAL_EXPOSURE), QString("0.50"));
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        quortest::GrabEvidence(dialog.get(), "wbv-8hour-loaded");
    }

    void versionOneFileIsSavedAgainAsVersionTwo()
    {
        const QString path = Path("old.8eq");
        WriteAll(path, "\"8EQ_V1\" 2\n\"Haul\",9.1,480,0.5,0,0,0,480\n\"Load\",10,30,1,0,0,0,120\n");
        auto dialog = Opened(path);
        QTableWidget* table = Table(*dialog);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));
        QCOMPARE(Shown(table, 3, WBV8HourEquation::PARTIAL_VDV), QString("14.71"));

        // Save writes the same path without asking, in the current layout.
        ModalScript none({}, dialog.get());
        Click(*dialog, SAVE);
        QCOMPARE(none.Unexpected(), 0);
        const QByteArray saved = quortest::ReadBytes(path);
        QVERIFY2(saved.startsWith("8EQ_V2\n"), saved.constData());
        QVERIFY(saved.contains("\nLoad\t10\t30\t1\t120\t"));
    }

    void emptyLinesHoldNoTasks()
    {
        // Empty lines among and after the tasks (a file of nothing else loaded as millions
        // of empty rows).
        const QString path = Path("gaps.8eq");
        WriteAll(path, "8EQ_V2\nTask ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\t"
                       "Vibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\n\n"
                       "Haul\t0\t0\t0.5\t480\n\r\n  \n\nLoad\t10\t30\t1\t120\n" +
                           QByteArray(200000, '\n'));
        auto dialog = Opened(path);
        QCOMPARE(TaskNames(Table(*dialog)), (QStringList{"Haul", "Load", ""}));
    }

    void fileOfMoreTasksThanATableShowsIsRefused()
    {
        QByteArray tasks;
        for (int i = 0; i < Base8HourEquation::MAXIMUM_TASKS; ++i)
            tasks += "Task " + QByteArray::number(i) + "\t0\t0\t0.5\t1\n";
        const QByteArray header = "8EQ_V2\nTask ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\t"
                                  "Vibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\n";
        // As many as a table holds: all shown.
        const QString full = Path("full.8eq");
        WriteAll(full, header + tasks);
        {
            auto dialog = Opened(full);
            QTableWidget* table = Table(*dialog);
            QCOMPARE(table->rowCount(), Base8HourEquation::MAXIMUM_TASKS + 2);
            QCOMPARE(TaskEdit(table, Base8HourEquation::MAXIMUM_TASKS - 1)->text(),
                     QString("Task %1").arg(Base8HourEquation::MAXIMUM_TASKS - 1));
        }
        // One more, in either layout: refused with a box that says why.
        const QByteArray oldTasks = QByteArray("\"T\",0,0,0.5,0,0,0,1 ").repeated(Base8HourEquation::MAXIMUM_TASKS + 1);
        for (const auto& file : {qMakePair(QString("too_many.8eq"), header + tasks + "One more\t0\t0\t1\t1"),
                                 qMakePair(QString("too_many_old.8eq"), "\"8EQ_V1\" 99999 " + oldTasks)}) {
            const QString path = Path(file.first);
            WriteAll(path, file.second);
            auto dialog = WholeBody();
            BoxSeen box;
            ModalScript script({ChooseFile(path), AnswerBox(&box, QMessageBox::Ok)}, dialog.get());
            Click(*dialog, OPEN);
            WaitUntilDone(script);
            QCOMPARE(box.text, QString("The file holds more than %1 tasks, more than a task table can show.")
                                   .arg(Base8HourEquation::MAXIMUM_TASKS));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(Table(*dialog)->rowCount(), 2);
        }
    }

    void unknownFileIsRefusedAndSaveAsksForAName()
    {
        const QString path = Path("notes.8eq");
        const QByteArray contents = "Shopping list\nmilk\n";
        WriteAll(path, contents);
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        BoxSeen box;
        bool asked = false;
        ModalScript script({ChooseFile(path), AnswerBox(&box, QMessageBox::Ok), CancelFileDialog(&asked)},
                           dialog.get());
        Click(*dialog, OPEN);
        QTRY_COMPARE(script.Left(), 1);
        QCOMPARE(box.title, QString("Quor"));
        QCOMPARE(box.text, QString("The file is corrupted or invalid."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(table->rowCount(), 2);

        TypeName(TaskEdit(table, 0), "Haul");
        Click(*dialog, SAVE);
        WaitUntilDone(script);
        QVERIFY(asked);
        QCOMPARE(quortest::ReadBytes(path), contents);
    }

    void fileGoneBeforeReadingIsReportedAndForgotten()
    {
        // The file is replaced by a folder while the user answers the question about the
        // modified table: it cannot be opened any more.
        const QString path = Path("day.8eq");
        WriteAll(path, "8EQ_V2\nTask ID\n");
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        TypeName(TaskEdit(table, 0), "Haul");
        BoxSeen question;
        BoxSeen failure;
        bool asked = false;
        ModalScript script({ChooseFile(path), AnswerBox(&question, QMessageBox::No,
                                                        [path] {
                                                            QFile::remove(path);
                                                            QDir().mkdir(path);
                                                        }),
                            AnswerBox(&failure, QMessageBox::Ok), CancelFileDialog(&asked)},
                           dialog.get());
        Click(*dialog, OPEN);
        QTRY_COMPARE(script.Left(), 1);
        QCOMPARE(question.text, QString("Do you want to save changes to Untitled?"));
        QCOMPARE(failure.title, QString("Quor"));
        QCOMPARE(failure.text, QString("Could not open the file.."));
        QCOMPARE(failure.icon, QMessageBox::Critical);

        TypeName(TaskEdit(table, 0), "Load");
        Click(*dialog, SAVE);
        WaitUntilDone(script);
        QVERIFY(asked);
    }

    // The box and the log name the file and the system's reason.
    void failedSaveIsReportedAndTheTableStaysModified_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("reason");
        // A folder has taken the file's place: writing fails even for root.
        QTest::newRow("a folder in its place") << false << "Filename refers to a directory";
        // The disk full; here a file-size limit, which holds for root too.
        QTest::newRow("the disk full") << true << "File too large";
    }
    void failedSaveIsReportedAndTheTableStaysModified()
    {
        QFETCH(bool, diskFull);
        QFETCH(QString, reason);
        const QString path = Path("day.8eq");
        const QByteArray before = "8EQ_V2\nTask ID\tMeasured VDV (m/s^1.75)\n";
        WriteAll(path, before);
        auto dialog = Opened(path);
        QTableWidget* table = Table(*dialog);
        TypeName(TaskEdit(table, 0), "Haul");
        if (!diskFull) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }

        BoxSeen failure;
        BoxSeen question;
        ModalScript script({AnswerBox(&failure, QMessageBox::Ok), AnswerBox(&question, QMessageBox::No)},
                           dialog.get());
        quortest::ScopedLogCapture log;
        {
            std::unique_ptr<quortest::ScopedFileSizeLimit> limit;
            if (diskFull)
                limit.reset(new quortest::ScopedFileSizeLimit(16));
            Click(*dialog, SAVE);
            QTRY_COMPARE(script.Left(), 1);
        }
        const QString text = "The file \"" + path + "\" could not be saved: " + reason + ".";
        QCOMPARE(failure.title, QString("Quor"));
        QCOMPARE(failure.icon, QMessageBox::Critical);
        QCOMPARE(failure.text, text);
        QCOMPARE(log.CodeWarnings(), QStringList{text});
        if (diskFull) {
            QCOMPARE(quortest::ReadBytes(path), before);
        } else {
            QVERIFY(QFileInfo(path).isDir());
            QVERIFY(QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        }
        QCOMPARE(QDir(m_Folder->path()).entryList(QDir::Files), diskFull ? QStringList{"day.8eq"} : QStringList{});

        // Still modified: New asks, and names the file the table came from.
        Click(*dialog, NEW);
        WaitUntilDone(script);
        QCOMPARE(question.text, QString("Do you want to save changes to day?"));
    }

    void newKeepsTheTableWhenTheSaveIsCancelled()
    {
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        TypeTwoTasks(table);
        BoxSeen question;
        {
            ModalScript script({AnswerBox(&question, QMessageBox::Yes), CancelFileDialog()}, dialog.get());
            Click(*dialog, NEW);
            WaitUntilDone(script);
        }
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));

        // Open behaves the same: the question, a cancelled save, and nothing is loaded.
        const QString other = Path("other.8eq");
        WriteAll(other, "8EQ_V2\nTask ID\nElsewhere\n");
        ModalScript again({ChooseFile(other), AnswerBox(&question, QMessageBox::Yes), CancelFileDialog()},
                          dialog.get());
        Click(*dialog, OPEN);
        WaitUntilDone(again);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));
    }

    void saveAfterNewWritesTheEmptyTable()
    {
        const QString path = Path("day.8eq");
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        TypeTwoTasks(table);
        BoxSeen question;
        ModalScript script({AnswerBox(&question, QMessageBox::No), ChooseFile(path)}, dialog.get());
        Click(*dialog, NEW);
        Click(*dialog, SAVE);
        WaitUntilDone(script);
        // The header and no task: not the tasks of the table before New.
        const QList<QByteArray> lines = quortest::ReadBytes(path).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].startsWith("Task ID\t"));
        QCOMPARE(lines[2], QByteArray());
    }

    void cancellingOpenLeavesTheTableAlone()
    {
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        TypeTwoTasks(table);
        ModalScript script({CancelFileDialog()}, dialog.get());
        Click(*dialog, OPEN);
        WaitUntilDone(script);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));
    }

    void enterInATaskNameDeletesNothing()
    {
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        ModalScript script({}, dialog.get());
        TypeTwoTasks(table);
        // Enter finishes the name; no button of the dialog (New, Delete) is pressed by it.
        TypeName(TaskEdit(table, 0), " again");
        QTest::qWait(100);
        QCOMPARE(script.Unexpected(), 0);
        QCOMPARE(TaskNames(table), (QStringList{"Haul again", "Load", ""}));
        QVERIFY(dialog->isVisible());
    }

    // Escape in a cell (or the window's close button) closes a dialog; typed tasks are not
    // thrown away without the question New asks, with Cancel to stay.
    void closingAModifiedTableAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("no") << int(QMessageBox::No) << true << false;
        QTest::newRow("yes") << int(QMessageBox::Yes) << true << true;
    }
    void closingAModifiedTableAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        const QString path = Path("day.8eq");
        auto dialog = WholeBody();
        QTableWidget* table = Table(*dialog);
        TypeTwoTasks(table);
        BoxSeen question;
        std::deque<ModalScript::Answer> answers{AnswerBox(&question, QMessageBox::StandardButton(answer))};
        if (saved)
            answers.push_back(ChooseFile(path));
        QDoubleSpinBox* spin = Spin(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE);
        {
            ModalScript script(answers, dialog.get());
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_Escape);
            WaitUntilDone(script);
        }
        QCOMPARE(question.title, QString("Quor"));
        QCOMPARE(question.text, QString("Do you want to save changes to Untitled?"));
        QCOMPARE(dialog->isVisible(), !closed);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));
        QCOMPARE(QFileInfo::exists(path), saved);
        if (saved)
            QVERIFY(quortest::ReadBytes(path).startsWith("8EQ_V2\nTask ID\t"));

        // A table saved since closes without a question ("No" left it modified).
        if (closed && !saved)
            return;
        if (!closed) {
            ModalScript save({ChooseFile(path)}, dialog.get());
            Click(*dialog, SAVE);
            WaitUntilDone(save);
        }
        dialog->show();
        ModalScript quiet({}, dialog.get());
        QTest::keyClick(spin, Qt::Key_Escape);
        QTest::qWait(50);
        QCOMPARE(quiet.Unexpected(), 0);
        QVERIFY(!dialog->isVisible());
    }

private:
    std::unique_ptr<QTemporaryDir> m_Folder;
};

QUOR_QTEST_MAIN(EightHourExposureDialogTest)
#include "EightHourExposureDialogTest.moc"
