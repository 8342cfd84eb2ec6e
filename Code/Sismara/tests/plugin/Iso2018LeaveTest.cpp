// The ISO 2631-5:2018 analysis left for another from the ribbon while its year of birth refuses
// what was typed into it and its tables changed, with no recording imported, as a user does it:
// keys into the view, a click on "ISO 2631-1 (1997)", the question about the unsaved tables and
// the import answered. The 2018 view stays where the user keeps it (Cancel, a Save that saves
// nothing) and where the other analysis cannot open (the import cancelled); it goes only once
// the other analysis opens on its recording, asked about once. One program start: each row
// opens a fresh 2018 view and ends with the ISO 2631-1 analysis open on the sine recording.
#include "Evidence.h"
#include "OutcomeWait.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"
#include "TableViewInput.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/views/WBISO26315_2018View.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <Utils/TypedNumberBox.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>

#include <memory>

using dorvan::kel::utils::TypedNumberBox;
using dorvan::quor::sismara::FileAnalysisDataSPtr;
using dorvan::quor::sismara::WBISO26315_2018View;

namespace {

const QString WHOLE_BODY = QStringLiteral("Whole Body");
const QString ISO2018 = QStringLiteral("ISO 2631-5 (2018)");
const QString ISO2631_1 = QStringLiteral("ISO 2631-1 (1997)");
const QString SINE = QStringLiteral(SINE_FIXTURE_DIR "/sine.log");

using plugintest::Tabs;
using plugintest::Views;

const QStringList ISO2018_TABS{QStringLiteral("Whole Body ISO 2631 - 5 - 2018 View")};
const QStringList ISO2631_1_TABS{QStringLiteral("Raw Data View"), QStringLiteral("FFT Data View"),
                                 QStringLiteral("PSD Data View"), QStringLiteral("Whole Body ISO 2631 - 1 Data View")};

bool ExportEnabled()
{
    return plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file"))->isEnabled();
}

TypedNumberBox* YearOfBirth(const WBISO26315_2018View* view)
{
    for (QGroupBox* group : view->findChildren<QGroupBox*>())
        if (group->title() == QStringLiteral("Properties"))
            return group->findChild<TypedNumberBox*>();
    return nullptr;
}

QTableView* Patterns(const WBISO26315_2018View* view)
{
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        if (tabs->count() == 3 && tabs->tabText(1) == QStringLiteral("Patterns")) {
            tabs->setCurrentIndex(1);
            return qobject_cast<QTableView*>(tabs->widget(1));
        }
    return nullptr;
}

// Whether `field` has the focus of its window, its whole text selected.
bool AtTheField(TypedNumberBox* field)
{
    const QWidget* focus = field->window()->focusWidget();
    auto* edit = field->findChild<QLineEdit*>();
    return focus != nullptr && (focus == field || field->isAncestorOf(focus)) && edit->selectedText() == edit->text();
}

QString WhereTheFocusIs(TypedNumberBox* field)
{
    QWidget* focus = field->window()->focusWidget();
    auto* edit = field->findChild<QLineEdit*>();
    return QStringLiteral("focus on %1 (%2), the field's selection \"%3\" of \"%4\"")
        .arg(focus != nullptr ? focus->metaObject()->className() : "nothing",
             focus != nullptr && focus->parentWidget() != nullptr ? focus->parentWidget()->metaObject()->className() : "",
             edit->selectedText(), edit->text());
}

// Keeps the default locale for the function's while.
struct LocaleScope
{
    explicit LocaleScope(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
};

} // namespace

class Iso2018LeaveTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(plugintest::StartProgram());
        // The window's first size.
        plugintest::Window()->resize(1024, 700);
        m_Imports.reset(new QSignalSpy(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                                       SIGNAL(NewFileOpened(FileAnalysisDataSPtr))));
        m_Answerer.reset(new quortest::ModalAnswerer([this](QWidget* modal) { Answer(modal); }));
    }
    void cleanupTestCase()
    {
        m_Answerer.reset();
        m_Imports.reset();
        QVERIFY(dorvan::kel::system::System::GetInstance()->Stop());
    }

    void aViewLeftWithARefusedYearStaysUntilTheNextAnalysisOpens_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        // The first answer to the question about the unsaved tables, and the recording then
        // chosen for the other analysis (none: the import cancelled).
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("recording");
        // What the user is shown after the question, in order.
        QTest::addColumn<QStringList>("then");
        const QStringList saveRefused{QStringLiteral("box Save File|%1\nNothing was saved.")};
        const QStringList fileDialog{QStringLiteral("file dialog")};
        QTest::newRow("Cancel") << "C" << "1700" << int(QMessageBox::Cancel) << QString() << QStringList();
        QTest::newRow("Save") << "C" << "1700" << int(QMessageBox::Save) << QString() << saveRefused;
        QTest::newRow("Save under German") << "de_DE" << "1.990" << int(QMessageBox::Save) << QString() << saveRefused;
        QTest::newRow("Discard, the import cancelled")
            << "C" << "1700" << int(QMessageBox::Discard) << QString() << fileDialog;
        QTest::newRow("Discard under German, the import cancelled")
            << "de_DE" << "1.990" << int(QMessageBox::Discard) << QString() << fileDialog;
    }
    void aViewLeftWithARefusedYearStaysUntilTheNextAnalysisOpens()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, recording);
        QFETCH(QStringList, then);
        const LocaleScope scope(locale);
        OpenAFreshIso2018View();
        if (QTest::currentTestFailed())
            return;
        QPointer<WBISO26315_2018View> view = Views()->findChild<WBISO26315_2018View*>();
        QVERIFY(view != nullptr);

        // A pattern's name typed into the Patterns table's add row, and the year of birth refused.
        QTableView* patterns = Patterns(view);
        QVERIFY(patterns != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(patterns));
        tableinput::ClickCell(patterns, patterns->model()->index(0, 0));
        QCOMPARE(patterns->currentIndex(), patterns->model()->index(0, 0));
        tableinput::KeyIn(QStringLiteral("Day"));
        QVERIFY2(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr,
                 QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "none");
        // The edit ends once the event loop has run.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QUOR_COMPARE_EVENTUALLY(patterns->model()->index(0, 0).data().toString(), QStringLiteral("Day"), 30000);
        TypedNumberBox* year = YearOfBirth(view);
        QVERIFY(year != nullptr);
        year->setFocus();
        year->selectAll();
        QTest::keyClick(year, Qt::Key_Backspace);
        QTest::keyClicks(year, typed);
        QTest::keyClick(year, Qt::Key_Tab);
        const QString refused = year->Problem();
        QVERIFY2(!refused.isEmpty(), qPrintable(year->text()));
        QVERIFY(view->IsModified());

        m_Seen.clear();
        m_Unsaved = QMessageBox::StandardButton(answer);
        m_Answers = plugintest::ImportAnswers{recording};
        QToolButton* iso2018 = plugintest::Button(WHOLE_BODY, ISO2018);
        QToolButton* iso = plugintest::Button(WHOLE_BODY, ISO2631_1);
        QTest::mouseClick(iso, Qt::LeftButton);
        const QString question = QStringLiteral("question %1\nThe exposures, patterns and years have changes that are "
                                                "not saved.\nDo you want to save them?")
                                     .arg(refused);
        QStringList seen{question};
        for (const QString& shown : then)
            seen << (shown.startsWith(QStringLiteral("box Save File")) ? shown.arg(refused) : shown);
        QUOR_VERIFY_EVENTUALLY(Shown() == seen, m_Seen, 30000);
        quortest::GrabEvidence(plugintest::Window(),
                               QStringLiteral("iso2018-leave-%1")
                                   .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-').remove(',')));

        // The 2018 view as it was, chosen, its text as typed.
        QVERIFY(view != nullptr);
        QCOMPARE(Tabs(), ISO2018_TABS);
        QVERIFY(iso2018->isChecked());
        QVERIFY(!iso->isChecked());
        QVERIFY(ExportEnabled());
        QCOMPARE(year->text(), typed);
        QCOMPARE(year->Problem(), refused);
        QCOMPARE(patterns->model()->index(0, 0).data().toString(), QStringLiteral("Day"));
        QVERIFY(view->IsModified());
        // A Save that saved nothing leaves the user at the field that refused it.
        if (m_Unsaved == QMessageBox::Save)
            QVERIFY2(AtTheField(year), qPrintable(WhereTheFocusIs(year)));

        // Asked again, as nothing was saved or let go; Discard with the recording chosen: the
        // other analysis opens, and the 2018 view goes without a further word.
        m_Seen.clear();
        m_Unsaved = QMessageBox::Discard;
        m_Answers = plugintest::ImportAnswers{SINE};
        const int imports = m_Imports->count();
        QTest::mouseClick(iso, Qt::LeftButton);
        QUOR_COMPARE_EVENTUALLY(m_Imports->count(), imports + 1, 30000);
        QUOR_COMPARE_EVENTUALLY(Tabs(), ISO2631_1_TABS, 30000);
        plugintest::FlushDeletions();
        QCOMPARE(Shown(), QStringList({question, QStringLiteral("file dialog"), QStringLiteral("options")}));
        QVERIFY(view == nullptr);
        QVERIFY(iso->isChecked());
        QVERIFY(!iso2018->isChecked());
        QVERIFY(ExportEnabled());
    }

private:
    // Brings the program to no recording and a fresh 2018 view open.
    void OpenAFreshIso2018View()
    {
        // A row that failed may have left a 2018 view: it goes for the ISO 2631-1 analysis.
        if (plugintest::Button(WHOLE_BODY, ISO2018)->isChecked()) {
            m_Unsaved = QMessageBox::Discard;
            m_Answers = plugintest::ImportAnswers{SINE};
            QTest::mouseClick(plugintest::Button(WHOLE_BODY, ISO2631_1), Qt::LeftButton);
            QUOR_COMPARE_EVENTUALLY(Tabs(), ISO2631_1_TABS, 30000);
        }
        if (!m_Imports->isEmpty()) {
            const auto recording = m_Imports->last().at(0).value<FileAnalysisDataSPtr>();
            QVERIFY(QMetaObject::invokeMethod(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                                              "FileClosed", Q_ARG(FileAnalysisDataSPtr, recording)));
        }
        m_Seen.clear();
        QToolButton* iso2018 = plugintest::Button(WHOLE_BODY, ISO2018);
        QVERIFY(!iso2018->isChecked());
        QTest::mouseClick(iso2018, Qt::LeftButton);
        QUOR_COMPARE_EVENTUALLY(Tabs(), ISO2018_TABS, 30000);
        QCOMPARE(m_Seen, QStringList());
        plugintest::Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(plugintest::Window()));
    }

    void Answer(QWidget* modal)
    {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box != nullptr && box->button(QMessageBox::Discard) != nullptr) {
            m_Seen << QStringLiteral("question ") + box->text();
            quortest::GrabEvidence(box, QStringLiteral("iso2018-leave-question"));
            QAbstractButton* answer = box->button(m_Unsaved);
            if (answer == nullptr) {
                m_Seen << QStringLiteral("a question without %1").arg(m_Unsaved);
                answer = box->button(QMessageBox::Discard);
            }
            answer->click();
            return;
        }
        if (box != nullptr)
            quortest::GrabEvidence(box, QStringLiteral("iso2018-leave-box-") + box->windowTitle().toLower().replace(' ', '-'));
        plugintest::AnswerImport(m_Answers, &m_Seen)(modal);
    }

    // What the user was shown, a file dialog without the folder it opened in.
    QStringList Shown() const
    {
        QStringList shown;
        for (const QString& seen : m_Seen)
            shown << (seen.startsWith(QStringLiteral("file dialog")) ? QStringLiteral("file dialog") : seen);
        return shown;
    }

    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    std::unique_ptr<QSignalSpy> m_Imports;
    plugintest::ImportAnswers m_Answers;
    QMessageBox::StandardButton m_Unsaved = QMessageBox::Cancel;
    QStringList m_Seen;
};

QUOR_QTEST_MAIN(Iso2018LeaveTest)
#include "Iso2018LeaveTest.moc"
