// The trial About box: what it shows, and that its red button answers with a message box.
#include <Lumbara/AboutDialog.h>

#include <LogCapture.h>
#include <QuorTest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using dorvan::quor::lumbara::AboutDialog;

// Each test builds its own dialog, so no widget state passes between them; they share just the
// application name and version set at the start.
class AboutDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot once before the tests. The label texts expected below are these
        // two values, "Quor 6.0.26307" being both joined by a space.
        QCoreApplication::setApplicationName(QStringLiteral("Quor"));
        QCoreApplication::setApplicationVersion(QStringLiteral("6.0.26307"));
    }

    void showsNameVersionAndAnEmptyModuleTree()
    {
        // The capture must exist before the dialog, or messages logged during its construction
        // would be missed.
        quortest::ScopedLogCapture log;
        AboutDialog dialog;
        QVERIFY(dialog.minimumWidth() >= 600 && dialog.minimumHeight() >= 400);
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("Quor 6.0.26307")));
        QVERIFY(texts.contains(QStringLiteral("6.0.26307")));
        auto* tree = dialog.findChild<QTreeWidget*>();
        QVERIFY(tree != nullptr);
        QCOMPARE(tree->topLevelItemCount(), 0);
        QVERIFY(tree->isHeaderHidden());

        const QStringList debug = log.Texts(QtDebugMsg);
        for (const char* line : {"What's New button geometry:", "What's New button is visible:",
                                 "What's New button is enabled:"}) {
            // Compared by prefix, since values such as the geometry may follow the colon. One
            // matching debug message is enough, in whatever order they came, and a failure names
            // the missing line.
            bool found = false;
            for (const QString& text : debug)
                found = found || text.startsWith(QLatin1String(line));
            QVERIFY2(found, line);
        }
    }

    void whatsNewButtonShowsItsMessageAndOkAccepts()
    {
        AboutDialog dialog;
        dialog.show();
        QPushButton* whatsNew = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("WHAT'S NEW - DEBUG VISIBLE"))
                whatsNew = button;
        // QVERIFY leaves the test on failure, so the pointer is not used below when no button
        // carries that exact text.
        QVERIFY(whatsNew != nullptr);
        QVERIFY(whatsNew->styleSheet().contains(QStringLiteral("background-color: red")));

        QString title;
        QString text;
        // Queued before the click because a modal message box holds click() in its own event loop
        // until it is closed. The timer fires inside that loop, copies the box's texts and accepts
        // it, which lets click() return. If no message box is active, both strings stay empty and
        // the comparisons below fail.
        QTimer::singleShot(0, [&]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        whatsNew->click();
        QCOMPARE(title, QStringLiteral("Debug"));
        QCOMPARE(text, QStringLiteral("What's New button works!"));

        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
        // QCOMPARE wants both sides of one type, hence the cast of the enum value to the int that
        // result() returns.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QUOR_QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
