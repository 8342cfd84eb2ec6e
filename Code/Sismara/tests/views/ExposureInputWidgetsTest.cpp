// The small pieces of the ISO 2631-5:2018 input: the exposure file selector with its open
// dialog, and the year and pattern dialogs.
#include "TableViewInput.h"
#include <Sismara/views/ExposureFileSelectorWidget.h>
#include <Sismara/views/PatternDialog.h>
#include <Sismara/views/YearDialog.h>
#include <Utils/UnitValue.h>

#include <AwaitOutcome.h>
#include <Evidence.h>
#include <ModalScript.h>

#include <QuorTest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::UnitValue;
using quortest::ModalScript;

namespace {

// Puts one tab-separated line of numbers into a new file and returns its full path. The QFile
// closes when it goes out of scope, so the content is on disk before the caller uses the path.
QString Write(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("1\t2\t3\n");
    return path;
}

// Builds the answer that a ModalScript gives to a file dialog; an empty path means cancel. The
// lambda keeps the two optional pointers and writes through them when the dialog is up, so the
// caller's strings must outlive the script.
ModalScript::Answer TypeIntoFileDialog(const QString& path, QString* caption = nullptr, QString* folder = nullptr)
{
    return [path, caption, folder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        if (caption != nullptr)
            *caption = dialog->windowTitle();
        // Read before a name is typed, so this is the folder the dialog opened in.
        if (folder != nullptr)
            *folder = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            // Queued, so the dialog closes from its event loop after this lambda has returned, not
            // underneath it.
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        // "fileNameEdit" is the object name of the name field in Qt's own file dialog. A native
        // system dialog has no such child widget, so this works only with the Qt one.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        // QFileDialog::accept is protected; calling the slot by name through the meta-object
        // reaches it anyway.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

QTableView* Table(QDialog& dialog) { return dialog.findChild<QTableView*>(); }

// The year dialog's columns.
enum YearColumn
{
    // The order is that of the model's columns, and the values also index GetHeaders() when a
    // refusal text is built. A column moved in the dialog must move here too.
    YEAR,
    WEIGHT,
    HEIGHT,
    PATTERN,
    DAYS,
    ACTION
};

// Looks the index up afresh on each call, because rows are appended and removed while a test runs
// and a kept QModelIndex could go stale.
QModelIndex Cell(QTableView* table, int row, int column) { return table->model()->index(row, column); }

// The value a cell holds, and the text it shows.
QVariant Value(QTableView* table, int row, int column) { return Cell(table, row, column).data(Qt::EditRole); }
// Display text can differ from the edit value: a weight of 81.5 is shown as "81.50".
QString Shown(QTableView* table, int row, int column) { return Cell(table, row, column).data().toString(); }

using tableinput::ClickCell;
using tableinput::KeyIn;

// Enter in a cell's editor: the edit ends once the event loop has run.
void PressEnter()
{
    // The key goes to the widget with the focus, not to a given cell, so an edit must already be
    // open in the cell that is meant.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Types into a cell the way a user does: a click, the text, Tab to the next cell.
void Type(QTableView* table, int row, int column, const QString& text)
{
    ClickCell(table, Cell(table, row, column));
    KeyIn(text);
    // During an edit the focus is in the cell's editor, not in the table, so Tab is sent there. It
    // ends the edit and leaves the focus on the next cell, which the Tab and Backtab cases below
    // build on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
}

// What a message box showed, copied out while it was open so that a test can compare it after the
// box has closed. NoIcon as the start value keeps a box that never came from passing for a
// warning.
struct BoxSeen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Builds the answer that records a message box in `seen` and then presses OK; `seen` must outlive
// the script.
ModalScript::Answer AnswerBox(BoxSeen* seen)
{
    return [seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // If some other kind of modal comes up, the failure prints its class name.
        QVERIFY2(box != nullptr, modal->metaObject()->className());
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        // Clicked last, since the click closes the box and its texts must be read before that.
        box->button(QMessageBox::Ok)->click();
    };
}

// Chooses a unit in the list that offers it (mass or height).
void ChooseUnit(QDialog& dialog, UnitValue::Unit unit)
{
    // The mass list and the height list are told apart by their data: findData gives -1 in a list
    // that does not offer the unit, and the search goes on. Choosing the unit already set changes
    // nothing.
    for (QComboBox* units : dialog.findChildren<QComboBox*>())
        if (const int index = units->findData(QVariant::fromValue(unit)); index >= 0) {
            units->setCurrentIndex(index);
            return;
        }
    QFAIL("no list offers the unit");
}

} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data supplies the rows for the slot
// of the same name. Modal dialogs are answered by a ModalScript, which has to exist before the
// click or key that brings the dialog up.
class ExposureInputWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so a folder or path stored by one cannot decide the
    // outcome of the next.
    void init() { QSettings().clear(); }

    void browsingChoosesAFileAndRemembersItsFolder()
    {
        QTemporaryDir folder;
        const QString path = Write(folder, "seat.txt");
        ExposureFileSelectorWidget seat("Ground/Seat", nullptr);
        seat.show();
        QSignalSpy changed(&seat, &ExposureFileSelectorWidget::FilePathChanged);
        QString caption;
        {
            // The inner block ends this script before the second selector sets up its own.
            ModalScript script({TypeIntoFileDialog(path, &caption)});
            QTest::mouseClick(seat.findChild<QPushButton*>(), Qt::LeftButton);
            // Waits until the scripted answer has been used up; the checks after it rely on the
            // dialog having been dealt with.
            QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
        }
        QCOMPARE(caption, QString("Select Ground/Seat a file"));
        QCOMPARE(seat.GetFilePath(), path);
        // The label shows the bare file name, while GetFilePath gives the full path.
        QCOMPARE(seat.findChild<QLabel*>()->text(), QString("seat.txt"));
        QCOMPARE(changed.count(), 1);
        // The signal carries the new path and then the old one, which is empty for a first choice.
        QCOMPARE(changed[0], (QVariantList{path, QString()}));
        QCOMPARE(QSettings().value(ExposureFileSelectorWidget::LAST_DIR_KEY).toString(), folder.path());
        quortest::GrabEvidence(&seat, "exposure-file-selector");

        // Another selector starts where the last file was chosen; cancelling changes nothing.
        ExposureFileSelectorWidget hands("Hands", nullptr);
        hands.show();
        QString start;
        // The first choice has already stored this folder, so the value stays the same; it is
        // where the next dialog must open.
        QSettings().setValue(ExposureFileSelectorWidget::LAST_DIR_KEY, folder.path());
        {
            // The empty path cancels the dialog, and `start` receives the folder it opened in.
            ModalScript script({TypeIntoFileDialog(QString(), nullptr, &start)});
            QTest::mouseClick(hands.findChild<QPushButton*>(), Qt::LeftButton);
            QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
        }
        QCOMPARE(start, folder.path());
        QCOMPARE(hands.GetFilePath(), QString());
        QCOMPARE(QSettings().value(ExposureFileSelectorWidget::LAST_DIR_KEY).toString(), folder.path());
    }

    void onlyExistingFilesAreTaken()
    {
        QTemporaryDir folder;
        const QString path = Write(folder, "back.txt");
        ExposureFileSelectorWidget back("Lumbar/Back", nullptr);
        QSignalSpy changed(&back, &ExposureFileSelectorWidget::FilePathChanged);
        // A missing file, a folder and an empty path all return false, and none of them sends the
        // signal.
        QVERIFY(!back.SetFilePath(folder.filePath("missing.txt")));
        QVERIFY(!back.SetFilePath(folder.path()));
        QVERIFY(!back.SetFilePath(QString()));
        QCOMPARE(changed.count(), 0);
        // The same path twice: announced twice, the second time as its own old path.
        QVERIFY(back.SetFilePath(path));
        QVERIFY(back.SetFilePath(path));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[1], (QVariantList{path, path}));
        // Clearing empties both the path and the label but sends no signal: the count stays at 2,
        // so a listener is not told of it.
        back.ClearFilePath();
        QCOMPARE(back.GetFilePath(), QString());
        QCOMPARE(back.findChild<QLabel*>()->text(), QString());
        QCOMPARE(changed.count(), 2);
    }

    // The table keeps one waiting row at its end. An edit in that row appends the next one; an
    // edit in a row that already has one below it does not.
    void yearDialogAlwaysWaitsWithAnEmptyRow()
    {
        YearDialog dialog;
        dialog.show();
        QCOMPARE(dialog.GetHeaders(),
                 (QStringList{"Year", "Weight", "Height", "Pattern", "Days per year", "Action"}));
        QTableView* table = Table(dialog);
        QCOMPARE(table->model()->rowCount(), 1);
        // A new row starts with the current year less 45, for example 1980 in 2025.
        QCOMPARE(Value(table, 0, YEAR).toInt(), QDate::currentDate().year() - 45);
        // Editing the only row appends the next one.
        Type(table, 0, YEAR, "2001");
        QCOMPARE(table->model()->rowCount(), 2);
        Type(table, 0, WEIGHT, "81.5");
        Type(table, 0, HEIGHT, "1.8");
        Type(table, 0, PATTERN, "Harvest");
        Type(table, 0, DAYS, "120");
        // Four more cells of row 0 were filled, but row 1 was already waiting below, so no row was
        // added.
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(Shown(table, 0, WEIGHT), QString("81.50"));
        QCOMPARE(Shown(table, 0, ACTION), QString("Delete"));
        // The waiting row has no Delete: a click there removes nothing.
        QCOMPARE(Shown(table, 1, ACTION), QString());
        ClickCell(table, Cell(table, 1, ACTION));
        QCOMPARE(table->model()->rowCount(), 2);

        const QList<YearDialog::YearEntry> years = dialog.GetYears();
        // The waiting row is part of the result, so one filled row gives two entries.
        QCOMPARE(years.size(), 2);
        QCOMPARE(years[0].year, 2001);
        QCOMPARE(years[0].weight.Get(UnitValue::KILOGRAM), 81.5);
        // The entry carries the unit the dialog shows, which is the default one until another is
        // chosen.
        QCOMPARE(years[0].weight.GetUnit(), UnitValue::GetDefaultUnit(UnitValue::MASS));
        QCOMPARE(years[0].height.GetUnit(), UnitValue::GetDefaultUnit(UnitValue::LENGTH));
        QCOMPARE(years[0].height.Get(UnitValue::METER), 1.8);
        QCOMPARE(years[0].pattern, QString("Harvest"));
        QCOMPARE(years[0].daysPerYear, 120);
        quortest::GrabEvidence(&dialog, "year-dialog");
        // Deleting row 0 moves the waiting row up into its place, so the dialog still has a row,
        // now with an empty pattern.
        ClickCell(table, Cell(table, 0, ACTION));
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(dialog.GetYears()[0].pattern, QString());
    }

    // Every number cell of the year dialog, reached by Tab from its neighbour, by a click, or
    // typed into again after Enter, starts its edit with the value selected: what is typed
    // replaces it (a weight 82.5 stays 82.5, not 8250; a height 1.78 not 1780).
    void typingIntoAYearCellReplacesItsValue_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("between");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("way");
        const struct
        {
            const char* name;
            int column;
            const char* first;
            // Typed and ended with Enter before `typed`, on the way by Enter.
            const char* between;
            const char* typed;
        } columns[] = {{"year", YEAR, "2001", "2005", "1999"},
                       {"weight", WEIGHT, "81.5", "90", "82.5"},
                       {"height", HEIGHT, "1.8", "1.9", "1.78"},
                       {"days", DAYS, "120", "150", "3"}};
        // Four columns by three ways give 12 rows, named like "weight, Tab". `between` goes into
        // all of them but is typed only on the way by Enter.
        for (const auto& column : columns)
            for (const char* way : {"Tab", "click", "Enter"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(column.name, way)))
                    << column.column << column.first << column.between << column.typed << way;
    }
    void typingIntoAYearCellReplacesItsValue()
    {
        QFETCH(int, column);
        QFETCH(QString, first);
        QFETCH(QString, between);
        QFETCH(QString, typed);
        QFETCH(QString, way);
        YearDialog dialog;
        dialog.show();
        QTableView* table = Table(dialog);
        Type(table, 0, column, first);
        // The first value must be in the cell, or the last check could not tell replacing it from
        // filling an empty cell.
        QCOMPARE(Value(table, 0, column).toDouble(), first.toDouble());
        if (way == "Tab") {
            // The year, first in its row, is reached backwards from the weight Tab went on to.
            if (column == YEAR) {
                // Typing the year ended with Tab, so the focus is on the weight and one Backtab
                // returns to the year.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            } else {
                // Starts from the left neighbour, for instance the pattern for the days column, so
                // that Tab itself enters the cell.
                ClickCell(table, Cell(table, 0, column - 1));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        } else if (way == "click") {
            ClickCell(table, Cell(table, 0, column));
        } else {
            ClickCell(table, Cell(table, 0, column));
            KeyIn(between);
            // Enter ends the edit without leaving the cell. No click follows, so the next key
            // typed has to start a new edit by itself.
            PressEnter();
            QCOMPARE(Value(table, 0, column).toDouble(), between.toDouble());
        }
        // KeyIn takes no cell and types wherever the focus is, so the right cell must be current
        // first.
        QCOMPARE(table->currentIndex(), Cell(table, 0, column));
        KeyIn(typed);
        PressEnter();
        QCOMPARE(Value(table, 0, column).toDouble(), typed.toDouble());
    }

    // What a number cell cannot hold is refused where it is typed, with a box naming the row
    // and the column; the cell keeps its value and never takes the column's maximum.
    void typedYearValueOutsideItsColumnIsRefused_data()
    {
        // The year range moves with the clock: in 2025 it runs from 1925 to 2125, and the rows
        // just outside it type 2126 and 1924.
        const int first = QDate::currentDate().year() - 100;
        const int last = QDate::currentDate().year() + 100;
        const QString years = QStringLiteral("is not a whole number from %1 to %2.").arg(first).arg(last);
        const QString numbers = QStringLiteral("is not a number from 0 to 999999.");
        const QString days = QStringLiteral("is not a whole number from 0 to 999999.");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("year nan") << int(YEAR) << "nan" << years;
        QTest::newRow("year inf") << int(YEAR) << "inf" << years;
        QTest::newRow("year after the range") << int(YEAR) << QString::number(last + 1) << years;
        QTest::newRow("year before the range") << int(YEAR) << QString::number(first - 1) << years;
        QTest::newRow("year with a fraction") << int(YEAR) << "2001.5" << years;
        QTest::newRow("weight nan") << int(WEIGHT) << "nan" << numbers;
        QTest::newRow("weight inf") << int(WEIGHT) << "inf" << numbers;
        QTest::newRow("weight beyond the maximum") << int(WEIGHT) << "1000000" << numbers;
        QTest::newRow("weight negative") << int(WEIGHT) << "-1" << numbers;
        QTest::newRow("height nan") << int(HEIGHT) << "nan" << numbers;
        QTest::newRow("height inf") << int(HEIGHT) << "inf" << numbers;
        QTest::newRow("height beyond the maximum") << int(HEIGHT) << "1e7" << numbers;
        QTest::newRow("days nan") << int(DAYS) << "nan" << days;
        QTest::newRow("days inf") << int(DAYS) << "inf" << days;
        QTest::newRow("days negative") << int(DAYS) << "-1" << days;
        QTest::newRow("days with a fraction") << int(DAYS) << "1.5" << days;
        // From here on the refusal is empty, which marks a value that must be taken. Both rows sit
        // exactly on the upper limit, so the limits count as inside.
        QTest::newRow("weight, the maximum") << int(WEIGHT) << "999999" << QString();
        QTest::newRow("year, the last of the range") << int(YEAR) << QString::number(last) << QString();
    }
    void typedYearValueOutsideItsColumnIsRefused()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        YearDialog dialog;
        dialog.show();
        QTableView* table = Table(dialog);
        // Valid values go in first, so that a refused entry has something definite to leave
        // unchanged.
        Type(table, 0, YEAR, "2001");
        Type(table, 0, WEIGHT, "80");
        Type(table, 0, HEIGHT, "1.75");
        Type(table, 0, DAYS, "200");
        const QVariant before = Value(table, 0, column);
        BoxSeen box;
        std::deque<ModalScript::Answer> answers;
        // A row that must be accepted queues no answer: Left() is 0 at once, and a box that
        // appears all the same counts as unexpected.
        if (!refusal.isEmpty())
            answers.push_back(AnswerBox(&box));
        ModalScript script(answers);
        Type(table, 0, column, typed);
        QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
        // Lets the event loop run a little longer, so that a second, late box is counted before
        // Unexpected() is read.
        QTest::qWait(20);
        QCOMPARE(script.Unexpected(), 0);
        if (refusal.isEmpty()) {
            QCOMPARE(Value(table, 0, column).toDouble(), typed.toDouble());
            return;
        }
        QCOMPARE(box.title, QString("Quor"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        // Rows are counted from 1 in the text though the model starts at 0, giving for example:
        // Row 1, "Weight": "-1" is not a number from 0 to 999999. The three-argument arg() fills
        // all places in one pass, so a % in the typed text would do no harm.
        QCOMPARE(box.text, QStringLiteral("Row 1, \"%1\": \"%2\" %3").arg(dialog.GetHeaders()[column], typed, refusal));
        QCOMPARE(Value(table, 0, column), before);
    }

    // Weights and heights are kept as typed: a unit change converts what is shown, and
    // switching back shows the typed number to the last digit.
    void yearDialogUnitChangeKeepsTheTypedValues()
    {
        YearDialog dialog;
        dialog.show();
        QTableView* table = Table(dialog);
        Type(table, 0, WEIGHT, "82.5");
        Type(table, 0, HEIGHT, "1.78");
        ChooseUnit(dialog, UnitValue::POUND);
        ChooseUnit(dialog, UnitValue::INCH);
        // 82.5 kg / 0.45359237 is 181.881 lb and 1.78 m / 0.0254 is 70.079 in, each shown with two
        // decimals.
        QCOMPARE(Shown(table, 0, WEIGHT), QString("181.88"));
        QCOMPARE(Shown(table, 0, HEIGHT), QString("70.08"));
        QList<YearDialog::YearEntry> years = dialog.GetYears();
        QCOMPARE(years[0].weight.GetUnit(), UnitValue::POUND);
        // Compared with a tolerance, because the value has gone to pounds and back in floating
        // point.
        QVERIFY(qFuzzyCompare(years[0].weight.Get(UnitValue::KILOGRAM), 82.5));
        QVERIFY(qFuzzyCompare(years[0].height.Get(UnitValue::METER), 1.78));
        ChooseUnit(dialog, UnitValue::GetDefaultUnit(UnitValue::MASS));
        ChooseUnit(dialog, UnitValue::GetDefaultUnit(UnitValue::LENGTH));
        // QCOMPARE on doubles allows a tiny relative difference, but far less than the rounding of
        // the display: 181.88 lb turned back would give about 82.4994 kg and fail here.
        QCOMPARE(Value(table, 0, WEIGHT).toDouble(), 82.5);
        QCOMPARE(Value(table, 0, HEIGHT).toDouble(), 1.78);
        // A number typed while pounds are shown is pounds.
        ChooseUnit(dialog, UnitValue::POUND);
        // 200 lb is 90.718474 kg; had the number been taken as kilograms, both checks below would
        // fail.
        Type(table, 0, WEIGHT, "200");
        years = dialog.GetYears();
        QVERIFY(qFuzzyCompare(years[0].weight.Get(UnitValue::POUND), 200.0));
        QVERIFY(qFuzzyCompare(years[0].weight.Get(UnitValue::KILOGRAM), 200 * 0.45359237));
    }

    void yearDialogRemembersTheFolderOfAValidPath()
    {
        QTemporaryDir folder;
        YearDialog dialog;
        dialog.show();
        // Asked for before any cell is edited, so that a cell's editor cannot be the line edit
        // found.
        auto* path = dialog.findChild<QLineEdit*>();
        QVERIFY(path != nullptr);
        path->setFocus();
        // No file of this name is created: the path is accepted although only its folder exists.
        QTest::keyClicks(path, folder.filePath("years.csv"));
        QTest::keyClick(path, Qt::Key_Return);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.GetFilePath(), folder.filePath("years.csv"));
        // Checks that something was stored under the key, not what.
        QVERIFY(QSettings().contains(YearDialog::YEAR_PATH_KEY));
    }

    // A number typed into a cell and OK clicked straight away (the click ends the edit), under
    // the C and the German locale: the dialog closes with what was typed, or the box names the
    // cell and why, the dialog stays open and the cell keeps its value.
    void okAfterTypingIntoACell_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        // The value the dialog gives afterwards; -1: refused, with `refusal` after the text.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("refusal");
        const QString numbers = QStringLiteral("is not a number from 0 to 999999.");
        const QString days = QStringLiteral("is not a whole number from 0 to 999999.");
        // These nine inputs run under both locales; the seven rows after the loop belong to one
        // locale each, which makes 25 in all.
        for (const bool german : {false, true}) {
            const QString locale = german ? QStringLiteral("German, ") : QStringLiteral("C, ");
            // The byte array lives until the end of the newRow statement, and newRow copies the
            // name, so constData() stays valid long enough.
            const auto row = [&](const char* name) { return (locale + name).toUtf8(); };
            // The comma is the decimal sign in German, so "1,5" gives 1.5 there and is no number
            // under C.
            QTest::newRow(row("weight 1,5").constData())
                << german << int(WEIGHT) << "1,5" << (german ? 1.5 : -1.0) << (german ? QString() : numbers);
            QTest::newRow(row("weight 1.5").constData()) << german << int(WEIGHT) << "1.5" << 1.5 << QString();
            QTest::newRow(row("height 0.5").constData()) << german << int(HEIGHT) << "0.5" << 0.5 << QString();
            QTest::newRow(row("weight 600").constData()) << german << int(WEIGHT) << "600" << 600.0 << QString();
            QTest::newRow(row("weight past the range").constData())
                << german << int(WEIGHT) << "1e7" << -1.0 << numbers;
            QTest::newRow(row("weight -1").constData()) << german << int(WEIGHT) << "-1" << -1.0 << numbers;
            QTest::newRow(row("days 1e3").constData()) << german << int(DAYS) << "1e3" << 1000.0 << QString();
            QTest::newRow(row("height abc").constData()) << german << int(HEIGHT) << "abc" << -1.0 << numbers;
            QTest::newRow(row("days 1000.5").constData()) << german << int(DAYS) << "1000.5" << -1.0 << days;
        }
        // Read as 1000.5, so it is refused for its fraction and not for its form.
        QTest::newRow("German, days 1000,5") << true << int(DAYS) << "1000,5" << -1.0 << days;
        // The comma settles the meaning here, 1000.5, yet the grouping point is still refused and
        // the text offers the number without it.
        QTest::newRow("German, weight 1.000,5") << true << int(WEIGHT) << "1.000,5" << -1.0
                                                << "groups its digits with points: type 1000,5.";
        // Under German, where the point groups thousands, "1.000" could be 1 or 1000: neither
        // is taken, both are named; a point that groups no thousands is a decimal point.
        QTest::newRow("German, days 1.000") << true << int(DAYS) << "1.000" << -1.0
                                            << "could be 1 or 1000: type 1000 or 1.";
        QTest::newRow("German, weight 80.500") << true << int(WEIGHT) << "80.500" << -1.0
                                               << "could be 80,5 or 80500: type 80500 or 80,5.";
        QTest::newRow("German, height 1.750") << true << int(HEIGHT) << "1.750" << -1.0
                                              << "could be 1,75 or 1750: type 1750 or 1,75.";
        // A leading 0 cannot be followed by a group of thousands, so this is plainly 0.75 and is
        // taken.
        QTest::newRow("German, height 0.750") << true << int(HEIGHT) << "0.750" << 0.75 << QString();
        // Under C the point is always the decimal sign: 1.000 is 1, which has no fraction and so
        // fits the days column.
        QTest::newRow("C, days 1.000") << false << int(DAYS) << "1.000" << 1.0 << QString();
    }
    void okAfterTypingIntoACell()
    {
        QFETCH(bool, german);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, refusal);
        // Set before the dialog is built, because widgets take the default locale when they are
        // created. It holds for the whole process, so the guard below restores C on every return,
        // including the early one of a failed check.
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        YearDialog dialog;
        dialog.show();
        QTableView* table = Table(dialog);
        Type(table, 0, WEIGHT, "80");
        // Valid in German as well: two digits after the point are no group of thousands, so it is
        // a decimal point.
        Type(table, 0, HEIGHT, "1.75");
        Type(table, 0, DAYS, "200");
        const QVariant before = Value(table, 0, column);
        BoxSeen box;
        std::deque<ModalScript::Answer> answers;
        if (!refusal.isEmpty())
            answers.push_back(AnswerBox(&box));
        ModalScript script(answers);
        ClickCell(table, Cell(table, 0, column));
        KeyIn(typed);
        // A real mouse click and no Tab before it: the click must take the text from the open
        // editor before OK is carried out. Using Type here would end the edit too early and miss
        // that case.
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
        QCOMPARE(script.Unexpected(), 0);
        if (refusal.isEmpty()) {
            // A dialog's result starts as Rejected, so Accepted shows that OK went through.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(Value(table, 0, column).toDouble(), value);
            return;
        }
        QCOMPARE(box.text, QStringLiteral("Row 1, \"%1\": \"%2\" %3").arg(dialog.GetHeaders()[column], typed, refusal));
        QVERIFY(dialog.isVisible());
        QCOMPARE(Value(table, 0, column), before);
    }

    void patternDialogHasOnlyItsButtons()
    {
        PatternDialog dialog;
        dialog.show();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        // Compares the whole set, so an extra standard button such as Apply would fail as well.
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // OK closes the dialog even though nothing has been entered.
        buttons->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is declared
// in a .cpp file; without it the meta-object code would be missing at link time.
QUOR_QTEST_MAIN(ExposureInputWidgetsTest)
#include "ExposureInputWidgetsTest.moc"
