/*
 * Checks how PathSelectorWidget judges a path in its file modes and how it reports the verdict:
 * through IsPathValid(), the colour of its line edit and its signals. The paths lie in one
 * temporary folder that initTestCase() fills once, and the data rows name them relative to it.
 * Text reaches the widget by setter, by simulated typing or through its file dialog. The dialog
 * tests queue a zero timer before opening the modal dialog, because the opening call returns only
 * after the dialog has closed.
 */
#include "QuorTest.h"

#include <Windara/PathSelectorWidget.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace dorvan::kel::windara;

// Needed to use the file mode as a column of a test data table.
Q_DECLARE_METATYPE(PathSelectorWidget::FileMode)

namespace {

// The line edit is white for a valid path and light red for an invalid one; the tests compare
// these exact values.
const QColor WHITE(255, 255, 255, 255);
const QColor LIGHT_RED(255, 159, 159, 255);

// Records every outcome signal of a selector as "Signal(text)".
class Outcomes
{
public:
    // Only signals sent after construction are recorded, so a test creates it once the selector is
    // set up. The connections capture this and have no receiver object that would end them, so the
    // recorder has to live as long as the selector may still signal.
    explicit Outcomes(PathSelectorWidget& selector)
    {
        Record(selector, &PathSelectorWidget::ValidFile, "ValidFile");
        Record(selector, &PathSelectorWidget::InvalidFile, "InvalidFile");
        Record(selector, &PathSelectorWidget::OnValidPath, "OnValidPath");
        Record(selector, &PathSelectorWidget::OnInvalidPath, "OnInvalidPath");
        QObject::connect(&selector, &PathSelectorWidget::OnSelectFile, [this] { m_Seen << "OnSelectFile"; });
        QObject::connect(&selector, &PathSelectorWidget::FileSelectionCancelled, [this] { m_Seen << "Cancelled"; });
    }
    QStringList m_Seen;

private:
    template <class Signal>
    void Record(PathSelectorWidget& selector, Signal signal, const QString& name)
    {
        // Signal and path are stored as one string, such as "ValidFile(/tmp/x/out/report.pdf)", so
        // that a single list comparison covers order, number and arguments.
        QObject::connect(&selector, signal, [this, name](const QString& path) { m_Seen << name + "(" + path + ")"; });
    }
};

// The selector owns the line edit. Going through the child widget lets a test type as a user
// would, past the selector's setters.
QLineEdit* LineEdit(PathSelectorWidget& selector) { return selector.findChild<QLineEdit*>(); }

} // namespace

class PathSelectorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_Root.isValid());
        QVERIFY(QDir(m_Root.path()).mkpath("out"));
        // The dot in the folder's name catches a suffix test made on the whole path instead of the
        // file name; the hidden folder below does the same with a leading dot.
        QVERIFY(QDir(m_Root.path()).mkpath("a.b"));
        QVERIFY(QDir(m_Root.path()).mkpath(".local/share"));
        QFile file(m_Root.path() + "/out/data.csv");
        // Opening for writing is enough to create the file; it stays empty and is closed when the
        // object goes out of scope.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void aNewSelectorWantsAnExistingFile()
    {
        PathSelectorWidget selector("Caption", m_Root.path(), "*.csv", nullptr);
        QCOMPARE(selector.GetFileMode(), PathSelectorWidget::ExistingFile);
        QVERIFY(!selector.IsPathValid());
        // The start path is an existing folder, but the default mode wants a file, so a new
        // selector shown on a folder begins light red.
        QCOMPARE(selector.GetLineEditColor(), LIGHT_RED);
        QCOMPARE(selector.GetPath(), m_Root.path());
        QCOMPARE(selector.findChild<QPushButton*>()->text(), QString("Browse"));
        QCOMPARE(selector.GetCaption(), QString("Caption"));
    }

    void pathsAreCheckedByMode_data()
    {
        QTest::addColumn<PathSelectorWidget::FileMode>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("signal");
        using P = PathSelectorWidget;
        QTest::newRow("any: new file in existing folder") << P::AnyFile << "/out/report.pdf" << true << "ValidFile";
        // A new file needs a suffix: "report" is refused in the same folder where "report.pdf" is
        // taken.
        QTest::newRow("any: no suffix") << P::AnyFile << "/out/report" << false << "InvalidFile";
        QTest::newRow("any: dot in folder name") << P::AnyFile << "/a.b/x.pdf" << true << "ValidFile";
        QTest::newRow("any: hidden folder") << P::AnyFile << "/.local/share/x.pdf" << true << "ValidFile";
        QTest::newRow("any: missing folder") << P::AnyFile << "/missing/x.pdf" << false << "InvalidFile";
        // The missing folder has the base name of the file, so a check that mixes up the two would
        // wrongly find something here.
        QTest::newRow("any: missing folder named as the file")
            << P::AnyFile << "/report/report.pdf" << false << "InvalidFile";
        QTest::newRow("existing: file") << P::ExistingFile << "/out/data.csv" << true << "ValidFile";
        QTest::newRow("existing: folder") << P::ExistingFile << "/out" << false << "InvalidFile";
        QTest::newRow("existing: missing file") << P::ExistingFile << "/out/none.csv" << false << "InvalidFile";
        // Directory mode answers with OnValidPath and OnInvalidPath, the file modes with ValidFile
        // and InvalidFile.
        QTest::newRow("directory: folder") << P::Directory << "/a.b" << true << "OnValidPath";
        QTest::newRow("directory: missing") << P::Directory << "/nothing" << false << "OnInvalidPath";
        QTest::newRow("directory: a file") << P::Directory << "/out/data.csv" << false << "OnInvalidPath";
    }
    void pathsAreCheckedByMode()
    {
        QFETCH(PathSelectorWidget::FileMode, mode);
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QFETCH(QString, signal);
        PathSelectorWidget selector;
        selector.SetFileMode(mode);
        Outcomes outcomes(selector);
        const QString full = m_Root.path() + path;
        selector.SetPath(full);
        QCOMPARE(selector.IsPathValid(), valid);
        QCOMPARE(selector.GetLineEditColor(), valid ? WHITE : LIGHT_RED);
        // Setting a path must give exactly one outcome signal, with the full path as its argument.
        QCOMPARE(outcomes.m_Seen, QStringList{signal + "(" + full + ")"});
    }

    void typingChecksAfterEveryCharacter()
    {
        PathSelectorWidget selector;
        selector.SetFileMode(PathSelectorWidget::AnyFile);
        QSignalSpy valid(&selector, &PathSelectorWidget::ValidFile);
        QSignalSpy changed(&selector, &PathSelectorWidget::OnLineEditTextChanged);
        const QString typed = m_Root.path() + "/out/r.pdf";
        // One key event per character, so the text changes, and is checked, as many times as the
        // path has characters.
        QTest::keyClicks(LineEdit(selector), typed);
        QCOMPARE(changed.size(), typed.size());
        QVERIFY(selector.IsPathValid());
        QCOMPARE(selector.GetLineEditColor(), WHITE);
        QCOMPARE(valid.last().at(0).toString(), typed);
        // The four backspaces turn "r.pdf" into "r", a name without a suffix, which this mode
        // refuses.
        QTest::keyClick(LineEdit(selector), Qt::Key_Backspace);
        QTest::keyClick(LineEdit(selector), Qt::Key_Backspace);
        QTest::keyClick(LineEdit(selector), Qt::Key_Backspace);
        QTest::keyClick(LineEdit(selector), Qt::Key_Backspace);
        QVERIFY(!selector.IsPathValid());
        QCOMPARE(selector.GetLineEditColor(), LIGHT_RED);
    }

    // A path the file mode takes and the selector's user refuses (here a name not ending in
    // ".pdf") is invalid and light red however the field was last checked: typed, left, or the
    // check set after the text. A path of a missing folder stays refused without asking the
    // user's check.
    void aPathCheckRefusesWhatTheModeTakes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("asked");
        QTest::newRow("taken by both") << "/out/report.pdf" << true << true;
        QTest::newRow("refused by the check") << "/out/report.xlsx" << false << true;
        QTest::newRow("refused by the mode") << "/missing/report.pdf" << false << false;
    }
    void aPathCheckRefusesWhatTheModeTakes()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QFETCH(bool, asked);
        PathSelectorWidget selector;
        selector.SetFileMode(PathSelectorWidget::AnyFile);
        const QString full = m_Root.path() + path;
        // The text is set before the check exists, so SetPathCheck() has to judge the present text
        // again by itself.
        LineEdit(selector)->setText(full);
        QStringList seen;
        // The check returns an empty string to accept the path and a reason to refuse it.
        selector.SetPathCheck([&seen](const QString& checked) {
            seen << checked;
            return checked.endsWith(".pdf") ? QString() : QStringLiteral("not a PDF");
        });
        QCOMPARE(selector.IsPathValid(), valid);
        QCOMPARE(selector.GetLineEditColor(), valid ? WHITE : LIGHT_RED);
        // The mode is tested first: for a path in a missing folder, the check must not have been
        // called.
        QCOMPARE(seen.isEmpty(), !asked);

        Outcomes outcomes(selector);
        LineEdit(selector)->clear();
        QTest::keyClicks(LineEdit(selector), full);
        QCOMPARE(selector.IsPathValid(), valid);
        QCOMPARE(selector.GetLineEditColor(), valid ? WHITE : LIGHT_RED);
        // Typing sends a signal for each partial path as well, so only the last one is of
        // interest.
        QCOMPARE(outcomes.m_Seen.last(), QString(valid ? "ValidFile(" : "InvalidFile(") + full + ")");
        // Return and leaving the field check the path once more.
        QTest::keyClick(LineEdit(selector), Qt::Key_Return);
        QCOMPARE(selector.GetLineEditColor(), valid ? WHITE : LIGHT_RED);
        QCOMPARE(outcomes.m_Seen.last(), QString(valid ? "ValidFile(" : "InvalidFile(") + full + ")");
    }

    // A relative name is taken in the folder the selector shows, whatever the program's working
    // folder holds (here a folder "missing" and a "home" folder beside the shown ones); with no
    // folder shown yet, in the home folder.
    void relativeNamesAreTakenInTheShownFolder_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::newRow("bare name") << "/out" << "report.pdf" << "/out/report.pdf" << true;
        // An empty string here means the test's root folder itself is shown; the null QString in
        // the "home" row means the selector is given no folder at all.
        QTest::newRow("into a subfolder") << "" << "out/report.pdf" << "/out/report.pdf" << true;
        QTest::newRow("into a sibling") << "/out" << "../a.b/x.pdf" << "/a.b/x.pdf" << true;
        // The program's working folder does contain "missing". The path would be valid if it were
        // resolved there instead of in the shown folder.
        QTest::newRow("folder missing where shown") << "" << "missing/x.pdf" << "/missing/x.pdf" << false;
        QTest::newRow("nothing shown: home") << QString() << "x.pdf" << "/home/x.pdf" << true;
        // The root is not known as text when the row is written, so ABSOLUTE is replaced by it
        // just before typing.
        QTest::newRow("absolute stays") << "/out" << "ABSOLUTE/a.b/x.pdf" << "/a.b/x.pdf" << true;
    }
    void relativeNamesAreTakenInTheShownFolder()
    {
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QTemporaryDir working;
        QVERIFY(QDir(working.path()).mkpath("missing") && QDir(working.path()).mkpath("out"));
        QVERIFY(QDir(m_Root.path()).mkpath("home"));
        const QString formerWorking = QDir::currentPath();
        const QByteArray formerHome = qgetenv("HOME");
        QDir::setCurrent(working.path());
        qputenv("HOME", QFile::encodeName(m_Root.path() + "/home"));

        const QString start = shown.isNull() ? QString() : m_Root.path() + shown;
        PathSelectorWidget selector("Caption", start, "*.pdf", nullptr);
        selector.SetFileMode(PathSelectorWidget::AnyFile);
        Outcomes outcomes(selector);
        // With everything selected, the first key replaces the shown folder. The selector must
        // therefore remember that folder to resolve the rest of the name.
        LineEdit(selector)->selectAll();
        QTest::keyClicks(LineEdit(selector), typed.replace("ABSOLUTE", m_Root.path()));
        // "/out/../a.b/x.pdf" and "/a.b/x.pdf" name the same file; the selector is expected to
        // return the shorter, cleaned form.
        const QString expected = QDir::cleanPath(m_Root.path() + path);
        // The results are read while the changed working folder and HOME still apply and compared
        // only after both are put back, since a failing QCOMPARE leaves the function at once.
        const QString got = selector.GetPath();
        const bool gotValid = selector.IsPathValid();

        QDir::setCurrent(formerWorking);
        qputenv("HOME", formerHome);
        QCOMPARE(got, expected);
        QCOMPARE(gotValid, valid);
        QCOMPARE(outcomes.m_Seen.last(), QString(valid ? "ValidFile(" : "InvalidFile(") + expected + ")");
    }

    void setDirectoryTellsWhetherTheFolderExists()
    {
        PathSelectorWidget selector;
        selector.SetFileMode(PathSelectorWidget::AnyFile);
        Outcomes outcomes(selector);
        const QString missing = m_Root.path() + "/absent";
        selector.SetDirectory(missing);
        QCOMPARE(selector.GetLineEditColor(), LIGHT_RED);
        QVERIFY(!selector.IsPathValid());
        QCOMPARE(selector.GetPath(), missing);
        selector.SetDirectory(m_Root.path() + "/out");
        // The folder counts as valid although the mode is AnyFile, which refuses a typed path
        // without a suffix. SetDirectory() asks only whether the folder exists and reports with
        // the path signals.
        QVERIFY(selector.IsPathValid());
        QCOMPARE(selector.GetLineEditColor(), WHITE);
        QCOMPARE(outcomes.m_Seen,
                 (QStringList{"OnInvalidPath(" + missing + ")", "OnValidPath(" + m_Root.path() + "/out)"}));
        QCOMPARE(selector.GetDirectoryName(), m_Root.path() + "/out");
    }

    void browsingAddsTheSelectedFilterSuffix_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no suffix gets the filter's") << "/out/report" << "/out/report.pdf";
        // A suffix given by the user wins over the selected filter: report.txt stays as it is
        // although "*.pdf" is selected.
        QTest::newRow("own suffix kept") << "/out/report.txt" << "/out/report.txt";
    }
    void browsingAddsTheSelectedFilterSuffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        PathSelectorWidget selector("File Path:", m_Root.path(), QString(), nullptr);
        selector.SetNameFilters({"*.pdf", "*.html", "*.csv", "*.txt"});
        selector.SetFileMode(PathSelectorWidget::AnyFile);
        selector.SelectNameFilter("*.pdf");
        Outcomes outcomes(selector);
        // Starts with the opposite of the expected value, so the comparison fails if the timer's
        // code never ran.
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        const QString path = m_Root.path() + chosen;
        // The timer fires inside the dialog's own event loop, after click() has opened it. Queued
        // after the click, it would come too late.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            mode = dialog->acceptMode();
            dialog->selectFile(path);
            // accept() is protected in QFileDialog but still a slot, so it can be called by name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        selector.findChild<QPushButton*>()->click();
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QCOMPARE(selector.GetPath(), m_Root.path() + shown);
        // The cursor is moved to the front, so a long path shows its beginning. QLineEdit would
        // leave it at the end.
        QCOMPARE(LineEdit(selector)->cursorPosition(), 0);
        QCOMPARE(selector.SelectedNameFilter(), QString("*.pdf"));
        // The suffix is added before the path is checked: there is one verdict, on the completed
        // name.
        QCOMPARE(outcomes.m_Seen, (QStringList{"OnSelectFile", "ValidFile(" + m_Root.path() + shown + ")"}));
    }

    void cancellingLeavesThePathAlone()
    {
        PathSelectorWidget selector("Year File Selection", m_Root.path() + "/out/data.csv", "*.csv", nullptr);
        Outcomes outcomes(selector);
        QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            mode = dialog->acceptMode();
            dialog->reject();
        });
        selector.ShowFileDialog();
        // A selector for existing files opens the dialog for opening, where AnyFile gives one for
        // saving.
        QCOMPARE(mode, QFileDialog::AcceptOpen);
        // Cancelling causes no new check of the path, so no valid or invalid signal follows.
        QCOMPARE(outcomes.m_Seen, (QStringList{"OnSelectFile", "Cancelled"}));
        QCOMPARE(selector.GetPath(), m_Root.path() + "/out/data.csv");
    }

    // Browse opens the file dialog in a folder that exists, proposing the file the field names
    // and never a folder's name: the field starts with the folder last used, which may have
    // gone since; with none, a new account without a desktop folder gets its home folder.
    void browsingOpensInAFolderThatExists_data()
    {
        // The path the selector is given, under the test's root ("<root>"); none when empty.
        QTest::addColumn<QString>("given");
        // The expected folder is relative to the test's root, so an empty string is the root
        // itself.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("none, a new account") << "" << "/home" << "";
        QTest::newRow("a folder gone since") << "<root>/gone" << "" << "";
        // Both "deeper" and "gone" are missing, so the search goes up until it meets a folder that
        // exists, here the root.
        QTest::newRow("a folder gone, and the one above it") << "<root>/gone/deeper" << "" << "";
        QTest::newRow("a file to be written") << "<root>/out/report.pdf" << "/out" << "report.pdf";
        QTest::newRow("a file that exists") << "<root>/out/data.csv" << "/out" << "data.csv";
    }
    void browsingOpensInAFolderThatExists()
    {
        QFETCH(QString, given);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QVERIFY(QDir(m_Root.path()).mkpath("home"));
        const QByteArray home = qgetenv("HOME");
        // The guard restores HOME however the function ends, including the early return of a
        // failing check.
        const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
        qputenv("HOME", QFile::encodeName(m_Root.path() + "/home"));
        PathSelectorWidget selector("File Path:", given.replace("<root>", m_Root.path()), QString(), nullptr);
        selector.SetFileMode(PathSelectorWidget::AnyFile);
        QString opened;
        // Three of the rows expect an empty name, which an unset string would match even if the
        // dialog was never seen.
        QString proposed = "(not seen)";
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            opened = dialog->directory().absolutePath();
            // Qt's own file dialog gives its file name field this object name; a native dialog
            // would have no such child.
            proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
        });
        selector.findChild<QPushButton*>()->click();
        QCOMPARE(opened, m_Root.path() + folder);
        QCOMPARE(proposed, name);
    }

private:
    // One folder for the whole run, removed with the test object. Some tests add a "home" folder
    // to it, so a row for a missing path must not use that name.
    QTemporaryDir m_Root;
};

QUOR_QTEST_MAIN(PathSelectorTest)
#include "PathSelectorTest.moc"
