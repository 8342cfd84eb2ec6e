// A program built as Quor's main() builds it (the framework's application object: its log, its
// stop signals, its three phases), with a user who leaves a dialog open: QUOR_TEST_SCENARIO says
// which, and what the user typed before. Once the dialog is up the program writes "ready" on its
// standard output and the test stops it with a signal; from then on nobody answers, and every
// dialog that comes up later is only named on standard output ("shown <class> <title>|<text>").
// QUOR_TEST_UNATTENDED_STOP_DELAY, in milliseconds, stands for the 30 s a stop waits for answers.
// With QUOR_TEST_ANSWERS the user answers the questions that come up after "ready", one each, in
// order ("Yes", "No", "Save", "Discard", "Cancel", "Escape", or "Close" for the box's own close
// button; with "-late" added, "Yes-late", once two fifths of the unattended delay have passed
// since the question came up, with "-later" once two thirds have (20 s of 30), else at once;
// "Mend:<text>" for a question about a refused text: the text typed into its field, then OK),
// and says "answered <answer>"; after a "-later" answer the user looks at the question again
// once thirteen tenths of the delay have passed since it came up, past the delay from the
// signal, and says "still asked past the delay" or "gone within the delay"; after a Cancel,
// Escape or Close the user waits for the unattended delay and three seconds more, and says
// "still running".
// With QUOR_TEST_SAVE_NAME the user names that file in the Save File dialog that an answer
// opens, slowly: the unattended delay passes since the first question came up (the user says
// "past the first delay"), and a tenth of it more, before the user types the name into the
// dialog (saying "typed <name>") and presses Return.
// With QUOR_EVIDENCE_DIR set, the dialog up at "ready", each one shown later and a Save File
// dialog with the name typed are grabbed there, named after QUOR_TEST_EVIDENCE_NAME, and on a
// real display the whole screen too.
//
// Scenarios:
//   eight-hour      QUOR_TEST_BODY "whole" or "hand" opens that body's eight-hour dialog.
//                   QUOR_TEST_TASKS, tasks separated by ";", each its name and the values of the
//                   input columns in table order, separated by "," (an empty value is not typed),
//                   are typed in; with QUOR_TEST_SAVE_AS the table is saved there (Save), then
//                   QUOR_TEST_MORE_TASKS typed; with QUOR_TEST_LEFT_IN_CELL "<row>|<input>|<text>"
//                   the text is typed into that cell (its row from 0, the input columns counted
//                   as in QUOR_TEST_TASKS) and left in its editor; QUOR_TEST_THEN "new" or "open"
//                   presses that tool last (its question or its file dialog is up).
//   iso2018-copy    the ISO 2631-5:2018 view with a year added to its tables, and the year's
//                   "Duplicate row" dialog open.
//   iso2018-open    the same tables, and the view's "Open file" asking about them.
//   iso2018-edit    the same tables; QUOR_TEST_WEIGHT typed into the year's Weight and Tab
//                   pressed; QUOR_TEST_YEAR_OF_BIRTH "<year>|<text>": the year typed into the
//                   year of birth and Enter pressed, then the text typed there and left;
//                   QUOR_TEST_LEFT_IN_CELL the text typed into the year's Weight and left in its
//                   editor. Nothing is open but the view.
//   properties      the Properties dialog, with QUOR_TEST_LEFT_IN_FIELD typed into the first
//                   number field of its tab in front and left there.
//   import-file     "Import a file" with its file dialog open.
//   import-options  "Import a file" of QUOR_TEST_RECORDING, with the text options dialog open.
//   export-wizard   ISO 2631-1 of QUOR_TEST_RECORDING (at QUOR_TEST_RATE samples per second),
//                   with the export wizard open.
//   chosen-file     QUOR_TEST_CHOSEN named in the file dialog of QUOR_TEST_OPENER: "import"
//                   (Import a file), "selection" (the raw page's Open of ISO 2631-1 of
//                   QUOR_TEST_RECORDING), "eight-hour" (the whole-body dialog's Open, a task typed
//                   first), "iso2018-open" (the ISO 2631-5:2018 view's Open file) or
//                   "iso2018-browse" (a recording's Browse in an exposure row added to that view).
//                   The program says "refused <title>|<text>" of the box that comes up, which is
//                   left open at "ready".
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "TableViewInput.h"

#include <Sismara/views/Base8HourExposureDialog.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBISO26315_2018View.h>

#include <Windara/ViewManagerWidget.h>

#include <System/Application.h>
#include <System/System.h>

#include <Utils/TypedNumberBox.h>

#include <Utils/VersionNumber.h>

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMap>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using dorvan::quor::sismara::Base8HourExposureDialog;
using dorvan::quor::sismara::WBISO26315_2018View;

void Say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QString Env(const char* name) { return qEnvironmentVariable(name); }

// The dialog, and on a display of its own the screen as the window system shows it.
void Grab(QWidget* dialog, const QString& moment)
{
    const QString dir = Env("QUOR_EVIDENCE_DIR");
    if (dir.isEmpty() || dialog == nullptr)
        return;
    const QString name = QStringLiteral("stop-%1-%2").arg(Env("QUOR_TEST_EVIDENCE_NAME"), moment);
    quortest::GrabEvidence(dialog, name);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral("-screen.png")));
}

// A button of the ribbon clicked later, from the window's own loop: a dialog it runs keeps the
// click from returning.
void ClickLater(const QString& group, const QString& text)
{
    QTimer::singleShot(0, [group, text] {
        QToolButton* button = plugintest::Button(group, text);
        if (button == nullptr) {
            Say(QStringLiteral("no button ") + text);
            QCoreApplication::quit();
            return;
        }
        button->click();
    });
}

class User
{
public:
    void Start()
    {
        m_Scenario = Env("QUOR_TEST_SCENARIO");
        m_Import.file = Env("QUOR_TEST_RECORDING");
        m_Import.frequency = Env("QUOR_TEST_RATE").toInt();
        m_Step.setInterval(20);
        QObject::connect(&m_Step, &QTimer::timeout, [this] { Step(); });
        m_Step.start();
    }

private:
    // Names every dialog that comes up once the user has stopped answering (not the one up
    // then).
    void Watch()
    {
        QPointer<QWidget> up = QApplication::activeModalWidget();
        Grab(up, QStringLiteral("ready"));
        Say(QStringLiteral("ready"));
        m_Answers = Env("QUOR_TEST_ANSWERS").split(QLatin1Char(','), Qt::SkipEmptyParts);
        m_Watcher.reset(new quortest::ModalAnswerer([this, up](QWidget* modal) {
            if (modal == up)
                return;
            QString text;
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box != nullptr)
                text = box->text();
            // A question about a refused text says what it asks in its description.
            const bool question = box != nullptr || !modal->accessibleDescription().isEmpty();
            if (box == nullptr)
                text = modal->accessibleDescription();
            Grab(modal, QStringLiteral("shown"));
            Say(QStringLiteral("shown %1 %2|%3")
                    .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), text));
            if (question && !m_FirstQuestion.isValid()) {
                m_FirstQuestion.start();
                if (!Env("QUOR_TEST_SAVE_NAME").isEmpty())
                    QTimer::singleShot(Delay(), [] { Say(QStringLiteral("past the first delay")); });
            }
            if (question && !m_Answers.isEmpty())
                Answer(modal, m_Answers.takeFirst());
            auto* files = qobject_cast<QFileDialog*>(modal);
            if (files != nullptr && !Env("QUOR_TEST_SAVE_NAME").isEmpty())
                NameTheFile(files, Env("QUOR_TEST_SAVE_NAME"));
        }));
    }

    static int Delay() { return Env("QUOR_TEST_UNATTENDED_STOP_DELAY").toInt(); }

    // As the user types a name into a Save File dialog: in its name field, all that was there
    // replaced, then Return.
    void NameTheFile(QFileDialog* dialog, const QString& name)
    {
        QPointer<QFileDialog> files(dialog);
        const qint64 since = m_FirstQuestion.isValid() ? m_FirstQuestion.elapsed() : 0;
        QTimer::singleShot(int(std::max<qint64>(100, Delay() * 11 / 10 - since)), [files, name] {
            if (files == nullptr) {
                Say(QStringLiteral("gone before the name was typed"));
                return;
            }
            auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, name);
            Grab(files, QStringLiteral("named"));
            Say(QStringLiteral("typed ") + name);
            QTest::keyClick(field, Qt::Key_Return);
        });
    }

    // A button of a question: a message box's, or one of the button box of another question.
    static QAbstractButton* ButtonOf(QWidget* question, QMessageBox::StandardButton button)
    {
        if (auto* box = qobject_cast<QMessageBox*>(question))
            return box->button(button);
        auto* buttons = question->findChild<QDialogButtonBox*>();
        // The two kinds of button box name their standard buttons with the same numbers.
        return buttons != nullptr ? buttons->button(QDialogButtonBox::StandardButton(int(button))) : nullptr;
    }

    // As the user answers a question: a button, the Escape key, or the box's close button; or a
    // refused text mended in the question's field, then OK.
    static void Answer(QWidget* box, const QString& answer)
    {
        QPointer<QWidget> question(box);
        const bool late = answer.endsWith(QLatin1String("-late"));
        const bool later = answer.endsWith(QLatin1String("-later"));
        if (later)
            QTimer::singleShot(Delay() * 13 / 10, [question] {
                Say(question != nullptr && question->isVisible() ? QStringLiteral("still asked past the delay")
                                                                 : QStringLiteral("gone within the delay"));
            });
        QTimer::singleShot(late ? Delay() * 2 / 5 : later ? Delay() * 2 / 3 : 100, [question, answer, later] {
            if (question == nullptr) {
                Say(QStringLiteral("gone before the answer ") + answer);
                return;
            }
            Say(QStringLiteral("answered ") + answer);
            const QString button = QString(answer).remove(later ? QLatin1String("-later") : QLatin1String("-late"));
            if (answer == QLatin1String("Escape")) {
                QTest::keyClick(question, Qt::Key_Escape);
            } else if (answer == QLatin1String("Close")) {
                question->close();
            } else if (answer.startsWith(QLatin1String("Mend:"))) {
                auto* field = question->findChild<QLineEdit*>();
                QAbstractButton* ok = ButtonOf(question, QMessageBox::Ok);
                if (field == nullptr || ok == nullptr) {
                    Say(QStringLiteral("no field to mend"));
                    return;
                }
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, button.mid(int(qstrlen("Mend:"))));
                ok->click();
            } else {
                const QMap<QString, QMessageBox::StandardButton> buttons{{QStringLiteral("Yes"), QMessageBox::Yes},
                                                                          {QStringLiteral("No"), QMessageBox::No},
                                                                          {QStringLiteral("Save"), QMessageBox::Save},
                                                                          {QStringLiteral("Discard"), QMessageBox::Discard},
                                                                          {QStringLiteral("Cancel"), QMessageBox::Cancel}};
                QAbstractButton* pressed = ButtonOf(question, buttons.value(button, QMessageBox::NoButton));
                if (pressed == nullptr) {
                    Say(QStringLiteral("no button ") + answer);
                    return;
                }
                pressed->click();
            }
            if (answer == QLatin1String("Cancel") || answer == QLatin1String("Escape") || answer == QLatin1String("Close"))
                QTimer::singleShot(Env("QUOR_TEST_UNATTENDED_STOP_DELAY").toInt() + 3000,
                                   [] { Say(QStringLiteral("still running")); });
        });
    }

    void Step()
    {
        if (m_Done || plugintest::VibrationMode() == nullptr)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (m_Scenario == QLatin1String("eight-hour"))
            EightHour(modal);
        else if (m_Scenario.startsWith(QLatin1String("iso2018")))
            Iso2018(modal);
        else if (m_Scenario == QLatin1String("import-file"))
            ImportFile(modal);
        else if (m_Scenario == QLatin1String("import-options"))
            ImportOptions(modal);
        else if (m_Scenario == QLatin1String("export-wizard"))
            ExportWizard(modal);
        else if (m_Scenario == QLatin1String("properties"))
            Properties(modal);
        else if (m_Scenario == QLatin1String("chosen-file"))
            ChosenFile(modal);
        else {
            Say(QStringLiteral("no scenario ") + m_Scenario);
            m_Done = true;
            QCoreApplication::quit();
        }
    }

    void Finish()
    {
        m_Done = true;
        Watch();
    }

    // ---- the eight-hour dialogs

    QTableView* TaskTable() const { return m_Dialog != nullptr ? m_Dialog->findChild<QTableView*>() : nullptr; }

    // The cell of `row` whose input column (counted as in QUOR_TEST_TASKS) is `input`.
    static QModelIndex InputCell(QTableView* table, int row, int input)
    {
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            const QModelIndex cell = table->model()->index(row, column);
            if ((cell.flags() & Qt::ItemIsEditable) && input-- == 0)
                return cell;
        }
        return QModelIndex();
    }

    void TypeTasks(const QString& tasks)
    {
        QTableView* table = TaskTable();
        int row = 0;
        while (row + 1 < table->model()->rowCount() && !table->model()->index(row, 0).data().toString().isEmpty())
            ++row;
        for (const QString& task : tasks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList values = task.split(QLatin1Char(','));
            int input = 0;
            for (int column = 0; column < table->model()->columnCount() && input < values.size(); ++column) {
                const QModelIndex cell = table->model()->index(row, column);
                if (!(cell.flags() & Qt::ItemIsEditable))
                    continue;
                const QString value = values[input++];
                if (value.isEmpty())
                    continue;
                tableinput::ClickCell(table, cell);
                tableinput::KeyIn(value);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            ++row;
        }
    }

    void Tool(int index)
    {
        QPointer<Base8HourExposureDialog> dialog = m_Dialog;
        QTimer::singleShot(0, [dialog, index] {
            if (dialog == nullptr)
                return;
            const QList<QPushButton*> tools =
                dialog->findChild<QGroupBox*>()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
            tools.value(index)->click();
        });
    }

    void EightHour(QWidget* modal)
    {
        enum
        {
            NEW = 0,
            OPEN = 1,
            SAVE = 2
        };
        switch (m_State) {
        case 0:
            ClickLater(Env("QUOR_TEST_BODY") == QLatin1String("hand") ? QStringLiteral("Hand-Arm") : QStringLiteral("Whole Body"),
                       QStringLiteral("8 Hours exposure"));
            m_State = 1;
            return;
        case 1:
            m_Dialog = qobject_cast<Base8HourExposureDialog*>(modal);
            if (m_Dialog == nullptr || !m_Dialog->isVisible())
                return;
            TypeTasks(Env("QUOR_TEST_TASKS"));
            if (!Env("QUOR_TEST_SAVE_AS").isEmpty()) {
                Tool(SAVE);
                m_State = 2;
                return;
            }
            m_State = 4;
            return;
        case 2: {
            auto* files = qobject_cast<QFileDialog*>(modal);
            if (files == nullptr)
                return;
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(Env("QUOR_TEST_SAVE_AS"));
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            m_State = 3;
            return;
        }
        case 3:
            if (modal != m_Dialog || !QFileInfo::exists(Env("QUOR_TEST_SAVE_AS")))
                return;
            Say(QStringLiteral("saved"));
            TypeTasks(Env("QUOR_TEST_MORE_TASKS"));
            m_State = 4;
            return;
        case 4: {
            const QStringList left = Env("QUOR_TEST_LEFT_IN_CELL").split(QLatin1Char('|'));
            if (left.size() == 3) {
                // Typed, and neither Tab nor Enter pressed: the text stays in the cell's editor.
                tableinput::ClickCell(TaskTable(), InputCell(TaskTable(), left[0].toInt(), left[1].toInt()));
                tableinput::KeyIn(left[2]);
            }
            if (Env("QUOR_TEST_THEN") == QLatin1String("new"))
                Tool(NEW);
            else if (Env("QUOR_TEST_THEN") == QLatin1String("open"))
                Tool(OPEN);
            m_State = 5;
            return;
        }
        default:
            // Up once the dialog that the last tool opens is.
            if (Env("QUOR_TEST_THEN").isEmpty() ? modal == m_Dialog : (modal != nullptr && modal != m_Dialog))
                Finish();
            return;
        }
    }

    // ---- the ISO 2631-5:2018 view

    void Iso2018(QWidget* modal)
    {
        switch (m_State) {
        case 0:
            ClickLater(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-5 (2018)"));
            m_State = 1;
            return;
        case 1: {
            auto* view = plugintest::Window()->findChild<WBISO26315_2018View*>();
            if (view == nullptr || !view->isVisible())
                return;
            m_View = view;
            QTabWidget* tabs = nullptr;
            for (QTabWidget* candidate : view->findChildren<QTabWidget*>())
                if (candidate->count() == 3 && candidate->tabText(0) == QLatin1String("Exposures"))
                    tabs = candidate;
            if (tabs == nullptr)
                return;
            // The years' table: a year added with its row's button, then that year's
            // "Duplicate row" pressed.
            tabs->setCurrentIndex(2);
            m_Years = qobject_cast<QTableView*>(tabs->widget(2));
            const QPoint add =
                tableinput::ActionPoint(m_Years, m_Years->model()->rowCount() - 1, QStringLiteral("Add row"));
            if (add.isNull())
                return;
            QTest::mouseClick(m_Years->viewport(), Qt::LeftButton, Qt::NoModifier, add);
            m_State = 2;
            return;
        }
        case 2: {
            if (!m_View->IsModified())
                return;
            if (m_Scenario == QLatin1String("iso2018-edit")) {
                EditTheView();
                Finish();
                return;
            }
            if (m_Scenario == QLatin1String("iso2018-copy")) {
                const QPoint duplicate = tableinput::ActionPoint(m_Years, 0, QStringLiteral("Duplicate row"));
                if (duplicate.isNull())
                    return;
                QPointer<QTableView> years = m_Years;
                QTimer::singleShot(0, [years, duplicate] {
                    if (years != nullptr)
                        QTest::mouseClick(years->viewport(), Qt::LeftButton, Qt::NoModifier, duplicate);
                });
            } else {
                QPointer<WBISO26315_2018View> view = m_View;
                QTimer::singleShot(0, [view] {
                    for (QPushButton* button : view != nullptr ? view->findChildren<QPushButton*>() : QList<QPushButton*>())
                        if (button->toolTip() == QLatin1String("Open file"))
                            button->click();
                });
            }
            m_State = 3;
            return;
        }
        default:
            if (modal != nullptr)
                Finish();
            return;
        }
    }

    // The year's Weight and the subject's year of birth, as QUOR_TEST_WEIGHT,
    // QUOR_TEST_YEAR_OF_BIRTH and QUOR_TEST_LEFT_IN_CELL say.
    void EditTheView()
    {
        const QModelIndex weight = m_Years->model()->index(0, 1);
        if (!Env("QUOR_TEST_WEIGHT").isEmpty()) {
            tableinput::ClickCell(m_Years, weight);
            tableinput::KeyIn(Env("QUOR_TEST_WEIGHT"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const QStringList year = Env("QUOR_TEST_YEAR_OF_BIRTH").split(QLatin1Char('|'));
        if (year.size() == 2) {
            dorvan::kel::utils::TypedNumberBox* field = nullptr;
            for (auto* candidate : m_View->findChildren<dorvan::kel::utils::TypedNumberBox*>())
                if (candidate->Name() == QLatin1String("year of birth"))
                    field = candidate;
            if (field == nullptr) {
                Say(QStringLiteral("no year of birth"));
                return;
            }
            for (int i = 0; i < 2; ++i) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, year[i]);
                if (i == 0)
                    QTest::keyClick(field, Qt::Key_Return);
            }
        }
        if (!Env("QUOR_TEST_LEFT_IN_CELL").isEmpty()) {
            tableinput::ClickCell(m_Years, weight);
            tableinput::KeyIn(Env("QUOR_TEST_LEFT_IN_CELL"));
        }
    }

    // ---- the Properties dialog

    void Properties(QWidget* modal)
    {
        if (m_State == 0) {
            ClickLater(QStringLiteral("System"), QStringLiteral("Properties"));
            m_State = 1;
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // The first number field on the tab in front.
        dorvan::kel::utils::TypedNumberBox* field = nullptr;
        for (auto* candidate : dialog->findChildren<dorvan::kel::utils::TypedNumberBox*>())
            if (field == nullptr && candidate->isVisible())
                field = candidate;
        if (field == nullptr) {
            Say(QStringLiteral("no number field"));
            m_Done = true;
            QCoreApplication::quit();
            return;
        }
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, Env("QUOR_TEST_LEFT_IN_FIELD"));
        Say(QStringLiteral("typed into ") + field->Name() + QStringLiteral(": ") + field->Problem());
        Finish();
    }

    // ---- the import and the export

    void ImportFile(QWidget* modal)
    {
        if (m_State == 0) {
            ClickLater(QStringLiteral("Import-Export"), QStringLiteral("Import a file"));
            m_State = 1;
        } else if (qobject_cast<QFileDialog*>(modal) != nullptr) {
            Finish();
        }
    }

    void ImportOptions(QWidget* modal)
    {
        if (m_State == 0) {
            ClickLater(QStringLiteral("Import-Export"), QStringLiteral("Import a file"));
            m_State = 1;
        } else if (m_State == 1 && qobject_cast<QFileDialog*>(modal) != nullptr) {
            QStringList seen;
            plugintest::AnswerImport(m_Import, &seen)(modal);
            m_State = 2;
        } else if (m_State == 2 && qobject_cast<dorvan::quor::sismara::CSVPropertiesDialog*>(modal) != nullptr) {
            Finish();
        }
    }

    void ExportWizard(QWidget* modal)
    {
        switch (m_State) {
        case 0:
            m_Answerer.reset(new quortest::ModalAnswerer([this](QWidget* dialog) {
                if (qobject_cast<QWizard*>(dialog) == nullptr)
                    plugintest::AnswerImport(m_Import, &m_Seen)(dialog);
            }));
            ClickLater(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)"));
            m_State = 1;
            return;
        case 1:
            if (plugintest::VibrationMode()->GetViewManager()->count() != 4 || modal != nullptr)
                return;
            m_Answerer.reset();
            ClickLater(QStringLiteral("Import-Export"), QStringLiteral("Export to file"));
            m_State = 2;
            return;
        default:
            if (qobject_cast<QWizard*>(modal) != nullptr)
                Finish();
            return;
        }
    }

    // ---- a file chosen in an opener's file dialog

    // Clicks `button` later, from the window's own loop: the dialog it runs keeps the click from
    // returning.
    static void PressLater(QAbstractButton* button)
    {
        QPointer<QAbstractButton> later(button);
        QTimer::singleShot(0, [later] {
            if (later != nullptr)
                later->click();
        });
    }

    // The opener's file dialog is awaited at state 10, the box that answers the name at 11.
    void ChosenFile(QWidget* modal)
    {
        const QString opener = Env("QUOR_TEST_OPENER");
        switch (m_State) {
        case 0:
            if (opener == QLatin1String("import")) {
                ClickLater(QStringLiteral("Import-Export"), QStringLiteral("Import a file"));
                m_State = 10;
            } else if (opener == QLatin1String("selection")) {
                m_Answerer.reset(new quortest::ModalAnswerer(plugintest::AnswerImport(m_Import, &m_Seen)));
                ClickLater(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)"));
                m_State = 1;
            } else if (opener == QLatin1String("eight-hour")) {
                ClickLater(QStringLiteral("Whole Body"), QStringLiteral("8 Hours exposure"));
                m_State = 2;
            } else {
                ClickLater(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-5 (2018)"));
                m_State = 3;
            }
            return;
        case 1: {
            // The raw view's pages, built once its recording is read.
            auto* raw = plugintest::Window()->findChild<dorvan::quor::sismara::RawDataView*>();
            if (modal != nullptr || raw == nullptr || raw->GetPage(1) == nullptr)
                return;
            m_Answerer.reset();
            for (QToolButton* button : raw->GetPage(1)->findChildren<QToolButton*>())
                if (button->toolTip() == QLatin1String("Open a selection document"))
                    PressLater(button);
            m_State = 10;
            return;
        }
        case 2:
            m_Dialog = qobject_cast<Base8HourExposureDialog*>(modal);
            if (m_Dialog == nullptr || !m_Dialog->isVisible())
                return;
            TypeTasks(QStringLiteral("Loader,,,0.5,240"));
            Tool(1);
            m_State = 10;
            return;
        case 3: {
            auto* view = plugintest::Window()->findChild<WBISO26315_2018View*>();
            if (view == nullptr || !view->isVisible())
                return;
            if (opener == QLatin1String("iso2018-open")) {
                for (QPushButton* button : view->findChildren<QPushButton*>())
                    if (button->toolTip() == QLatin1String("Open file"))
                        PressLater(button);
                m_State = 10;
                return;
            }
            QTableView* exposures = nullptr;
            for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
                if (tabs->count() == 3 && tabs->tabText(0) == QLatin1String("Exposures"))
                    exposures = qobject_cast<QTableView*>(tabs->widget(0));
            if (exposures == nullptr)
                return;
            // An exposure row, added with the add row's button: the tables are unsaved.
            const QPoint add =
                tableinput::ActionPoint(exposures, exposures->model()->rowCount() - 1, QStringLiteral("Add row"));
            if (add.isNull())
                return;
            QTest::mouseClick(exposures->viewport(), Qt::LeftButton, Qt::NoModifier, add);
            // "Browse" at the right of the row's first recording.
            QPointer<QTableView> table(exposures);
            QTimer::singleShot(0, [table] {
                if (table == nullptr)
                    return;
                const QRect cell = table->visualRect(table->model()->index(0, 2));
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(cell.right() - 8, cell.center().y()));
            });
            m_State = 10;
            return;
        }
        case 10: {
            auto* files = qobject_cast<QFileDialog*>(modal);
            if (files == nullptr)
                return;
            // Typed into the name field, then Open.
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(Env("QUOR_TEST_CHOSEN"));
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            m_State = 11;
            return;
        }
        default: {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
                return;
            Say(QStringLiteral("refused %1|%2").arg(box->windowTitle(), box->text()));
            Finish();
            return;
        }
        }
    }

    QString m_Scenario;
    plugintest::ImportAnswers m_Import;
    QStringList m_Seen;
    QTimer m_Step;
    int m_State = 0;
    bool m_Done = false;
    QPointer<Base8HourExposureDialog> m_Dialog;
    QPointer<WBISO26315_2018View> m_View;
    QPointer<QTableView> m_Years;
    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    std::unique_ptr<quortest::ModalAnswerer> m_Watcher;
    QStringList m_Answers;
    // Since the first question after "ready" came up.
    QElapsedTimer m_FirstQuestion;
};

} // namespace

int main(int argc, char** argv)
{
    // Named, so that the linker keeps the libraries whose loading declares the modules.
    if (dorvan::kel::windara::Framlet::s_Instance != nullptr || dorvan::quor::sismara::Sismara::s_Instance != nullptr)
        return 1;
    dorvan::kel::utils::VersionNumber version(1, 0, 0);
    dorvan::kel::system::Application application(QStringLiteral("QuorStop"), QStringLiteral("QuorStop"), version,
                                                 QString(), QString(), QString());
    const QString delay = qEnvironmentVariable("QUOR_TEST_UNATTENDED_STOP_DELAY");
    if (!delay.isEmpty())
        dorvan::kel::system::Application::SetUnattendedStopDelay(delay.toInt());
    // Made once the program's event loop runs, and gone when it ends, before the stop phase.
    std::unique_ptr<User> user;
    QObject::connect(dorvan::kel::system::System::GetInstance(), &dorvan::kel::system::System::ApplicationStarted,
                     [&user] {
                         user.reset(new User);
                         QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&user] { user.reset(); });
                         user->Start();
                     });
    return application.Run(argc, argv);
}
