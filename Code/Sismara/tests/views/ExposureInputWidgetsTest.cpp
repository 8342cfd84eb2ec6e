// The small pieces of the ISO 2631-5:2018 input: the exposure file selector with its open
// dialog, and the year and pattern dialogs.
#include <Sismara/views/ExposureFileSelectorWidget.h>
#include <Sismara/views/PatternDialog.h>
#include <Sismara/views/YearDialog.h>
#include <Utils/UnitValue.h>

#include <Evidence.h>
#include <ModalScript.h>
#include <QuorTest.h>

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::UnitValue;
using quortest::ModalScript;

namespace {

QString Write(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("1\t2\t3\n");
    return path;
}

ModalScript::Answer TypeIntoFileDialog(const QString& path, QString* caption = nullptr, QString* folder = nullptr)
{
    return [path, caption, folder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        if (caption != nullptr)
            *caption = dialog->windowTitle();
        if (folder != nullptr)
            *folder = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

QTableWidget* Table(QDialog& dialog) { return dialog.findChild<QTableWidget*>(); }

} // namespace

class ExposureInputWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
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
            ModalScript script({TypeIntoFileDialog(path, &caption)});
            QTest::mouseClick(seat.findChild<QPushButton*>(), Qt::LeftButton);
            QTRY_COMPARE(script.Left(), 0);
        }
        QCOMPARE(caption, QString("Select Ground/Seat a file"));
        QCOMPARE(seat.GetFilePath(), path);
        QCOMPARE(seat.findChild<QLabel*>()->text(), QString("seat.txt"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0], (QVariantList{path, QString()}));
        QCOMPARE(QSettings().value(ExposureFileSelectorWidget::LAST_DIR_KEY).toString(), folder.path());
        quortest::GrabEvidence(&seat, "exposure-file-selector");

        // Another selector starts where the last file was chosen; cancelling changes nothing.
        ExposureFileSelectorWidget hands("Hands", nullptr);
        hands.show();
        QString start;
        QSettings().setValue(ExposureFileSelectorWidget::LAST_DIR_KEY, folder.path());
        {
            ModalScript script({TypeIntoFileDialog(QString(), nullptr, &start)});
            QTest::mouseClick(hands.findChild<QPushButton*>(), Qt::LeftButton);
            QTRY_COMPARE(script.Left(), 0);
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
        QVERIFY(!back.SetFilePath(folder.filePath("missing.txt")));
        QVERIFY(!back.SetFilePath(folder.path()));
        QVERIFY(!back.SetFilePath(QString()));
        QCOMPARE(changed.count(), 0);
        // The same path twice: announced twice, the second time as its own old path.
        QVERIFY(back.SetFilePath(path));
        QVERIFY(back.SetFilePath(path));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[1], (QVariantList{path, path}));
        back.ClearFilePath();
        QCOMPARE(back.GetFilePath(), QString());
        QCOMPARE(back.findChild<QLabel*>()->text(), QString());
        QCOMPARE(changed.count(), 2);
    }

    void yearDialogAlwaysWaitsWithAnEmptyRow()
    {
        YearDialog dialog;
        dialog.show();
        QCOMPARE(dialog.GetHeaders(),
                 (QStringList{"Year", "Weight", "Height", "Pattern", "Days per year", "Action"}));
        QTableWidget* table = Table(dialog);
        QCOMPARE(table->rowCount(), 1);
        auto* year = qobject_cast<QSpinBox*>(table->cellWidget(0, 0));
        QCOMPARE(year->value(), QDate::currentDate().year() - 45);
        // Editing the only row appends the next one.
        year->setValue(2001);
        QCOMPARE(table->rowCount(), 2);
        qobject_cast<QDoubleSpinBox*>(table->cellWidget(0, 1))->setValue(81.5);
        qobject_cast<QDoubleSpinBox*>(table->cellWidget(0, 2))->setValue(1.8);
        auto* pattern = qobject_cast<QLineEdit*>(table->cellWidget(0, 3));
        pattern->setFocus();
        QTest::keyClicks(pattern, "Harvest");
        QTest::keyClick(pattern, Qt::Key_Return);
        qobject_cast<QDoubleSpinBox*>(table->cellWidget(0, 4))->setValue(120);
        QCOMPARE(table->rowCount(), 2);

        // Delete on the last row does nothing; on another it removes that row.
        QTest::mouseClick(qobject_cast<QPushButton*>(table->cellWidget(1, 5)), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 2);
        const QList<YearDialog::YearEntry> years = dialog.GetYears();
        QCOMPARE(years.size(), 2);
        QCOMPARE(years[0].year, 2001);
        QCOMPARE(years[0].weight.Get(UnitValue::KILOGRAM), 81.5);
        QCOMPARE(years[0].weight.GetUnit(), UnitValue::GetDefaultUnit(UnitValue::MASS));
        QCOMPARE(years[0].height.GetUnit(), UnitValue::GetDefaultUnit(UnitValue::LENGTH));
        QCOMPARE(years[0].height.Get(UnitValue::METER), 1.8);
        QCOMPARE(years[0].pattern, QString("Harvest"));
        QCOMPARE(years[0].daysPerYear, 120);
        quortest::GrabEvidence(&dialog, "year-dialog");
        QTest::mouseClick(qobject_cast<QPushButton*>(table->cellWidget(0, 5)), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 1);
    }

    void yearDialogRemembersTheFolderOfAValidPath()
    {
        QTemporaryDir folder;
        YearDialog dialog;
        dialog.show();
        auto* path = dialog.findChild<QLineEdit*>();
        QVERIFY(path != nullptr);
        path->setFocus();
        QTest::keyClicks(path, folder.filePath("years.csv"));
        QTest::keyClick(path, Qt::Key_Return);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.GetFilePath(), folder.filePath("years.csv"));
        QVERIFY(QSettings().contains(YearDialog::YEAR_PATH_KEY));
    }

    void patternDialogHasOnlyItsButtons()
    {
        PatternDialog dialog;
        dialog.show();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttons->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QUOR_QTEST_MAIN(ExposureInputWidgetsTest)
#include "ExposureInputWidgetsTest.moc"
