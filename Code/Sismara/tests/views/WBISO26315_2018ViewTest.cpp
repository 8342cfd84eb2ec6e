// The ISO 2631-5:2018 view driven as a user would: the three linked tables (add rows, pair
// columns that grow and shrink, renames and deletions, Duplicate, units), the ".quoriso" input
// file, and Update running the calculation on the synthetic model data, cancelled, failing.
#include "ImportDialogAnswers.h"
#include "Iso2018ModelData.h"
#include "Iso2018TestSupport.h"
#include "SineFixture.h"

#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/lumbar2018/YearData.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/views/BiomecDataLogV1V2Dialog.h>
#include <Sismara/views/CSVPropertiesDialog.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Sismara/jobs/ViewComputations.h>
#include <Sismara/views/WBISO26315_2018View.h>
#include <System/Application.h>
#include <Utils/UnitValue.h>

#include <AxisReadability.h>
#include <Evidence.h>
#include <Eventually.h>
#include <FileBytes.h>
#include <FileSizeLimit.h>
#include <LogCapture.h>
#include <ModalAnswerer.h>
#include <OutcomeWait.h>
#include <TestEnvironment.h>
#include <UnreadableFile.h>

#include <gtest/gtest.h>

#include "TableViewInput.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <Utils/TypedNumberBox.h>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <cmath>
#include <functional>
#include <memory>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using namespace iso2018test;
using dorvan::kel::utils::UnitValue;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

const int ThisYear = QDate::currentDate().year();

enum Table
{
    EXPOSURES = 0,
    PATTERNS = 1,
    YEARS = 2
};

// What the modal windows showed, and how they are answered: the CSV options with the rate of
// the recordings, message boxes with OK (recorded), Duplicate's count, progress dialogs left
// alone unless asked to cancel.
struct Modals
{
    QStringList boxes;
    // How often the options of a recording were asked for, and how many of the next ones are
    // cancelled.
    int optionDialogs = 0;
    int cancelOptions = 0;
    int duplicateCount = -1; // -1: Cancel
    // Typed in turn into the count, each answered with OK, before duplicateCount is.
    QStringList duplicateTexts;
    // The answer to the question whether to save unsaved tables, how often it was asked, and
    // what it said last.
    QMessageBox::StandardButton unsaved = QMessageBox::Cancel;
    int unsavedAsked = 0;
    QString unsavedText;
    bool cancelRun = false;
    int rate = 250;
    // The DataLOG channel that proposes Z is given no direction.
    bool dropZ = false;

    Modals()
        : answerer([this](QWidget* modal) { Answer(modal); })
    {
    }

    void Answer(QWidget* modal)
    {
        if (auto* options = qobject_cast<CSVPropertiesDialog*>(modal)) {
            ++optionDialogs;
            if (cancelOptions > 0) {
                --cancelOptions;
                options->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            viewstest::FrequencyBox(options)->setValue(rate);
            options->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        } else if (auto* channels = qobject_cast<BiomecDataLogV1V2Dialog*>(modal)) {
            if (dropZ)
                for (QComboBox* direction : channels->findChildren<QComboBox*>())
                    if (direction->currentText() == "Z-Axis")
                        direction->setCurrentIndex(0);
            channels->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Discard)) {
            ++unsavedAsked;
            unsavedText = box->text();
            quortest::GrabEvidence(box, "iso2018-box-unsaved-tables");
            box->button(unsaved)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append(box->windowTitle() + ": " + box->text());
            // One picture per kind of box, as the user sees it.
            quortest::GrabEvidence(box, "iso2018-box-" + box->windowTitle().toLower().replace(' ', '-'));
            box->button(box->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No)->click();
        } else if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
            if (cancelRun)
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        } else if (modal->findChild<QDialogButtonBox*>() != nullptr && modal->findChild<TypedNumberBox*>() != nullptr) {
            // "How many lines to add?"
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            if (!duplicateTexts.isEmpty()) {
                auto* count = modal->findChild<TypedNumberBox*>();
                count->setFocus();
                count->selectAll();
                QTest::keyClicks(count, duplicateTexts.takeFirst());
                // Once this answer has returned: the box OK may open is answered in turn.
                QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
                QTimer::singleShot(0, ok, [ok] { ok->click(); });
                return;
            }
            if (duplicateCount < 0) {
                buttons->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            // Typed as the user would, into the count the dialog opens with.
            QTest::keyClicks(modal->findChild<TypedNumberBox*>(), QString::number(duplicateCount));
            buttons->button(QDialogButtonBox::Ok)->click();
        }
    }

    quortest::ModalAnswerer answerer;
};

// Answers the next file dialog with `path` (or cancels it when empty).
struct FileChoice
{
    explicit FileChoice(const QString& path)
        : answerer([this, path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return;
            ++asked;
            folder = dialog->directory().absolutePath();
            name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
            if (path.isEmpty()) {
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                return;
            }
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        })
    {
    }

    int asked = 0;
    // Where the last file dialog opened, and the name it proposed.
    QString folder;
    QString name;
    quortest::ModalAnswerer answerer;
};

// The editor's tables as a user meets them: cells reached with clicks and keys, their buttons
// found by the tool tips that hovering shows.
class ViewDriver
{
public:
    ViewDriver()
        : view(new WBISO26315_2018View(QStringLiteral("Whole Body ISO 2631 - 5 - 2018 View"), nullptr))
    {
        view->resize(1500, 800);
        view->show();
    }

    QTabWidget* Tables() const
    {
        for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
            if (tabs->count() == 3 && tabs->tabText(0) == "Exposures")
                return tabs;
        return nullptr;
    }

    QTableView* Tab(Table table) const { return qobject_cast<QTableView*>(Tables()->widget(table)); }

    void ShowTab(Table table) const { Tables()->setCurrentIndex(table); }

    QAbstractItemModel* Model(Table table) const { return Tab(table)->model(); }
    int Rows(Table table) const { return Model(table)->rowCount(); }
    int Columns(Table table) const { return Model(table)->columnCount(); }
    int AddRow(Table table) const { return Rows(table) - 1; }
    QModelIndex Cell(Table table, int row, int column) const { return Model(table)->index(row, column); }
    QString Shown(Table table, int row, int column) const { return Cell(table, row, column).data().toString(); }
    QStringList Headers(Table table) const
    {
        QStringList headers;
        for (int column = 0; column < Columns(table); ++column)
            headers.append(Model(table)->headerData(column, Qt::Horizontal).toString());
        return headers;
    }

    // The first `T` in the view's group titled `title`; null when there is none.
    template <typename T>
    T* InGroup(const QString& title) const
    {
        for (QGroupBox* group : view->findChildren<QGroupBox*>())
            if (group->title() == title)
                return group->findChild<T*>();
        return nullptr;
    }

    // The subject's year of birth, in the "Properties" group.
    TypedNumberBox* YearOfBirth() const { return InGroup<TypedNumberBox>(QStringLiteral("Properties")); }

    // The view's window active, as the user's clicks and keys find it; checked here, where a
    // failure fails the case.
    void Activate() const
    {
        if (!view->window()->isActiveWindow()) {
            view->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
        }
    }

    // The cell in sight and current, as a click on it makes it (a click on the current cell
    // would start its editor).
    void Reach(Table table, int row, int column) const
    {
        Activate();
        ShowTab(table);
        const QModelIndex cell = Cell(table, row, column);
        if (Tab(table)->currentIndex() != cell || QApplication::focusWidget() != Tab(table))
            tableinput::ClickCell(Tab(table), cell);
    }

    // Where hovering over the action cell of a row shows `toolTip`, in the table's viewport;
    // a null point when no button there has it.
    QPoint ButtonPoint(Table table, int row, const QString& toolTip) const
    {
        ShowTab(table);
        QTableView* t = Tab(table);
        const QModelIndex cell = Cell(table, row, Columns(table) - 1);
        t->scrollTo(cell);
        const QRect rect = t->visualRect(cell);
        QPoint found;
        for (int x = rect.left() + 2; x < rect.right() && found.isNull(); x += 4) {
            const QPoint point(x, rect.center().y());
            QHelpEvent hover(QEvent::ToolTip, point, t->viewport()->mapToGlobal(point));
            QApplication::sendEvent(t->viewport(), &hover);
            if (QToolTip::isVisible() && QToolTip::text() == toolTip)
                found = point;
        }
        QToolTip::hideText();
        return found;
    }

    void ClickButton(Table table, int row, const QString& toolTip) const
    {
        const QPoint point = ButtonPoint(table, row, toolTip);
        ASSERT_FALSE(point.isNull()) << toolTip.toStdString() << " in row " << row;
        QTest::mouseClick(Tab(table)->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCoreApplication::processEvents();
    }

    void AddRowButton(Table table) const { ClickButton(table, AddRow(table), "Add row"); }

    // A file button by its tool tip ("New file", "Open file", ...).
    QPushButton* FileButton(const QString& toolTip) const
    {
        for (QPushButton* button : view->findChildren<QPushButton*>())
            if (button->toolTip() == toolTip)
                return button;
        return nullptr;
    }

    QPushButton* Update() const
    {
        for (QPushButton* button : view->findChildren<QPushButton*>())
            if (button->text() == "Update")
                return button;
        return nullptr;
    }

    void Click(QPushButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }

    // Enter in a cell's editor: the edit ends once the event loop has run.
    static void PressEnter()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // A name typed over the cell's name (F2 opens its editor); inserted as a paste would, as the
    // key simulation knows only ASCII keys.
    void TypeName(Table table, int row, const QString& name) const
    {
        Reach(table, row, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        edit->insert(name);
        PressEnter();
    }

    QString Name(Table table, int row) const { return Shown(table, row, 0); }

    // The combo box a choice cell edits in, open (F2; a click on the cell that was current
    // already opens it once the time of a double click has passed).
    QComboBox* OpenChoice(Table table, int row, int column) const
    {
        Reach(table, row, column);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        for (int wait = 0; combo == nullptr && wait < 2 * QApplication::doubleClickInterval(); wait += 25) {
            QTest::qWait(25);
            combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        }
        return combo;
    }

    // Chooses the entry shown as `text` ("None" for none) with the keys: Home, Down to it, Enter.
    void Choose(Table table, int row, int column, const QString& text) const
    {
        QComboBox* combo = OpenChoice(table, row, column);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        PressEnter();
    }

    QStringList Entries(Table table, int row, int column) const
    {
        QStringList entries;
        QComboBox* combo = OpenChoice(table, row, column);
        if (combo == nullptr)
            return {"no choice"};
        for (int i = 0; i < combo->count(); ++i)
            entries.append(combo->itemText(i));
        QTest::keyClick(combo, Qt::Key_Escape);
        QCoreApplication::processEvents();
        return entries;
    }

    // Typed into the cell reached with a click, ended with Tab.
    void Type(Table table, int row, int column, const QString& text) const
    {
        Reach(table, row, column);
        tableinput::KeyIn(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    void SetCount(Table table, int row, int column, int value) const { Type(table, row, column, QString::number(value)); }

    int CountValue(Table table, int row, int column) const { return Cell(table, row, column).data(Qt::EditRole).toInt(); }

    // A weight (1) or height (2), typed with every digit it has.
    void SetMeasure(int row, int column, double value) const { Type(YEARS, row, column, QString::number(value, 'g', 15)); }

    // The number a weight or height cell shows, and its decimals.
    double MeasureShown(int row, int column) const { return Shown(YEARS, row, column).toDouble(); }
    int MeasureDecimals(int row, int column) const
    {
        const QString text = Shown(YEARS, row, column);
        return text.contains('.') ? text.size() - text.indexOf('.') - 1 : 0;
    }

    // The recording of an exposure's file column (0 seat ... 3 feet) chosen with its "Browse"
    // button and the file dialog.
    void ChooseRecording(int row, int file, const QString& path) const
    {
        ShowTab(EXPOSURES);
        QTableView* t = Tab(EXPOSURES);
        const QModelIndex cell = Cell(EXPOSURES, row, 2 + file);
        t->scrollTo(cell);
        const QRect rect = t->visualRect(cell);
        FileChoice choice(path);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.right() - 8, rect.center().y()));
        EXPECT_EQ(choice.asked, 1) << path.toStdString();
    }

    QString RecordingPath(int row, int file) const { return Cell(EXPOSURES, row, 2 + file).data(Qt::EditRole).toString(); }

    // The choices of a row's pairs as (entry text, count), free pairs included.
    QStringList Pairs(Table table, int row) const
    {
        QStringList pairs;
        const int first = table == PATTERNS ? 1 : 3;
        for (int column = first; column < Columns(table) - 1; column += 2)
            pairs.append(Shown(table, row, column) + "/" + QString::number(CountValue(table, row, column + 1)));
        return pairs;
    }

    // A new exposure row with a name, a posture and recordings (seat, back, hands, feet; empty
    // for none), loaded through the opener.
    int AddExposure(const QString& name, const QStringList& paths, int group = 1)
    {
        AddRowButton(EXPOSURES);
        const int row = Rows(EXPOSURES) - 2;
        TypeName(EXPOSURES, row, name);
        Choose(EXPOSURES, row, 1, Posture(group));
        for (int file = 0; file < paths.size(); ++file) {
            if (!paths[file].isEmpty()) {
                ChooseRecording(row, file, paths[file]);
                WaitForLoads();
            }
        }
        WaitForLoads();
        return row;
    }

    static QString Posture(int group)
    {
        const char* const postures[] = {"Fork Lift Truck", "Wheel Loader", "Excavator", "Forwarder", "Harvester"};
        return postures[group];
    }

    // A new pattern row from the add row: name, then (exposure, seconds) pairs.
    int AddPattern(const QString& name, const QList<QPair<QString, int>>& pairs)
    {
        const int add = AddRow(PATTERNS);
        TypeName(PATTERNS, add, name);
        for (int k = 0; k < pairs.size(); ++k) {
            SetCount(PATTERNS, add, 2 + 2 * k, pairs[k].second);
            Choose(PATTERNS, add, 1 + 2 * k, pairs[k].first);
        }
        AddRowButton(PATTERNS);
        return Rows(PATTERNS) - 2;
    }

    void SetYear(int row, int year) const { Type(YEARS, row, 0, QString::number(year)); }

    int AddYear(int year, double weight, double height, const QList<QPair<QString, int>>& pairs)
    {
        const int add = AddRow(YEARS);
        SetYear(add, year);
        SetMeasure(add, 1, weight);
        SetMeasure(add, 2, height);
        for (int k = 0; k < pairs.size(); ++k) {
            SetCount(YEARS, add, 4 + 2 * k, pairs[k].second);
            Choose(YEARS, add, 3 + 2 * k, pairs[k].first);
        }
        AddRowButton(YEARS);
        return Rows(YEARS) - 2;
    }

    static void WaitForLoads()
    {
        // The opener's options dialog and progress dialog come and go.
        QTest::qWait(50);
        const auto shown = [] {
            QStringList dialogs;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if ((qobject_cast<QProgressDialog*>(widget) || qobject_cast<CSVPropertiesDialog*>(widget))
                    && widget->isVisible())
                    dialogs << widget->metaObject()->className() + QStringLiteral(" ") + widget->windowTitle();
            return dialogs;
        };
        QUOR_ASSERT_EVENTUALLY(shown().isEmpty(), shown(), 30000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<WBISO26315_2018View> view;
};

// The line ids of a table's lines in a saved file, in their order.
QList<int> IdsInFile(const QByteArray& text, Table table)
{
    const QByteArray section = table == EXPOSURES ? "EXPOSURE\n" : "PATTERN\n";
    QList<int> ids;
    const QList<QByteArray> lines = text.mid(text.indexOf(section)).split('\n');
    for (int i = 2; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QByteArray nameAndId = lines[i].split('\t').value(0);
        ids.append(nameAndId.mid(nameAndId.lastIndexOf(':') + 1).toInt());
    }
    return ids;
}

QString WriteRecording(const QDir& folder, const QString& name, const AcquisitionDataSPtr& recording)
{
    // Every digit a double needs, so that the reader gets the samples back exactly.
    const QVector<double> x = recording->GetDataByDirection(dorvan::quor::tremdex::AcquisitionData::X_DIRECTION);
    const QVector<double> y = recording->GetDataByDirection(dorvan::quor::tremdex::AcquisitionData::Y_DIRECTION);
    const QVector<double> z = recording->GetDataByDirection(dorvan::quor::tremdex::AcquisitionData::Z_DIRECTION);
    QByteArray text;
    for (int i = 0; i < x.size(); ++i)
        text += QByteArray::number(x[i], 'g', 17) + '\t' + QByteArray::number(y[i], 'g', 17) + '\t' +
                QByteArray::number(z.value(i), 'g', 17) + '\n';
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

void WriteAll(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(quortest::WriteBytes(path, bytes)); }

class WBISO26315_2018ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        QSettings().setValue(WBISO26315_2018View::FILE_PATH_KEY, m_Folder.path());
        QCoreApplication::setApplicationName(QStringLiteral("Quor"));
        RegisterModelData();
    }

    void TearDown() override
    {
        // Recordings named by a file that was read load on; not into the next test.
        ViewDriver::WaitForLoads();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

public:
    QString Recording(const QString& name, const AcquisitionDataSPtr& recording)
    {
        return WriteRecording(QDir(m_Folder.path()), name, recording);
    }

    // The seat recording of the reference scenario's loader.
    QString LoaderSeat() { return Recording("loader-seat.txt", ReferenceLoader(0, 1.0)->GetAcquisitionData()); }

    QString Path(const QString& name) const { return QDir(m_Folder.path()).filePath(name); }

protected:
    QTemporaryDir m_Folder;
};

// ---------------------------------------------------------------------------------------
// The tables.

TEST_F(WBISO26315_2018ViewTest, ANewViewHoldsOnlyTheAddRows)
{
    Modals modals;
    ViewDriver driver;
    EXPECT_EQ(driver.Columns(EXPOSURES), 7);
    EXPECT_EQ(driver.Columns(PATTERNS), 4);
    EXPECT_EQ(driver.Columns(YEARS), 6);
    EXPECT_EQ(driver.Headers(PATTERNS), QStringList({"Name", "Exposure", "Duration (s)", "Action"}));
    EXPECT_EQ(driver.Headers(EXPOSURES),
              QStringList({"Name", "Posture", "Ground/Seat", "Lumbar/Back", "Hands", "Feet", "Action"}));
    EXPECT_EQ(driver.Headers(YEARS), QStringList({"Year", "Weight", "Height", "Pattern", "Number of days", "Action"}));
    for (Table table : {EXPOSURES, PATTERNS, YEARS})
        EXPECT_EQ(driver.Rows(table), 1);
    // The exposures' add row shows only its button: nothing to read, nothing to edit.
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(driver.Shown(EXPOSURES, 0, column), QString()) << column;
        EXPECT_FALSE(driver.Cell(EXPOSURES, 0, column).flags() & Qt::ItemIsEditable) << column;
    }
    EXPECT_FALSE(driver.ButtonPoint(EXPOSURES, 0, "Add row").isNull());
    // The "Add row" button is in sight: the exposures have nothing to scroll sideways.
    QTableView* exposures = driver.Tab(EXPOSURES);
    QUOR_ASSERT_EVENTUALLY_EQ(exposures->horizontalScrollBar()->maximum(), 0, 30000);
    EXPECT_TRUE(exposures->viewport()->rect().contains(exposures->visualRect(driver.Cell(EXPOSURES, 0, 6))));
    EXPECT_FALSE(driver.Update()->isEnabled());
    EXPECT_TRUE(driver.view->GetPatternHeaders().isEmpty());
    EXPECT_EQ(driver.Entries(PATTERNS, 0, 1), QStringList({"None"}));
    quortest::GrabEvidence(driver.view.get(), "iso2018-view-new");
}

TEST_F(WBISO26315_2018ViewTest, AnExposureIsListedOnceItHasANameAndARecording)
{
    Modals modals;
    ViewDriver driver;
    const QString hands = Recording("hands.txt", iso2018test::Recording(250, Tones(500, 250, {{1.0, 5.0, 0.0}}),
                                                           Tones(500, 250, {{1.0, 6.0, 0.0}}),
                                                           Tones(500, 250, {{1.0, 7.0, 0.0}})));
    driver.AddExposure("Drill", {"", "", hands});
    driver.AddExposure("Nameless", {hands});
    driver.TypeName(EXPOSURES, 1, "");
    driver.AddExposure("NoFile", {});
    EXPECT_EQ(driver.Entries(PATTERNS, 0, 1), QStringList({"None", "Drill"}));
    EXPECT_TRUE(driver.Update()->isEnabled());
    // A file the opener cannot read is refused and the cell stays empty.
    const QString notes = Path("notes.txt");
    WriteAll(notes, "one column\n");
    driver.ChooseRecording(2, 0, notes);
    EXPECT_EQ(modals.boxes, QStringList({"Invalid File: The file you chose for the exposure is invalid. Please choose "
                                         "another file."}));
    EXPECT_EQ(driver.RecordingPath(2, 0), QString());
}

// A recording's cell names its file in the room its "Browse" button leaves, which in a window of
// 1024 pixels is none (and a few letters in a wider one): hovering over the cell, as over the
// button, shows the file's whole path, which the cell had no way to show.
TEST_F(WBISO26315_2018ViewTest, ARecordingsPathReadsWholeInItsCellsTooltip)
{
    Modals modals;
    ViewDriver driver;
    const QString seat = LoaderSeat();
    const int row = driver.AddExposure("Loader", {seat});
    driver.view->resize(1024, 544);
    QCoreApplication::processEvents();
    driver.ShowTab(EXPOSURES);
    QTableView* table = driver.Tab(EXPOSURES);
    const QModelIndex cell = driver.Cell(EXPOSURES, row, 2);
    ASSERT_EQ(driver.RecordingPath(row, 0), seat);
    for (const QPoint& point : {table->visualRect(cell).topLeft() + QPoint(3, 3), table->visualRect(cell).center()}) {
        QHelpEvent hover(QEvent::ToolTip, point, table->viewport()->mapToGlobal(point));
        QApplication::sendEvent(table->viewport(), &hover);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QDir::toNativeSeparators(seat));
        // The tip fades out after a moment rather than at once.
        QToolTip::hideText();
        QUOR_ASSERT_EVENTUALLY(!QToolTip::isVisible(), QToolTip::text(), 30000);
    }
    // An empty cell has nothing to say but its button's name.
    const QModelIndex empty = driver.Cell(EXPOSURES, row, 3);
    const QPoint point = table->visualRect(empty).topLeft() + QPoint(3, 3);
    QHelpEvent hover(QEvent::ToolTip, point, table->viewport()->mapToGlobal(point));
    QApplication::sendEvent(table->viewport(), &hover);
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == QDir::toNativeSeparators(seat));
    QToolTip::hideText();
}

// A read the user cancels leaves the cell empty and no recording; the file can be chosen again.
TEST_F(WBISO26315_2018ViewTest, ACancelledReadEmptiesItsCellAndCanBeRepeated)
{
    Modals modals;
    ViewDriver driver;
    const QString seat = LoaderSeat();
    modals.cancelOptions = 1;
    driver.AddExposure("Loader", {seat});
    EXPECT_EQ(modals.optionDialogs, 1);
    EXPECT_EQ(driver.RecordingPath(0, 0), QString());
    EXPECT_FALSE(driver.Update()->isEnabled());
    EXPECT_EQ(driver.Entries(PATTERNS, 0, 1), QStringList({"None"}));

    driver.ChooseRecording(0, 0, seat);
    ViewDriver::WaitForLoads();
    EXPECT_EQ(modals.optionDialogs, 2);
    EXPECT_EQ(driver.RecordingPath(0, 0), seat);
    EXPECT_TRUE(driver.Update()->isEnabled());
    EXPECT_EQ(driver.Entries(PATTERNS, 0, 1), QStringList({"None", "Loader"}));
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

TEST_F(WBISO26315_2018ViewTest, AddRowMovesThePatternIntoANewRow)
{
    Modals modals;
    ViewDriver driver;
    const QString seat = LoaderSeat();
    driver.AddExposure("Loader", {seat});
    const int row = driver.AddPattern("Morning", {{"Loader", 3600}});
    EXPECT_EQ(row, 0);
    EXPECT_EQ(driver.Name(PATTERNS, 0), QString("Morning"));
    // Choosing an exposure in the only free pair added a pair of columns to the whole table.
    EXPECT_EQ(driver.Columns(PATTERNS), 6);
    EXPECT_EQ(driver.Pairs(PATTERNS, 0), QStringList({"Loader/3600", "None/0"}));
    EXPECT_EQ(driver.Name(PATTERNS, 1), QString());
    EXPECT_EQ(driver.Pairs(PATTERNS, 1), QStringList({"None/0", "None/0"}));
    // The new row took the add row's id, the add row the next one.
    {
        FileChoice choice(Path("ids.quoriso"));
        driver.view->OnSaveAsFile();
    }
    EXPECT_EQ(IdsInFile(quortest::ReadBytes(Path("ids.quoriso")), PATTERNS), QList<int>({0, 1}));
    EXPECT_EQ(driver.view->GetPatternHeaders(), QStringList({"Name", "Exposure", "Duration (s)"}));
    // A pattern whose only pair lasts 0 s is no pattern for the years.
    driver.AddPattern("Idle", {{"Loader", 0}});
    EXPECT_EQ(driver.Entries(YEARS, 0, 3), QStringList({"None", "Morning"}));
}

TEST_F(WBISO26315_2018ViewTest, PairColumnsCloseGapsAndKeepOneFreePair)
{
    Modals modals;
    ViewDriver driver;
    const QString seat = LoaderSeat();
    for (const char* name : {"A", "B", "C"})
        driver.AddExposure(name, {seat});
    // A pattern made before the pair columns grow.
    driver.AddPattern("Evening", {});
    driver.AddPattern("Day", {{"A", 10}, {"B", 20}, {"C", 30}});
    EXPECT_EQ(driver.Pairs(PATTERNS, 1), QStringList({"A/10", "B/20", "C/30", "None/0"}));
    EXPECT_EQ(driver.Columns(PATTERNS), 1 + 2 * 4 + 1);
    // The middle pair set back to none: the next one moves left, one free pair stays.
    driver.Choose(PATTERNS, 1, 3, "None");
    EXPECT_EQ(driver.Pairs(PATTERNS, 1), QStringList({"A/10", "C/30", "None/0"}));
    driver.Choose(PATTERNS, 1, 1, "None");
    EXPECT_EQ(driver.Pairs(PATTERNS, 1), QStringList({"C/30", "None/0"}));
    EXPECT_EQ(driver.Columns(PATTERNS), 6);
    EXPECT_EQ(driver.Pairs(PATTERNS, 0), QStringList({"None/0", "None/0"}));

    // The earlier pattern uses the pair column added after it was made: the duration typed
    // there counts (it makes the pattern one the years can choose).
    driver.Choose(PATTERNS, 0, 1, "A");
    driver.Choose(PATTERNS, 0, 3, "B");
    EXPECT_EQ(driver.Entries(YEARS, 0, 3), QStringList({"None", "Day"}));
    driver.SetCount(PATTERNS, 0, 4, 60);
    EXPECT_EQ(driver.Entries(YEARS, 0, 3), QStringList({"None", "Evening", "Day"}));
    // Its days range is that of the years table also in the pairs added later.
    driver.AddYear(2010, 70, 1.75, {{"Day", 200}});
    driver.Choose(YEARS, 0, 5, "Evening");
    driver.SetCount(YEARS, 0, 6, 365);
    EXPECT_EQ(driver.CountValue(YEARS, 0, 6), 365);
    driver.SetCount(YEARS, 0, 6, 366);
    EXPECT_EQ(driver.CountValue(YEARS, 0, 6), 365);
    EXPECT_EQ(modals.boxes, QStringList({"Quor: Row 1, \"Number of days\": \"366\" is not a whole number from 0 to 365."}));
    driver.ShowTab(PATTERNS);
    quortest::GrabEvidence(driver.view.get(), "iso2018-view-patterns");
}

TEST_F(WBISO26315_2018ViewTest, RenamedExposuresFollowDeletedOnesLeave)
{
    Modals modals;
    ViewDriver driver;
    const QString seat = LoaderSeat();
    driver.AddExposure("Haul", {seat});
    driver.AddExposure("Load", {seat});
    driver.AddPattern("Day", {{"Haul", 100}, {"Load", 200}});
    driver.TypeName(EXPOSURES, 0, "Haulage");
    EXPECT_EQ(driver.Pairs(PATTERNS, 0), QStringList({"Haulage/100", "Load/200", "None/0"}));
    // A press on a row's Delete released over another row deletes neither, as a push button
    // takes no click released away from it; pressed and released on it, its own row goes.
    const QPoint remove = driver.ButtonPoint(EXPOSURES, 0, "Delete");
    const QPoint below = driver.ButtonPoint(EXPOSURES, 1, "Delete");
    QTableView* table = driver.Tab(EXPOSURES);
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, remove);
    QTest::mouseMove(table->viewport(), below);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(driver.Rows(EXPOSURES), 3);
    driver.ClickButton(EXPOSURES, 0, "Delete");
    EXPECT_EQ(driver.Rows(EXPOSURES), 2);
    EXPECT_EQ(driver.Name(EXPOSURES, 0), QString("Load"));
    EXPECT_EQ(driver.Pairs(PATTERNS, 0), QStringList({"Load/200", "None/0"}));
    EXPECT_EQ(driver.Entries(PATTERNS, 0, 1), QStringList({"None", "Load"}));
}

TEST_F(WBISO26315_2018ViewTest, DuplicateAppendsTheFollowingYears)
{
    Modals modals;
    ViewDriver driver;
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    driver.AddYear(2010, 80, 1.8, {{"Day", 200}});
    // A new row after the first shows the year its range starts with.
    EXPECT_EQ(driver.CountValue(YEARS, 1, 0), ThisYear - 100);

    modals.duplicateCount = 3;
    driver.ClickButton(YEARS, 0, "Duplicate row");
    const QVector<WBISO26315_2018View::YearRow> years = driver.view->GetYears();
    ASSERT_EQ(years.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(years[i].year, QString::number(2010 + i));
        EXPECT_EQ(years[i].weight, 80.0);
        EXPECT_EQ(years[i].height, 1.8);
        EXPECT_EQ(years[i].patterns, (QVector<QPair<QString, int>>{{"Day", 200}}));
    }
    modals.duplicateCount = 0;
    driver.ClickButton(YEARS, 2, "Duplicate row");
    modals.duplicateCount = -1;
    driver.ClickButton(YEARS, 2, "Duplicate row");
    EXPECT_EQ(driver.view->GetYears().size(), 4);
    driver.ShowTab(YEARS);
    quortest::GrabEvidence(driver.view.get(), "iso2018-view-years");
}

// A count of lines that its field refuses is said on OK, and the dialog stays open for it to be
// mended (here cancelled): never a count made of part of the text ("1.5" was 15 lines).
TEST_F(WBISO26315_2018ViewTest, DuplicateRefusesACountThatIsNoWholeNumber)
{
    Modals modals;
    ViewDriver driver;
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    driver.AddYear(2010, 80, 1.8, {{"Day", 200}});
    const int years = driver.view->GetYears().size();
    modals.boxes.clear();
    modals.duplicateTexts = QStringList{"1.5"};
    modals.duplicateCount = -1;
    driver.ClickButton(YEARS, 0, "Duplicate row");
    EXPECT_TRUE(modals.duplicateTexts.isEmpty());
    ASSERT_EQ(modals.boxes.size(), 1) << modals.boxes.join('|').toStdString();
    EXPECT_TRUE(modals.boxes[0].endsWith("The number of lines \"1.5\" is not a whole number from 0 to 99."))
        << modals.boxes[0].toStdString();
    EXPECT_EQ(driver.view->GetYears().size(), years);
}

TEST_F(WBISO26315_2018ViewTest, WeightsFollowTheWeightUnit)
{
    Modals modals;
    ViewDriver driver;
    driver.AddYear(2010, 100, 1.8, {});
    driver.SetMeasure(1, 1, 100);
    const QList<QComboBox*> properties = driver.view->findChildren<QComboBox*>();
    QComboBox* weightUnit = nullptr;
    for (QComboBox* combo : properties)
        if (combo->findText(UnitValue::GetSingularName(UnitValue::POUND)) >= 0)
            weightUnit = combo;
    ASSERT_NE(weightUnit, nullptr);
    weightUnit->setCurrentIndex(weightUnit->findText(UnitValue::GetSingularName(UnitValue::POUND)));
    // 100 kg / 0.45359237 kg per pound.
    EXPECT_NEAR(driver.MeasureShown(0, 1), 220.46, 0.005);
    EXPECT_EQ(driver.MeasureShown(0, 2), 1.8);
    // The add row shows what was typed in the unit shown too, and keeps it when it becomes a
    // row.
    EXPECT_NEAR(driver.MeasureShown(1, 1), 220.46, 0.005);
    driver.AddRowButton(YEARS);
    EXPECT_NEAR(driver.MeasureShown(1, 1), 220.46, 0.005);
    EXPECT_EQ(driver.view->GetWeightUnit(), UnitValue::GetSingularName(UnitValue::POUND));
    // Typed now, it is in pounds already.
    driver.SetMeasure(2, 1, 150);
    driver.AddRowButton(YEARS);
    EXPECT_EQ(driver.MeasureShown(2, 1), 150.0);
}

// A duplicate goes straight into new rows: what the user is typing into the add row stays.
TEST_F(WBISO26315_2018ViewTest, DuplicateLeavesWhatWaitsInTheAddRow)
{
    Modals modals;
    ViewDriver driver;
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    driver.AddPattern("Half", {{"Loader", 1800}});
    driver.AddYear(2010, 80, 1.8, {{"Day", 200}});
    const int add = driver.Rows(YEARS) - 1;
    driver.SetYear(add, 2020);
    driver.SetMeasure(add, 1, 90);
    driver.SetMeasure(add, 2, 1.9);
    driver.SetCount(YEARS, add, 4, 100);
    driver.Choose(YEARS, add, 3, "Half");

    modals.duplicateCount = 2;
    driver.ClickButton(YEARS, 0, "Duplicate row");
    const QVector<WBISO26315_2018View::YearRow> years = driver.view->GetYears();
    ASSERT_EQ(years.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(years[i].year, QString::number(2010 + i));
        EXPECT_EQ(years[i].weight, 80.0);
        EXPECT_EQ(years[i].height, 1.8);
        EXPECT_EQ(years[i].patterns, (QVector<QPair<QString, int>>{{"Day", 200}}));
    }
    const int addNow = driver.Rows(YEARS) - 1;
    EXPECT_EQ(driver.CountValue(YEARS, addNow, 0), 2020);
    EXPECT_EQ(driver.MeasureShown(addNow, 1), 90.0);
    EXPECT_EQ(driver.MeasureShown(addNow, 2), 1.9);
    EXPECT_EQ(driver.Pairs(YEARS, addNow).value(0), QString("Half/100"));
    // And "Add row" still makes its row of it.
    driver.AddRowButton(YEARS);
    ASSERT_EQ(driver.view->GetYears().size(), 4);
    EXPECT_EQ(driver.view->GetYears()[3].year, QString("2020"));
    EXPECT_EQ(driver.view->GetYears()[3].weight, 90.0);
    EXPECT_EQ(driver.view->GetYears()[3].patterns, (QVector<QPair<QString, int>>{{"Half", 100}}));
}

// ---------------------------------------------------------------------------------------
// The row buttons and "Browse" from the keyboard.

// What a button of the tables does, done with the mouse or the keys.
struct CellPressCase
{
    const char* name;
    Table table;
    bool addRow;     // the add row's button, else the first row's
    int file;        // the recording column (0 seat ... 3 feet) whose "Browse" is pressed; -1: the action cell
    QString button;  // the button's tool tip; chosen from the menu when the cell has several
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

std::ostream& operator<<(std::ostream& out, const CellPressCase& c) { return out << c.name; }

// Every cell of the three tables as shown and as edited, row by row.
QStringList Snapshot(const ViewDriver& driver)
{
    QStringList cells;
    for (Table table : {EXPOSURES, PATTERNS, YEARS})
        for (int row = 0; row < driver.Rows(table); ++row) {
            QStringList line;
            for (int column = 0; column < driver.Columns(table); ++column) {
                const QModelIndex cell = driver.Cell(table, row, column);
                line.append(cell.data().toString() + "|" + cell.data(Qt::EditRole).toString());
            }
            cells.append(QString::number(table) + ": " + line.join('\t'));
        }
    return cells;
}

class CellPressTest
    : public WBISO26315_2018ViewTest
    , public ::testing::WithParamInterface<CellPressCase>
{
protected:
    // An exposure, a pattern and a year in the first rows, as the add rows made them.
    void Fill(ViewDriver& driver)
    {
        driver.AddRowButton(EXPOSURES);
        driver.TypeName(EXPOSURES, 0, "Loader");
        driver.AddRowButton(PATTERNS);
        driver.TypeName(PATTERNS, 0, "Day");
        driver.AddYear(2010, 80, 1.8, {});
    }

    int Row(const ViewDriver& driver) const { return GetParam().addRow ? driver.AddRow(GetParam().table) : 0; }

    int Column(const ViewDriver& driver) const
    {
        return GetParam().file >= 0 ? 2 + GetParam().file : driver.Columns(GetParam().table) - 1;
    }
};

// The keys do what the click does: Enter, Space or F2 on the current cell press its only
// button or open the file dialog of "Browse"; a cell with several buttons offers them in a
// menu, chosen with the arrows and Enter.
TEST_P(CellPressTest, TheKeysDoWhatAClickDoes)
{
    const CellPressCase& c = GetParam();
    const QString recording = LoaderSeat();
    Modals modals;
    modals.duplicateCount = 2;

    QStringList clicked;
    {
        ViewDriver driver;
        Fill(driver);
        const QStringList before = Snapshot(driver);
        if (c.file >= 0)
            driver.ChooseRecording(0, c.file, recording);
        else
            driver.ClickButton(c.table, Row(driver), c.button);
        ViewDriver::WaitForLoads();
        clicked = Snapshot(driver);
        ASSERT_NE(clicked, before);
    }

    ViewDriver driver;
    Fill(driver);
    const int row = Row(driver);
    const int column = Column(driver);
    // The table takes the focus as Tab gives it; Ctrl+Home, Down to the row, Tab along it.
    driver.ShowTab(c.table);
    QTableView* table = driver.Tab(c.table);
    driver.Activate();
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    for (int i = 0; i < column; ++i)
        QTest::keyClick(table, Qt::Key_Tab);
    ASSERT_EQ(table->currentIndex(), driver.Cell(c.table, row, column));
    ASSERT_EQ(QApplication::focusWidget(), table);

    FileChoice choice(c.file >= 0 ? recording : QString());
    QStringList offered;
    quortest::ModalAnswerer menus(
        [&offered, &c](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            if (menu == nullptr)
                return;
            for (const QAction* action : menu->actions())
                offered.append(action->text());
            quortest::GrabEvidence(menu, "iso2018-menu-row-buttons");
            for (int i = 0; i < offered.size() && (menu->activeAction() == nullptr || menu->activeAction()->text() != c.button); ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        },
        quortest::ModalAnswerer::POPUPS);
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    QCoreApplication::processEvents();
    ViewDriver::WaitForLoads();

    EXPECT_EQ(Snapshot(driver), clicked);
    EXPECT_EQ(choice.asked, c.file >= 0 ? 1 : 0);
    // The menu holds the cell's buttons in their order from the left.
    EXPECT_EQ(offered, c.table == YEARS && !c.addRow ? QStringList({"Duplicate row", "Delete"}) : QStringList());
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellPressTest,
    ::testing::Values(CellPressCase{"AddExposureWithEnter", EXPOSURES, true, -1, "Add row", Qt::Key_Return, Qt::NoModifier},
                      CellPressCase{"AddPatternWithSpace", PATTERNS, true, -1, "Add row", Qt::Key_Space, Qt::NoModifier},
                      CellPressCase{"AddYearWithF2", YEARS, true, -1, "Add row", Qt::Key_F2, Qt::NoModifier},
                      CellPressCase{"DeleteExposureWithSpace", EXPOSURES, false, -1, "Delete", Qt::Key_Space, Qt::NoModifier},
                      CellPressCase{"DeletePatternWithEnter", PATTERNS, false, -1, "Delete", Qt::Key_Return, Qt::NoModifier},
                      CellPressCase{"DeleteYearFromTheMenu", YEARS, false, -1, "Delete", Qt::Key_Return, Qt::NoModifier},
                      CellPressCase{"DuplicateYearFromTheMenu", YEARS, false, -1, "Duplicate row", Qt::Key_F2, Qt::NoModifier},
                      CellPressCase{"BrowseSeatWithEnter", EXPOSURES, false, 0, "Browse", Qt::Key_Return, Qt::NoModifier},
                      CellPressCase{"BrowseBackWithSpace", EXPOSURES, false, 1, "Browse", Qt::Key_Space, Qt::NoModifier},
                      CellPressCase{"BrowseHandsWithF2", EXPOSURES, false, 2, "Browse", Qt::Key_F2, Qt::NoModifier},
                      CellPressCase{"BrowseFeetWithKeypadEnter", EXPOSURES, false, 3, "Browse", Qt::Key_Enter, Qt::KeypadModifier}),
    [](const ::testing::TestParamInfo<CellPressCase>& info) { return std::string(info.param.name); });

TEST_F(WBISO26315_2018ViewTest, TheSevereConditionFollowsEverySeatRecording)
{
    Modals modals;
    ViewDriver driver;
    QCheckBox* useSevere = driver.InGroup<QCheckBox>(QStringLiteral("Severe Condition"));
    ASSERT_NE(useSevere, nullptr);
    // A shock of 30 m/s² on the vertical axis.
    const int count = 2500;
    const QString shock = Recording("shock.txt", iso2018test::Recording(250, Tones(count, 250, {{0.2, 2.0, 0.0}}),
                                                                        Tones(count, 250, {{0.2, 3.0, 0.0}}),
                                                                        Pulses(count, 250, {{30.0, 5.0, 0.05}})));
    driver.AddExposure("Shock", {shock});
    EXPECT_TRUE(useSevere->isChecked());
    EXPECT_FALSE(useSevere->isEnabled());
    // A calm seat recording loaded later does not release it while the shock is an exposure.
    driver.AddExposure("Calm", {LoaderSeat()});
    EXPECT_TRUE(useSevere->isChecked());
    EXPECT_FALSE(useSevere->isEnabled());
    driver.ClickButton(EXPOSURES, 0, "Delete");
    EXPECT_FALSE(useSevere->isChecked());
    EXPECT_TRUE(useSevere->isEnabled());

    // A seat recording without a vertical axis cannot be judged: not severe, and said so.
    modals.dropZ = true;
    driver.AddExposure("NoVertical", {sinefixture::DataLog()});
    ASSERT_EQ(modals.boxes.size(), 1);
    EXPECT_TRUE(modals.boxes[0].startsWith("Seat recording: sine.log cannot be checked for severe shocks"))
        << modals.boxes[0].toStdString();
    EXPECT_TRUE(modals.boxes[0].endsWith("It is taken as not severe.")) << modals.boxes[0].toStdString();
    EXPECT_FALSE(useSevere->isChecked());
    EXPECT_TRUE(driver.Update()->isEnabled());
}

// ---------------------------------------------------------------------------------------
// Typing into the number cells.

enum class Way
{
    TAB,
    CLICK,
    ENTER
};

struct NumberCellCase
{
    const char* name;
    Table table;
    int column;
    // The value the cell holds first, the one typed over it after Enter, the one typed last.
    const char* first;
    const char* again;
    const char* typed;
    double value;
    Way way;
};

void PrintTo(const NumberCellCase& c, std::ostream* os) { *os << c.name; }

class NumberCellTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<NumberCellCase>
{
};

// Every number cell of the patterns and the years, reached by Tab from the cell beside it, by a
// click, or typed into again after Enter, selects its value: what is typed replaces it (82.5 is
// 82.5, not 8250).
TEST_P(NumberCellTest, TypingReplacesTheValue)
{
    const NumberCellCase& c = GetParam();
    Modals modals;
    ViewDriver driver;
    driver.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(driver.view.get()));
    driver.Type(c.table, 0, c.column, c.first);
    ASSERT_EQ(driver.Cell(c.table, 0, c.column).data(Qt::EditRole).toDouble(), QString(c.first).toDouble());
    if (c.way == Way::TAB) {
        // From the cell on the left; the first column from the one on its right.
        const bool first = c.column == 0;
        driver.Reach(c.table, 0, first ? 1 : c.column - 1);
        QTest::keyClick(QApplication::focusWidget(), first ? Qt::Key_Backtab : Qt::Key_Tab,
                        first ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(driver.Tab(c.table)->currentIndex(), driver.Cell(c.table, 0, c.column));
    } else {
        tableinput::ClickCell(driver.Tab(c.table), driver.Cell(c.table, 0, c.column));
        if (c.way == Way::ENTER) {
            tableinput::KeyIn(c.again);
            ViewDriver::PressEnter();
            ASSERT_EQ(driver.Cell(c.table, 0, c.column).data(Qt::EditRole).toDouble(), QString(c.again).toDouble());
        }
    }
    tableinput::KeyIn(c.typed);
    ViewDriver::PressEnter();
    EXPECT_EQ(driver.Cell(c.table, 0, c.column).data(Qt::EditRole).toDouble(), c.value);
    EXPECT_EQ(driver.Shown(c.table, 0, c.column).toDouble(), c.value);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

std::vector<NumberCellCase> NumberCellCases()
{
    struct Column
    {
        const char* name;
        Table table;
        int column;
        const char* first;
        const char* again;
        const char* typed;
        double value;
    };
    const Column columns[] = {{"Duration", PATTERNS, 2, "12", "4", "3600", 3600},
                              {"Year", YEARS, 0, "2000", "2001", "1987", 1987},
                              {"Weight", YEARS, 1, "12", "4", "82.5", 82.5},
                              {"Height", YEARS, 2, "12", "4", "1.78", 1.78},
                              {"Days", YEARS, 4, "12", "4", "200", 200}};
    const std::pair<Way, const char*> ways[] = {{Way::TAB, "Tab"}, {Way::CLICK, "Click"}, {Way::ENTER, "Enter"}};
    static std::vector<std::string> names;
    std::vector<NumberCellCase> cases;
    for (const Column& column : columns)
        for (const auto& way : ways)
            names.push_back(std::string(column.name) + "By" + way.second);
    int i = 0;
    for (const Column& column : columns)
        for (const auto& way : ways)
            cases.push_back({names[i++].c_str(), column.table, column.column, column.first, column.again, column.typed,
                             column.value, way.first});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cells, NumberCellTest, ::testing::ValuesIn(NumberCellCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase
{
    const char* name;
    Table table;
    int column;
    const char* typed;
    // What the box says after "Quor: Row 1, ".
    QString said;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedValueTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// What a number column cannot hold is refused where it is typed, with a box naming the cell;
// the cell keeps its value, and never shows the column's limit instead.
TEST_P(RefusedValueTest, IsNamedAndChangesNothing)
{
    const RefusedCase& c = GetParam();
    Modals modals;
    ViewDriver driver;
    driver.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(driver.view.get()));
    const QString before = c.column == 0 && c.table == YEARS ? "2000" : "7";
    driver.Type(c.table, 0, c.column, before);
    ASSERT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    driver.Type(c.table, 0, c.column, c.typed);
    // The box comes once the refused edit has ended.
    EXPECT_TRUE(QUOR_EVENTUALLY(!modals.boxes.isEmpty(), modals.boxes, 30000));
    EXPECT_EQ(modals.boxes, QStringList({"Quor: Row 1, " + c.said}));
    EXPECT_EQ(driver.Cell(c.table, 0, c.column).data(Qt::EditRole).toDouble(), before.toDouble());
    EXPECT_EQ(driver.Shown(c.table, 0, c.column).toDouble(), before.toDouble());
}

const QString YEARS_RANGE = QString::number(ThisYear - 100) + " to " + QString::number(ThisYear + 100);

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValueTest,
    ::testing::Values(
        RefusedCase{"WeightNotANumber", YEARS, 1, "nan", "\"Weight\": \"nan\" is not a number from 0 to 999999."},
        RefusedCase{"WeightInfinite", YEARS, 1, "inf", "\"Weight\": \"inf\" is not a number from 0 to 999999."},
        RefusedCase{"WeightAboveItsColumn", YEARS, 1, "1000000",
                    "\"Weight\": \"1000000\" is not a number from 0 to 999999."},
        RefusedCase{"NegativeHeight", YEARS, 2, "-1.8", "\"Height\": \"-1.8\" is not a number from 0 to 999999."},
        RefusedCase{"YearNotANumber", YEARS, 0, "nan",
                    "\"Year\": \"nan\" is not a whole number from " + YEARS_RANGE + "."},
        RefusedCase{"YearWithAFraction", YEARS, 0, "1987.5",
                    "\"Year\": \"1987.5\" is not a whole number from " + YEARS_RANGE + "."},
        RefusedCase{"DaysAboveAYear", YEARS, 4, "366", "\"Number of days\": \"366\" is not a whole number from 0 to 365."},
        RefusedCase{"DaysWithAFraction", YEARS, 4, "1.5",
                    "\"Number of days\": \"1.5\" is not a whole number from 0 to 365."},
        RefusedCase{"DurationAboveADay", PATTERNS, 2, "86401",
                    "\"Duration (s)\": \"86401\" is not a whole number from 0 to 86400."},
        RefusedCase{"DurationInfinite", PATTERNS, 2, "inf",
                    "\"Duration (s)\": \"inf\" is not a whole number from 0 to 86400."}),
    [](const auto& info) { return std::string(info.param.name); });

struct LocaleCase
{
    const char* name;
    const char* locale;
    Table table;
    int column;
    const char* typed;
    double value; // what the cell holds after the typing, 7 where the typing is refused
    // What the box says after "Quor: Row 1, "; empty when the value is taken.
    QString said;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LocaleNumberTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<LocaleCase>
{
};

// A typed number is read with the locale's decimal separator or a point, never with a group
// separator: under English "1,500" is refused (it was 1500). Under German, where the point groups
// thousands, "1.500" could be 1,5 or 1500 (a weight of a ton and a half) and is refused naming
// both, as is "3.600" (an hour, or 3,6 s); a point that groups no thousands ("1.5", "0.750") is a
// decimal point. A value in a whole-number column that a group separator would have made whole
// is refused.
TEST_P(LocaleNumberTest, TakesNoGroupSeparator)
{
    const LocaleCase& c = GetParam();
    const QLocale original;
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const auto restore = qScopeGuard([original] { QLocale::setDefault(original); });
    Modals modals;
    ViewDriver driver;
    driver.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(driver.view.get()));
    driver.Type(c.table, 0, c.column, "7");
    ASSERT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    driver.Type(c.table, 0, c.column, c.typed);
    if (!c.said.isEmpty()) {
        EXPECT_TRUE(QUOR_EVENTUALLY(!modals.boxes.isEmpty(), modals.boxes, 30000));
    } else {
        QTest::qWait(50);
    }
    EXPECT_EQ(modals.boxes, c.said.isEmpty() ? QStringList() : QStringList({"Quor: Row 1, " + c.said}));
    EXPECT_EQ(driver.Cell(c.table, 0, c.column).data(Qt::EditRole).toDouble(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleNumberTest,
    ::testing::Values(
        LocaleCase{"GermanWeightWithAPoint", "de_DE", YEARS, 1, "1.5", 1.5, QString()},
        LocaleCase{"GermanHeightWithAPointAndThreeDecimals", "de_DE", YEARS, 2, "0.750", 0.75, QString()},
        LocaleCase{"GermanWeightAThousandAndAHalfGrouped", "de_DE", YEARS, 1, "1.500", 7,
                   "\"Weight\": \"1.500\" could be 1,5 or 1500: type 1500 or 1,5."},
        LocaleCase{"GermanHeightTwoThousandGrouped", "de_DE", YEARS, 2, "2.000", 7,
                   "\"Height\": \"2.000\" could be 2 or 2000: type 2000, or 2,0 for 2."},
        LocaleCase{"GermanWeightWithAComma", "de_DE", YEARS, 1, "1,5", 1.5, QString()},
        LocaleCase{"GermanWeightGrouped", "de_DE", YEARS, 1, "1.234,5", 7,
                   "\"Weight\": \"1.234,5\" groups its digits with points: type 1234,5."},
        // Only what the column takes is offered: a whole number of seconds, at most 365 days.
        LocaleCase{"GermanDurationGrouped", "de_DE", PATTERNS, 2, "3.600", 7,
                   "\"Duration (s)\": \"3.600\" could be 3,6 or 3600, and only 3600 is a whole number from 0 to "
                   "86400: type 3600."},
        LocaleCase{"GermanDaysAThousandGrouped", "de_DE", YEARS, 4, "1.000", 7,
                   "\"Number of days\": \"1.000\" could be 1 or 1000, and only 1 is a whole number from 0 to 365: "
                   "type 1."},
        LocaleCase{"EnglishWeightGrouped", "en_US", YEARS, 1, "1,500", 7,
                   "\"Weight\": \"1,500\" is not a number from 0 to 999999."},
        LocaleCase{"EnglishDurationGrouped", "en_US", PATTERNS, 2, "3,600", 7,
                   "\"Duration (s)\": \"3,600\" is not a whole number from 0 to 86400."},
        LocaleCase{"EnglishWeightWithAPoint", "en_US", YEARS, 1, "1.5", 1.5, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The input file.

QByteArray NewViewText()
{
    return "Quor ISO 2631 5 2018 Version:1\n"
           "Year_of_brith:" + QByteArray::number(ThisYear - 100) + "\n"
           "Height_Unit:7\n"
           "Weight_Unit:15\n"
           "\n"
           "EXPOSURE\n"
           "Name\tPosture\tGround/Seat\tLumbar/Back\tHands\tFeet\n"
           ":0\tgroup1\t\t\t\t\n"
           "\n"
           "PATTERN\n"
           "Name\tExposure\tDuration (s)\n"
           ":0\t-1\t0\n"
           "\n"
           "YEAR\n"
           "Year\tWeight\tHeight\tPattern\tNumber of days\n" +
           QByteArray::number(ThisYear) + "\t0\t0\t-1\t0\n";
}

TEST_F(WBISO26315_2018ViewTest, ANewViewIsSavedAsItsAddRowsAndReadBack)
{
    Modals modals;
    const QString path = Path("new.quoriso");
    {
        ViewDriver driver;
        FileChoice choice(path);
        driver.view->OnSaveFile();
        EXPECT_EQ(choice.asked, 1);
        EXPECT_EQ(quortest::ReadBytes(path), NewViewText());
        EXPECT_EQ(driver.view->GetFilePath(), path);
    }
    // Only the file: no temporary file beside it or in the temporary folder.
    EXPECT_EQ(QDir(m_Folder.path()).entryList(QDir::Files), QStringList({"new.quoriso"}));
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"*.txt"}, QDir::Files).isEmpty());

    ViewDriver again;
    again.view->OnFileChanged(path);
    EXPECT_EQ(again.view->GetFilePath(), path);
    // Saved again without asking, the same text.
    QFile::remove(path);
    again.view->OnSaveFile();
    EXPECT_EQ(quortest::ReadBytes(path), NewViewText());
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

struct SaveNameCase
{
    const char* typed;
    const char* saved;
};

void PrintTo(const SaveNameCase& c, std::ostream* os) { *os << c.typed; }

class SaveNameTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<SaveNameCase>
{
};

// A name typed without ".quoriso", the one extension the Open dialog lists, gets it, also when
// it holds a dot of its own; a name that ends with it is kept.
TEST_P(SaveNameTest, SaveAsGivesTheNameTheOpenExtension)
{
    Modals modals;
    ViewDriver driver;
    {
        FileChoice choice(Path(GetParam().typed));
        driver.view->OnSaveAsFile();
        EXPECT_EQ(choice.asked, 1);
    }
    const QString saved = QString::fromUtf8(GetParam().saved);
    EXPECT_EQ(driver.view->GetFilePath(), Path(saved));
    EXPECT_EQ(QDir(m_Folder.path()).entryList(QDir::Files), QStringList({saved}));
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, SaveNameTest,
                         ::testing::Values(SaveNameCase{"worker", "worker.quoriso"},
                                           SaveNameCase{"run.v2", "run.v2.quoriso"},
                                           SaveNameCase{"kept.quoriso", "kept.quoriso"}));

// On a new account without a desktop folder, the file dialogs open in the home folder and
// propose no name: never the name of a folder that is missing.
TEST_F(WBISO26315_2018ViewTest, TheFileDialogsOpenInAFolderThatExists)
{
    Modals modals;
    const QByteArray home = qgetenv("HOME");
    const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
    ASSERT_TRUE(QDir(m_Folder.path()).mkpath("home"));
    qputenv("HOME", QFile::encodeName(Path("home")));
    QSettings().remove(WBISO26315_2018View::FILE_PATH_KEY);
    ViewDriver driver;
    for (const char* button : {"Save as file", "Open file"}) {
        FileChoice choice(QString{});
        driver.Click(driver.FileButton(button));
        EXPECT_EQ(choice.asked, 1) << button;
        EXPECT_EQ(choice.folder, Path("home")) << button;
        EXPECT_EQ(choice.name, QString()) << button;
    }
}

TEST_F(WBISO26315_2018ViewTest, ReopeningRestoresTablesAndIds)
{
    Modals modals;
    const QString seat = LoaderSeat();
    const QString path = Path("worker.quoriso");
    QVector<WBISO26315_2018View::ExposureRow> exposures;
    QVector<WBISO26315_2018View::PatternRow> patterns;
    QVector<WBISO26315_2018View::YearRow> years;
    QByteArray saved;
    {
        ViewDriver driver;
        driver.AddExposure("a:b", {seat}, 2);
        driver.AddExposure("Gabelstapler Müller", {seat, "", seat});
        driver.AddExposure("Spare", {seat});
        driver.ClickButton(EXPOSURES, 2, "Delete");
        driver.AddPattern("Day", {{"a:b", 3600}, {"Gabelstapler Müller", 1800}});
        driver.AddPattern("Half:day", {{"Gabelstapler Müller", 900}});
        driver.AddYear(2001, 72.5, 1.78, {{"Day", 200}, {"Half:day", 20}});
        driver.AddYear(2002, 123456.79, 1.8, {{"Half:day", 100}});
        exposures = driver.view->GetExposures();
        patterns = driver.view->GetPatterns();
        years = driver.view->GetYears();
        FileChoice choice(path);
        driver.view->OnSaveAsFile();
        EXPECT_EQ(choice.asked, 1);
        saved = quortest::ReadBytes(path);
    }
    ASSERT_FALSE(saved.isEmpty());
    // UTF-8 whatever the locale; weights and heights as typed.
    EXPECT_TRUE(saved.contains("Gabelstapler M\xc3\xbcller:1\tgroup2"));
    EXPECT_TRUE(saved.contains("a:b:0\tgroup3\t"));
    EXPECT_TRUE(saved.contains("\n2002\t123456.79\t1.8\t")) << saved.toStdString();

    ViewDriver driver;
    modals.optionDialogs = 0;
    driver.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    // The recording that three cells name is read once, with one question for its options: not
    // again for a cell that names it while it is being read.
    EXPECT_EQ(modals.optionDialogs, 1);
    EXPECT_TRUE(driver.Update()->isEnabled());
    const QVector<WBISO26315_2018View::ExposureRow> read = driver.view->GetExposures();
    ASSERT_EQ(read.size(), exposures.size());
    for (int i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, exposures[i].name);
        EXPECT_EQ(read[i].posture, exposures[i].posture);
        EXPECT_EQ(read[i].seatPath, exposures[i].seatPath);
        EXPECT_EQ(read[i].handsPath, exposures[i].handsPath);
    }
    const QVector<WBISO26315_2018View::PatternRow> readPatterns = driver.view->GetPatterns();
    ASSERT_EQ(readPatterns.size(), patterns.size());
    for (int i = 0; i < readPatterns.size(); ++i) {
        EXPECT_EQ(readPatterns[i].name, patterns[i].name);
        EXPECT_EQ(readPatterns[i].exposures, patterns[i].exposures);
    }
    const QVector<WBISO26315_2018View::YearRow> readYears = driver.view->GetYears();
    ASSERT_EQ(readYears.size(), years.size());
    EXPECT_EQ(readYears[0].patterns, years[0].patterns);
    EXPECT_EQ(readYears[1].weight, 123456.79);
    // Saved again, the same file, its ids too.
    QFile::remove(path);
    driver.view->OnSaveFile();
    EXPECT_EQ(quortest::ReadBytes(path), saved);
    EXPECT_EQ(IdsInFile(saved, EXPOSURES).mid(0, 2), QList<int>({0, 1}));

    // New rows get ids that no row read has.
    driver.AddPattern("Night", {{"a:b", 60}});
    driver.AddExposure("Later", {seat});
    const QString again = Path("again.quoriso");
    {
        FileChoice choice(again);
        driver.view->OnSaveAsFile();
    }
    for (Table table : {EXPOSURES, PATTERNS}) {
        const QList<int> ids = IdsInFile(quortest::ReadBytes(again), table);
        EXPECT_EQ(ids.size(), driver.Rows(table));
        EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), ids.size()) << table;
    }
}

TEST_F(WBISO26315_2018ViewTest, ABreakInANameIsSavedAsABlank)
{
    Modals modals;
    const QString seat = LoaderSeat();
    const QString path = Path("tabs.quoriso");
    {
        ViewDriver driver;
        driver.AddExposure("x", {seat});
        // Pasted text keeps its tab.
        driver.TypeName(EXPOSURES, 0, "Left\tRight");
        driver.AddPattern("Two\nLines", {{"Left\tRight", 10}});
        FileChoice choice(path);
        driver.view->OnSaveAsFile();
    }
    ViewDriver driver;
    driver.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    ASSERT_EQ(driver.view->GetExposures().size(), 1);
    EXPECT_EQ(driver.view->GetExposures()[0].name, QString("Left Right"));
    ASSERT_EQ(driver.view->GetPatterns().size(), 1);
    EXPECT_EQ(driver.view->GetPatterns()[0].exposures, (QVector<QPair<QString, int>>{{"Left Right", 10}}));
}

// A recording that a file names but that is no longer where the file says (moved, or the file
// came from another computer) leaves its cell empty: the user is told which, once, so that the
// file is not saved over without them unknowingly.
TEST_F(WBISO26315_2018ViewTest, RecordingsAFileNamesButThatAreGoneAreNamed)
{
    Modals modals;
    const QString seat = LoaderSeat();
    const QString moved = Path("moved-seat.txt");
    const QString gone = Path("gone-hands.txt");
    ASSERT_TRUE(QFile::copy(seat, moved));
    ASSERT_TRUE(QFile::copy(seat, gone));
    const QString path = Path("moved.quoriso");
    {
        ViewDriver driver;
        driver.AddExposure("Kept", {seat});
        driver.AddExposure("Moved", {moved, "", gone});
        FileChoice choice(path);
        driver.view->OnSaveAsFile();
    }
    ASSERT_TRUE(QFile::remove(moved));
    ASSERT_TRUE(QFile::remove(gone));
    modals.boxes.clear();

    ViewDriver driver;
    driver.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    EXPECT_EQ(modals.boxes, QStringList({"Missing Recordings: These recordings named by the file could not be found; "
                                         "their cells are left empty:\n" + moved + "\n" + gone}));
    const QVector<WBISO26315_2018View::ExposureRow> read = driver.view->GetExposures();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].seatPath, seat);
    EXPECT_EQ(read[1].name, QString("Moved"));
    EXPECT_EQ(read[1].seatPath, QString());
    EXPECT_EQ(read[1].handsPath, QString());
    EXPECT_EQ(driver.view->GetFilePath(), path);

    // Every recording in place: nothing to say.
    modals.boxes.clear();
    ViewDriver again;
    QFile::remove(path);
    {
        FileChoice choice(path);
        driver.view->OnSaveFile();
    }
    again.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

// A recording that a file names and that is there but cannot be read (the user may not read
// it, it is empty, a folder, or no recording at all) leaves its cell empty and is named with the
// reason, beside those that could not be found: it was handed to an opener that gave up without
// a word, and the view waited on it for ever.
struct UnreadableRecordingCase
{
    const char* name;
    // Makes what stands at the path; empty when it could not be made as the case needs.
    std::function<QString(const QString& folder)> make;
    // What the box says after the file's name.
    QString said;
};

void PrintTo(const UnreadableRecordingCase& c, std::ostream* os) { *os << c.name; }

class UnreadableRecordingTest : public WBISO26315_2018ViewTest,
                                public ::testing::WithParamInterface<UnreadableRecordingCase>
{
};

TEST_P(UnreadableRecordingTest, IsNamedWithWhyAndItsCellLeftEmpty)
{
    // As a user runs it: root would read a file of mode 000.
    ASSERT_TRUE(quortest::ReadAsAnOrdinaryUser());
    Modals modals;
    const QString seat = LoaderSeat();
    const QString hands = Path("hands.txt");
    const QString gone = Path("gone-feet.txt");
    ASSERT_TRUE(QFile::copy(seat, hands));
    ASSERT_TRUE(QFile::copy(seat, gone));
    const QString path = Path("unreadable.quoriso");
    {
        ViewDriver driver;
        driver.AddExposure("Kept", {seat});
        driver.AddExposure("Spoilt", {seat, "", hands, gone});
        FileChoice choice(path);
        driver.view->OnSaveAsFile();
    }
    ASSERT_TRUE(QFile::remove(hands));
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_EQ(GetParam().make(hands), hands);
    modals.boxes.clear();

    ViewDriver driver;
    driver.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    EXPECT_EQ(modals.boxes,
              QStringList({"Missing Recordings: These recordings named by the file could not be found; their cells are "
                           "left empty:\n" + gone + "\n\nThese recordings named by the file cannot be read; their "
                           "cells are left empty:\n\"" + hands + "\" " + GetParam().said}));
    const QVector<WBISO26315_2018View::ExposureRow> read = driver.view->GetExposures();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].seatPath, seat);
    EXPECT_EQ(read[1].handsPath, QString());
    EXPECT_EQ(read[1].feetPath, QString());

    // Nothing is left waiting on the name: once mended, the recording there is read when chosen.
    ASSERT_TRUE(QFileInfo(hands).isDir() ? QDir().rmdir(hands) : QFile::remove(hands));
    ASSERT_TRUE(QFile::copy(seat, hands));
    const int asked = modals.optionDialogs;
    driver.ChooseRecording(1, 2, hands);
    ViewDriver::WaitForLoads();
    EXPECT_EQ(modals.optionDialogs, asked + 1);
    EXPECT_EQ(driver.view->GetExposures()[1].handsPath, hands);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, UnreadableRecordingTest,
    ::testing::Values(
        UnreadableRecordingCase{"NoPermission",
                                [](const QString& path) {
                                    return quortest::MakeUnreadableFile(quortest::Unreadable::NO_PERMISSION,
                                                                        QFileInfo(path).path(), QFileInfo(path).fileName());
                                },
                                quortest::UnreadableSaid(quortest::Unreadable::NO_PERMISSION)},
        UnreadableRecordingCase{"Empty",
                                [](const QString& path) {
                                    return quortest::MakeUnreadableFile(quortest::Unreadable::EMPTY, QFileInfo(path).path(),
                                                                        QFileInfo(path).fileName());
                                },
                                quortest::UnreadableSaid(quortest::Unreadable::EMPTY)},
        UnreadableRecordingCase{"AFolder",
                                [](const QString& path) { return QDir().mkdir(path) ? path : QString(); },
                                "is not a file Quor can read: it is a folder."},
        UnreadableRecordingCase{"TwoColumns",
                                [](const QString& path) {
                                    QFile file(path);
                                    return file.open(QIODevice::WriteOnly) && file.write("0.1,0.2\n0.3,0.4\n") > 0 ? path
                                                                                                                  : QString();
                                },
                                "is no recording: neither a DataLOG file nor a delimited text of three columns or more."}));

// What was put into the add rows before a file is opened is not part of the file: a seat
// recording chosen in the Exposures add row of a view without data rows does not end up in the
// file's first exposure (nor is it left in the add row).
TEST_F(WBISO26315_2018ViewTest, OpeningAFileLeavesNothingOfTheAddRowsBefore)
{
    Modals modals;
    const QString seat = LoaderSeat();
    const QString path = Path("hands-only.quoriso");
    {
        ViewDriver driver;
        driver.AddExposure("Drill", {"", "", seat});
        driver.AddExposure("Loader", {seat});
        driver.AddPattern("Day", {{"Drill", 60}});
        FileChoice choice(path);
        driver.view->OnSaveAsFile();
    }

    ViewDriver driver;
    driver.TypeName(PATTERNS, 0, "Waiting");
    driver.SetCount(PATTERNS, 0, 2, 90);
    driver.SetYear(0, 1999);
    modals.boxes.clear();

    driver.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    const QVector<WBISO26315_2018View::ExposureRow> read = driver.view->GetExposures();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].name, QString("Drill"));
    EXPECT_EQ(read[0].seatPath, QString());
    EXPECT_EQ(read[0].handsPath, seat);
    EXPECT_EQ(read[1].seatPath, seat);
    EXPECT_EQ(driver.RecordingPath(driver.Rows(EXPOSURES) - 1, 0), QString());
    const QVector<WBISO26315_2018View::PatternRow> patterns = driver.view->GetPatterns();
    ASSERT_EQ(patterns.size(), 1);
    EXPECT_EQ(patterns[0].exposures, (QVector<QPair<QString, int>>{{"Drill", 60}}));
    EXPECT_EQ(driver.Name(PATTERNS, 1), QString());
    EXPECT_EQ(driver.Pairs(PATTERNS, 1).value(0), QString("None/0"));
    EXPECT_EQ(driver.CountValue(YEARS, 0, 0), ThisYear);
}

struct BrokenFileCase
{
    const char* name;
    // Replaces the first occurrence of `from` in the text of a saved new view.
    QByteArray from;
    QByteArray to;
    // Why the file cannot be read, as the box says after naming the file.
    QString reason;
    // When not empty, the file ends just before the first occurrence of this text.
    QByteArray cutBefore = QByteArray();
    // Refused before it is read, as at every opener: the box says this after the file's name.
    QString beforeReading = QString();
};

void PrintTo(const BrokenFileCase& c, std::ostream* os) { *os << c.name; }

class BrokenFileTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<BrokenFileCase>
{
};

TEST_P(BrokenFileTest, LeavesTheViewAsItWas)
{
    Modals modals;
    const QString seat = LoaderSeat();
    ViewDriver driver;
    driver.AddExposure("Kept", {seat});
    const QVector<WBISO26315_2018View::ExposureRow> before = driver.view->GetExposures();
    QByteArray text = NewViewText();
    text.replace(text.indexOf(GetParam().from), GetParam().from.size(), GetParam().to);
    if (!GetParam().cutBefore.isEmpty())
        text.truncate(text.indexOf(GetParam().cutBefore));
    const QString path = Path("broken.quoriso");
    WriteAll(path, text);
    driver.view->OnFileChanged(path);
    EXPECT_EQ(modals.boxes,
              QStringList({GetParam().beforeReading.isEmpty()
                               ? "Error opening file: The file \"" + path + "\" could not be read.\n" + GetParam().reason
                               : "Error opening file: \"" + path + "\" " + GetParam().beforeReading}));
    ASSERT_EQ(driver.view->GetExposures().size(), 1);
    EXPECT_EQ(driver.view->GetExposures()[0].name, before[0].name);
    EXPECT_EQ(driver.view->GetFilePath(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(
        BrokenFileCase{"FiveExposureFields", ":0\tgroup1\t\t\t\t\n", ":0\tgroup1\t\t\t\n", "The Exposure section is invalid."},
        BrokenFileCase{"SevenExposureFields", ":0\tgroup1\t\t\t\t\n", ":0\tgroup1\t\t\t\t\t\n",
                       "The Exposure section is invalid."},
        BrokenFileCase{"EvenPatternFields", ":0\t-1\t0\n", ":0\t-1\n", "The Pattern section is invalid."},
        BrokenFileCase{"WeightNotANumber", "\t0\t0\t-1\t0\n", "\theavy\t0\t-1\t0\n", "The Year section is invalid."},
        // A new row takes the id after the largest one: an id at the end of int leaves it none.
        BrokenFileCase{"ExposureIdWithoutRoom", ":0\tgroup1", ":2147483647\tgroup1", "The Exposure section is invalid."},
        // -1 is "None" in the pairs.
        BrokenFileCase{"NegativeExposureId", ":0\tgroup1", ":-1\tgroup1", "The Exposure section is invalid."},
        BrokenFileCase{"PatternIdWithoutRoom", ":0\t-1\t0", ":2147483647\t-1\t0", "The Pattern section is invalid."},
        BrokenFileCase{"VersionTwo", "Version:1", "Version:2",
                       "It was written in version 2 of the format; this program reads version 1."},
        BrokenFileCase{"BornIn1918", "Year_of_brith:" + QByteArray::number(ThisYear - 100), "Year_of_brith:1918",
                       "Its year of birth is missing or before 1919."},
        BrokenFileCase{"HeightInKilograms", "Height_Unit:7", "Height_Unit:15",
                       "Its height unit is missing or not a unit of length."},
        // A number outside what a cell holds is refused with the line it is on, not shown as the
        // cell's limit; "nan" and "inf" read as numbers.
        BrokenFileCase{"WeightNotFinite", "\t0\t0\t-1\t0\n", "\tnan\t0\t-1\t0\n",
                       "The Year section is invalid: the year " + QString::number(ThisYear) +
                           " has a weight or height that is not a number from 0 to 999999."},
        BrokenFileCase{"HeightInfinite", "\t0\t0\t-1\t0\n", "\t0\tinf\t-1\t0\n",
                       "The Year section is invalid: the year " + QString::number(ThisYear) +
                           " has a weight or height that is not a number from 0 to 999999."},
        BrokenFileCase{"WeightAboveItsColumn", "\t0\t0\t-1\t0\n", "\t1000000\t0\t-1\t0\n",
                       "The Year section is invalid: the year " + QString::number(ThisYear) +
                           " has a weight or height that is not a number from 0 to 999999."},
        BrokenFileCase{"NegativeHeight", "\t0\t0\t-1\t0\n", "\t0\t-1.8\t-1\t0\n",
                       "The Year section is invalid: the year " + QString::number(ThisYear) +
                           " has a weight or height that is not a number from 0 to 999999."},
        BrokenFileCase{"DaysAboveAYear", "\t0\t0\t-1\t0\n", "\t0\t0\t-1\t366\n",
                       "The Year section is invalid: the year " + QString::number(ThisYear) +
                           " has the number of days \"366\", which is not a whole number from 0 to 365."},
        BrokenFileCase{"DurationAboveADay", ":0\t-1\t0\n", "Day:0\t-1\t86401\n",
                       "The Pattern section is invalid: the pattern \"Day\" has the duration "
                       "\"86401\", which is not a whole number of seconds from 0 to 86400."},
        BrokenFileCase{"DurationNotANumber", ":0\t-1\t0\n", "Day:0\t-1\tlong\n",
                       "The Pattern section is invalid: the pattern \"Day\" has the duration "
                       "\"long\", which is not a whole number of seconds from 0 to 86400."},
        BrokenFileCase{"NoPatternLine", "PATTERN\nName\tExposure\tDuration (s)\n:0\t-1\t0\n",
                       "PATTERN\nName\tExposure\tDuration (s)\n", "Its Pattern section holds no line."},
        BrokenFileCase{"Empty", "", "", QString(), "Quor ISO", "cannot be read: it is empty."},
        BrokenFileCase{"CutInTheHeader", "", "", "Its weight unit is missing or not a unit of mass.", "Weight_Unit"},
        BrokenFileCase{"CutBeforeThePatterns", "", "", "Its Pattern section is missing.", "PATTERN"},
        BrokenFileCase{"CutInTheYears", "", "", "Its Year section holds no line.", "Year\tWeight"},
        BrokenFileCase{"Binary", "Quor ISO 2631 5 2018", "PK\x03\x04\x14",
                       "It is not an ISO 2631-5:2018 input file: it does not start with \"Quor ISO 2631 5 2018 "
                       "Version\"."}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest id a file may hold still leaves new rows ids of their own.
TEST_F(WBISO26315_2018ViewTest, NewRowsAfterTheLargestIdGetIdsOfTheirOwn)
{
    Modals modals;
    const QString seat = LoaderSeat();
    QByteArray text = NewViewText();
    text.replace(":0\tgroup1\t\t\t\t\n", "Haul:999999998\tgroup1\t" + seat.toUtf8() + "\t\t\t\n:999999999\tgroup1\t\t\t\t\n");
    text.replace(":0\t-1\t0\n", "Day:999999999\t999999998\t60\t-1\t0\n:7\t-1\t0\t-1\t0\n");
    const QString path = Path("large-ids.quoriso");
    WriteAll(path, text);
    ViewDriver driver;
    driver.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    ASSERT_EQ(driver.view->GetPatterns().size(), 1);
    EXPECT_EQ(driver.view->GetPatterns()[0].exposures, (QVector<QPair<QString, int>>{{"Haul", 60}}));
    driver.AddExposure("Load", {seat});
    driver.AddExposure("Carry", {seat});
    driver.AddPattern("Night", {{"Load", 30}});
    EXPECT_EQ(driver.view->GetPatterns()[1].exposures, (QVector<QPair<QString, int>>{{"Load", 30}}));

    // Saved, the file reads back with every link, and every line has an id of its own.
    const QString again = Path("again.quoriso");
    {
        FileChoice choice(again);
        driver.view->OnSaveAsFile();
    }
    for (Table table : {EXPOSURES, PATTERNS}) {
        const QList<int> ids = IdsInFile(quortest::ReadBytes(again), table);
        EXPECT_EQ(ids.size(), driver.Rows(table));
        for (int id : ids)
            EXPECT_GE(id, 0);
        EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), ids.size()) << table;
    }
    ViewDriver reopened;
    reopened.view->OnFileChanged(again);
    ViewDriver::WaitForLoads();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    EXPECT_EQ(reopened.view->GetFilePath(), again);
    ASSERT_EQ(reopened.view->GetPatterns().size(), 2);
    EXPECT_EQ(reopened.view->GetPatterns()[0].exposures, (QVector<QPair<QString, int>>{{"Haul", 60}}));
    EXPECT_EQ(reopened.view->GetPatterns()[1].exposures, (QVector<QPair<QString, int>>{{"Load", 30}}));
}

TEST_F(WBISO26315_2018ViewTest, AFailedSaveIsReportedAndRemovesNothing)
{
    Modals modals;
    const QString path = Path("kept.quoriso");
    ViewDriver driver;
    FileChoice choice(path);
    driver.view->OnSaveFile();
    ASSERT_EQ(quortest::ReadBytes(path), NewViewText());
    // Meanwhile a folder has taken the file's place: writing fails, even for root.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkdir(path));
    QDir(path).mkdir("inside");
    driver.view->OnSaveFile();
    EXPECT_EQ(modals.boxes,
              QStringList({"Save Failed: The file \"" + path + "\" could not be saved: Filename refers to a directory."}));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(QDir(path).exists("inside"));
    EXPECT_TRUE(QDir(m_Folder.path()).entryList(QDir::Files).isEmpty());
}

// A save cut short at its very end (the disk full; here a file-size limit, which holds for
// root too) is reported and keeps the earlier file whole, with nothing left beside it.
TEST_F(WBISO26315_2018ViewTest, ASaveCutShortKeepsTheEarlierFile)
{
    Modals modals;
    const QString path = Path("kept.quoriso");
    ViewDriver driver;
    FileChoice choice(path);
    driver.view->OnSaveFile();
    ASSERT_EQ(quortest::ReadBytes(path), NewViewText());
    ASSERT_GT(NewViewText().size(), 16);
    quortest::ScopedLogCapture log;
    {
        quortest::ScopedFileSizeLimit limit(16);
        ASSERT_TRUE(limit.IsSet());
        driver.view->OnSaveFile();
    }
    // The system's reason, not the one the file gives once its writing is cancelled.
    const QString text = "The file \"" + path + "\" could not be saved: File too large.";
    EXPECT_EQ(modals.boxes, QStringList({"Save Failed: " + text}));
    EXPECT_EQ(log.CodeWarnings(), QStringList({text}));
    EXPECT_EQ(quortest::ReadBytes(path), NewViewText());
    EXPECT_EQ(QDir(m_Folder.path()).entryList(QDir::Files), QStringList({"kept.quoriso"}));
}

// The path shown (and written into reports) is a file the input was read from or saved to:
// not a name whose save failed.
TEST_F(WBISO26315_2018ViewTest, AFailedSaveDoesNotBecomeTheViewsFile)
{
    Modals modals;
    const QString saved = Path("saved.quoriso");
    // A folder where no file can be made, even by root.
    const QString folder = QStringLiteral("/proc/quor-test.quoriso");
    ViewDriver driver;
    {
        FileChoice choice(folder);
        driver.view->OnSaveFile();
    }
    EXPECT_EQ(driver.view->GetFilePath(), QString());
    {
        FileChoice choice(saved);
        driver.view->OnSaveAsFile();
    }
    EXPECT_EQ(driver.view->GetFilePath(), saved);
    {
        FileChoice choice(folder);
        driver.view->OnSaveAsFile();
    }
    EXPECT_EQ(driver.view->GetFilePath(), saved);
    EXPECT_EQ(modals.boxes.size(), 2);
    for (const QString& box : modals.boxes)
        EXPECT_TRUE(box.startsWith("Save Failed: The file \"" + folder + "\" could not be saved: ")) << box.toStdString();
}

// ---------------------------------------------------------------------------------------
// Update: the calculation on the synthetic model data.

struct RunObjects
{
    QPointer<const WBISO26315_2018View> view;
    QPointer<QProgressDialog> progress;
    bool calculating = false;

    explicit RunObjects(const WBISO26315_2018View& shown)
        : view(&shown)
        , progress(shown.GetProgressDialog())
        , calculating(shown.IsCalculating())
    {
    }

    bool Started() const { return calculating && progress; }
    bool Gone() const { return !progress && (!view || !view->IsCalculating()); }
};

void WaitUntilGone(const RunObjects& run, const WBISO26315_2018View& view)
{
    QUOR_ASSERT_EVENTUALLY(run.Gone(),
                           QStringLiteral("progress dialog %1, calculating %2")
                               .arg(run.progress ? "shown" : "gone", view.IsCalculating() ? "yes" : "no"),
                           30000);
    EXPECT_FALSE(view.IsCalculating());
    EXPECT_EQ(view.GetProgressDialog(), nullptr);
    // The window lays out and draws what the run's end put in it, as it does before the user
    // sees it.
    QTest::qWait(50);
}

// The reference scenario of the calculation's own tests, entered as a user would: two
// exposures of the wheel loader group (one with a back recording), two daily patterns, two
// years, born in 1975.
void EnterReferenceScenario(ViewDriver& driver, WBISO26315_2018ViewTest& test, int group = 1)
{
    const QString loaderSeat = test.LoaderSeat();
    const QString loaderBack = test.Recording("loader-back.txt", ReferenceLoader(1, 1.0)->GetAcquisitionData());
    const QString truck = test.Recording("truck.txt", ReferenceTruck(1.0)->GetAcquisitionData());
    driver.AddExposure("Loader", {loaderSeat, loaderBack}, group);
    driver.AddExposure("Truck", {truck}, group);
    driver.AddPattern("DayA", {{"Loader", 3600}, {"Truck", 1800}});
    driver.AddPattern("DayB", {{"Loader", 7200}});
    driver.AddYear(2010, 70.0, 1.75, {{"DayA", 150}, {"DayB", 70}});
    driver.AddYear(2012, 85.0, 1.75, {{"DayA", 200}});
    driver.YearOfBirth()->setValue(1975);
}

TEST_F(WBISO26315_2018ViewTest, UpdateShowsTheRiskFactorsAndThePlots)
{
    Modals modals;
    ViewDriver driver;
    EnterReferenceScenario(driver, *this);
    ASSERT_EQ(driver.view->GetYearOfBirth(), 1975);
    ASSERT_TRUE(driver.Update()->isEnabled());
    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    EXPECT_TRUE(run.Started());
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(run, *driver.view);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();

    // The reference values of tools/lumbar_spine_2018_reference.py, as the view shows them.
    const QVector<double> expected = Reference(QStringLiteral("normal_risk_factors"));
    ASSERT_EQ(expected.size(), 6);
    EXPECT_EQ(driver.view->GetRFactorText(),
              WBISO26315_2018::FormatRiskFactor(*std::max_element(expected.cbegin(), expected.cend())));
    QStringList segments;
    for (QLabel* label : driver.view->findChildren<QLabel*>())
        for (int level = 0; level < 6; ++level)
            if (label->text() == WBISO26315_2018::FormatRiskFactor(expected[level]) && label->isVisible())
                segments.append(label->text());
    EXPECT_GE(segments.size(), 6);

    // One tab per exposure, one plot per site with data, three curves each.
    QwtPlot* seat = driver.view->GetGraph("Loader", "Ground/Seat");
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 3);
    EXPECT_NE(driver.view->GetGraph("Loader", "Lumbar/Back"), nullptr);
    EXPECT_NE(driver.view->GetGraph("Truck", "Ground/Seat"), nullptr);
    EXPECT_EQ(driver.view->GetGraph("Truck", "Lumbar/Back"), nullptr);
    EXPECT_EQ(driver.view->GetGraph("Nobody", "Ground/Seat"), nullptr);
    const auto* curve = static_cast<QwtPlotCurve*>(seat->itemList(QwtPlotItem::Rtti_PlotCurve).first());
    EXPECT_GT(curve->dataSize(), 100u);
    EXPECT_NEAR(curve->sample(1).x() - curve->sample(0).x(), 0.01, 1e-12);
    quortest::GrabEvidence(driver.view.get(), "iso2018-view-results");

    // A second run replaces the results and their plots.
    const QPointer<QwtPlot> first = seat;
    driver.Click(driver.Update());
    const RunObjects second(*driver.view);
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(second, *driver.view);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(driver.view->GetGraph("Loader", "Ground/Seat"), nullptr);
}

// The results in a window of a laptop's and of a desktop's sizes, under C and German: the view
// stands in the room the main window leaves it (the window less its ribbon and the views' tabs,
// 156 pixels), at the font a desktop gives. Every caption and value of the assessment (the R
// factor and the six segments T12L1 to L5S1) is drawn whole, and the plots of the results keep
// their axes, all in sight with nothing to scroll. At the first size (1024 x 700) the plot stood
// half below the view's edge.
struct ResultsAtSizeCase
{
    const char* name;
    const char* locale;
    QSize window;
};

void PrintTo(const ResultsAtSizeCase& c, std::ostream* os) { *os << c.name; }

class ResultsAtSizeTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<ResultsAtSizeCase>
{
};

// Where `widget` is not wholly in sight within the view: cut by a widget around it.
bool CutWithin(QWidget* widget, QWidget* view)
{
    QRect shown(widget->mapTo(view, QPoint(0, 0)), widget->size());
    const QRect whole = shown;
    for (QWidget* around = widget->parentWidget(); around != nullptr && around != view->parentWidget();
         around = around->parentWidget())
        shown &= QRect(around->mapTo(view, QPoint(0, 0)), around->size());
    return shown != whole;
}

TEST_P(ResultsAtSizeTest, EverySegmentAndThePlotsReadWhole)
{
    const ResultsAtSizeCase& c = GetParam();
    const QFont font = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const auto restore = qScopeGuard([font] {
        QApplication::setFont(font);
        QLocale::setDefault(QLocale::c());
    });
    Modals modals;
    ViewDriver driver;
    EnterReferenceScenario(driver, *this);
    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(run, *driver.view);
    ASSERT_FALSE(driver.view->GetRFactorText().isEmpty());
    QWidget* view = driver.view.get();
    view->resize(c.window - QSize(0, 156));
    QTest::qWait(50);
    quortest::GrabEvidence(view, QStringLiteral("iso2018-results-") + QString::fromLatin1(c.name));

    QStringList faults;
    for (QScrollBar* bar : view->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->parentWidget() != nullptr &&
            qobject_cast<QScrollArea*>(bar->parentWidget()->parentWidget()) != nullptr)
            faults << QStringLiteral("the view scrolls (%1)")
                          .arg(bar->orientation() == Qt::Horizontal ? "across" : "up and down");
    QGroupBox* assessment = nullptr;
    for (QGroupBox* group : view->findChildren<QGroupBox*>())
        if (group->title() == "Assessment of adverse health effect")
            assessment = group;
    ASSERT_NE(assessment, nullptr);
    QStringList segments;
    for (QLabel* label : assessment->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        segments << label->text();
        // A line of its own: as wide as its text; the message wraps within its width, as high as
        // its lines.
        const int needs = label->wordWrap() ? 0 : label->fontMetrics().horizontalAdvance(label->text());
        const bool lines = !label->wordWrap() || label->height() >= label->heightForWidth(label->width());
        if (label->contentsRect().width() < needs || !lines || CutWithin(label, view))
            faults << QStringLiteral("\"%1\" %2 wide of %3, at %4,%5")
                          .arg(label->text())
                          .arg(label->contentsRect().width())
                          .arg(needs)
                          .arg(label->mapTo(view, QPoint(0, 0)).x())
                          .arg(label->mapTo(view, QPoint(0, 0)).y());
    }
    for (const char* level : {"T12L1", "L1L2", "L2L3", "L3L4", "L4L5", "L5S1"})
        EXPECT_TRUE(segments.contains(QString::fromLatin1(level))) << level;
    // The caption and value of the R factor, six segments, their six values and the message.
    EXPECT_GE(segments.size(), 15) << segments.join('|').toStdString();
    int plots = 0;
    for (QwtPlot* plot : view->findChildren<QwtPlot*>()) {
        if (!plot->isVisible())
            continue;
        ++plots;
        if (CutWithin(plot, view))
            faults << QStringLiteral("a plot %1x%2 at %3,%4 cut")
                          .arg(plot->width())
                          .arg(plot->height())
                          .arg(plot->mapTo(view, QPoint(0, 0)).x())
                          .arg(plot->mapTo(view, QPoint(0, 0)).y());
        faults << quortest::UnreadableAxes(plot);
    }
    EXPECT_GT(plots, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ResultsAtSizeTest,
    ::testing::Values(ResultsAtSizeCase{"FirstSize", "C", QSize(1024, 700)},
                      ResultsAtSizeCase{"FirstSize_German", "de_DE", QSize(1024, 700)},
                      ResultsAtSizeCase{"Laptop", "C", QSize(1366, 768)},
                      ResultsAtSizeCase{"Laptop_German", "de_DE", QSize(1366, 768)},
                      ResultsAtSizeCase{"Wide", "C", QSize(1536, 864)},
                      ResultsAtSizeCase{"Wide_German", "de_DE", QSize(1536, 864)},
                      ResultsAtSizeCase{"Desktop", "C", QSize(1920, 1080)},
                      ResultsAtSizeCase{"Desktop_German", "de_DE", QSize(1920, 1080)}),
    [](const ::testing::TestParamInfo<ResultsAtSizeCase>& info) { return std::string(info.param.name); });

// A year of birth typed that its field refuses (a decimal, a comma of no decimal separator under
// the C locale, letters): Update says which field and why and runs nothing, and the results
// of the year of birth before stay; mended, Update runs with the year typed.
TEST_F(WBISO26315_2018ViewTest, UpdateIsRefusedWhileTheYearOfBirthIsRefused)
{
    Modals modals;
    ViewDriver driver;
    EnterReferenceScenario(driver, *this);
    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(run, *driver.view);
    const QString rFactor = driver.view->GetRFactorText();
    ASSERT_FALSE(rFactor.isEmpty());
    TypedNumberBox* year = driver.YearOfBirth();
    ASSERT_NE(year, nullptr);

    for (const char* typed : {"1975.5", "1,975", "abc"}) {
        SCOPED_TRACE(typed);
        year->setFocus();
        year->selectAll();
        QTest::keyClicks(year, QString::fromLatin1(typed));
        QTest::keyClick(year, Qt::Key_Tab);
        modals.boxes.clear();
        driver.Click(driver.Update());
        EXPECT_FALSE(driver.view->IsCalculating());
        ASSERT_EQ(modals.boxes.size(), 1);
        EXPECT_TRUE(modals.boxes.first().contains(QStringLiteral("The year of birth \"%1\" is not").arg(typed)))
            << modals.boxes.first().toStdString();
        EXPECT_EQ(driver.view->GetRFactorText(), rFactor);
        EXPECT_EQ(driver.view->GetYearOfBirth(), 1975);
    }

    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, QStringLiteral("1980"));
    QTest::keyClick(year, Qt::Key_Tab);
    modals.boxes.clear();
    driver.Click(driver.Update());
    const RunObjects mended(*driver.view);
    EXPECT_TRUE(mended.Started());
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(mended, *driver.view);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    EXPECT_EQ(driver.view->GetYearOfBirth(), 1980);
}

// A year typed into the add row before the weight unit changes keeps its weight (as "Add row"
// takes it): the run and the saved file get that weight, not the number read in the new unit.
TEST_F(WBISO26315_2018ViewTest, AYearWaitingInTheAddRowKeepsItsUnitForTheRunAndTheFile)
{
    Modals modals;
    ViewDriver driver;
    EnterReferenceScenario(driver, *this);
    const int add = driver.Rows(YEARS) - 1;
    driver.SetYear(add, 2013);
    driver.SetMeasure(add, 1, 100.0);
    driver.SetMeasure(add, 2, 1.75);
    driver.SetCount(YEARS, add, 4, 100);
    driver.Choose(YEARS, add, 3, "DayB");
    QComboBox* weightUnit = nullptr;
    for (QComboBox* combo : driver.view->findChildren<QComboBox*>())
        if (combo->findText(UnitValue::GetSingularName(UnitValue::POUND)) >= 0)
            weightUnit = combo;
    ASSERT_NE(weightUnit, nullptr);
    weightUnit->setCurrentIndex(weightUnit->findText(UnitValue::GetSingularName(UnitValue::POUND)));

    const QString path = Path("pounds.quoriso");
    {
        FileChoice choice(path);
        driver.view->OnSaveFile();
    }
    // 100 kg in pounds, as the file's weight unit says, to fifteen digits.
    EXPECT_TRUE(quortest::ReadBytes(path).contains("\n2013\t220.462262184878\t1.75\t"))
        << quortest::ReadBytes(path).toStdString();

    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(run, *driver.view);
    QVector<double> weights;
    for (const YearData* year : driver.view->GetRunYears())
        weights.append(year->weight);
    ASSERT_EQ(weights.size(), 3);
    // Shown in pounds, every weight is still the one typed in kilograms.
    EXPECT_EQ(weights[0], 70.0);
    EXPECT_EQ(weights[1], 85.0);
    EXPECT_EQ(weights[2], 100.0);
}

// A file's weights are in the file's unit, also when the add row already held that number
// typed in another unit.
TEST_F(WBISO26315_2018ViewTest, AFileReadIntoTheAddRowIsInTheFilesUnit)
{
    Modals modals;
    const QString path = Path("pounds.quoriso");
    QByteArray text = NewViewText();
    text.replace("Weight_Unit:15", "Weight_Unit:" + QByteArray::number(int(UnitValue::POUND)));
    const QByteArray year = QByteArray::number(ThisYear) + "\t0\t0\t-1\t0\n";
    text.replace(year, "2010\t100\t1.8\t-1\t0\n" + year);
    WriteAll(path, text);

    ViewDriver driver;
    const int add = driver.Rows(YEARS) - 1;
    driver.SetMeasure(add, 1, 100.0); // kilograms
    driver.view->OnFileChanged(path);
    ASSERT_EQ(driver.view->GetYears().size(), 1);
    EXPECT_EQ(driver.view->GetWeightUnit(), UnitValue::GetSingularName(UnitValue::POUND));
    EXPECT_EQ(driver.view->GetYears()[0].weight, 100.0);
}

// The unit list of the properties that holds `unit`.
QComboBox* UnitList(const ViewDriver& driver, UnitValue::Unit unit)
{
    for (QComboBox* combo : driver.view->findChildren<QComboBox*>())
        if (combo->findData(QVariant::fromValue(unit)) >= 0)
            return combo;
    return nullptr;
}

// Notches of the mouse wheel over a combo box that is not open: each one away from the user
// (positive) goes one item up, towards the user one item down.
void Wheel(QComboBox* combo, int notches)
{
    const QPoint centre = combo->rect().center();
    QWheelEvent event(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &event);
}

struct UnitTripCase
{
    const char* name;
    // 1 weight, 2 height.
    int column;
    // The unit the value is typed in (the unit of the run's records).
    UnitValue::Unit unit;
    const char* typed;
    double value;
    // Units stepped through with the wheel and back; -1: to the end of the list.
    int notches;
};

void PrintTo(const UnitTripCase& c, std::ostream* os) { *os << c.name; }

class UnitTripTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<UnitTripCase>
{
};

// Units changed with the wheel away and back: the value shown in each unit is the typed one
// converted, with decimals enough to show it, and back in the first unit it is the typed value
// to the last digit in the table, the saved file and the run.
TEST_P(UnitTripTest, ReturnsTheTypedValue)
{
    const UnitTripCase& c = GetParam();
    Modals modals;
    ViewDriver driver;
    EnterReferenceScenario(driver, *this);
    QComboBox* units = UnitList(driver, c.unit);
    ASSERT_NE(units, nullptr);
    units->setCurrentIndex(units->findData(QVariant::fromValue(c.unit)));
    driver.Type(YEARS, 0, c.column, c.typed);
    ASSERT_EQ(driver.MeasureShown(0, c.column), c.value);
    const int decimals = driver.MeasureDecimals(0, c.column);
    const int notches = c.notches >= 0 ? c.notches : units->count() - 1 - units->currentIndex();
    ASSERT_GT(notches, 0);

    for (int notch = 0; notch < notches; ++notch) {
        Wheel(units, -1);
        const auto now = units->currentData().value<UnitValue::Unit>();
        const double expected = UnitValue(c.value, c.unit).Get(now);
        EXPECT_NEAR(driver.MeasureShown(0, c.column), expected,
                    0.51 * std::pow(10.0, -driver.MeasureDecimals(0, c.column)))
            << UnitValue::GetSingularName(now).toStdString();
        EXPECT_GT(driver.MeasureShown(0, c.column), 0.0) << UnitValue::GetSingularName(now).toStdString();
    }
    EXPECT_NE(units->currentData().value<UnitValue::Unit>(), c.unit);
    for (int notch = 0; notch < notches; ++notch)
        Wheel(units, 1);
    ASSERT_EQ(units->currentData().value<UnitValue::Unit>(), c.unit);
    EXPECT_EQ(driver.MeasureShown(0, c.column), c.value);
    EXPECT_EQ(driver.MeasureDecimals(0, c.column), decimals);
    const WBISO26315_2018View::YearRow year = driver.view->GetYears()[0];
    EXPECT_EQ(c.column == 1 ? year.weight : year.height, c.value);

    const QString path = Path("trip.quoriso");
    {
        FileChoice choice(path);
        driver.view->OnSaveFile();
    }
    const QByteArray line = "\n2010\t" + QByteArray(c.column == 1 ? c.typed : "70") + "\t" +
                            QByteArray(c.column == 2 ? c.typed : "1.75") + "\t";
    EXPECT_TRUE(quortest::ReadBytes(path).contains(line)) << quortest::ReadBytes(path).toStdString();

    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(run, *driver.view);
    const YearData* first = driver.view->GetRunYears().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(c.column == 1 ? first->weight : first->height, c.value);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Units, UnitTripTest,
    ::testing::Values(UnitTripCase{"HeightToKilometresAndBack", 2, UnitValue::METER, "1.75", 1.75, 1},
                      UnitTripCase{"WeightToTonnesAndBack", 1, UnitValue::KILOGRAM, "81.3", 81.3, 1},
                      UnitTripCase{"HeightThroughEveryLaterUnit", 2, UnitValue::METER, "1.755", 1.755, -1},
                      UnitTripCase{"WeightThroughEveryLaterUnit", 1, UnitValue::KILOGRAM, "81.37", 81.37, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExposurePlotsTest, SitesWithDataGetAPlotOfAtMostThreeCurves)
{
    ExposureData exposure;
    // Seat: one abscissa value (no step) and five curves; back: nothing; hands: a real series;
    // feet: an empty abscissa.
    exposure.bandLimitedSeries.insert(0, {{0.5}, {1.0}, {2.0}, {3.0}, {4.0}});
    exposure.bandLimitedSeries.insert(1, {});
    exposure.bandLimitedSeries.insert(2, {{0.0, 0.01, 0.02, 0.03}, {1, 2, 3, 4}, {0, 0, 0, 0}});
    exposure.bandLimitedSeries.insert(3, {{}, {1.0}});
    std::unique_ptr<QTabWidget> sites(WBISO26315_2018View::CreateExposurePlots(exposure));
    ASSERT_NE(sites, nullptr);
    ASSERT_EQ(sites->count(), 2);
    EXPECT_EQ(sites->tabText(0), QString("Ground/Seat"));
    EXPECT_EQ(sites->tabText(1), QString("Hands"));
    auto* seat = qobject_cast<QwtPlot*>(sites->widget(0));
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 3);
    EXPECT_EQ(qobject_cast<QwtPlot*>(sites->widget(1))->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 2);
    // The read-out of the step-less seat plot reads its only sample.
    sites->resize(400, 300);
    sites->show();
    QTest::mouseMove(seat->canvas(), seat->canvas()->rect().center());
    QTest::qWait(50);
    EXPECT_FALSE(QToolTip::text().contains("nan")) << QToolTip::text().toStdString();

    ExposureData none;
    none.bandLimitedSeries.insert(0, {{}});
    EXPECT_EQ(WBISO26315_2018View::CreateExposurePlots(none), nullptr);
}

TEST_F(WBISO26315_2018ViewTest, ACancelledRunLeavesNothingBehind)
{
    Modals modals;
    ViewDriver driver;
    EnterReferenceScenario(driver, *this);
    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    ASSERT_TRUE(run.Started());
    QTest::mouseClick(run.progress->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(run, *driver.view);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    EXPECT_EQ(driver.view->GetRFactorText(), QString());
    EXPECT_EQ(driver.view->GetGraph("Loader", "Ground/Seat"), nullptr);
}

TEST_F(WBISO26315_2018ViewTest, AFailedRunIsReportedAndLeavesNothingBehind)
{
    Modals modals;
    ViewDriver driver;
    // The fork lift truck group has no transfer functions in the synthetic data.
    EnterReferenceScenario(driver, *this, 0);
    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    QUOR_ASSERT_EVENTUALLY_EQ(modals.boxes.size(), 1, 30000);
    EXPECT_TRUE(modals.boxes[0].startsWith("Error: ")) << modals.boxes[0].toStdString();
    WaitUntilGone(run, *driver.view);
    EXPECT_EQ(driver.view->GetRFactorText(), QString());
}

// A run that fails on numbers it worked out, under German: the box writes them with the comma,
// as the window writes every number (the strength and the stress of a spine too weak for its
// static load: two hundred years old, born in the first year the field takes, assessed in the
// last year the table takes), and the log's line keeps the point.
TEST_F(WBISO26315_2018ViewTest, AFailureQuotingNumbersOfTheRunReadsTheUsersWay)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    Modals modals;
    ViewDriver driver;
    TypedNumberBox* yearOfBirth = driver.YearOfBirth();
    ASSERT_NE(yearOfBirth, nullptr);
    const int born = static_cast<int>(yearOfBirth->minimum());
    yearOfBirth->setValue(born);
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    driver.AddYear(born + 200, 70.0, 1.75, {{"Day", 200}});
    ASSERT_EQ(driver.view->GetYearOfBirth(), born);
    quortest::ScopedLogCapture log;
    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    QUOR_ASSERT_EVENTUALLY_EQ(modals.boxes.size(), 1, 30000);
    WaitUntilGone(run, *driver.view);

    const QString prefix = QStringLiteral("WBISO26315_2018::CalculateLumbarSpine - ");
    const QStringList logged = log.Warnings().filter(prefix);
    ASSERT_EQ(logged.size(), 1) << log.Warnings().join('\n').toStdString();
    const QString written = logged[0].mid(prefix.size());
    const QRegularExpression twoNumbers(QStringLiteral(
        "^In %1 the strength of the lumbar spine \\(-\\d+\\.\\d+ MPa\\) does not exceed the static stress at T12/L1 "
        "\\(\\d+\\.\\d+ MPa\\)\\.$")
                                            .arg(born + 200));
    EXPECT_TRUE(twoNumbers.match(written).hasMatch()) << written.toStdString();
    QString shown = written;
    shown.replace(QRegularExpression(QStringLiteral("(\\d)\\.(\\d)")), QStringLiteral("\\1,\\2"));
    EXPECT_EQ(modals.boxes, QStringList{"Error: " + shown});
    EXPECT_EQ(driver.view->GetRFactorText(), QString());
}

TEST_F(WBISO26315_2018ViewTest, ClosingTheViewDuringARunCancelsIt)
{
    Modals modals;
    auto driver = std::make_unique<ViewDriver>();
    EnterReferenceScenario(*driver, *this);
    driver->Click(driver->Update());
    const RunObjects run(*driver->view);
    ASSERT_TRUE(run.Started());
    driver.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(run.Gone());
    // The job, cancelled, stops at its next step.
    EXPECT_TRUE(ViewComputations::Pool()->waitForDone(quortest::OutcomeWait(30000))) << "the cancelled run did not stop";
}

// A view opened while another view's run works: the new view looks for the model data on the
// window's thread as it opens, while the run reads the tables on a thread of the pool, and both
// note how a missing data file is to be reported. Nothing else passes between the two threads
// until the window takes the run's end, so under the thread sanitizer the data's own lock must
// order the two looks. The new view finds the data, and the run ends with its results.
TEST_F(WBISO26315_2018ViewTest, AViewOpenedDuringARunFindsTheModelDataAndTheRunEndsWithItsResults)
{
    Modals modals;
    ViewDriver running;
    EnterReferenceScenario(running, *this);
    QSignalSpy terminated(running.view.get(), &WBISO26315_2018View::CalculationTerminated);
    running.Click(running.Update());
    const RunObjects run(*running.view);
    ASSERT_TRUE(run.Started());

    ViewDriver opened;
    EXPECT_TRUE(running.view->IsCalculating()) << "the run's end was taken before the second view opened";
    for (QLabel* label : opened.view->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text().contains("model data cannot be read"))
            << label->text().toStdString();

    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(run, *running.view);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    const QVector<double> expected = Reference(QStringLiteral("normal_risk_factors"));
    ASSERT_EQ(expected.size(), 6);
    EXPECT_EQ(running.view->GetRFactorText(),
              WBISO26315_2018::FormatRiskFactor(*std::max_element(expected.cbegin(), expected.cend())));
    EXPECT_EQ(opened.view->GetRFactorText(), QString());
}

// When Cancel is pressed: the run's job may still be working, or may have ended with its results
// while the window has not yet taken them.
struct LateCancelCase
{
    const char* name;
    // Whether to wait, without letting the window take the end, until the job has returned.
    bool afterTheJobEnded;
    // Whether the run's results are shown: a Cancel after the job's end is refused.
    bool shown;
};

void PrintTo(const LateCancelCase& c, std::ostream* os) { *os << c.name; }

class LateCancelTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<LateCancelCase>
{
};

// A Cancel pressed while the dialog shows ends the run as its job ended: cancelled, with nothing
// of it shown, while the job works; with its results shown once the job has ended with them
// (the Cancel comes too late, as for every job). No box either way, the dialog goes, and the view
// can run again (and under the address sanitizer, nothing freed is touched).
TEST_P(LateCancelTest, ACancelPressedWhileTheDialogShowsEndsTheRunAsItsJobEnded)
{
    Modals modals;
    ViewDriver driver;
    EnterReferenceScenario(driver, *this);
    QSignalSpy terminated(driver.view.get(), &WBISO26315_2018View::CalculationTerminated);
    driver.Click(driver.Update());
    const RunObjects run(*driver.view);
    ASSERT_TRUE(run.Started());
    if (GetParam().afterTheJobEnded) {
        // No event is let through meanwhile: the window takes the job's end only after the click.
        QThreadPool* pool = ViewComputations::Pool();
        for (int waited = 0; pool->activeThreadCount() > 0 && waited < quortest::OutcomeWait(30000); waited += 5)
            QThread::msleep(5);
        ASSERT_EQ(pool->activeThreadCount(), 0);
    }
    ASSERT_NE(run.progress, nullptr);
    quortest::GrabEvidence(run.progress, QStringLiteral("iso2018-run-progress-") + GetParam().name);
    QTest::mouseClick(run.progress->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(run, *driver.view);
    EXPECT_EQ(terminated.size(), 1);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    EXPECT_EQ(driver.view->GetRFactorText().isEmpty(), !GetParam().shown);
    EXPECT_EQ(driver.view->GetGraph("Loader", "Ground/Seat") != nullptr, GetParam().shown);

    // The next run is not disturbed by the one before.
    driver.Click(driver.Update());
    ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000))) << "the run did not end";
    WaitUntilGone(RunObjects(*driver.view), *driver.view);
    EXPECT_NE(driver.view->GetRFactorText(), QString());
}

INSTANTIATE_TEST_SUITE_P(Moments, LateCancelTest,
                         ::testing::Values(LateCancelCase{"WhileTheJobWorks", false, false},
                                           LateCancelCase{"AsTheJobEnds", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InputCase
{
    const char* name;
    std::function<void(ViewDriver&, WBISO26315_2018ViewTest&)> enter;
    QStringList boxes;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InvalidInputTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<InputCase>
{
};

TEST_P(InvalidInputTest, UpdateSaysWhatIsMissingAndRunsNothing)
{
    Modals modals;
    ViewDriver driver;
    GetParam().enter(driver, *this);
    driver.Update()->setEnabled(true);
    driver.Click(driver.Update());
    EXPECT_FALSE(driver.view->IsCalculating());
    EXPECT_EQ(modals.boxes, GetParam().boxes);
}

const QString NO_EXPOSURE =
    "Invalid Arguments: There is no exposure for the calculation or the exposure is invalid.\nPlease enter the exposures.";
const QString NO_PATTERN =
    "Invalid Arguments: There is no pattern for the calculation or the pattern is invalid.\nPlease enter the patterns.";
const QString NO_YEAR = "Invalid Arguments: There is no year for the calculation or the year is invalid.\nPlease enter the years.";

INSTANTIATE_TEST_SUITE_P(
    Inputs, InvalidInputTest,
    ::testing::Values(
        InputCase{"NoExposure", [](ViewDriver&, WBISO26315_2018ViewTest&) {}, {NO_EXPOSURE}},
        InputCase{"OnlyHands",
                  [](ViewDriver& driver, WBISO26315_2018ViewTest& test) {
                      driver.AddExposure("Drill", {"", "", test.LoaderSeat()});
                  },
                  {NO_EXPOSURE}},
        InputCase{"NoPattern",
                  [](ViewDriver& driver, WBISO26315_2018ViewTest& test) {
                      driver.AddExposure("Loader", {test.LoaderSeat()});
                  },
                  {NO_PATTERN}},
        InputCase{"HeightZero",
                  [](ViewDriver& driver, WBISO26315_2018ViewTest& test) {
                      driver.AddExposure("Loader", {test.LoaderSeat()});
                      driver.AddPattern("Day", {{"Loader", 3600}});
                      driver.AddYear(2015, 70, 0, {{"Day", 200}});
                  },
                  {"Invalid Arguments: The year 2015 will be skipped:\n    - Height (0) is not valid for year 2015.\n",
                   NO_YEAR}}),
    [](const auto& info) { return std::string(info.param.name); });


// ---------------------------------------------------------------------------------------
// Reference files: inputs entered as a user would, saved, and compared byte for byte with
// files that the editor wrote for the same inputs. The folder of the recordings is written
// as FOLDER in the references.

struct ReferenceCase
{
    const char* name;
    // The file under fixtures/iso2018-input.
    const char* file;
    std::function<void(ViewDriver&, WBISO26315_2018ViewTest&)> enter;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

void ChooseUnit(ViewDriver& driver, UnitValue::Unit unit)
{
    QComboBox* units = UnitList(driver, unit);
    ASSERT_NE(units, nullptr);
    units->setCurrentIndex(units->findData(QVariant::fromValue(unit)));
}

class ReferenceFileTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<ReferenceCase>
{
};

TEST_P(ReferenceFileTest, IsWrittenByteForByte)
{
    const ReferenceCase& c = GetParam();
    Modals modals;
    ViewDriver driver;
    c.enter(driver, *this);
    // The three tables as the user sees them filled.
    for (Table table : {EXPOSURES, PATTERNS, YEARS}) {
        driver.ShowTab(table);
        quortest::GrabEvidence(driver.view.get(), QString("iso2018-editor-%1-%2").arg(c.name).arg(int(table)));
    }
    const QString path = Path("reference.quoriso");
    {
        FileChoice choice(path);
        driver.view->OnSaveFile();
        EXPECT_EQ(choice.asked, 1);
    }
    QByteArray written = quortest::ReadBytes(path);
    written.replace(QDir(m_Folder.path()).path().toUtf8(), "FOLDER");
    const QString reference = QStringLiteral(SISMARA_FIXTURES "/iso2018-input/") + c.file;
    // Set to write the references anew from what the editor writes now.
    if (qEnvironmentVariableIsSet("QUOR_WRITE_REFERENCE_FILES")) {
        ASSERT_TRUE(quortest::WriteBytes(reference, written));
    }
    EXPECT_EQ(written, quortest::ReadBytes(reference)) << written.toStdString();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReferenceFileTest,
    ::testing::Values(
        ReferenceCase{"LinkedTablesWithWaitingAddRows", "linked-tables.quoriso",
                      [](ViewDriver& driver, WBISO26315_2018ViewTest& test) {
                          const QString seat = test.LoaderSeat();
                          const QString back =
                              test.Recording("loader-back.txt", ReferenceLoader(1, 1.0)->GetAcquisitionData());
                          driver.AddExposure("a:b", {seat, back}, 2);
                          driver.AddExposure("Spare", {seat});
                          driver.AddExposure("Gabelstapler Müller", {seat, "", seat, seat}, 4);
                          driver.ClickButton(EXPOSURES, 1, "Delete");
                          driver.AddPattern("Day", {{"a:b", 3600}, {"Gabelstapler Müller", 1800}});
                          driver.AddPattern("Half:day", {{"Gabelstapler Müller", 900}});
                          driver.AddYear(2001, 72.5, 1.78, {{"Day", 200}, {"Half:day", 20}});
                          driver.AddYear(2002, 123456.79, 1.8, {{"Half:day", 100}});
                          // What waits in the add rows is saved too.
                          const int pattern = driver.Rows(PATTERNS) - 1;
                          driver.TypeName(PATTERNS, pattern, "Night");
                          driver.SetCount(PATTERNS, pattern, 2, 60);
                          driver.Choose(PATTERNS, pattern, 1, "a:b");
                          const int year = driver.Rows(YEARS) - 1;
                          driver.SetYear(year, 2003);
                          driver.SetMeasure(year, 1, 90);
                          driver.SetMeasure(year, 2, 1.9);
                          driver.SetCount(YEARS, year, 4, 7);
                          driver.Choose(YEARS, year, 3, "Night");
                          driver.YearOfBirth()->setValue(1975);
                      }},
        ReferenceCase{"PoundsAndCentimetres", "pounds-centimetres.quoriso",
                      [](ViewDriver& driver, WBISO26315_2018ViewTest& test) {
                          driver.AddExposure("Loader", {test.LoaderSeat()});
                          driver.AddPattern("Day", {{"Loader", 28800}});
                          // Typed in kilograms and metres, saved in pounds and centimetres.
                          driver.AddYear(2010, 81.37, 1.755, {{"Day", 220}});
                          ChooseUnit(driver, UnitValue::POUND);
                          ChooseUnit(driver, UnitValue::CENTIMETER);
                          driver.AddYear(2011, 180.5, 176.4, {{"Day", 365}});
                          const int year = driver.Rows(YEARS) - 1;
                          driver.SetYear(year, 2012);
                          driver.YearOfBirth()->setValue(1980);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });


// ---------------------------------------------------------------------------------------
// Unsaved tables.

// A top-level window holding the driver's view, as the main window holds it: closing it asks
// what closing the program asks. The view goes back to the driver with the window.
struct ViewWindow
{
    explicit ViewWindow(ViewDriver& viewDriver)
        : driver(viewDriver)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(driver.view.get());
        window.resize(1500, 800);
        window.show();
    }
    ~ViewWindow() { driver.view->setParent(nullptr); }

    ViewDriver& driver;
    QWidget window;
};

enum class Leave
{
    NEW,
    OPEN,
    CLOSE
};

struct UnsavedCase
{
    const char* name;
    Leave leave;
    QMessageBox::StandardButton answer;
    // Whether the tables are still there afterwards, and whether the file was saved.
    bool kept;
    bool saved;
};

void PrintTo(const UnsavedCase& c, std::ostream* os) { *os << c.name; }

class UnsavedTablesTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<UnsavedCase>
{
};

// New, Open and closing the window ask before unsaved tables go: Cancel keeps them (and the
// window open), Discard lets them go, Save saves them first.
TEST_P(UnsavedTablesTest, AreOfferedToBeSavedFirst)
{
    const UnsavedCase& c = GetParam();
    Modals modals;
    modals.unsaved = c.answer;
    ViewDriver driver;
    ViewWindow host(driver);
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    ASSERT_TRUE(driver.view->IsModified());
    const QString path = Path("asked.quoriso");
    FileChoice choice(c.leave == Leave::OPEN && c.answer != QMessageBox::Save ? QString() : path);

    bool closed = false;
    if (c.leave == Leave::NEW)
        driver.Click(driver.FileButton("New file"));
    else if (c.leave == Leave::OPEN)
        driver.Click(driver.FileButton("Open file"));
    else
        closed = host.window.close();

    EXPECT_EQ(modals.unsavedAsked, 1);
    const bool kept = c.leave == Leave::CLOSE ? !closed : !driver.view->GetPatterns().isEmpty();
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(QFileInfo::exists(path), c.saved);
    if (c.saved) {
        EXPECT_TRUE(quortest::ReadBytes(path).contains("Day:0\t0\t3600")) << quortest::ReadBytes(path).toStdString();
    }
    // Cancelled, the file dialog of Open is not shown.
    if (c.leave == Leave::OPEN && c.answer == QMessageBox::Cancel) {
        EXPECT_EQ(choice.asked, 0);
    }
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, UnsavedTablesTest,
    ::testing::Values(UnsavedCase{"NewCancelled", Leave::NEW, QMessageBox::Cancel, true, false},
                      UnsavedCase{"NewDiscarded", Leave::NEW, QMessageBox::Discard, false, false},
                      UnsavedCase{"NewSaved", Leave::NEW, QMessageBox::Save, false, true},
                      UnsavedCase{"OpenCancelled", Leave::OPEN, QMessageBox::Cancel, true, false},
                      UnsavedCase{"CloseCancelled", Leave::CLOSE, QMessageBox::Cancel, true, false},
                      UnsavedCase{"CloseDiscarded", Leave::CLOSE, QMessageBox::Discard, false, false},
                      UnsavedCase{"CloseSaved", Leave::CLOSE, QMessageBox::Save, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Tables as they were opened or saved, or as New leaves them, are not asked about; unsaved
// ones saved on closing are not asked about again.
TEST_F(WBISO26315_2018ViewTest, OnlyUnsavedTablesAreAskedAbout)
{
    Modals modals;
    modals.unsaved = QMessageBox::Save;
    const QString path = Path("kept.quoriso");
    ViewDriver driver;
    EXPECT_FALSE(driver.view->IsModified());
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    {
        FileChoice choice(path);
        driver.view->OnSaveFile();
    }
    EXPECT_FALSE(driver.view->IsModified());
    driver.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    EXPECT_FALSE(driver.view->IsModified());
    driver.Click(driver.FileButton("New file"));
    EXPECT_EQ(modals.unsavedAsked, 0);
    EXPECT_TRUE(driver.view->GetPatterns().isEmpty());
    EXPECT_FALSE(driver.view->IsModified());

    driver.AddPattern("Night", {});
    {
        FileChoice choice(Path("closed.quoriso"));
        EXPECT_TRUE(driver.view->close());
        EXPECT_EQ(choice.asked, 1);
    }
    EXPECT_EQ(modals.unsavedAsked, 1);
    EXPECT_TRUE(quortest::ReadBytes(Path("closed.quoriso")).contains("Night:"));
    EXPECT_FALSE(driver.view->IsModified());
}

// What the view shows: each table's headers and cells, the file path, the subject's
// properties, Update and the results.
QStringList Looks(const ViewDriver& driver)
{
    QStringList looks;
    for (Table table : {EXPOSURES, PATTERNS, YEARS}) {
        looks << driver.Headers(table).join('|');
        for (int row = 0; row < driver.Rows(table); ++row)
            for (int column = 0; column < driver.Columns(table); ++column)
                looks << QStringLiteral("%1 %2,%3: %4").arg(table).arg(row).arg(column).arg(driver.Shown(table, row, column));
    }
    looks << "File Path: " + driver.view->GetFilePath();
    for (QAbstractSpinBox* box : driver.view->findChildren<QAbstractSpinBox*>())
        looks << QStringLiteral("field %1%2").arg(box->text(), box->isEnabled() ? "" : " greyed");
    for (QComboBox* list : driver.view->findChildren<QComboBox*>())
        looks << QStringLiteral("list %1").arg(list->currentText());
    for (QCheckBox* box : driver.view->findChildren<QCheckBox*>())
        looks << QStringLiteral("box %1%2%3").arg(box->text(), box->isChecked() ? " ticked" : "",
                                                   box->isEnabled() ? "" : " greyed");
    looks << QStringLiteral("Update %1").arg(driver.Update()->isEnabled() ? "enabled" : "greyed");
    looks << "R Factor " + driver.view->GetRFactorText();
    return looks;
}

// The program is stopped with nobody to answer (a second stop signal, or the question left
// unanswered; see Application::IsStopUnattended): the question is withdrawn as the
// application object withdraws it (the dialog rejected), or never asked once the stop is
// unattended. The window closes, and the tables are kept in a recovery file beside their file,
// or where tables were saved last; their own file is left as it was.
enum class Withdrawn
{
    BEFORE_ASKING,
    THE_QUESTION,
    THE_SAVE_DIALOG
};

struct UnattendedCase
{
    const char* name;
    // Whether the tables were saved to a file before they changed.
    bool filed;
    Withdrawn withdrawn;
};

void PrintTo(const UnattendedCase& c, std::ostream* os) { *os << c.name; }

class UnattendedStopTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<UnattendedCase>
{
protected:
    void TearDown() override
    {
        dorvan::kel::system::Application::SetStopUnattended(false);
        WBISO26315_2018ViewTest::TearDown();
    }
};

TEST_P(UnattendedStopTest, KeepsTheTablesInARecoveryFileAndCloses)
{
    using dorvan::kel::system::Application;
    const UnattendedCase& c = GetParam();
    ViewDriver driver;
    ViewWindow host(driver);
    const QString file = Path("shift.quoriso");
    QByteArray filed;
    {
        Modals modals;
        driver.AddExposure("Loader", {LoaderSeat()});
        if (c.filed) {
            FileChoice choice(file);
            driver.view->OnSaveFile();
            filed = quortest::ReadBytes(file);
            ASSERT_FALSE(filed.isEmpty());
        }
        driver.AddPattern("Day", {{"Loader", 3600}});
        ASSERT_TRUE(driver.view->IsModified());
    }

    int asked = 0;
    int fileDialogs = 0;
    const auto withdraw = [](QWidget* modal) {
        Application::SetStopUnattended(true);
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    };
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Discard)) {
            ++asked;
            if (c.withdrawn == Withdrawn::THE_QUESTION)
                withdraw(box);
            else
                box->button(QMessageBox::Save)->click();
        } else if (qobject_cast<QFileDialog*>(modal) != nullptr) {
            ++fileDialogs;
            withdraw(modal);
        }
    });
    if (c.withdrawn == Withdrawn::BEFORE_ASKING)
        Application::SetStopUnattended(true);
    quortest::ScopedLogCapture capture;
    EXPECT_TRUE(host.window.close());

    EXPECT_EQ(asked, c.withdrawn == Withdrawn::BEFORE_ASKING ? 0 : 1);
    EXPECT_EQ(fileDialogs, c.withdrawn == Withdrawn::THE_SAVE_DIALOG ? 1 : 0);
    const QStringList recovered = QDir(m_Folder.path()).entryList({QStringLiteral("* (unsaved *).quoriso")}, QDir::Files);
    ASSERT_EQ(recovered.size(), 1) << recovered.join('|').toStdString();
    const QString stem = c.filed ? QStringLiteral("shift") : QStringLiteral("ISO 2631-5 2018 tables");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1 \\(unsaved \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}\\)\\.quoriso$")
                                       .arg(QRegularExpression::escape(stem)))
                    .match(recovered.first())
                    .hasMatch())
        << recovered.first().toStdString();
    const QString recovery = Path(recovered.first());
    EXPECT_TRUE(quortest::ReadBytes(recovery).contains("Day:0\t0\t3600")) << quortest::ReadBytes(recovery).toStdString();
    EXPECT_TRUE(capture.Warnings().contains(QStringLiteral("The program was stopped with nobody to answer: the unsaved "
                                                           "exposures, patterns and years were kept in ") +
                                            QDir::toNativeSeparators(recovery) + QStringLiteral(".")))
        << capture.Warnings().join('\n').toStdString();
    // Their own file is not written without the user's say.
    EXPECT_EQ(QFileInfo::exists(file) ? quortest::ReadBytes(file) : QByteArray(), filed);
    // Kept, they are not offered again while the view goes.
    EXPECT_FALSE(driver.view->IsModified());
    // The recovery file opens as any other.
    Modals modals;
    ViewDriver reopened;
    reopened.view->OnFileChanged(recovery);
    ViewDriver::WaitForLoads();
    ASSERT_EQ(reopened.view->GetPatterns().size(), 1);
    EXPECT_EQ(reopened.view->GetPatterns()[0].exposures, (QVector<QPair<QString, int>>{{"Loader", 3600}}));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, UnattendedStopTest,
    ::testing::Values(UnattendedCase{"FiledTablesWhenTheQuestionIsWithdrawn", true, Withdrawn::THE_QUESTION},
                      UnattendedCase{"FiledTablesOnceTheStopIsUnattended", true, Withdrawn::BEFORE_ASKING},
                      UnattendedCase{"NewTablesWhenTheQuestionIsWithdrawn", false, Withdrawn::THE_QUESTION},
                      UnattendedCase{"NewTablesWhenTheirSaveDialogIsWithdrawn", false, Withdrawn::THE_SAVE_DIALOG}),
    [](const auto& info) { return std::string(info.param.name); });

// A count typed into a cell whose editor is still open when the window goes (a stop signal
// takes the focus from no editor) is a change like any other: saved tables changed only so are
// kept in the recovery file with that count.
TEST_F(WBISO26315_2018ViewTest, AValueLeftInItsEditorIsKeptByAnUnattendedStop)
{
    using dorvan::kel::system::Application;
    const auto restore = qScopeGuard([] { Application::SetStopUnattended(false); });
    ViewDriver driver;
    ViewWindow host(driver);
    {
        Modals modals;
        driver.AddExposure("Loader", {LoaderSeat()});
        driver.AddPattern("Day", {{"Loader", 3600}});
        FileChoice choice(Path("shift.quoriso"));
        driver.view->OnSaveFile();
        ASSERT_FALSE(driver.view->IsModified());
    }
    driver.ShowTab(PATTERNS);
    driver.Reach(PATTERNS, 0, 2);
    tableinput::KeyIn(QStringLiteral("7200"));
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    Application::SetStopUnattended(true);
    EXPECT_TRUE(host.window.close());
    const QStringList recovered = QDir(m_Folder.path()).entryList({QStringLiteral("shift (unsaved *).quoriso")}, QDir::Files);
    ASSERT_EQ(recovered.size(), 1) << recovered.join('|').toStdString();
    const QByteArray kept = quortest::ReadBytes(Path(recovered.first()));
    EXPECT_TRUE(kept.contains("Day:0\t0\t7200")) << kept.toStdString();
}

// ---------------------------------------------------------------------------------------
// A value typed that the view refuses: never saved as the value before it, never lost unasked.

// Typed over what the field shows and left with Tab, as a user types, in the active window.
void TypeInto(TypedNumberBox* field, const QString& text)
{
    if (!field->window()->isActiveWindow()) {
        field->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
    }
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// The year of birth typed as 1990 and the view's tables saved into `path`: the file as written.
QByteArray SavedWithYear1990(const ViewDriver& driver, TypedNumberBox* year, const QString& path)
{
    TypeInto(year, "1990");
    FileChoice choice(path);
    driver.view->OnSaveFile();
    return quortest::ReadBytes(path);
}

// Whether `field` has the focus of its window, which it has once the window is active again
// (a box that closed leaves it inactive for a while).
bool HoldsTheFocus(const QWidget* field)
{
    const QWidget* focus = field->window()->focusWidget();
    return focus != nullptr && (focus == field || field->isAncestorOf(focus));
}

struct LocaleScope
{
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
};

// What a Save refused by a field says: the field's own words, then that nothing was saved.
QString SaveRefusedBox(const TypedNumberBox* field)
{
    return "Save File: " + field->Problem() + "\nNothing was saved.";
}

// A widget of the "Severe Condition" group, by the caption beside it.
template <typename T>
T* BesideCaption(const ViewDriver& driver, const QString& caption)
{
    for (QGroupBox* group : driver.view->findChildren<QGroupBox*>()) {
        if (group->title() != "Severe Condition")
            continue;
        auto* layout = qobject_cast<QGridLayout*>(group->layout());
        for (int i = 0; i < layout->count(); ++i) {
            auto* text = qobject_cast<QLabel*>(layout->itemAt(i)->widget());
            if (text == nullptr || text->text() != caption)
                continue;
            int row, column, rows, columns;
            layout->getItemPosition(i, &row, &column, &rows, &columns);
            return qobject_cast<T*>(layout->itemAtPosition(row, column + 1)->widget());
        }
    }
    return nullptr;
}

struct FreshNewCase
{
    const char* name;
    const char* locale;
    // What the settings hold when the views open: what a fresh view shows.
    QVariantMap stored;
    // Typed into the subject's inputs before New, each left with Tab; empty leaves the field
    // as it is. "Use severe condition" and "Male" are clicked when set.
    const char* year;
    bool clickSevere;
    bool clickMale;
    const char* mass;
    const char* taperBeginning;
    const char* taperEnd;
    // The answer to the question whether to save first.
    QMessageBox::StandardButton answer;
    // "Use severe condition" ticked first, then locked ticked by an exposure whose seat
    // recording holds severe shocks.
    bool severeSeat = false;
};

void PrintTo(const FreshNewCase& c, std::ostream* os) { *os << c.name; }

class FreshNewTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<FreshNewCase>
{
};

// New leaves the view as a freshly opened one in every input, whatever the tables and the
// subject's inputs held, the severe-condition box and its inputs included (from the settings a
// fresh view reads), once the tables are saved or discarded: its first Years row (the add row
// of an empty table) reads the current year, as a new view's does. A text a field refused and
// Discard let go is gone with the rest: the next New has nothing to ask about.
TEST_P(FreshNewTest, LeavesTheViewAsAFreshOne)
{
    const FreshNewCase& c = GetParam();
    const LocaleScope locale(c.locale);
    for (auto stored = c.stored.cbegin(); stored != c.stored.cend(); ++stored)
        QSettings().setValue(stored.key(), stored.value());
    Modals modals;
    modals.unsaved = c.answer;
    QStringList fresh;
    {
        ViewDriver driver;
        fresh = Looks(driver);
    }
    ASSERT_TRUE(fresh.contains(QStringLiteral("2 0,0: %1").arg(ThisYear))) << fresh.join('\n').toStdString();

    ViewDriver driver;
    // A click on the box itself, at the left of its cell.
    const auto click = [&driver](const char* caption) {
        auto* box = BesideCaption<QCheckBox>(driver, caption);
        ASSERT_NE(box, nullptr) << caption;
        ASSERT_TRUE(box->isEnabled()) << caption;
        const bool ticked = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        ASSERT_NE(box->isChecked(), ticked) << caption;
    };
    if (c.severeSeat) {
        click("Use severe condition: ");
        // A shock of 30 m/s² on the vertical axis.
        const int count = 2500;
        driver.AddExposure("Shock", {Recording("shock.txt", iso2018test::Recording(
                                                               250, Tones(count, 250, {{0.2, 2.0, 0.0}}),
                                                               Tones(count, 250, {{0.2, 3.0, 0.0}}),
                                                               Pulses(count, 250, {{30.0, 5.0, 0.05}})))});
        ASSERT_FALSE(BesideCaption<QCheckBox>(driver, "Use severe condition: ")->isEnabled());
    }
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    driver.AddYear(2010, 80, 1.8, {{"Day", 220}});
    driver.SetYear(driver.AddRow(YEARS), 2011);
    if (*c.year != '\0')
        TypeInto(driver.YearOfBirth(), QString::fromLatin1(c.year));
    if (c.clickSevere)
        click("Use severe condition: ");
    if (c.clickMale)
        click("Male: ");
    const struct
    {
        const char* caption;
        const char* text;
    } typed[] = {{"Additional mass over pelvis: ", c.mass},
                 {"Number of seconds to taper from the beginning: ", c.taperBeginning},
                 {"Number of seconds to taper from the end: ", c.taperEnd}};
    for (const auto& field : typed) {
        if (*field.text == '\0')
            continue;
        auto* box = BesideCaption<TypedNumberBox>(driver, field.caption);
        ASSERT_NE(box, nullptr) << field.caption;
        ASSERT_TRUE(box->isEnabled()) << field.caption;
        TypeInto(box, QString::fromLatin1(field.text));
    }
    ASSERT_NE(Looks(driver), fresh);
    quortest::GrabEvidence(driver.view.get(), QStringLiteral("iso2018-view-before-new-%1").arg(c.name));

    const QString path = Path("before-new.quoriso");
    {
        FileChoice choice(path);
        driver.Click(driver.FileButton("New file"));
    }
    EXPECT_EQ(modals.unsavedAsked, 1);
    EXPECT_EQ(QFileInfo::exists(path), c.answer == QMessageBox::Save);
    const QStringList renewed = Looks(driver);
    EXPECT_EQ(renewed, fresh) << renewed.join('\n').toStdString();
    EXPECT_TRUE(driver.view->GetRefusedInput().isEmpty()) << driver.view->GetRefusedInput().toStdString();
    quortest::GrabEvidence(driver.view.get(), QStringLiteral("iso2018-view-after-new-%1").arg(c.name));
    // Nothing is left to ask about.
    driver.Click(driver.FileButton("New file"));
    EXPECT_EQ(modals.unsavedAsked, 1);
    EXPECT_EQ(Looks(driver), fresh);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    // The recording chosen again is loaded again, as in a new view, and Update follows it.
    driver.AddExposure("Loader", {LoaderSeat()});
    EXPECT_TRUE(driver.Update()->isEnabled());
}

const QVariantMap StoredSevereCondition{{ISO263152018PropertiesWidgets::USE_SEVERE_CONDITIONS_KEY, true},
                                        {ISO263152018PropertiesWidgets::IS_MALE_OR_FEMALE_KEY, true},
                                        {ISO263152018PropertiesWidgets::ADDITIONAL_MASS_OVER_PELVIS_KEY, 3.5},
                                        {ISO263152018PropertiesWidgets::PERCENT_OF_MASS_TO_USE_KEY, 50.0},
                                        {ISO263152018PropertiesWidgets::TAPERING_IN_SECONDS_BEGINNING_KEY, 2.0},
                                        {ISO263152018PropertiesWidgets::TAPERING_IN_SECONDS_END_KEY, 0.5},
                                        {ISO263152018PropertiesWidgets::YEAR_OF_BIRTH_KEY, 1970}};

INSTANTIATE_TEST_SUITE_P(
    New, FreshNewTest,
    ::testing::Values(
        // Where New once left the first year of the range, a hundred years back.
        FreshNewCase{"TheTablesOnly", "C", {}, "", false, false, "", "", "", QMessageBox::Discard},
        FreshNewCase{"SevereInputsAndATaperRefusedUnderC", "C", {}, "1990", true, false, "12.5", "1", "abc",
                     QMessageBox::Discard},
        FreshNewCase{"SevereInputsAndATaperRefusedUnderGerman", "de_DE", {}, "1990", true, true, "12,5", "1",
                     "1.000", QMessageBox::Discard},
        FreshNewCase{"StoredSevereConditionChangedAndSaved", "C", StoredSevereCondition, "1985", true, false, "", "",
                     "", QMessageBox::Save},
        FreshNewCase{"StoredSevereConditionTypedOverAndDiscarded", "de_DE", StoredSevereCondition, "", false, true,
                     "7,25", "", "x", QMessageBox::Discard},
        FreshNewCase{"TickedThenLockedByASevereSeatRecording", "C", {}, "", false, false, "3", "", "",
                     QMessageBox::Discard, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What the user sees of the view's fields and tables once New has run, against a new view's,
// widget by widget: each field's text and arrows (as the field answers, and as the screen shows
// them: the field's pixels as last painted), each table's current cell, selection, open editors
// and scrolling, the table in front, and whether the focus is left in a field or a table. After
// Save, New left the year of birth at its least year with the down arrow drawn active (it was
// not drawn again); after Discard, the Patterns and Years tables kept a current cell and its
// highlight on their add rows (their rows removed one by one moved them there).
struct RenewedCase
{
    const char* name;
    const char* locale;
    QMessageBox::StandardButton answer;
    // The cell selected and edited last before New, with the text typed into it; its editor left
    // open (the click on New ends it) or closed with Tab.
    Table table;
    int column;
    const char* typed;
    bool editorOpen;
};

void PrintTo(const RenewedCase& c, std::ostream* os) { *os << c.name; }

class RenewedLooksTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<RenewedCase>
{
};

// The arrows of a field as its style is asked for them (stepEnabled is protected).
struct ArrowsOf : QAbstractSpinBox
{
    static QString Of(const QAbstractSpinBox* box)
    {
        const StepEnabled arrows = (box->*(&ArrowsOf::stepEnabled))();
        return QStringLiteral("up %1, down %2")
            .arg(arrows & StepUpEnabled ? "active" : "greyed", arrows & StepDownEnabled ? "active" : "greyed");
    }
};

QStringList Appearance(const ViewDriver& driver)
{
    QStringList looks;
    for (QAbstractSpinBox* box : driver.view->findChildren<QAbstractSpinBox*>())
        looks << QStringLiteral("field %1%2: %3").arg(box->text(), box->isEnabled() ? "" : " greyed", ArrowsOf::Of(box));
    for (Table table : {EXPOSURES, PATTERNS, YEARS}) {
        QTableView* view = driver.Tab(table);
        int editors = 0;
        for (QWidget* child : view->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            editors += child->isVisible() ? 1 : 0;
        looks << QStringLiteral("%1: current %2,%3, %4 selected, %5 editors open, scrolled %6 across %7 down")
                     .arg(driver.Tables()->tabText(table))
                     .arg(view->currentIndex().row())
                     .arg(view->currentIndex().column())
                     .arg(view->selectionModel()->selectedIndexes().size())
                     .arg(editors)
                     .arg(view->horizontalScrollBar()->value())
                     .arg(view->verticalScrollBar()->value());
    }
    looks << "in front: " + driver.Tables()->tabText(driver.Tables()->currentIndex());
    QString focus = QStringLiteral("in no field or table");
    if (QWidget* held = driver.view->window()->focusWidget())
        for (QWidget* widget = held; widget != nullptr; widget = widget->parentWidget())
            if (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTableView*>(widget))
                focus = QStringLiteral("in the %1 \"%2\"")
                            .arg(widget->metaObject()->className(),
                                 qobject_cast<QTableView*>(widget) ? driver.Tables()->tabText(driver.Tables()->indexOf(widget))
                                                                  : qobject_cast<QAbstractSpinBox*>(widget)->text());
    looks << "focus " + focus;
    return looks;
}

// The view's window as the screen shows it: its pixels as last painted, the paints asked for
// done (waiting would add none).
QImage OnScreen(const ViewDriver& driver)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return driver.view->screen()->grabWindow(driver.view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Each field of the view as `screen` shows it.
QList<QImage> Fields(const ViewDriver& driver, const QImage& screen)
{
    QList<QImage> fields;
    for (QAbstractSpinBox* box : driver.view->findChildren<QAbstractSpinBox*>())
        fields << screen.copy(QRect(box->mapTo(driver.view.get(), QPoint(0, 0)), box->size()));
    return fields;
}

TEST_P(RenewedLooksTest, AsANewView)
{
    const RenewedCase& c = GetParam();
    const LocaleScope locale(c.locale);
    Modals modals;
    modals.unsaved = c.answer;
    QStringList fresh;
    QList<QImage> freshFields;
    {
        ViewDriver driver;
        driver.Activate();
        const QImage screen = OnScreen(driver);
        fresh = Appearance(driver);
        freshFields = Fields(driver, screen);
        quortest::KeepEvidence(screen, QStringLiteral("iso2018-renewed-fresh-%1").arg(c.name));
    }
    ASSERT_TRUE(fresh.contains(QStringLiteral("field %1: up active, down greyed").arg(ThisYear - 100)))
        << fresh.join('\n').toStdString();

    ViewDriver driver;
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    driver.AddYear(2010, 80, 1.8, {{"Day", 220}});
    TypeInto(driver.YearOfBirth(), "1990");
    driver.Reach(c.table, 0, c.column);
    tableinput::KeyIn(QString::fromLatin1(c.typed));
    if (!c.editorOpen)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QStringList before = Appearance(driver);
    ASSERT_NE(before, fresh);
    quortest::KeepEvidence(OnScreen(driver), QStringLiteral("iso2018-renewed-before-new-%1").arg(c.name));

    {
        FileChoice choice(Path("renewed.quoriso"));
        driver.Click(driver.FileButton("New file"));
    }
    ASSERT_EQ(modals.unsavedAsked, 1);
    ASSERT_EQ(QFileInfo::exists(Path("renewed.quoriso")), c.answer == QMessageBox::Save);
    // Back in the view's window once the question has gone.
    driver.Activate();
    const QImage screen = OnScreen(driver);
    quortest::KeepEvidence(screen, QStringLiteral("iso2018-renewed-after-new-%1").arg(c.name));
    const QStringList renewed = Appearance(driver);
    EXPECT_EQ(renewed, fresh) << "before New:\n"
                              << before.join('\n').toStdString() << "\nafter New:\n"
                              << renewed.join('\n').toStdString();
    const QList<QImage> fields = Fields(driver, screen);
    ASSERT_EQ(fields.size(), freshFields.size());
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_TRUE(fields[i] == freshFields[i])
            << "the field that answers \"" << renewed.value(i).toStdString() << "\" is drawn otherwise than in a new view";
        if (fields[i] != freshFields[i]) {
            quortest::KeepEvidence(fields[i].scaled(fields[i].size() * 6), QStringLiteral("iso2018-renewed-field-%1-%2").arg(i).arg(c.name));
            quortest::KeepEvidence(freshFields[i].scaled(freshFields[i].size() * 6),
                                   QStringLiteral("iso2018-renewed-field-%1-fresh-%2").arg(i).arg(c.name));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    New, RenewedLooksTest,
    ::testing::Values(RenewedCase{"SavedAWeightTyped", "C", QMessageBox::Save, YEARS, 1, "75", false},
                      RenewedCase{"DiscardedAWeightTyped", "C", QMessageBox::Discard, YEARS, 1, "75", false},
                      RenewedCase{"SavedAWeightTypedUnderGerman", "de_DE", QMessageBox::Save, YEARS, 1, "75,5", false},
                      RenewedCase{"DiscardedADurationBeingTyped", "C", QMessageBox::Discard, PATTERNS, 2, "1800", true},
                      RenewedCase{"SavedADurationBeingTyped", "C", QMessageBox::Save, PATTERNS, 2, "1800", true},
                      RenewedCase{"DiscardedARenamedExposure", "C", QMessageBox::Discard, EXPOSURES, 0, "Dozer",
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedYearCase
{
    const char* name;
    const char* locale;
    const char* typed;
    // Parts of what the field, and so the box, says of the text.
    QStringList said;
    // Typed once the field is mended, and the year of birth the file then holds.
    const char* mended;
};

void PrintTo(const RefusedYearCase& c, std::ostream* os) { *os << c.name; }

class RefusedYearSaveTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<RefusedYearCase>
{
};

// While the year of birth refuses what was typed into it, Save and Save As write nothing: the
// box names the field and why, the view's file stays byte for byte as it was, Save As asks for
// no name and makes no file, and the user is back at the field with the text as typed. Mended,
// both write the year typed.
TEST_P(RefusedYearSaveTest, WritesNothingUntilTheFieldIsMended)
{
    const RefusedYearCase& c = GetParam();
    const LocaleScope locale(c.locale);
    Modals modals;
    ViewDriver driver;
    driver.Activate();
    TypedNumberBox* year = driver.YearOfBirth();
    ASSERT_NE(year, nullptr);
    TypeInto(year, "1990");
    const QString path = Path("subject.quoriso");
    {
        FileChoice choice(path);
        driver.Click(driver.FileButton("Save file"));
        ASSERT_EQ(choice.asked, 1);
    }
    const QByteArray saved = quortest::ReadBytes(path);
    ASSERT_TRUE(saved.contains("\nYear_of_brith:1990\n")) << saved.toStdString();
    ASSERT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();

    TypeInto(year, QString::fromLatin1(c.typed));
    for (const QString& part : c.said)
        ASSERT_TRUE(year->Problem().contains(part)) << year->Problem().toStdString();
    const QString other = Path("other.quoriso");
    {
        FileChoice choice(other);
        driver.Click(driver.FileButton("Save file"));
        EXPECT_EQ(modals.boxes, QStringList{SaveRefusedBox(year)});
        EXPECT_TRUE(HoldsTheFocus(year));
        EXPECT_EQ(year->text(), QString::fromLatin1(c.typed));
        quortest::GrabEvidence(driver.view.get(), QStringLiteral("iso2018-save-refused-%1").arg(c.name));
        driver.Click(driver.FileButton("Save as file"));
        EXPECT_EQ(choice.asked, 0);
    }
    EXPECT_EQ(modals.boxes, QStringList({SaveRefusedBox(year), SaveRefusedBox(year)}));
    EXPECT_EQ(quortest::ReadBytes(path), saved);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(driver.view->GetFilePath(), path);

    TypeInto(year, QString::fromLatin1(c.mended));
    ASSERT_TRUE(year->Problem().isEmpty()) << year->Problem().toStdString();
    modals.boxes.clear();
    driver.Click(driver.FileButton("Save file"));
    const QByteArray line = "\nYear_of_brith:" + QByteArray(c.mended) + "\n";
    EXPECT_TRUE(quortest::ReadBytes(path).contains(line)) << quortest::ReadBytes(path).toStdString();
    const QString mended = Path("mended.quoriso");
    {
        FileChoice choice(mended);
        driver.Click(driver.FileButton("Save as file"));
        EXPECT_EQ(choice.asked, 1);
    }
    EXPECT_TRUE(quortest::ReadBytes(mended).contains(line)) << quortest::ReadBytes(mended).toStdString();
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Typed, RefusedYearSaveTest,
    ::testing::Values(
        RefusedYearCase{"ACommaUnderC", "C", "1,5", {"The year of birth \"1,5\" is not"}, "1985"},
        RefusedYearCase{"LettersUnderC", "C", "abc", {"The year of birth \"abc\" is not a"}, "1985"},
        RefusedYearCase{"EmptiedUnderC", "C", "", {"The year of birth is empty"}, "1985"},
        // Read either way, it says both readings and what to type.
        RefusedYearCase{"AGroupedYearUnderGerman", "de_DE", "1.990", {"The year of birth \"1.990\" could be", "1990"},
                        "1991"},
        RefusedYearCase{"ACommaUnderGerman", "de_DE", "1990,5", {"The year of birth \"1990,5\" is not"}, "1991"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedLeaveCase
{
    const char* name;
    Leave leave;
    // Whether the tables changed too since they were saved.
    bool changed;
    QMessageBox::StandardButton answer;
    // Whether the view stays as it is: its tables, the field with what was typed, the window.
    bool kept;
};

void PrintTo(const RefusedLeaveCase& c, std::ostream* os) { *os << c.name; }

class RefusedYearLeaveTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<RefusedLeaveCase>
{
};

// New, Open and closing the window ask about a year of birth that refuses what was typed into
// it, also when nothing else changed: it is not in the file. The question names the field and
// why, and says the tables have changes only when they have. Save is refused then as the Save
// button refuses it: nothing is written, nothing goes, and the user is back at the field.
// Discard lets it go.
TEST_P(RefusedYearLeaveTest, AsksAndSavesNothing)
{
    const RefusedLeaveCase& c = GetParam();
    Modals modals;
    ViewDriver driver;
    ViewWindow host(driver);
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    TypedNumberBox* year = driver.YearOfBirth();
    ASSERT_NE(year, nullptr);
    const QString path = Path("subject.quoriso");
    const QByteArray saved = SavedWithYear1990(driver, year, path);
    ASSERT_TRUE(saved.contains("\nYear_of_brith:1990\n")) << saved.toStdString();
    if (c.changed)
        driver.AddPattern("Night", {{"Loader", 600}});
    const int patterns = driver.view->GetPatterns().size();
    TypeInto(year, "1,5");
    ASSERT_FALSE(year->Problem().isEmpty());
    modals.boxes.clear();
    modals.unsaved = c.answer;

    FileChoice choice(QString{});
    bool closed = false;
    const QString refusal = year->Problem();
    if (c.leave == Leave::NEW)
        driver.Click(driver.FileButton("New file"));
    else if (c.leave == Leave::OPEN)
        driver.Click(driver.FileButton("Open file"));
    else
        closed = host.window.close();

    EXPECT_EQ(modals.unsavedAsked, 1);
    EXPECT_TRUE(modals.unsavedText.startsWith(refusal + "\n")) << modals.unsavedText.toStdString();
    EXPECT_EQ(modals.unsavedText.contains("The exposures, patterns and years have changes that are not saved."),
              c.changed)
        << modals.unsavedText.toStdString();
    EXPECT_EQ(quortest::ReadBytes(path), saved);
    if (c.kept) {
        EXPECT_EQ(modals.boxes, QStringList{SaveRefusedBox(year)});
        EXPECT_FALSE(closed);
        EXPECT_EQ(choice.asked, 0);
        EXPECT_EQ(driver.view->GetPatterns().size(), patterns);
        EXPECT_EQ(year->text(), "1,5");
        EXPECT_TRUE(HoldsTheFocus(year));
    } else {
        EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
        EXPECT_TRUE(year->Problem().isEmpty()) << year->Problem().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, RefusedYearLeaveTest,
    ::testing::Values(RefusedLeaveCase{"NewSavedWithChangedTables", Leave::NEW, true, QMessageBox::Save, true},
                      RefusedLeaveCase{"NewSavedWithTheYearOnly", Leave::NEW, false, QMessageBox::Save, true},
                      RefusedLeaveCase{"OpenSavedWithTheYearOnly", Leave::OPEN, false, QMessageBox::Save, true},
                      RefusedLeaveCase{"CloseSavedWithChangedTables", Leave::CLOSE, true, QMessageBox::Save, true},
                      RefusedLeaveCase{"NewDiscardedWithTheYearOnly", Leave::NEW, false, QMessageBox::Discard, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The view itself goes whatever the answer (another analysis replaces it, its tab is closed):
// Save with a refused year of birth writes nothing to the view's file; what can be kept is kept
// beside it in a file of its own, and the box says where and that the refused field holds its
// value from before there.
TEST_F(WBISO26315_2018ViewTest, AViewThatGoesKeepsItsTablesBesideTheirFileWhenTheYearIsRefused)
{
    Modals modals;
    ViewDriver driver;
    ViewWindow host(driver);
    driver.AddExposure("Loader", {LoaderSeat()});
    TypedNumberBox* year = driver.YearOfBirth();
    ASSERT_NE(year, nullptr);
    const QString path = Path("subject.quoriso");
    const QByteArray saved = SavedWithYear1990(driver, year, path);
    ASSERT_TRUE(saved.contains("\nYear_of_brith:1990\n")) << saved.toStdString();
    driver.AddPattern("Day", {{"Loader", 3600}});
    TypeInto(year, "1,5");
    const QString problem = year->Problem();
    ASSERT_FALSE(problem.isEmpty());
    modals.boxes.clear();
    modals.unsaved = QMessageBox::Save;
    {
        FileChoice choice(QString{});
        EXPECT_TRUE(driver.view->close());
        EXPECT_EQ(choice.asked, 0);
    }
    EXPECT_EQ(modals.unsavedAsked, 1);
    EXPECT_EQ(quortest::ReadBytes(path), saved);
    const QStringList kept = QDir(m_Folder.path()).entryList({QStringLiteral("subject (unsaved *).quoriso")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(m_Folder.path()).entryList().join('|').toStdString();
    const QByteArray recovery = quortest::ReadBytes(Path(kept.first()));
    EXPECT_TRUE(recovery.contains("\nYear_of_brith:1990\n")) << recovery.toStdString();
    EXPECT_TRUE(recovery.contains("Day:0\t0\t3600")) << recovery.toStdString();
    ASSERT_EQ(modals.boxes.size(), 1);
    EXPECT_TRUE(modals.boxes.first().startsWith("Save File: " + problem + "\n")) << modals.boxes.first().toStdString();
    EXPECT_TRUE(modals.boxes.first().contains(QDir::toNativeSeparators(Path(kept.first()))))
        << modals.boxes.first().toStdString();
}

// Stopped with nobody to answer while the year of birth refuses its text: the tables are kept
// in the recovery file as for any stop, with the year from before, and the log says which field
// refused what, so that the year is not taken for the one typed.
TEST_F(WBISO26315_2018ViewTest, AnUnattendedStopSaysThatTheRefusedYearIsKeptAsItWas)
{
    using dorvan::kel::system::Application;
    const auto restore = qScopeGuard([] { Application::SetStopUnattended(false); });
    ViewDriver driver;
    ViewWindow host(driver);
    TypedNumberBox* year = driver.YearOfBirth();
    ASSERT_NE(year, nullptr);
    const QString path = Path("subject.quoriso");
    QByteArray saved;
    {
        Modals modals;
        driver.AddExposure("Loader", {LoaderSeat()});
        saved = SavedWithYear1990(driver, year, path);
    }
    ASSERT_TRUE(saved.contains("\nYear_of_brith:1990\n")) << saved.toStdString();
    // Only the year typed since: nothing else differs from the file.
    TypeInto(year, "1,5");
    const QString problem = year->Problem();
    ASSERT_FALSE(problem.isEmpty());

    Application::SetStopUnattended(true);
    quortest::ScopedLogCapture capture;
    EXPECT_TRUE(host.window.close());
    EXPECT_EQ(quortest::ReadBytes(path), saved);
    const QStringList kept = QDir(m_Folder.path()).entryList({QStringLiteral("subject (unsaved *).quoriso")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(m_Folder.path()).entryList().join('|').toStdString();
    const QString recovery = Path(kept.first());
    EXPECT_TRUE(quortest::ReadBytes(recovery).contains("\nYear_of_brith:1990\n"));
    EXPECT_TRUE(capture.Warnings().contains(problem + QStringLiteral(" The file ") + QDir::toNativeSeparators(recovery)
                                            + QStringLiteral(" holds the value from before in its place.")))
        << capture.Warnings().join('\n').toStdString();
}

enum class Press
{
    SAVE,
    SAVE_AS,
    UPDATE
};

struct CellOnTheWayCase
{
    const char* name;
    Press press;
};

void PrintTo(const CellOnTheWayCase& c, std::ostream* os) { *os << c.name; }

class CellRefusedOnTheWayTest : public WBISO26315_2018ViewTest, public ::testing::WithParamInterface<CellOnTheWayCase>
{
};

// A count typed into a cell and refused as the click on Save, Save As or Update ends its edit:
// nothing is written or run with the count from before. The cell's box names it, and the cell
// shows the count it still holds.
TEST_P(CellRefusedOnTheWayTest, StopsWhatTheClickPressed)
{
    const CellOnTheWayCase& c = GetParam();
    Modals modals;
    ViewDriver driver;
    EnterReferenceScenario(driver, *this);
    ASSERT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
    driver.Reach(PATTERNS, 0, 2);
    tableinput::KeyIn(QStringLiteral("abc"));
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    const QString path = Path("subject.quoriso");
    {
        FileChoice choice(path);
        QPushButton* button = c.press == Press::SAVE      ? driver.FileButton("Save file")
                              : c.press == Press::SAVE_AS ? driver.FileButton("Save as file")
                                                          : driver.Update();
        // A user's click: it takes the focus from the cell's editor as it presses.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QUOR_EVENTUALLY(!modals.boxes.isEmpty(), modals.boxes, 30000));
        EXPECT_EQ(choice.asked, 0);
    }
    EXPECT_FALSE(driver.view->IsCalculating());
    EXPECT_EQ(driver.view->GetProgressDialog(), nullptr);
    EXPECT_EQ(modals.boxes,
              QStringList{"Quor: Row 1, \"Duration (s)\": \"abc\" is not a whole number from 0 to 86400."});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(driver.CountValue(PATTERNS, 0, 2), 3600);
}

INSTANTIATE_TEST_SUITE_P(Presses, CellRefusedOnTheWayTest,
                         ::testing::Values(CellOnTheWayCase{"Save", Press::SAVE},
                                           CellOnTheWayCase{"SaveAs", Press::SAVE_AS},
                                           CellOnTheWayCase{"Update", Press::UPDATE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A count refused as New or closing the window commits it (its editor still open): nothing
// goes and nothing is asked or saved; the cell's box names it, and the cell keeps its count.
TEST_F(WBISO26315_2018ViewTest, ACountRefusedAsTheTablesWouldGoKeepsThem)
{
    Modals modals;
    ViewDriver driver;
    ViewWindow host(driver);
    driver.AddExposure("Loader", {LoaderSeat()});
    driver.AddPattern("Day", {{"Loader", 3600}});
    {
        FileChoice choice(Path("subject.quoriso"));
        driver.view->OnSaveFile();
    }
    ASSERT_FALSE(driver.view->IsModified());
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing the window" : "New");
        modals.boxes.clear();
        driver.Reach(PATTERNS, 0, 2);
        tableinput::KeyIn(QStringLiteral("abc"));
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        if (closing)
            EXPECT_FALSE(host.window.close());
        else
            driver.view->OnNewFile();
        EXPECT_TRUE(QUOR_EVENTUALLY(!modals.boxes.isEmpty(), modals.boxes, 30000));
        EXPECT_EQ(modals.boxes,
                  QStringList{"Quor: Row 1, \"Duration (s)\": \"abc\" is not a whole number from 0 to 86400."});
        EXPECT_EQ(modals.unsavedAsked, 0);
        ASSERT_EQ(driver.view->GetPatterns().size(), 1);
        EXPECT_EQ(driver.CountValue(PATTERNS, 0, 2), 3600);
    }
}

// A recording named by a saved file whose reading is cancelled as the file is reopened: the
// exposure keeps its path and its place in the patterns, so a plain Save writes the same file.
TEST_F(WBISO26315_2018ViewTest, ACancelledReadOfAReopenedFileKeepsItsPathAndLinks)
{
    Modals modals;
    const QString seat = LoaderSeat();
    const QString path = Path("reopened.quoriso");
    QByteArray saved;
    {
        ViewDriver driver;
        driver.AddExposure("Loader", {seat});
        driver.AddExposure("Truck", {seat, "", seat});
        driver.AddPattern("Day", {{"Loader", 3600}, {"Truck", 60}});
        driver.AddYear(2010, 80, 1.8, {{"Day", 200}});
        FileChoice choice(path);
        driver.view->OnSaveFile();
        saved = quortest::ReadBytes(path);
    }
    ViewDriver driver;
    modals.optionDialogs = 0;
    modals.cancelOptions = 1;
    driver.view->OnFileChanged(path);
    ViewDriver::WaitForLoads();
    // Asked once for the file that three cells name.
    EXPECT_EQ(modals.optionDialogs, 1);
    const QVector<WBISO26315_2018View::ExposureRow> exposures = driver.view->GetExposures();
    ASSERT_EQ(exposures.size(), 2);
    EXPECT_EQ(exposures[0].seatPath, seat);
    EXPECT_EQ(exposures[1].handsPath, seat);
    ASSERT_EQ(driver.view->GetPatterns().size(), 1);
    EXPECT_EQ(driver.view->GetPatterns()[0].exposures, (QVector<QPair<QString, int>>{{"Loader", 3600}, {"Truck", 60}}));
    EXPECT_FALSE(driver.view->IsModified());
    driver.view->OnSaveFile();
    EXPECT_EQ(quortest::ReadBytes(path), saved);
    EXPECT_TRUE(modals.boxes.isEmpty()) << modals.boxes.join('|').toStdString();
}

} // namespace
