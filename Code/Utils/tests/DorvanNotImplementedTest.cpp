/*
 * Opens the message box of DorvanNotImplemented, reads it from a timer callback while it is modal,
 * clicks its default button, and compares the readings once the call has returned.
 */
#include "QuorTest.h"

#include <Utils/DorvanAssert.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

using namespace dorvan::kel::utils;

class DorvanNotImplementedTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFixedTextsAndReturnsWhenClosed()
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QString defaultButton;
        // Icon and count start at values the checks below reject, so a callback that never ran
        // cannot pass.
        int buttons = -1;
        // Queued before the call because the box blocks in its own event loop; the zero timer
        // fires there, and the click lets the call return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->defaultButton()->click();
        });
        DorvanNotImplemented("anything", 42);
        QCOMPARE(title, QString("Feature not implemented"));
        QCOMPARE(text, QString("The feature you are trying to use is not implemented."));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, 1);
        QCOMPARE(defaultButton, QString("OK").prepend(defaultButton.startsWith('&') ? "&" : ""));
    }
};

QUOR_QTEST_MAIN(DorvanNotImplementedTest)
#include "DorvanNotImplementedTest.moc"
