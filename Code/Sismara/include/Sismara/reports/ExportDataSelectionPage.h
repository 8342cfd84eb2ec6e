#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <QList>
#include <QWizardPage>

#include <memory>

class QTreeWidgetItem;

namespace dorvan {
namespace quor {
namespace sismara {

class ExportDataSelectionPageImpl;

// The export wizard's page of report sections: a check-box tree over the writer's sections.
// A click on an item applies its state to its whole subtree. Without pictures (CSV, text) the
// graph sections below the top level are left out and deselected. While a ticked section waits
// on a view's field that refuses its text, the page says which and why below the tree, as the
// view's strip says it, and Finish is greyed (isComplete): the section can be unticked, or the
// field mended.
class SISMARA_EXPORT ExportDataSelectionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ExportDataSelectionPage(ExportAlgorithmHandlerSPtr handler);
    ~ExportDataSelectionPage() override;

    ExportAlgorithmHandlerSPtr GetHandler() const;
    bool isComplete() const override;

public slots:
    void OnTreeItemClicked(QTreeWidgetItem* _item, int _column);
    // Rebuilds the tree, every shown section ticked.
    void EnableImages(bool _enable);

private:
    // Shows, and gives, why ticked sections wait (ExportAlgorithmHandler::WhySectionsWait) on a
    // field that refuses its text; empty when none does.
    QString ShowWaits() const;
    void FillTree();
    void AddSubSections(QList<SectionSPtr> sections, QTreeWidgetItem* parent);
    QTreeWidgetItem* CreateItem(const SectionSPtr& section);
    void SetItemCheckState(QTreeWidgetItem* item, Qt::CheckState state);
    void SetCheckStateRecursive(QTreeWidgetItem* item, int column, Qt::CheckState state);

    std::unique_ptr<ExportDataSelectionPageImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
