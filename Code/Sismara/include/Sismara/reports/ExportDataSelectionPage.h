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

// The export wizard's page of report sections: a check-box tree over the writer's sections, in
// which what shows ticked is what the report holds. A box clicked ticks or unticks its whole
// subtree, and a section above shows the state of what is under it: ticked when all of it is,
// partly ticked when some of it is (it is then written with the parts ticked under it only),
// unticked when none of it is (nothing of it is written). Without pictures (CSV, text) the
// graph sections below the top level are left out and deselected. The ticks are the user's for
// the whole wizard: a tree built again for another format (Back, another name, Next) shows every
// leaf it shared with an earlier tree as the user left it there; a leaf new to the format is
// ticked, as in a fresh tree, unless a click of the user's left a section above it unticked
// whole, which stays unticked whole (and one left ticked whole stays ticked whole). Finish is greyed
// (isComplete), with the reason below the tree, while nothing ticked would be written, and while
// a ticked section waits on a view's field that refuses its text (said as the view's strip says
// it): the section can be unticked, or the field mended.
class SISMARA_EXPORT ExportDataSelectionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ExportDataSelectionPage(ExportAlgorithmHandlerSPtr handler);
    ~ExportDataSelectionPage() override;

    ExportAlgorithmHandlerSPtr GetHandler() const;
    bool isComplete() const override;

public slots:
    // The sections take the ticks the tree shows; Qt has carried a click on a box to the
    // sections under it and above it already.
    void OnTreeItemClicked(QTreeWidgetItem* _item, int _column);
    // Builds the tree again for a format with or without pictures, when that changes.
    void EnableImages(bool _enable);

private:
    // Shows, and gives, why the report cannot be written with the sections ticked: nothing
    // ticked, or ticked sections that wait (ExportAlgorithmHandler::WhySectionsWait) on a field
    // that refuses its text; empty when it can.
    QString ShowWhyNotWritten() const;
    void FillTree();
    void AddSubSections(QList<SectionSPtr> sections, QTreeWidgetItem* parent);
    QTreeWidgetItem* CreateItem(const SectionSPtr& section);
    // Sets every shown section's flag from its item: set while the item is ticked or partly
    // ticked; and keeps the user's ticks for a tree built again.
    void TakeTicks();

    std::unique_ptr<ExportDataSelectionPageImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
