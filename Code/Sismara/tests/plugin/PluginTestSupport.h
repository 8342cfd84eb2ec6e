#pragma once

// Starts Quor's modules in a test process and finds the ribbon's groups and buttons the way
// a user sees them.
#include "ModalAnswerer.h"
#include "AwaitOutcome.h"
#include "AxisReadability.h"

#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/spectra/PSDData.h>
#include <Sismara/recording/RawData.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/plugin/Sismara.h>

#include <Framlet/Framlet.h>

#include <Quadrill/ControllerIF.h>
#include <Quadrill/Quadrill.h>
#include <Quadrill/SystemModeIF.h>

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/ViewManagerWidget.h>
#include <Windara/Windara.h>

#include <System/System.h>

#include <Sismara/views/BiomecDataLogV1V2Dialog.h>
#include <Sismara/views/CSVPropertiesDialog.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Utils/TypedNumberBox.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <Sismara/reports/ExportWizardDialog.h>
#include <QLayout>
#include <QPair>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>
#include <QWizard>

#include <qwt_plot.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>

namespace plugintest {

// A configuration file naming the program's modules, one configuration per entry of
// `configurations` ("Name:Module,Module,..."), the first the default. The test links every
// module library, so the kernel finds each module declared and loads nothing.
inline QString WriteConfiguration(const QStringList& configurations)
{
    const QString path = QDir::tempPath() + QStringLiteral("/SismaraTest.kelcfg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text = "<KELCFG>\n  <DEFAULTCONFIG NAME=\"" +
                      configurations.first().section(QLatin1Char(':'), 0, 0).toUtf8() +
                      "\"/>\n"
                      "  <MODULE NAME=\"Windara\" TYPE=\"Service\" FILE=\"WindaraService\"/>\n"
                      "  <MODULE NAME=\"Quadrill\" TYPE=\"Ext\" FILE=\"QuadrillExt\"/>\n"
                      "  <MODULE NAME=\"Framlet\" TYPE=\"Ext\" FILE=\"FramletExt\"/>\n"
                      "  <MODULE NAME=\"Tremdex\" TYPE=\"Plugin\" FILE=\"TremdexPlugin\"/>\n"
                      "  <MODULE NAME=\"Lumbara\" TYPE=\"Plugin\" FILE=\"LumbaraPlugin\"/>\n"
                      "  <MODULE NAME=\"Sismara\" TYPE=\"Plugin\" FILE=\"SismaraPlugin\"/>\n";
    for (const QString& configuration : configurations) {
        text += "  <CONFIG NAME=\"" + configuration.section(QLatin1Char(':'), 0, 0).toUtf8() + "\">\n";
        for (const QString& module : configuration.section(QLatin1Char(':'), 1).split(QLatin1Char(',')))
            text += "    <MODULE_REF NAME=\"" + module.toUtf8() + "\"/>\n";
        text += "  </CONFIG>\n";
    }
    text += "</KELCFG>\n";
    file.write(text);
    return path;
}

// The Windara module of the process (its library declared it when it was loaded).
inline dorvan::kel::windara::Windara* WindaraModule()
{
    dorvan::kel::system::System::GetInstance()->GetModuleByName(QStringLiteral("Windara"));
    return dorvan::kel::windara::Windara::s_Instance;
}

inline dorvan::kel::windara::MainWindow* Window() { return WindaraModule()->GetMainWindow(); }

// Starts the program's modules as its configuration does; true once the vibration mode is in
// the main window. The mentions of Framlet and Sismara also make the test link their libraries,
// whose loading declares the modules.
inline bool StartProgram()
{
    // The name the controllers' signals spell the recording's type with.
    qRegisterMetaType<dorvan::quor::sismara::FileAnalysisDataSPtr>("FileAnalysisDataSPtr");
    dorvan::kel::system::System* kernel = dorvan::kel::system::System::GetInstance();
    return kernel->LoadConfiguration(
               WriteConfiguration({QStringLiteral("Quor:Windara,Quadrill,Framlet,Tremdex,Lumbara,Sismara")})) &&
           kernel->Start({}, false) && dorvan::kel::windara::Framlet::s_Instance != nullptr &&
           dorvan::quor::sismara::Sismara::s_Instance != nullptr && Window() != nullptr;
}

inline dorvan::kel::windara::SystemModeIF* VibrationMode()
{
    return dorvan::kel::windara::Quadrill::s_Instance != nullptr
               ? dorvan::kel::windara::Quadrill::s_Instance->GetModeByName(QStringLiteral("Vibration"))
               : nullptr;
}

// The tabs of the vibration mode's views, and their titles from left to right.
inline dorvan::kel::windara::ViewManagerWidget* Views() { return VibrationMode()->GetViewManager(); }

inline QStringList Tabs()
{
    QStringList titles;
    for (int i = 0; i < Views()->count(); ++i)
        titles << Views()->tabText(i);
    return titles;
}

// A controller of the vibration mode by its name ("Import-Export Controller", ...). The
// controllers are the module's own classes: tests reach them as QObjects, through their
// signals and slots.
inline QObject* Controller(const QString& name)
{
    dorvan::kel::windara::SystemModeIF* mode = VibrationMode();
    for (int i = 0; mode != nullptr && i < mode->GetNumControllers(); ++i)
        if (mode->GetController(i)->GetName() == name)
            return mode->GetController(i);
    return nullptr;
}

// The groups of a page of the ribbon bar the main window shows, in display order: each
// group's title and the widget its controller gave.
inline QList<QPair<QString, QWidget*>> Groups(const QString& page = QStringLiteral("Home"))
{
    QList<QPair<QString, QWidget*>> groups;
    dorvan::kel::windara::MainWindow* window = Window();
    if (window == nullptr || window->GetRibbonBarWidget() == nullptr)
        return groups;
    auto* tabs = window->GetRibbonBarWidget()->findChild<QTabWidget*>();
    for (int tab = 0; tabs != nullptr && tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) != page)
            continue;
        QLayout* layout = tabs->widget(tab)->layout();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* group = layout->itemAt(i)->widget();
            if (group == nullptr)
                continue;
            auto* title = group->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            auto* grid = group->findChild<QGridLayout*>();
            groups.append({title != nullptr ? title->text() : QString(), grid != nullptr ? grid->parentWidget() : nullptr});
        }
    }
    return groups;
}

inline QStringList GroupTitles(const QString& page = QStringLiteral("Home"))
{
    QStringList titles;
    for (const auto& group : Groups(page))
        titles << group.first;
    return titles;
}

inline QWidget* Group(const QString& title)
{
    for (const auto& group : Groups())
        if (group.first == title)
            return group.second;
    return nullptr;
}

// "text@row,column" for every button of the group, row by row.
inline QStringList ButtonCells(const QString& group)
{
    QStringList cells;
    QWidget* content = Group(group);
    auto* grid = content != nullptr ? qobject_cast<QGridLayout*>(content->layout()) : nullptr;
    if (grid == nullptr)
        return cells;
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem* item = grid->itemAtPosition(row, column);
            auto* button = item != nullptr ? qobject_cast<QToolButton*>(item->widget()) : nullptr;
            if (button != nullptr)
                cells << QStringLiteral("%1@%2,%3").arg(button->text()).arg(row).arg(column);
        }
    return cells;
}

inline QToolButton* Button(const QString& group, const QString& text)
{
    QWidget* content = Group(group);
    if (content == nullptr)
        return nullptr;
    for (QToolButton* button : content->findChildren<QToolButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The text of a weighted analysis's summary grid in the row of `row` ("X-axis: " ...) and the
// column titled `column`.
inline QString SummaryText(QWidget* view, const QString& row, const QString& column)
{
    for (QGroupBox* box : view->findChildren<QGroupBox*>()) {
        if (box->title() != QStringLiteral("Weighted Acceleration Summaries"))
            continue;
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        int r = -1, c = -1;
        for (int i = 0; i < grid->rowCount(); ++i)
            if (auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(i, 0) ? grid->itemAtPosition(i, 0)->widget() : nullptr))
                if (label->text() == row)
                    r = i;
        for (int j = 0; j < grid->columnCount(); ++j)
            if (auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(0, j) ? grid->itemAtPosition(0, j)->widget() : nullptr))
                if (label->text() == column)
                    c = j;
        if (r > 0 && c > 0)
            return qobject_cast<QLabel*>(grid->itemAtPosition(r, c)->widget())->text();
    }
    return QStringLiteral("(no such cell)");
}

// A weighting factor of ISO 2631-1:1997 at a nominal centre, read from the scipy-computed table
// at `table` (the fixture WholeBodyWeightings.txt: column 4 Wd as Table 3 rounds it, column 6
// Wk); -1 when the table has none.
inline double WholeBodyFactor(const QString& table, double frequency, int column)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        if (!fields.first().startsWith(QLatin1Char('#')) && fields.size() > column &&
            std::abs(fields.first().toDouble() - frequency) < 1e-9)
            return fields.at(column).toDouble();
    }
    return -1.0;
}

// Typed over the field's text as a user does: the old text selected, the new one typed, and
// the focus moved on.
inline void TypeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// Runs deferred deletions, so that what was let go is gone.
inline void FlushDeletions()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// How a user answers the dialogs of one import.
struct ImportAnswers
{
    // The file chosen in the file dialog; empty cancels it.
    QString file;
    // OK or Cancel in the recording's options dialog.
    bool acceptOptions = true;
    // Typed into the delimited-text dialog's frequency.
    int frequency = 1000;
    // The delimited-text dialog's box "Is the first row for frequency/timestamp?" ticked.
    bool timeStamps = false;
};

// Answers the import's dialogs and message boxes as `answers` says and notes each in `seen`:
// "file dialog <folder it opened in>", "options", "box <title>|<text>". The progress dialog is
// left to the load.
inline std::function<void(QWidget*)> AnswerImport(const ImportAnswers& answers, QStringList* seen)
{
    return [answers, seen](QWidget* modal) {
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            *seen << QStringLiteral("file dialog ") + files->directory().absolutePath();
            if (answers.file.isEmpty()) {
                files->reject();
            } else {
                // Typed into the file name field and confirmed with Enter.
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                name->setText(answers.file);
                QTest::keyClick(name, Qt::Key_Return);
            }
        } else if (qobject_cast<dorvan::quor::sismara::CSVPropertiesDialog*>(modal) != nullptr ||
                   qobject_cast<dorvan::quor::sismara::BiomecDataLogV1V2Dialog*>(modal) != nullptr) {
            *seen << QStringLiteral("options");
            if (answers.timeStamps)
                if (auto* box = modal->findChild<QCheckBox*>())
                    box->click();
            for (QFormLayout* form : modal->findChildren<QFormLayout*>())
                for (int row = 0; row < form->rowCount(); ++row) {
                    QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
                    QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
                    auto* text = label != nullptr ? qobject_cast<QLabel*>(label->widget()) : nullptr;
                    auto* box = field != nullptr
                                    ? qobject_cast<dorvan::kel::utils::TypedNumberBox*>(field->widget())
                                    : nullptr;
                    if (text != nullptr && box != nullptr && text->text() == QStringLiteral("What is the frequency?")) {
                        box->selectAll();
                        QTest::keyClicks(box, QString::number(answers.frequency));
                    }
                }
            modal->findChild<QDialogButtonBox*>()
                ->button(answers.acceptOptions ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *seen << QStringLiteral("box %1|%2").arg(box->windowTitle(), box->text());
            // A question whether to save unsaved work is answered Discard, one whether to
            // replace a file Yes.
            for (const QMessageBox::StandardButton answer : {QMessageBox::Ok, QMessageBox::Discard, QMessageBox::Yes})
                if (QAbstractButton* button = box->button(answer)) {
                    button->click();
                    break;
                }
        }
    };
}

// A delimited text recording of `rows` rows of three columns.
inline QString WriteThreeColumns(const QString& name, int rows)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text;
    for (int i = 0; i < rows; ++i)
        text += QByteArray::number((i % 7) * 0.125) + '\t' + QByteArray::number((i % 5) * -0.25) + '\t' +
                QByteArray::number((i % 3) * 0.5) + '\n';
    file.write(text);
    return path;
}

// A DataLOG version 2 recording at `path` of three channels "ACC X", "ACC Y", "ACC Z" (which the
// channel dialog proposes as the three axes) of `samples` samples each, sampled at 10^6 /
// `microseconds` per second (the period code with bit 15 set counts microseconds); sample i of
// channel c is raw(c, i) thousandths of m/s², written a block at a time (a full shift's 173 MB
// are never held whole). False when the file could not be written.
inline bool WriteDataLogFile(const QString& path, qint64 samples, int microseconds,
                             const std::function<qint16(int channel, qint64 i)>& raw)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray header = "Biometrics DataLOG File V2\r\nSTART = 12/03/2020 10:15:00\r\nEND = 12/03/2020 10:25:00\r\n"
                        "Recorded=7\r\n";
    for (int channel = 0; channel < 3; ++channel)
        header += QStringLiteral("CHANNEL %1 = %2 %3 0 4000 0 -3 m/s/s\r\nTITLE %1 = ACC %4 \r\n")
                      .arg(channel)
                      .arg(samples)
                      .arg(0x8000 | microseconds)
                      .arg(QLatin1Char("XYZ"[channel]))
                      .toLatin1();
    header += "NOTES = rate\r\n\x1a";
    if (file.write(header) != header.size())
        return false;
    QByteArray block;
    for (int channel = 0; channel < 3; ++channel)
        for (qint64 i = 0; i < samples; ++i) {
            const qint16 value = raw(channel, i);
            block += char(value & 0xFF);
            block += char((value >> 8) & 0xFF);
            if (block.size() >= (1 << 21) || i + 1 == samples) {
                if (file.write(block) != block.size())
                    return false;
                block.clear();
            }
        }
    return true;
}

// The same in the temporary folder under `name`, of a sawtooth on each channel; its path, empty
// when it could not be written.
inline QString WriteDataLog(const QString& name, int samples, int microseconds)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    return WriteDataLogFile(path, samples, microseconds,
                            [](int channel, qint64 i) { return qint16((i * (channel + 3)) % 2000 - 1000); })
               ? path
               : QString();
}

// What a reader finds wrong with the axes of each plot shown on `page` (AxisReadability), at
// the size it has and at its least size, as the view gives it in a smaller window (laid out by
// the view again afterwards); each fault follows `where` and the size. `plots` counts the plots
// looked at.
inline QStringList UnreadablePlots(QWidget* page, const QString& where, int* plots)
{
    QStringList unreadable;
    const auto sizeText = [](const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); };
    for (QwtPlot* plot : page->findChildren<QwtPlot*>()) {
        if (!plot->isVisible())
            continue;
        ++*plots;
        for (const QString& fault : quortest::UnreadableAxes(plot))
            unreadable << where + QStringLiteral(" at %1: ").arg(sizeText(plot->size())) + fault;
        const QSize shown = plot->size();
        plot->resize(plot->minimumSize());
        QCoreApplication::processEvents();
        for (const QString& fault : quortest::UnreadableAxes(plot))
            unreadable << where + QStringLiteral(" at its least %1: ").arg(sizeText(plot->size())) + fault;
        plot->resize(shown);
        QCoreApplication::processEvents();
    }
    return unreadable;
}

// Whether an export is under way: its wizard lives until the report is written.
inline bool Exporting()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<dorvan::quor::sismara::ExportWizardDialog*>(widget) != nullptr)
            return true;
    return false;
}

// Goes through the export wizard as a user does, the report's path typed into its file page,
// up to Finish; other boxes are left alone. A path the file page refuses greys its Next: the
// wizard is cancelled then, and no report is written.
inline std::function<void(QWidget*)> AnswerExportWizard(const QString& path)
{
    return [path](QWidget* modal) {
        auto* wizard = qobject_cast<QWizard*>(modal);
        if (wizard == nullptr)
            return;
        while (wizard->currentId() < 1)
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        auto* edit = wizard->page(1)->findChild<QLineEdit*>();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, path);
        while (wizard->currentId() < 2) {
            if (!wizard->button(QWizard::NextButton)->isEnabled()) {
                QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
                return;
            }
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        }
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    };
}

// The windows on screen, with what a progress dialog says, as a wait that runs out shows them.
inline QStringList ShownWindows()
{
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        QString text = widget->metaObject()->className() + QStringLiteral(" \"") + widget->windowTitle() + '"';
        if (auto* progress = qobject_cast<QProgressDialog*>(widget))
            text += QStringLiteral(" at %1 of %2: %3")
                        .arg(progress->value())
                        .arg(progress->maximum())
                        .arg(progress->labelText());
        shown << text;
    }
    return shown;
}

// Presses "Export to file" and goes through the wizard (AnswerExportWizard), and returns once
// the report is written (the window goes on with its events meanwhile): false, with the windows
// then shown, when it is still under way after ten minutes. Other boxes are left to the caller's
// answerer.
inline quortest::Awaited ExportTo(const QString& path)
{
    quortest::ModalAnswerer answerer(AnswerExportWizard(path));
    QTest::mouseClick(Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file")), Qt::LeftButton);
    return QUOR_AWAIT_OUTCOME(!Exporting(), ShownWindows(), 600000);
}

// Answers the raw view's "Add Section" form, if `modal` is it: `start` and `end` typed into its
// fields, then OK. False for any other dialog.
inline bool AnswerAddSection(QWidget* modal, double start, double end)
{
    if (qobject_cast<dorvan::quor::sismara::TabInterface*>(modal->parentWidget()) == nullptr)
        return false;
    const QList<QLineEdit*> fields = modal->findChildren<QLineEdit*>();
    if (fields.size() != 2)
        return false;
    for (int i = 0; i < 2; ++i) {
        fields[i]->selectAll();
        QTest::keyClicks(fields[i], QString::number(i == 0 ? start : end, 'f', 3));
    }
    modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return true;
}

// Table 1 of ISO 2631-1 (rows X, Y, Z and Sum, each value as the reports write it) computed
// afresh on the recording of `file` with the given selections, the FFT view's band limit and
// the result view's application and window length.
inline QList<QStringList> FreshTableOne(const dorvan::quor::sismara::FileAnalysisDataSPtr& file,
                                        const QVector<QRectF>& selections,
                                        dorvan::quor::sismara::WeightedAccelerometerBasedView* view)
{
    using namespace dorvan::quor::sismara;
    auto fresh = boost::make_shared<FileAnalysisData>();
    fresh->SetAcquisitionData(file->GetAcquisitionData());
    auto raw = boost::make_shared<RawData>(file->GetAcquisitionData());
    raw->AddSelections(selections);
    fresh->SetRawData(raw);
    auto fft = boost::make_shared<FFTData>();
    fft->SetButterworthParameters(file->GetFFTData()->GetButterworthParameters());
    fresh->SetFFTData(fft);
    fresh->SetPSDData(boost::make_shared<PSDData>());
    WBISO26311 analysis(fresh);
    analysis.SetApplication(view->GetWeightedAccelerationSummaries()->GetApplication());
    analysis.SetWindowLength(view->GetWindowLength());
    analysis.Calculate();
    const QMap<QString, QMap<int, double>> summaries = analysis.GetSummaries();
    QList<QStringList> rows;
    const QStringList labels{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("Sum")};
    for (int k = 1; k <= 4; ++k) {
        QStringList fields(labels[k - 1]);
        for (const QString& title : view->GetColumnTitles())
            fields << QString::number(summaries.value(title).value(k), 'f', 2);
        rows << fields;
    }
    return rows;
}

} // namespace plugintest

