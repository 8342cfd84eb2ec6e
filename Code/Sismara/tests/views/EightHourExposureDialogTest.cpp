// The eight-hour calculators driven as a user would: typing tasks, deleting rows, opening
// and saving ".8eq" files through the file dialogs, answering the "Quor" boxes.
#include "TableViewInput.h"
#include <Sismara/views/HAV8HourExposureDialog.h>
#include <Sismara/views/WBV8HourExposureDialog.h>
#include <System/Application.h>
#include <Tremdex/HAV8HourEquation.h>
#include <Tremdex/WBV8HourEquation.h>

#include <AwaitOutcome.h>
#include <Evidence.h>
#include <FileBytes.h>
#include <FileSizeLimit.h>
#include <LogCapture.h>
#include <ModalScript.h>
#include <UsersWay.h>

#include <QuorTest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>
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

QTableView* Table(QDialog& dialog) { return dialog.findChild<QTableView*>(); }

int Rows(QTableView* table) { return table->model()->rowCount(); }

QString Header(QTableView* table, int column)
{
    return table->model()->headerData(column, Qt::Horizontal).toString();
}

int Column(QTableView* table, const QString& key)
{
    for (int column = 0; column < table->model()->columnCount(); ++column)
        if (Header(table, column) == key)
            return column;
    return -1;
}

QModelIndex Cell(QTableView* table, int row, const QString& key)
{
    return table->model()->index(row, Column(table, key));
}

// The value a number cell holds.
double Value(QTableView* table, int row, const QString& key) { return Cell(table, row, key).data(Qt::EditRole).toDouble(); }

// The text a cell shows.
QString Shown(QTableView* table, int row, const QString& key) { return Cell(table, row, key).data().toString(); }
QString Shown(QTableView* table, int row, int column) { return table->model()->index(row, column).data().toString(); }

using tableinput::ClickCell;
using tableinput::KeyIn;

// Types into the cell the way a user does: a click, the text, Tab.
void Type(QTableView* table, int row, const QString& key, const QString& text)
{
    ClickCell(table, Cell(table, row, key));
    KeyIn(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// Enter in a cell's editor: the edit ends once the event loop has run.
void PressEnter()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Types a task's name and finishes it with Enter.
void TypeName(QTableView* table, int row, const QString& text)
{
    ClickCell(table, table->model()->index(row, 0));
    KeyIn(text);
    PressEnter();
}

// Clicks the Delete button of a row.
void ClickDelete(QTableView* table, int row)
{
    ClickCell(table, table->model()->index(row, table->model()->columnCount() - 1));
}

QStringList TaskNames(QTableView* table)
{
    QStringList names;
    for (int row = 0; row + 1 < Rows(table); ++row)
        names.append(Shown(table, row, 0));
    return names;
}

QPushButton* ToolButton(QDialog& dialog, Tool tool)
{
    const QList<QPushButton*> tools =
        dialog.findChild<QGroupBox*>()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    return tools.value(tool);
}

void Click(QDialog& dialog, Tool tool)
{
    const QList<QPushButton*> tools =
        dialog.findChild<QGroupBox*>()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(tools.size(), 4);
    tools[tool]->click();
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
    QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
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
    void TypeTwoTasks(QTableView* table)
    {
        TypeName(table, 0, "Haul");
        Type(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE, "0.5");
        Type(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, "480");
        TypeName(table, 1, "Load");
        Type(table, 1, WBV8HourEquation::VIBRATION_MAGNITUDE, "1");
        Type(table, 1, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, "120");
    }

    // A whole-body dialog with two tasks, "loud" typed into the first one's magnitude and left in
    // the cell's editor.
    std::unique_ptr<WBV8HourExposureDialog> LoudLeftInACell()
    {
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        TypeTwoTasks(table);
        ClickCell(table, Cell(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE));
        KeyIn(QStringLiteral("loud"));
        return dialog;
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
        QTableView* table = Table(*dialog);
        QStringList shown;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            shown.append(Header(table, column));
        QCOMPARE(shown, headers);
        QCOMPARE(Rows(table), 2);
        QCOMPARE(Shown(table, 1, 0), TOTAL);
        QCOMPARE(Shown(table, 0, headers.size() - 1), QString("Delete"));
        // Inputs show 0.00, outputs nothing until the first change (the inputs' range is
        // tried where values are refused).
        QCOMPARE(Shown(table, 0, headers[1]), QString("0.00"));
        QCOMPARE(Shown(table, 1, headers[headers.size() - 2]), QString());
        // Every column is in sight at the dialog's own size: nothing to scroll to.
        QUOR_VERIFY_EVENTUALLY(table->horizontalHeader()->length() > 0, table->horizontalHeader()->length(), 30000);
        QUOR_COMPARE_EVENTUALLY(table->horizontalScrollBar()->maximum(), 0, 30000);
        QVERIFY(table->horizontalHeader()->length() <= table->viewport()->width());
        quortest::GrabEvidence(dialog.get(), handArm ? "hav-8hour-new" : "wbv-8hour-new");
    }

    // Every number cell, reached by Tab from the cell before it, by a click, or typed into
    // again after Enter, selects its text: what is typed replaces the value ("3" is 3, not
    // 12.53 or 312.5).
    void typingIntoANumberCellReplacesItsValue_data()
    {
        QTest::addColumn<bool>("handArm");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        const QStringList handArm{HAV8HourEquation::VIBRATION_MAGNITUDE, HAV8HourEquation::MAGNITUDE_MEASURED_DURATION};
        const QStringList wholeBody{WBV8HourEquation::MEASURED_VDV, WBV8HourEquation::MEASURED_VDV_DURATION,
                                    WBV8HourEquation::VIBRATION_MAGNITUDE,
                                    WBV8HourEquation::MAGNITUDE_MEASURED_DURATION};
        for (const bool hav : {true, false})
            for (const QString& key : hav ? handArm : wholeBody)
                for (const QString way : {"Tab", "click", "Enter"})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(hav ? "hand-arm" : "whole-body", key, way)))
                        << hav << key << way << (way == "Enter" ? "0.75" : "3");
    }
    void typingIntoANumberCellReplacesItsValue()
    {
        QFETCH(bool, handArm);
        QFETCH(QString, key);
        QFETCH(QString, way);
        QFETCH(QString, typed);
        std::unique_ptr<QDialog> dialog = NewDialog(handArm);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTableView* table = Table(*dialog);
        TypeName(table, 0, "Haul");
        Type(table, 0, key, "12.5");
        QCOMPARE(Value(table, 0, key), 12.5);
        const QModelIndex cell = Cell(table, 0, key);
        if (way == "Tab") {
            ClickCell(table, cell.siblingAtColumn(cell.column() - 1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else if (way == "click") {
            ClickCell(table, cell);
        } else {
            ClickCell(table, cell);
            KeyIn("4");
            PressEnter();
            QCOMPARE(Value(table, 0, key), 4.0);
        }
        KeyIn(typed);
        PressEnter();
        QCOMPARE(Value(table, 0, key), typed.toDouble());
        QCOMPARE(Shown(table, 0, key), QString::number(typed.toDouble(), 'f', 2));
    }

    // What a number column cannot hold is refused where it is typed, with a box naming the
    // cell; the value and the total stay as they were. The column's range ends at 999999.
    void typedValueOutsideTheColumnIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nan") << "nan" << true;
        QTest::newRow("infinite") << "inf" << true;
        QTest::newRow("negative") << "-1" << true;
        QTest::newRow("beyond the maximum") << "1000000" << true;
        QTest::newRow("beyond the maximum, exponent") << "1e7" << true;
        QTest::newRow("text") << "loud" << true;
        QTest::newRow("the maximum") << "999999" << false;
        QTest::newRow("exponent") << "2.5e2" << false;
    }
    void typedValueOutsideTheColumnIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        TypeName(table, 0, "Haul");
        Type(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE, "0.5");
        Type(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, "480");
        const QString total = Shown(table, 2, WBV8HourEquation::PARTIAL_EXPOSURE);
        QCOMPARE(total, QString("0.50"));
        BoxSeen box;
        std::deque<ModalScript::Answer> answers;
        if (refused)
            answers.push_back(AnswerBox(&box, QMessageBox::Ok));
        ModalScript script(answers, dialog.get());
        Type(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE, typed);
        WaitUntilDone(script);
        QTest::qWait(20);
        QCOMPARE(script.Unexpected(), 0);
        if (!refused) {
            QCOMPARE(Value(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), typed.toDouble());
            return;
        }
        QCOMPARE(box.title, QString("Quor"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.text, QString("Row 1, \"Vibration Magnitude (m/s^2)\": \"%1\" is not a number from 0 to 999999.")
                               .arg(typed));
        QCOMPARE(Value(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), 0.5);
        QCOMPARE(Shown(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), QString("0.50"));
        QCOMPARE(Shown(table, 2, WBV8HourEquation::PARTIAL_EXPOSURE), total);
    }

    // A typed number is read with the locale's decimal separator or a point, never with a group
    // separator: under English "1,500" is refused (it was 1500). Under German, where the point
    // groups thousands, digits grouped so ("1.500", "2.000") could be read two ways and are
    // refused naming both (a duration of "1.000" minutes was once taken as 1); a point that
    // groups no thousands ("1.5", "0.500") is a decimal point. A value taken into the editor
    // again and ended with Enter stays what it was.
    void typedNumberIsReadWithoutGroupSeparators_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("duration"); // the measured duration, else the vibration magnitude
        QTest::addColumn<QString>("before"); // typed first, in a cell that held 0.5 m/s² or 480 min
        QTest::addColumn<QString>("typed");  // then typed over it; empty: Enter on the value shown
        QTest::addColumn<double>("value");   // what the cell then holds
        QTest::addColumn<QString>("said");   // the box, after the cell's name; empty: taken
        const bool magnitude = false;
        const bool duration = true;
        QTest::newRow("de_DE, 1.5") << "de_DE" << magnitude << "0.5" << "1.5" << 1.5 << QString();
        QTest::newRow("de_DE, 0.500") << "de_DE" << magnitude << "2" << "0.500" << 0.5 << QString();
        QTest::newRow("de_DE, 1.500") << "de_DE" << magnitude << "0.5" << "1.500" << 0.5
                                      << "\"1.500\" could be 1,5 or 1500: type 1500 or 1,5.";
        QTest::newRow("de_DE, 2.000") << "de_DE" << magnitude << "0.5" << "2.000" << 0.5
                                      << "\"2.000\" could be 2 or 2000: type 2000, or 2,0 for 2.";
        QTest::newRow("de_DE, 1,5") << "de_DE" << magnitude << "0.5" << "1,5" << 1.5 << QString();
        QTest::newRow("de_DE, 1.234,5") << "de_DE" << magnitude << "0.5" << "1.234,5" << 0.5
                                        << "\"1.234,5\" groups its digits with points: type 1234,5.";
        QTest::newRow("de_DE, 1500 taken again") << "de_DE" << magnitude << "1500" << "" << 1500.0 << QString();
        QTest::newRow("de_DE, 2,25 taken again") << "de_DE" << magnitude << "2,25" << "" << 2.25 << QString();
        QTest::newRow("en_US, 1,500") << "en_US" << magnitude << "0.5" << "1,500" << 0.5
                                      << "\"1,500\" is not a number from 0 to 999999.";
        QTest::newRow("en_US, 1.5") << "en_US" << magnitude << "0.5" << "1.5" << 1.5 << QString();
        QTest::newRow("en_US, 1500 taken again") << "en_US" << magnitude << "1500" << "" << 1500.0 << QString();
        QTest::newRow("de_DE, duration 1.000") << "de_DE" << duration << "240" << "1.000" << 240.0
                                               << "\"1.000\" could be 1 or 1000: type 1000, or 1,0 for 1.";
        QTest::newRow("de_DE, duration 1000") << "de_DE" << duration << "240" << "1000" << 1000.0 << QString();
        QTest::newRow("en_US, duration 1.000") << "en_US" << duration << "240" << "1.000" << 1.0 << QString();
        QTest::newRow("en_US, duration 1,000") << "en_US" << duration << "240" << "1,000" << 240.0
                                               << "\"1,000\" is not a number from 0 to 999999.";
    }
    void typedNumberIsReadWithoutGroupSeparators()
    {
        QFETCH(QString, locale);
        QFETCH(bool, duration);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, said);
        const QLocale original;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([original] { QLocale::setDefault(original); });
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        const QString key =
            duration ? WBV8HourEquation::MAGNITUDE_MEASURED_DURATION : WBV8HourEquation::VIBRATION_MAGNITUDE;
        TypeName(table, 0, "Haul");
        Type(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE, "0.5");
        Type(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, "480");
        Type(table, 0, key, before);
        const double held = Value(table, 0, key);
        const bool refused = !said.isEmpty();
        BoxSeen box;
        std::deque<ModalScript::Answer> answers;
        if (refused)
            answers.push_back(AnswerBox(&box, QMessageBox::Ok, [duration, locale] {
                if (duration && locale == QLatin1String("de_DE"))
                    quortest::GrabEvidence(QApplication::activeModalWidget(), "wbv-8hour-duration-a-thousand-box");
            }));
        ModalScript script(answers, dialog.get());
        ClickCell(table, Cell(table, 0, key));
        if (typed.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); // the value shown, to edit
        KeyIn(typed);
        PressEnter();
        WaitUntilDone(script);
        QTest::qWait(20);
        QCOMPARE(script.Unexpected(), 0);
        QCOMPARE(Value(table, 0, key), refused ? held : value);
        if (refused)
            QCOMPARE(box.text, QStringLiteral("Row 1, \"%1\": %2").arg(key, said));
        // The daily exposure follows the values held: a(8) = a sqrt(T / 8 h).
        const double exposure = duration ? 0.5 * std::sqrt(value / 480.0) : value;
        QCOMPARE(Shown(table, 2, WBV8HourEquation::PARTIAL_EXPOSURE),
                 quortest::UsersWay(QString::number(exposure, 'f', 2)));
    }

    // The cells under the user's locale: its decimal mark and no group separator, as the cell's
    // editor writes the value it holds, so that a German reader reads "1500,00", never "1.500,00"
    // nor a point; and what a cell shows, copied into another cell, is read as that value.
    void cellsAreWrittenTheUsersWay_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("magnitude"); // typed, m/s²
        QTest::addColumn<QString>("duration");  // typed, minutes
        QTest::addColumn<QString>("shown");     // the magnitude's cell
        QTest::addColumn<QString>("exposure");  // the task's partial exposure, and the total
        QTest::addColumn<double>("value");      // the magnitude held
        QTest::newRow("C") << "C" << "0.5" << "240" << "0.50" << "0.35" << 0.5;
        QTest::newRow("de_DE") << "de_DE" << "0,5" << "240" << "0,50" << "0,35" << 0.5;
        QTest::newRow("de_DE, fifteen hundred") << "de_DE" << "1500" << "480" << "1500,00" << "1500,00" << 1500.0;
        QTest::newRow("en_US, fifteen hundred") << "en_US" << "1500" << "480" << "1500.00" << "1500.00" << 1500.0;
    }
    void cellsAreWrittenTheUsersWay()
    {
        QFETCH(QString, locale);
        QFETCH(QString, magnitude);
        QFETCH(QString, duration);
        QFETCH(QString, shown);
        QFETCH(QString, exposure);
        QFETCH(double, value);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        TypeName(table, 0, "Haul");
        Type(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE, magnitude);
        Type(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, duration);
        QCOMPARE(Shown(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), shown);
        QCOMPARE(Shown(table, 0, WBV8HourEquation::PARTIAL_EXPOSURE), exposure);
        QCOMPARE(Shown(table, Rows(table) - 1, WBV8HourEquation::PARTIAL_EXPOSURE), exposure);
        if (locale == QLatin1String("de_DE") && value < 1.0)
            quortest::GrabEvidence(dialog.get(), "wbv-8hour-german-cells");

        // The magnitude's cell copied, and pasted into the editor of the next task's.
        ClickCell(table, Cell(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        ClickCell(table, Cell(table, 1, WBV8HourEquation::VIBRATION_MAGNITUDE));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        PressEnter();
        QCOMPARE(Value(table, 1, WBV8HourEquation::VIBRATION_MAGNITUDE), value);
    }

    // "nan" in a task file used to show as 999999 m/s² and count in the total.
    void fileValueOutsideTheColumnIsRefused()
    {
        const QString path = Path("nan.8eq");
        WriteAll(path, "8EQ_V2\nTask ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\t"
                       "Vibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\n"
                       "Haul\t0\t0\t0.5\t480\nLoad\t0\t0\tnan\t120\n");
        auto dialog = WholeBody();
        BoxSeen box;
        ModalScript script({ChooseFile(path), AnswerBox(&box, QMessageBox::Ok)}, dialog.get());
        Click(*dialog, OPEN);
        WaitUntilDone(script);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text, QString("Line 4, \"Vibration Magnitude (m/s^2)\": \"nan\" is not a number from 0 to 999999."));
        QCOMPARE(Rows(Table(*dialog)), 2);
    }

    // The table stops growing at the most tasks a file may hold, so whatever the user builds
    // opens again; deleting a task makes room for one more.
    void fullTableGrowsNoFurtherAndReopens()
    {
        const int most = Base8HourEquation::MAXIMUM_TASKS;
        QByteArray file = "8EQ_V2\nTask ID\tVibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)";
        for (int i = 0; i < most - 1; ++i)
            file += "\nT" + QByteArray::number(i) + "\t0\t0\t0.5\t1";
        const QString path = Path("nearly_full.8eq");
        WriteAll(path, file);
        auto dialog = Opened(path);
        QTableView* table = Table(*dialog);
        QCOMPARE(Rows(table), most + 1);
        TypeName(table, most - 1, "Last");
        QCOMPARE(Rows(table), most + 1);
        QCOMPARE(Shown(table, most - 1, 0), QString("Last"));
        QCOMPARE(Shown(table, most, 0), TOTAL);

        {
            // Gone before the file is opened again: it would take the next file dialog for
            // one it did not expect.
            ModalScript save({}, dialog.get());
            Click(*dialog, SAVE);
            QCOMPARE(save.Unexpected(), 0);
        }
        auto reopened = Opened(path);
        QTableView* again = Table(*reopened);
        QCOMPARE(Rows(again), most + 1);
        QCOMPARE(Shown(again, most - 1, 0), QString("Last"));

        ClickDelete(again, 0);
        QCOMPARE(Rows(again), most + 1);
        QCOMPARE(Shown(again, 0, 0), QString("T1"));
        QCOMPARE(Shown(again, most - 1, 0), QString());
        QCOMPARE(Shown(again, most, 0), TOTAL);
    }

    void typingInTheBottomRowAppendsARow()
    {
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        // A name typed into the bottom row is an input: a new empty row waits below it.
        TypeName(table, 0, "Haul");
        QCOMPARE(Rows(table), 3);
        // Typing into the row above (no longer the bottom one) adds nothing.
        Type(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE, "0.8");
        QCOMPARE(Rows(table), 3);
        // A number typed into the bottom row appends at the first keystroke.
        Type(table, 1, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, "60");
        QCOMPARE(Rows(table), 4);
        // A name typed and cleared again leaves the bottom row empty: no new row.
        TypeName(table, 2, "");
        QCOMPARE(Rows(table), 4);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "", ""}));
    }

    void deleteRemovesTaskRowsButNeverTheBottomRow()
    {
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        TypeTwoTasks(table);
        QCOMPARE(Rows(table), 4);
        QCOMPARE(Shown(table, 3, WBV8HourEquation::PARTIAL_EXPOSURE), QString("0.71"));

        ClickDelete(table, 2);
        QCOMPARE(Rows(table), 4);

        ClickDelete(table, 0);
        QCOMPARE(TaskNames(table), (QStringList{"Load", ""}));
        // 1 m/s² over two hours alone: A(8) = 1 · sqrt(120 / 480).
        QCOMPARE(Shown(table, 2, WBV8HourEquation::PARTIAL_EXPOSURE), QString("0.50"));

        // The removal is a change New offers to save.
        BoxSeen question;
        ModalScript script({AnswerBox(&question, QMessageBox::No)}, dialog.get());
        Click(*dialog, NEW);
        WaitUntilDone(script);
        QCOMPARE(question.text, QString("Do you want to save changes to Untitled?"));
        QCOMPARE(Rows(table), 2);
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
        QTableView* table = Table(*dialog);
        QList<QMap<QString, QVariant>> inputs;
        for (int row = 0; row < tasks.size(); ++row) {
            QMap<QString, QVariant> input;
            TypeName(table, row, tasks[row][0]);
            input.insert("Task ID", tasks[row][0]);
            for (int i = 1; i < tasks[row].size(); ++i) {
                const QString key = Header(table, i);
                Type(table, row, key, tasks[row][i]);
                input.insert(key, tasks[row][i].toDouble());
            }
            inputs.append(input);
        }
        const int totalRow = Rows(table) - 1;
        QCOMPARE(Shown(table, totalRow, 0), TOTAL);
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
        QTableView* table = Table(*dialog);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));
        QCOMPARE(Value(table, 1, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), 120.0);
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

    // Files written for the same inputs stay byte for byte those the dialogs wrote when the
    // reference files were made: tasks typed, a row deleted, tiny and huge values, files of
    // either layout opened and saved again.
    void savedFileMatchesItsReference_data()
    {
        QTest::addColumn<bool>("handArm");
        QTest::addColumn<QByteArray>("opened");
        QTest::addColumn<QList<QStringList>>("typed");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("reference");
        QTest::newRow("whole-body, typed")
            << false << QByteArray() << QList<QStringList>{{"Haul", "9.1", "480", "0.5", "480"}, {"Load", "10", "30", "1", "120"}}
            << -1 << "wbv-typed.8eq";
        QTest::newRow("hand-arm, typed, a row deleted")
            << true << QByteArray()
            << QList<QStringList>{{"Grind", "2.5", "480"}, {"Spare", "3", "10"}, {"Drill", "5", "60"}} << 1
            << "hav-row-deleted.8eq";
        QTest::newRow("whole-body, idle, tiny and huge values")
            << false << QByteArray()
            << QList<QStringList>{{"Idle", "0", "0", "0", "0"},
                                  {"Tiny", "0.01", "0.01", "0.01", "0.01"},
                                  {"Huge", "999999", "999999", "999999", "999999"}}
            << -1 << "wbv-tiny-huge.8eq";
        QTest::newRow("whole-body, old layout opened")
            << false << QByteArray("\"8EQ_V1\" 2\n\"Haul\",9.1,480,0.5,0,0,0,480\n\"Load\",10,30,1,0,0,0,120\n")
            << QList<QStringList>{} << -1 << "wbv-from-old-layout.8eq";
        QTest::newRow("hand-arm, opened, a task typed")
            << true
            << QByteArray("8EQ_V2\nTask ID\tVibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\t"
                          "Exposure Points Per Hour\tPartial VDV (m/s^2)\tPartial Exposure Points\n"
                          "Chain saw\t4.25\t90\t0\t0\t0\nBreak\t0\t0\t0\t0\t0")
            << QList<QStringList>{{"Sander", "12.5", "15.75"}} << -1 << "hav-opened-and-typed.8eq";
    }
    void savedFileMatchesItsReference()
    {
        QFETCH(bool, handArm);
        QFETCH(QByteArray, opened);
        QFETCH(QList<QStringList>, typed);
        QFETCH(int, deleted);
        QFETCH(QString, reference);
        const QString group = handArm ? "/HAV8HoursExposure/LastDirectory" : "/WBV8HoursExposure/LastDirectory";
        QSettings().setValue(group, m_Folder->path());
        std::unique_ptr<QDialog> dialog = NewDialog(handArm);
        dialog->show();
        if (!opened.isEmpty()) {
            WriteAll(Path("opened.8eq"), opened);
            ModalScript script({ChooseFile(Path("opened.8eq"))}, dialog.get());
            Click(*dialog, OPEN);
            WaitUntilDone(script);
        }
        QTableView* table = Table(*dialog);
        for (const QStringList& task : typed) {
            const int row = Rows(table) - 2;
            TypeName(table, row, task[0]);
            for (int i = 1; i < task.size(); ++i)
                Type(table, row, Header(table, i), task[i]);
        }
        if (deleted >= 0)
            ClickDelete(table, deleted);
        const QString path = Path("saved.8eq");
        ModalScript script({ChooseFile(path)}, dialog.get());
        Click(*dialog, SAVE_AS);
        WaitUntilDone(script);
        const QByteArray saved = quortest::ReadBytes(path);
        QVERIFY(!saved.isEmpty());
        QCOMPARE(saved, quortest::ReadBytes(QStringLiteral(EIGHT_HOUR_FIXTURES "/") + reference));
    }

    void tasksWithoutNumbersAreKeptOneRowEach()
    {
        // Idle tasks (every input 0) between and after real ones.
        const QString path = Path("idle.8eq");
        WriteAll(path, "8EQ_V2\nTask ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\t"
                       "Vibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\n"
                       "Break\t0\t0\t0\t0\nHaul\t0\t0\t0.5\t480\nLunch\t0\t0\t0\t0\nWait\t0\t0\t0\t0\n");
        auto dialog = Opened(path);
        QTableView* table = Table(*dialog);
        QCOMPARE(TaskNames(table), (QStringList{"Break", "Haul", "Lunch", "Wait", ""}));
        QCOMPARE(Value(table, 1, WBV8HourEquation::VIBRATION_MAGNITUDE), 0.5);
        QCOMPARE(Shown(table, 5, WBV8HourEquation::PARTIAL_EXPOSURE), QString("0.50"));
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        quortest::GrabEvidence(dialog.get(), "wbv-8hour-loaded");
    }

    void versionOneFileIsSavedAgainAsVersionTwo()
    {
        const QString path = Path("old.8eq");
        WriteAll(path, "\"8EQ_V1\" 2\n\"Haul\",9.1,480,0.5,0,0,0,480\n\"Load\",10,30,1,0,0,0,120\n");
        auto dialog = Opened(path);
        QTableView* table = Table(*dialog);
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
        // As many as a table holds: all shown, the total below them and no empty row for
        // one more.
        const QString full = Path("full.8eq");
        WriteAll(full, header + tasks);
        {
            auto dialog = Opened(full);
            QTableView* table = Table(*dialog);
            QCOMPARE(Rows(table), Base8HourEquation::MAXIMUM_TASKS + 1);
            QCOMPARE(Shown(table, Base8HourEquation::MAXIMUM_TASKS - 1, 0),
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
            QCOMPARE(Rows(Table(*dialog)), 2);
        }
    }

    void unknownFileIsRefusedAndSaveAsksForAName()
    {
        const QString path = Path("notes.8eq");
        const QByteArray contents = "Shopping list\nmilk\n";
        WriteAll(path, contents);
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        BoxSeen box;
        bool asked = false;
        ModalScript script({ChooseFile(path), AnswerBox(&box, QMessageBox::Ok), CancelFileDialog(&asked)},
                           dialog.get());
        Click(*dialog, OPEN);
        QUOR_COMPARE_EVENTUALLY(script.Left(), 1, 30000);
        QCOMPARE(box.title, QString("Quor"));
        QCOMPARE(box.text, QString("The file is corrupted or invalid."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(Rows(table), 2);

        TypeName(table, 0, "Haul");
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
        QTableView* table = Table(*dialog);
        TypeName(table, 0, "Haul");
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
        QUOR_COMPARE_EVENTUALLY(script.Left(), 1, 30000);
        QCOMPARE(question.text, QString("Do you want to save changes to Untitled?"));
        QCOMPARE(failure.title, QString("Quor"));
        QCOMPARE(failure.text, "\"" + path + "\" is not a file Quor can read: it is a folder.");
        QCOMPARE(failure.icon, QMessageBox::Critical);

        TypeName(table, 0, "Load");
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
        QTableView* table = Table(*dialog);
        TypeName(table, 0, "Haul");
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
            QUOR_COMPARE_EVENTUALLY(script.Left(), 1, 30000);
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
        QTableView* table = Table(*dialog);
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
        QTableView* table = Table(*dialog);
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
        QTableView* table = Table(*dialog);
        TypeTwoTasks(table);
        ModalScript script({CancelFileDialog()}, dialog.get());
        Click(*dialog, OPEN);
        WaitUntilDone(script);
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));
    }

    void enterInATaskNameDeletesNothing()
    {
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        ModalScript script({}, dialog.get());
        TypeTwoTasks(table);
        // Enter finishes the name; no button of the dialog (New, Delete) is pressed by it.
        ClickCell(table, table->model()->index(0, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        KeyIn(" again");
        PressEnter();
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
        QTableView* table = Table(*dialog);
        TypeTwoTasks(table);
        BoxSeen question;
        std::deque<ModalScript::Answer> answers{AnswerBox(&question, QMessageBox::StandardButton(answer))};
        if (saved)
            answers.push_back(ChooseFile(path));
        {
            ModalScript script(answers, dialog.get());
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Escape);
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
        QTest::keyClick(table, Qt::Key_Escape);
        QTest::qWait(50);
        QCOMPARE(quiet.Unexpected(), 0);
        QVERIFY(!dialog->isVisible());
    }

    // A stop signal withdraws the question that is open (the box rejected, no button
    // pressed): that is no "No", and neither New nor Open throws the tasks away; the table
    // stays modified, and its close still asks.
    void aWithdrawnQuestionThrowsNothingAway()
    {
        const auto withdraw = [](QWidget* box) { QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection); };
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        TypeTwoTasks(table);
        {
            ModalScript script({withdraw}, dialog.get());
            Click(*dialog, NEW);
            WaitUntilDone(script);
        }
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));
        const QString other = Path("other.8eq");
        WriteAll(other, "8EQ_V2\nTask ID\nElsewhere\n");
        {
            ModalScript script({ChooseFile(other), withdraw}, dialog.get());
            Click(*dialog, OPEN);
            WaitUntilDone(script);
        }
        QCOMPARE(TaskNames(table), (QStringList{"Haul", "Load", ""}));

        BoxSeen question;
        ModalScript script({AnswerBox(&question, QMessageBox::Cancel)}, dialog.get());
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Escape);
        WaitUntilDone(script);
        QCOMPARE(question.text, QString("Do you want to save changes to Untitled?"));
        QVERIFY(dialog->isVisible());
    }

    // The program stopped with nobody to answer (a second stop signal, or its questions left
    // unanswered; see Application::IsStopUnattended): the question, or the save dialog its Yes
    // opened, is withdrawn as the application object withdraws it (rejected), or never asked
    // once the stop is unattended. The dialog closes, and the tasks are kept in a recovery file
    // beside the table's file, or in the home folder for a table never saved or whose folder
    // has gone since; the table's own file is left as it was saved.
    void anUnattendedStopKeepsTheTasksInARecoveryFile_data()
    {
        QTest::addColumn<bool>("filed");
        QTest::addColumn<bool>("folderGone");
        // What is withdrawn: 0 nothing (the stop was unattended before the close), 1 the
        // question, 2 the save dialog of its Yes.
        QTest::addColumn<int>("withdrawn");
        QTest::newRow("never saved, the question withdrawn") << false << false << 1;
        QTest::newRow("never saved, its save dialog withdrawn") << false << false << 2;
        QTest::newRow("saved and changed, the stop unattended already") << true << false << 0;
        QTest::newRow("saved and changed, the question withdrawn") << true << false << 1;
        QTest::newRow("saved in a folder gone since") << true << true << 1;
    }
    void anUnattendedStopKeepsTheTasksInARecoveryFile()
    {
        using dorvan::kel::system::Application;
        QFETCH(bool, filed);
        QFETCH(bool, folderGone);
        QFETCH(int, withdrawn);
        const QByteArray home = qgetenv("HOME");
        const auto restore = qScopeGuard([home] {
            qputenv("HOME", home);
            Application::SetStopUnattended(false);
        });
        QVERIFY(QDir(m_Folder->path()).mkpath("home") && QDir(m_Folder->path()).mkpath("tables"));
        qputenv("HOME", QFile::encodeName(Path("home")));
        const QString file = Path("tables/day.8eq");

        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        TypeName(table, 0, "Haul");
        Type(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE, "0.5");
        Type(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, "480");
        QByteArray filedBytes;
        if (filed) {
            ModalScript save({ChooseFile(file)}, dialog.get());
            Click(*dialog, SAVE);
            WaitUntilDone(save);
            filedBytes = quortest::ReadBytes(file);
            QVERIFY(!filedBytes.isEmpty());
        }
        TypeName(table, 1, "Load");
        Type(table, 1, WBV8HourEquation::VIBRATION_MAGNITUDE, "1.25");
        Type(table, 1, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, "120");
        if (folderGone)
            QVERIFY(QDir(m_Folder->path()).rename("tables", "tables-moved"));

        int asked = 0;
        const auto withdraw = [](QWidget* modal) {
            Application::SetStopUnattended(true);
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        };
        QDialog* self = dialog.get();
        auto answerer = std::make_unique<quortest::ModalAnswerer>([&](QWidget* modal) {
            if (modal == self)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ++asked;
                if (withdrawn == 1)
                    withdraw(box);
                else
                    box->button(QMessageBox::Yes)->click();
            } else if (qobject_cast<QFileDialog*>(modal) != nullptr) {
                withdraw(modal);
            }
        });
        if (withdrawn == 0)
            Application::SetStopUnattended(true);
        quortest::ScopedLogCapture capture;
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Escape);
        QUOR_VERIFY_EVENTUALLY(!dialog->isVisible(), asked, 30000);
        answerer.reset();
        QCOMPARE(asked, withdrawn == 0 ? 0 : 1);

        // In the home folder under the table's own name when its folder has gone.
        const QString folder = filed && !folderGone ? Path("tables") : Path("home");
        const QStringList kept = QDir(folder).entryList({"* (unsaved *).8eq"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString stem = filed ? QStringLiteral("day") : QStringLiteral("Untitled");
        QVERIFY2(QRegularExpression(QStringLiteral("^%1 \\(unsaved \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}\\)\\.8eq$").arg(stem))
                     .match(kept.first())
                     .hasMatch(),
                 qPrintable(kept.first()));
        const QString recovery = QDir(folder).filePath(kept.first());
        QVERIFY2(capture.Warnings().contains(QStringLiteral("The program was stopped with nobody to answer: the unsaved "
                                                            "tasks of \"8-Hour Whole Body Vibration Exposure\" were "
                                                            "kept in %1.")
                                                 .arg(QDir::toNativeSeparators(recovery))),
                 qPrintable(capture.Warnings().join('\n')));
        // The table's own file is not written without the user's say.
        if (filed && !folderGone)
            QCOMPARE(quortest::ReadBytes(file), filedBytes);

        // The recovery file opens as any other, with the tasks as they were typed.
        Application::SetStopUnattended(false);
        auto reopened = Opened(recovery);
        QTableView* shown = Table(*reopened);
        QCOMPARE(TaskNames(shown), (QStringList{"Haul", "Load", ""}));
        QCOMPARE(Value(shown, 1, WBV8HourEquation::VIBRATION_MAGNITUDE), 1.25);
        QCOMPARE(Value(shown, 1, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), 120.0);
        QCOMPARE(Value(shown, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), 480.0);
    }

    // A number typed into a cell and refused as a click on Save or Save As ends its edit: no
    // name is asked for and no file written with the value from before; the cell's box names it
    // and the cell keeps its value. A number the cell takes, ended by the same click, is saved.
    void aValueRefusedOnTheWayToASaveSavesNothing_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tool");
        QTest::newRow("C, letters, Save") << "C" << "loud" << int(SAVE);
        QTest::newRow("C, a comma, Save As") << "C" << "0,8" << int(SAVE_AS);
        QTest::newRow("de_DE, grouped, Save") << "de_DE" << "1.000" << int(SAVE);
        QTest::newRow("de_DE, grouped, Save As") << "de_DE" << "2.500" << int(SAVE_AS);
    }
    void aValueRefusedOnTheWayToASaveSavesNothing()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(int, tool);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        TypeTwoTasks(table);
        QPushButton* save = ToolButton(*dialog, Tool(tool));
        QVERIFY(save != nullptr);

        ClickCell(table, Cell(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE));
        KeyIn(typed);
        QStringList boxes;
        QStringList others;
        {
            quortest::ModalAnswerer answerer([&](QWidget* modal) {
                if (modal == dialog.get())
                    return;
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes << box->text();
                    box->button(QMessageBox::Ok)->click();
                    return;
                }
                others << modal->metaObject()->className();
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            });
            // A user's click: it takes the focus from the cell's editor as it presses.
            QTest::mouseClick(save, Qt::LeftButton);
            QUOR_COMPARE_EVENTUALLY(boxes.size(), 1, 30000);
        }
        QCOMPARE(others, QStringList());
        QVERIFY2(boxes.first().startsWith(QString("Row 1, \"Vibration Magnitude (m/s^2)\": \"%1\" ").arg(typed)),
                 qPrintable(boxes.first()));
        QCOMPARE(QDir(m_Folder->path()).entryList(QDir::Files), QStringList());
        QCOMPARE(Value(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), 0.5);

        // A number the cell takes, ended by the same click, is saved.
        const QString path = Path("tasks.8eq");
        ClickCell(table, Cell(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION));
        KeyIn(QStringLiteral("240"));
        {
            ModalScript script({ChooseFile(path)}, dialog.get());
            QTest::mouseClick(save, Qt::LeftButton);
            WaitUntilDone(script);
        }
        const QByteArray written = quortest::ReadBytes(path);
        QVERIFY2(written.contains("\nHaul\t0\t0\t0.5\t240\t"), written.constData());
    }

    // A number refused as the dialog's closing commits it (its editor still open): the dialog
    // stays, no question is asked and nothing saved; the cell's box names it, and the cell keeps
    // its value.
    void aValueRefusedAsTheDialogClosesKeepsItOpen()
    {
        auto dialog = LoudLeftInACell();
        QTableView* table = Table(*dialog);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
        BoxSeen box;
        {
            ModalScript script({AnswerBox(&box, QMessageBox::Ok)}, dialog.get());
            dialog->close();
            WaitUntilDone(script);
        }
        QCOMPARE(box.text, QString("Row 1, \"Vibration Magnitude (m/s^2)\": \"loud\" is not a number from 0 to 999999."));
        QVERIFY(dialog->isVisible());
        QCOMPARE(Value(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), 0.5);
        QCOMPARE(QDir(m_Folder->path()).entryList(QDir::Files), QStringList());
    }

    // A value typed into a cell whose editor is still open when the dialog is closed by its
    // title bar's button (no focus leaves the editor) is an entry like any other: the close
    // asks about it, and an unattended stop keeps it in the recovery file.
    void aValueLeftInItsEditorIsAnEntry_data()
    {
        QTest::addColumn<bool>("unattended");
        QTest::newRow("closed, the question answered Cancel") << false;
        QTest::newRow("closed by an unattended stop") << true;
    }
    void aValueLeftInItsEditorIsAnEntry()
    {
        using dorvan::kel::system::Application;
        QFETCH(bool, unattended);
        const QByteArray home = qgetenv("HOME");
        const auto restore = qScopeGuard([home] {
            qputenv("HOME", home);
            Application::SetStopUnattended(false);
        });
        QVERIFY(QDir(m_Folder->path()).mkpath("home"));
        qputenv("HOME", QFile::encodeName(Path("home")));

        auto dialog = WholeBody();
        QTableView* table = Table(*dialog);
        // The only value of the table is typed, and neither Tab nor Enter pressed.
        ClickCell(table, Cell(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION));
        KeyIn(QStringLiteral("240"));
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
        QCOMPARE(Value(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), 0.0);

        BoxSeen question;
        std::deque<ModalScript::Answer> answers;
        if (!unattended)
            answers.push_back(AnswerBox(&question, QMessageBox::Cancel));
        else
            Application::SetStopUnattended(true);
        {
            ModalScript script(answers, dialog.get());
            dialog->close();
            WaitUntilDone(script);
        }
        QCOMPARE(Value(table, 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), 240.0);
        if (!unattended) {
            QCOMPARE(question.text, QString("Do you want to save changes to Untitled?"));
            QVERIFY(dialog->isVisible());
            return;
        }
        QVERIFY(!dialog->isVisible());
        const QStringList kept = QDir(Path("home")).entryList({"Untitled (unsaved *).8eq"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        Application::SetStopUnattended(false);
        auto reopened = Opened(QDir(Path("home")).filePath(kept.first()));
        QCOMPARE(Value(Table(*reopened), 0, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION), 240.0);
    }

    // The file dialogs of the tool row open in a folder that exists and propose no name: on a
    // new account without a desktop folder the home folder (never "Desktop" typed as the name,
    // which Return would save as a file of that name), else the desktop folder; a folder last
    // used that has gone since gives the nearest folder above it.
    void fileDialogsOpenInAFolderThatExists_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("desktop");
        // The folder last used, under the test's folder; none when empty.
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Save, a new account without a desktop folder") << int(SAVE) << false << "" << "home";
        QTest::newRow("Save As, a new account with a desktop folder") << int(SAVE_AS) << true << "" << "home/Desktop";
        QTest::newRow("Open, a new account without a desktop folder") << int(OPEN) << false << "" << "home";
        QTest::newRow("Save, the folder last used gone") << int(SAVE) << true << "tables/gone" << "tables";
    }
    void fileDialogsOpenInAFolderThatExists()
    {
        QFETCH(int, tool);
        QFETCH(bool, desktop);
        QFETCH(QString, remembered);
        QFETCH(QString, expected);
        const QByteArray home = qgetenv("HOME");
        const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
        QVERIFY(QDir(m_Folder->path()).mkpath(desktop ? "home/Desktop" : "home"));
        QVERIFY(QDir(m_Folder->path()).mkpath("tables"));
        qputenv("HOME", QFile::encodeName(Path("home")));
        if (!remembered.isEmpty())
            QSettings().setValue("/WBV8HoursExposure/LastDirectory", Path(remembered));

        WBV8HourExposureDialog dialog(nullptr);
        dialog.show();
        QString folder;
        QString name = QStringLiteral("(not seen)");
        {
            ModalScript script({[&](QWidget* modal) {
                                   auto* files = qobject_cast<QFileDialog*>(modal);
                                   QVERIFY2(files != nullptr, modal->metaObject()->className());
                                   const QString tag = QString::fromLatin1(QTest::currentDataTag());
                                   quortest::GrabEvidence(
                                       files, QStringLiteral("eight-hour-file-dialog-")
                                                  + QString(tag).replace(QRegularExpression("[^A-Za-z0-9]+"), "-"));
                                   folder = files->directory().absolutePath();
                                   name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                                   QMetaObject::invokeMethod(files, "reject", Qt::QueuedConnection);
                               }},
                               &dialog);
            Click(dialog, Tool(tool));
            WaitUntilDone(script);
        }
        QCOMPARE(folder, Path(expected));
        QCOMPARE(name, QString());
        QCOMPARE(QDir(Path("home")).entryList(QDir::Files), QStringList());
    }

    // The file dialogs of the tool row open in the folder of the table last saved or opened, in
    // either dialog, as every file dialog opens in the one last used for its kind of file; where
    // the dialog opened before does not matter (the desktop folder here).
    void fileDialogsOpenInTheFolderLastUsed_data()
    {
        QTest::addColumn<bool>("handArm");
        // The tool whose file dialog takes the table into, or out of, tables/sub/deeper; then the
        // tool whose file dialog is looked at.
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("then");
        QTest::newRow("hand-arm, Save As, then Save As") << true << int(SAVE_AS) << int(SAVE_AS);
        QTest::newRow("whole-body, Save As, then Save As") << false << int(SAVE_AS) << int(SAVE_AS);
        QTest::newRow("hand-arm, Save of a new table, then Open") << true << int(SAVE) << int(OPEN);
        QTest::newRow("whole-body, Save As, then Open") << false << int(SAVE_AS) << int(OPEN);
        QTest::newRow("hand-arm, Open, then Save As") << true << int(OPEN) << int(SAVE_AS);
        QTest::newRow("whole-body, Open, then Open") << false << int(OPEN) << int(OPEN);
    }
    void fileDialogsOpenInTheFolderLastUsed()
    {
        QFETCH(bool, handArm);
        QFETCH(int, used);
        QFETCH(int, then);
        const QByteArray home = qgetenv("HOME");
        const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
        QVERIFY(QDir(m_Folder->path()).mkpath("home/Desktop"));
        QVERIFY(QDir(m_Folder->path()).mkpath("tables/sub/deeper"));
        qputenv("HOME", QFile::encodeName(Path("home")));
        const QString deeper = Path("tables/sub/deeper");
        const QString table = QDir(deeper).filePath("t9.8eq");
        if (used == OPEN)
            WriteAll(table, "8EQ_V2\nTask ID\n");

        std::unique_ptr<QDialog> dialog = NewDialog(handArm);
        dialog->show();
        TypeName(Table(*dialog), 0, "Grinding");
        {
            QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
            BoxSeen box;
            std::deque<ModalScript::Answer> answers{
                ChooseFile(used == OPEN ? table : QDir(deeper).filePath("t9"), &mode)};
            // Open asks about the typed table once the file is chosen.
            if (used == OPEN)
                answers.push_back(AnswerBox(&box, QMessageBox::No));
            ModalScript script(answers, dialog.get());
            Click(*dialog, Tool(used));
            WaitUntilDone(script);
            QCOMPARE(mode, used == OPEN ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        }
        QVERIFY(QFileInfo::exists(table));
        QString folder;
        {
            ModalScript script({[&](QWidget* modal) {
                                   auto* files = qobject_cast<QFileDialog*>(modal);
                                   QVERIFY2(files != nullptr, modal->metaObject()->className());
                                   folder = files->directory().absolutePath();
                                   QMetaObject::invokeMethod(files, "reject", Qt::QueuedConnection);
                               }},
                               dialog.get());
            Click(*dialog, Tool(then));
            WaitUntilDone(script);
        }
        QCOMPARE(folder, deeper);
    }

    // Every result is shown whole at the dialog's first size, however large: a cell never cuts a
    // number short ("4503000,..."), in the task rows and the total. Qt cuts a cell's text that
    // is wider than its column less the item's margins.
    void resultsAreShownWhole_data()
    {
        QTest::addColumn<bool>("handArm");
        QTest::addColumn<QString>("locale");
        // Typed into the first task's number cells, in table order.
        QTest::addColumn<QStringList>("inputs");
        QTest::newRow("hand-arm, German, 1500,5 m/s² for 480 min") << true << "de_DE" << QStringList{"1500,5", "480"};
        QTest::newRow("hand-arm, the inputs' maximum") << true << "C" << QStringList{"999999", "999999"};
        QTest::newRow("whole-body, the inputs' maximum")
            << false << "C" << QStringList{"999999", "999999", "999999", "999999"};
    }
    void resultsAreShownWhole()
    {
        QFETCH(bool, handArm);
        QFETCH(QString, locale);
        QFETCH(QStringList, inputs);
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        std::unique_ptr<QDialog> dialog = NewDialog(handArm);
        dialog->show();
        QTableView* table = Table(*dialog);
        const QList<int> numbers = [&] {
            QList<int> columns;
            for (int column = 1; column + 1 < table->model()->columnCount(); ++column)
                if (table->model()->index(0, column).flags() & Qt::ItemIsEditable)
                    columns << column;
            return columns;
        }();
        QCOMPARE(numbers.size(), inputs.size());
        TypeName(table, 0, "Grinding");
        for (int i = 0; i < inputs.size(); ++i)
            Type(table, 0, Header(table, numbers[i]), inputs[i]);
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const QFontMetrics metrics(table->font());
        int results = 0;
        for (int row = 0; row < Rows(table); ++row) {
            for (int column = 1; column + 1 < table->model()->columnCount(); ++column) {
                const QString text = Shown(table, row, column);
                if (numbers.contains(column) || text.isEmpty())
                    continue;
                ++results;
                const int room = table->columnWidth(column) - (table->showGrid() ? 1 : 0) - 2 * margin;
                QVERIFY2(metrics.horizontalAdvance(text) <= room,
                         qPrintable(QStringLiteral("row %1, \"%2\": \"%3\" needs %4 px, the cell has %5")
                                        .arg(row)
                                        .arg(Header(table, column), text)
                                        .arg(metrics.horizontalAdvance(text))
                                        .arg(room)));
            }
        }
        // Each result column, of the task and the total.
        QCOMPARE(results, 2 * (table->model()->columnCount() - 2 - inputs.size()));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        quortest::GrabEvidence(dialog.get(), QStringLiteral("eight-hour-results-whole-")
                                                 + QString(tag).replace(QRegularExpression("[^A-Za-z0-9]+"), "-"));
    }

    // A stop signal closes the dialog while a refused text is still in a cell's editor: the
    // text is asked about as the stop's other questions are. Mended (a text still refused keeps
    // the question, which then names it), the close goes on with the mended value; discarded,
    // with the value from before; Cancel keeps the dialog, at that cell.
    void aValueRefusedAsAStopClosesTheDialogIsAskedAbout_data()
    {
        // What the user does in the question, in turn: "mend:<text>", "discard" or "cancel".
        QTest::addColumn<QStringList>("answers");
        // The answer to the question about the unsaved tasks that follows; none when 0.
        QTest::addColumn<int>("saveAnswer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<double>("value");
        // What the question said, after each answer that left it open too.
        QTest::addColumn<QStringList>("said");
        const QString loud = "Row 1, \"Vibration Magnitude (m/s^2)\": \"loud\" is not a number from 0 to 999999.";
        QTest::newRow("mended at the second try, then No")
            << QStringList{"mend:1,8", "mend:0.8"} << int(QMessageBox::No) << true << 0.8
            << QStringList{loud, "Row 1, \"Vibration Magnitude (m/s^2)\": \"1,8\" is not a number from 0 to 999999."};
        QTest::newRow("discarded, then Cancel") << QStringList{"discard"} << int(QMessageBox::Cancel) << false << 0.5
                                                << QStringList{loud};
        QTest::newRow("cancelled") << QStringList{"cancel"} << 0 << false << 0.5 << QStringList{loud};
    }
    void aValueRefusedAsAStopClosesTheDialogIsAskedAbout()
    {
        using dorvan::kel::system::Application;
        QFETCH(QStringList, answers);
        QFETCH(int, saveAnswer);
        QFETCH(bool, closed);
        QFETCH(double, value);
        QFETCH(QStringList, said);
        const auto restore = qScopeGuard([] { Application::SetStopSignalled(false); });
        auto dialog = LoudLeftInACell();
        QTableView* table = Table(*dialog);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);

        QStringList seen;
        int boxes = 0;
        BoxSeen question;
        std::deque<ModalScript::Answer> script{[&](QWidget* modal) {
            auto* field = modal->findChild<QLineEdit*>();
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            QVERIFY2(field != nullptr && buttons != nullptr && qobject_cast<QMessageBox*>(modal) == nullptr,
                     modal->metaObject()->className());
            quortest::GrabEvidence(modal, QStringLiteral("eight-hour-refused-at-a-stop"));
            QCOMPARE(field->text(), QString("loud"));
            // Answered in turn, each once the question has taken the one before.
            for (const QString& answer : answers) {
                seen << modal->accessibleDescription();
                if (answer.startsWith("mend:")) {
                    field->setFocus();
                    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(field, answer.mid(5));
                    buttons->button(QDialogButtonBox::Ok)->click();
                } else {
                    buttons->button(answer == "discard" ? QDialogButtonBox::Discard : QDialogButtonBox::Cancel)
                        ->click();
                }
            }
        }};
        if (saveAnswer != 0)
            script.push_back(AnswerBox(&question, QMessageBox::StandardButton(saveAnswer)));
        {
            // The dialog's own boxes would come as further modals, unanswered: counted.
            ModalScript run(script, dialog.get());
            Application::SetStopSignalled(true);
            dialog->close();
            WaitUntilDone(run);
            QTest::qWait(100);
            boxes = run.Unexpected();
        }
        QCOMPARE(boxes, 0);
        QCOMPARE(seen, said);
        if (saveAnswer != 0)
            QCOMPARE(question.text, QString("Do you want to save changes to Untitled?"));
        QCOMPARE(dialog->isVisible(), !closed);
        QCOMPARE(Value(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE), value);
        if (!closed)
            QCOMPARE(table->currentIndex(), Cell(table, 0, WBV8HourEquation::VIBRATION_MAGNITUDE));
    }

private:
    std::unique_ptr<QTemporaryDir> m_Folder;
};

QUOR_QTEST_MAIN(EightHourExposureDialogTest)
#include "EightHourExposureDialogTest.moc"
