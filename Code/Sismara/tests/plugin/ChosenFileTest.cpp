// A name chosen in a file dialog that leads to no regular file, at every place of the window that
// opens a file the user chooses: "Import a file", the raw page's selection Open, the eight-hour
// dialogs' Open, the ISO 2631-5:2018 view's Open and a recording's Browse in its Exposures. A
// named pipe held the window in open() for ever (no painting, no answer to a stop signal), and a
// device such as /dev/zero never ends; a socket, a folder and a link to a file that is not there
// go the same way. Each is refused at once with a box that names it, and nothing on show changes:
// the recording, the selections, the tasks typed, the view's cells. So is a regular file the user
// may not read, or an empty one, with the reason: they were "not a valid data file", "Could not
// open file.", "corrupted or invalid" or "invalid", naming neither the file nor what to mend.
// The dialogs hand the name over as the desktop's own file dialogs do (Qt's own dialog keeps a
// folder or a name that leads nowhere to itself): the opener is what must refuse it. One program
// start: the rows run in order, each opener's rows together.
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "NotAFile.h"
#include "OutcomeWait.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"
#include "TableViewInput.h"
#include "UnreadableFile.h"
#include "Watchdog.h"

#include <Sismara/views/Base8HourExposureDialog.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBISO26315_2018View.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QGroupBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

using namespace dorvan::kel;
using namespace dorvan::quor::sismara;
using quortest::NotAFile;
using quortest::Unreadable;

namespace {

const QString SINE = QStringLiteral(SINE_FIXTURE_DIR "/sine.log");

// The openers, as the rows name them.
const QString IMPORT = QStringLiteral("import");
const QString SELECTION = QStringLiteral("selection open");
const QString EIGHT_HOUR = QStringLiteral("eight-hour open");
const QString EIGHT_HOUR_HAND_ARM = QStringLiteral("hand-arm eight-hour open");
const QString ISO2018_OPEN = QStringLiteral("ISO 2631-5:2018 open");
const QString ISO2018_BROWSE = QStringLiteral("ISO 2631-5:2018 recording");

windara::ViewManagerWidget* Views() { return plugintest::VibrationMode()->GetViewManager(); }

template <typename View>
View* Shown()
{
    for (int i = 0; i < Views()->count(); ++i)
        if (auto* view = qobject_cast<View*>(Views()->widget(i)))
            return view;
    return nullptr;
}

QObject* ImportExport() { return plugintest::Controller(QStringLiteral("Import-Export Controller")); }

// The Exposures table of the ISO 2631-5:2018 view.
QTableView* Exposures(WBISO26315_2018View* view)
{
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        if (tabs->count() == 3 && tabs->tabText(0) == QLatin1String("Exposures")) {
            tabs->setCurrentIndex(0);
            return qobject_cast<QTableView*>(tabs->widget(0));
        }
    return nullptr;
}

// The user of one row: hands `path` to the file dialog, notes every box ("title|text"), grabbed
// as `evidence`, and closes it. In the eight-hour dialog a task is typed first, then Open
// pressed; the tasks shown once the box has closed are noted, and the dialog closed.
class User
{
public:
    User(const QString& path, const QString& evidence)
        : m_Answerer([this, path, evidence](QWidget* modal) {
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                ++fileDialogs;
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                static_cast<QDialog*>(files)->done(QDialog::Accepted);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // Closing the eight-hour dialog asks about the task typed: let go.
                if (m_Closing && box->button(QMessageBox::No) != nullptr) {
                    box->button(QMessageBox::No)->click();
                    return;
                }
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                quortest::GrabEvidence(box, evidence);
                box->done(QMessageBox::Ok);
            } else if (auto* dialog = qobject_cast<Base8HourExposureDialog*>(modal)) {
                EightHour(dialog);
            }
        })
    {
    }

    int fileDialogs = 0;
    QStringList boxes;
    // The first task's name, as the eight-hour dialog showed it once the box had closed.
    QString taskAfterwards;

private:
    void EightHour(Base8HourExposureDialog* dialog)
    {
        auto* table = dialog->findChild<QTableView*>();
        if (m_EightHourSeen) {
            taskAfterwards = table->model()->index(0, 0).data().toString();
            m_Closing = true;
            QPointer<Base8HourExposureDialog> close(dialog);
            QTimer::singleShot(0, [close] {
                if (close != nullptr)
                    close->reject();
            });
            return;
        }
        m_EightHourSeen = true;
        tableinput::ClickCell(table, table->model()->index(0, 0));
        tableinput::KeyIn(QStringLiteral("Loader"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QPointer<Base8HourExposureDialog> open(dialog);
        QTimer::singleShot(0, [open] {
            if (open == nullptr)
                return;
            const QList<QPushButton*> tools =
                open->findChild<QGroupBox*>()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
            tools.value(1)->click();
        });
    }

    bool m_EightHourSeen = false;
    bool m_Closing = false;
    quortest::ModalAnswerer m_Answerer;
};

} // namespace

class ChosenFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As a user runs it: a file of mode 000 is refused to this process too, root or not.
        QVERIFY(quortest::ReadAsAnOrdinaryUser());
        QVERIFY(plugintest::StartProgram());
        plugintest::Window()->resize(1280, 860);
        plugintest::Window()->show();
    }
    void cleanupTestCase()
    {
        // The ISO 2631-5:2018 view's rows are let go.
        quortest::ModalAnswerer discard([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Discard) != nullptr ? box->button(QMessageBox::Discard)->click() : box->reject();
        });
        QVERIFY(system::System::GetInstance()->Stop());
    }

    void aNameThatIsNoFileIsRefusedAtOnce_data()
    {
        OpenerRows({NotAFile::NAMED_PIPE, NotAFile::SOCKET, NotAFile::DEVICE, NotAFile::FOLDER, NotAFile::DANGLING_LINK},
                   quortest::KindName);
    }
    void aNameThatIsNoFileIsRefusedAtOnce()
    {
        QFETCH(int, kind);
        QFETCH(QString, extension);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = quortest::MakeNotAFile(NotAFile(kind), folder.path(), QStringLiteral("chosen") + extension);
        QVERIFY(!path.isEmpty());
        RefusedWithNothingChanged(path,
                                  QStringLiteral("\"%1\" is not a file Quor can read: %2")
                                      .arg(path, quortest::KindSaid(NotAFile(kind), path)),
                                  QStringLiteral("chosen-%1-") + QString::fromLatin1(quortest::KindName(NotAFile(kind))));
    }

    // A file of mode 000 (refused to this process, checked before it is chosen) and an empty one.
    void anUnreadableOrEmptyFileIsRefusedNamingWhy_data()
    {
        OpenerRows({Unreadable::NO_PERMISSION, Unreadable::EMPTY}, quortest::UnreadableName);
    }
    void anUnreadableOrEmptyFileIsRefusedNamingWhy()
    {
        QFETCH(int, kind);
        QFETCH(QString, extension);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = quortest::MakeUnreadableFile(Unreadable(kind), folder.path(),
                                                          QStringLiteral("locked recording") + extension);
        QVERIFY2(!path.isEmpty(), "a file of mode 000 still opens for this process");
        RefusedWithNothingChanged(path, QStringLiteral("\"%1\" %2").arg(path, quortest::UnreadableSaid(Unreadable(kind))),
                                  QStringLiteral("unreadable-%1-") + QString::fromLatin1(quortest::UnreadableName(Unreadable(kind))));
    }

private:
    // One row per opener and kind of name: the opener, the kind, the file's extension as the
    // opener's dialog offers it, and the title of its box.
    template <typename Kind>
    static void OpenerRows(std::initializer_list<Kind> kinds, const char* (*name)(Kind))
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("title");
        const struct
        {
            QString opener;
            QString extension;
            QString title;
        } openers[] = {{IMPORT, QStringLiteral(".csv"), QStringLiteral("Error opening file.")},
                       {SELECTION, QStringLiteral(".quor_sel"), QStringLiteral("Error")},
                       {EIGHT_HOUR, QStringLiteral(".8eq"), QStringLiteral("Quor")},
                       {EIGHT_HOUR_HAND_ARM, QStringLiteral(".8eq"), QStringLiteral("Quor")},
                       {ISO2018_OPEN, QStringLiteral(".quoriso"), QStringLiteral("Error opening file")},
                       {ISO2018_BROWSE, QStringLiteral(".txt"), QStringLiteral("Invalid File")}};
        for (const auto& opener : openers)
            for (Kind kind : kinds)
                QTest::addRow("%s, %s", qPrintable(opener.opener), name(kind))
                    << opener.opener << int(kind) << opener.extension << opener.title;
    }

    // The user chooses `path` at the row's opener: one box, with the row's title, says `sentence`
    // and nothing else (the eight-hour dialogs ask nothing about their tables first), and nothing
    // on show changes. The box is kept as `evidence`, its %1 the opener.
    void RefusedWithNothingChanged(const QString& path, const QString& sentence, const QString& evidence)
    {
        QFETCH(QString, opener);
        QFETCH(QString, title);
        Prepare(opener);
        if (QTest::currentTestFailed())
            return;

        // What shows before.
        RawDataView* raw = Shown<RawDataView>();
        TabInterface* page = raw != nullptr ? raw->GetPage(1) : nullptr;
        const QVector<QRectF> selections = page != nullptr ? page->GetSelections() : QVector<QRectF>();
        const QString selectionFile = page != nullptr ? page->GetSelectionFile() : QString();
        const QString recording = raw != nullptr ? raw->GetFileAnalysisData()->GetFilePath() : QString();
        QSignalSpy imported(ImportExport(), SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        QSignalSpy notImported(ImportExport(), SIGNAL(FileWasNotLoaded()));

        User user(path, evidence.arg(QString(opener).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                             QStringLiteral("-"))));
        {
            quortest::Watchdog watchdog(QStringLiteral("the %1 of %2").arg(opener, path).toStdString(),
                                        quortest::OutcomeWait(60000));
            Open(opener);
        }
        QCOMPARE(user.fileDialogs, 1);
        // The box that refuses it, alone: the eight-hour dialog asks nothing about its table.
        QCOMPARE(user.boxes, QStringList{title + QLatin1Char('|') + sentence});

        // Nothing on show changed.
        if (opener == IMPORT) {
            QCOMPARE(notImported.count(), 1);
            QCOMPARE(imported.count(), 0);
            QCOMPARE(Shown<RawDataView>()->GetFileAnalysisData()->GetFilePath(), recording);
        } else if (opener == SELECTION) {
            for (int direction = 1; direction <= 3; ++direction)
                QCOMPARE(raw->GetPage(direction)->GetSelections(), selections);
            QCOMPARE(page->GetSelectionFile(), selectionFile);
        } else if (opener == EIGHT_HOUR || opener == EIGHT_HOUR_HAND_ARM) {
            QCOMPARE(user.taskAfterwards, QStringLiteral("Loader"));
        } else if (opener == ISO2018_BROWSE) {
            QTableView* exposures = Exposures(Shown<WBISO26315_2018View>());
            QCOMPARE(exposures->model()->index(0, 2).data(Qt::EditRole).toString(), QString());
        } else {
            QCOMPARE(Shown<WBISO26315_2018View>()->GetFilePath(), QString());
        }
    }

    // The window as the opener needs it: ISO 2631-1 of the sine, a selection on its raw pages,
    // for the import and the selections; the ISO 2631-5:2018 view, for its file and, with an
    // exposure row, its recordings.
    void Prepare(const QString& opener)
    {
        if (opener == IMPORT || opener == SELECTION) {
            if (Shown<RawDataView>() == nullptr) {
                QStringList seen;
                quortest::ModalAnswerer answerer(plugintest::AnswerImport({SINE}, &seen));
                QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)")),
                                  Qt::LeftButton);
                QUOR_VERIFY_EVENTUALLY(Views()->count() == 4 && Shown<RawDataView>()->GetPage(1) != nullptr,
                                       Views()->count(), 30000);
                Shown<RawDataView>()->GetPage(1)->RawDataWasPicked(QRectF(5.0, -1.0, 4.0, 2.0));
            }
            return;
        }
        if (opener == ISO2018_OPEN || opener == ISO2018_BROWSE) {
            if (Shown<WBISO26315_2018View>() == nullptr) {
                QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-5 (2018)")),
                                  Qt::LeftButton);
                QUOR_VERIFY_EVENTUALLY(Shown<WBISO26315_2018View>() != nullptr, Views()->count(), 30000);
            }
            QTableView* exposures = Exposures(Shown<WBISO26315_2018View>());
            QVERIFY(exposures != nullptr);
            if (opener == ISO2018_BROWSE && exposures->model()->rowCount() == 1) {
                const QPoint add = tableinput::ActionPoint(exposures, 0, QStringLiteral("Add row"));
                QVERIFY(!add.isNull());
                QTest::mouseClick(exposures->viewport(), Qt::LeftButton, Qt::NoModifier, add);
                QCOMPARE(exposures->model()->rowCount(), 2);
            }
        }
    }

    // The user's clicks that open the file.
    void Open(const QString& opener)
    {
        if (opener == IMPORT) {
            QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")),
                              Qt::LeftButton);
        } else if (opener == SELECTION) {
            for (QToolButton* button : Shown<RawDataView>()->GetPage(1)->findChildren<QToolButton*>())
                if (button->toolTip() == QLatin1String("Open a selection document"))
                    QTest::mouseClick(button, Qt::LeftButton);
        } else if (opener == EIGHT_HOUR || opener == EIGHT_HOUR_HAND_ARM) {
            QTest::mouseClick(plugintest::Button(opener == EIGHT_HOUR ? QStringLiteral("Whole Body") : QStringLiteral("Hand-Arm"),
                                                 QStringLiteral("8 Hours exposure")),
                              Qt::LeftButton);
        } else if (opener == ISO2018_OPEN) {
            for (QPushButton* button : Shown<WBISO26315_2018View>()->findChildren<QPushButton*>())
                if (button->toolTip() == QLatin1String("Open file"))
                    QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // "Browse" at the right of the first recording's cell.
            QTableView* exposures = Exposures(Shown<WBISO26315_2018View>());
            const QModelIndex cell = exposures->model()->index(0, 2);
            exposures->scrollTo(cell);
            const QRect rect = exposures->visualRect(cell);
            QTest::mouseClick(exposures->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(rect.right() - 8, rect.center().y()));
        }
    }
};

QUOR_QTEST_MAIN(ChosenFileTest)

#include "ChosenFileTest.moc"
