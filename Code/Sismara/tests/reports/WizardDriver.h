#pragma once

// The export wizard on the screen, driven as a user drives it: its buttons, the path typed, the
// delimiter chosen from the keyboard, the boxes of the section tree clicked where they are drawn.
#include "ReportTestSupport.h"

#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/ExportWizardDialog.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace reporttest {

using dorvan::quor::sismara::ExportAlgorithmHandlerSPtr;
using dorvan::quor::sismara::ExportWizardDialog;

// One wizard on the screen with its pages' widgets at hand.
class WizardDriver
{
public:
    explicit WizardDriver(const ExportAlgorithmHandlerSPtr& handler)
        : wizard(handler)
    {
        wizard.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    }

    void Next() { QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton); }
    void Back() { QTest::mouseClick(wizard.button(QWizard::BackButton), Qt::LeftButton); }
    void Finish() { QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton); }

    QLineEdit* PathEdit() const { return wizard.page(1)->findChild<QLineEdit*>(); }
    // The texts the file page shows below its path field, besides the delimiter row's caption.
    QStringList TextsBelowThePath() const
    {
        QStringList texts;
        const int below = PathEdit()->mapTo(wizard.page(1), QPoint(0, PathEdit()->height())).y();
        for (QLabel* label : wizard.page(1)->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && label->buddy() == nullptr &&
                label->mapTo(wizard.page(1), QPoint()).y() >= below)
                texts << label->text();
        return texts;
    }
    QComboBox* DelimiterBox() const { return wizard.page(1)->findChild<QComboBox*>(); }
    QTreeWidget* Tree() const { return wizard.page(2)->findChild<QTreeWidget*>(); }
    // What the section page says below its tree; empty when it says nothing.
    QString TextBelowTheTree() const
    {
        QStringList texts;
        for (QLabel* label : wizard.page(2)->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        return texts.join(QLatin1Char('\n'));
    }
    bool CanFinish() const { return wizard.button(QWizard::FinishButton)->isEnabled(); }
    // Finish is greyed, and a click on it anyway leaves the wizard open and nothing at `path`.
    void ExpectNothingWrittenTo(const QString& path)
    {
        EXPECT_FALSE(CanFinish());
        Finish();
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }

    // Goes to the file page and types the path over what the field holds.
    void TypePath(const QString& path)
    {
        while (wizard.currentId() < 1)
            Next();
        QLineEdit* edit = PathEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, path);
    }

    // Back to the file page, where the extension of the name is typed over, as a user changes
    // "n1.csv" into "n1.txt": the rest of the path stays as it was.
    void ChangeExtension(const QString& extension)
    {
        while (wizard.currentId() > 1)
            Back();
        QLineEdit* edit = PathEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        const int typed = edit->text().size() - edit->text().lastIndexOf(QLatin1Char('.')) - 1;
        for (int i = 0; i < typed; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, extension);
    }

    void ChooseDelimiter(int index)
    {
        QComboBox* box = DelimiterBox();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
    }

    void ShowTree()
    {
        while (wizard.currentId() < 2) {
            if (!wizard.button(QWizard::NextButton)->isEnabled()) {
                ADD_FAILURE() << "Next is greyed on page " << wizard.currentId();
                return;
            }
            Next();
        }
        Tree()->expandAll();
    }

    QTreeWidgetItem* Item(const QString& path) const
    {
        QTreeWidgetItem* found = nullptr;
        for (const QString& name : path.split(QLatin1Char('/'))) {
            QTreeWidgetItem* next = nullptr;
            const int count = found ? found->childCount() : Tree()->topLevelItemCount();
            for (int i = 0; i < count && next == nullptr; ++i) {
                QTreeWidgetItem* candidate = found ? found->child(i) : Tree()->topLevelItem(i);
                if (candidate->text(0) == name)
                    next = candidate;
            }
            if (next == nullptr)
                return nullptr;
            found = next;
        }
        return found;
    }

    // Clicks the item's check box until it shows `state`: a section partly ticked is ticked by
    // its first click.
    void ClickBoxUntil(const QString& path, Qt::CheckState state)
    {
        for (int click = 0; click < 2 && Item(path) != nullptr && Item(path)->checkState(0) != state; ++click)
            ClickBox(path);
        ASSERT_NE(Item(path), nullptr) << path.toStdString();
        ASSERT_EQ(Item(path)->checkState(0), state) << path.toStdString();
    }

    // Clicks the item's check box, where the view draws it.
    void ClickBox(const QString& path)
    {
        QTreeWidgetItem* item = Item(path);
        ASSERT_NE(item, nullptr) << path.toStdString();
        QTreeWidget* tree = Tree();
        tree->scrollToItem(item);
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualItemRect(item);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text(0);
        const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }

    // To the section page for `path` as the user gets there: the path typed and, when the page
    // shows the delimiter row (a CSV), the `delimiter`th choice taken (2 is ";"). The tree then
    // holds the sections the wizard offers for that format, all ticked.
    void ShowTreeFor(const QString& path, int delimiter = 2)
    {
        TypePath(path);
        if (DelimiterBox()->isVisible())
            ChooseDelimiter(delimiter);
        ShowTree();
    }

    // Finish, then the export of the report to its end, as the program runs it: true when the
    // wizard was accepted and the report written.
    bool FinishAndExport()
    {
        Finish();
        if (wizard.result() != int(QDialog::Accepted)) {
            ADD_FAILURE() << "the wizard was not accepted on page " << wizard.currentId();
            return false;
        }
        return ExportAndWait(wizard);
    }

    // Every item as a path, and the paths of the unticked ones (a section partly ticked is
    // written, with what is ticked under it).
    QStringList ItemPaths(bool uncheckedOnly = false) const
    {
        QStringList paths;
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item, const QString& prefix) {
            const QString path = prefix.isEmpty() ? item->text(0) : prefix + QLatin1Char('/') + item->text(0);
            if (!uncheckedOnly || item->checkState(0) == Qt::Unchecked)
                paths << path;
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), path);
        };
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            walk(Tree()->topLevelItem(i), QString());
        return paths;
    }

    ExportWizardDialog wizard;
};

} // namespace reporttest
