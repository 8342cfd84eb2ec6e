#include <Sismara/reports/ExportDataSelectionPage.h>

#include "RefusalLabel.h"

#include <Sismara/views/BaseView.h>
#include <Utils/DorvanAssert.h>

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;

namespace {
const int PATH_ROLE = Qt::UserRole + 1;
const int SECTION_ROLE = Qt::UserRole + 2;
} // namespace

class ExportDataSelectionPageImpl
{
public:
    QVBoxLayout* m_layout = nullptr;
    QTreeWidget* m_tree = nullptr;
    ExportAlgorithmHandlerSPtr m_handler;
    bool m_imagesEnabled = true;
    // Below the tree: why the report cannot be written with the sections ticked (nothing ticked,
    // or the fields that ticked sections wait on), while it cannot.
    QLabel* m_waitLabel = nullptr;
    // While the tree is built: its items' changes are the building's, not the user's.
    bool m_filling = false;
    // The user's ticks, by section, for this wizard: those of the leaves a tree showed, and
    // those carried to the parts a tree did not show of a section the user left ticked or
    // unticked whole. A tree built for another format shows them again; a leaf without one is
    // ticked, as in a fresh tree.
    QHash<const Section*, bool> m_ticks;
    // The state each section of the tree on show showed last.
    QHash<const Section*, Qt::CheckState> m_shown;
    // The sections whose items were open, opened again in a tree built for another format.
    QSet<const Section*> m_open;
};

namespace {

SectionSPtr SectionOf(const QTreeWidgetItem* item) { return item->data(0, SECTION_ROLE).value<SectionSPtr>(); }

// Every item of the tree, parents before their children.
void ForEachItem(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& visit)
{
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        visit(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
}

// `ticked` for every section under `section`.
void CarryDown(QHash<const Section*, bool>& ticks, const SectionSPtr& section, bool ticked)
{
    for (const SectionSPtr& child : section->subSections) {
        ticks[child.get()] = ticked;
        CarryDown(ticks, child, ticked);
    }
}

} // namespace

ExportDataSelectionPage::ExportDataSelectionPage(ExportAlgorithmHandlerSPtr handler)
    : d(new ExportDataSelectionPageImpl)
{
    setTitle(QStringLiteral("Data Selection Page"));
    d->m_handler = std::move(handler);

    d->m_tree = new QTreeWidget(this);
    DorvanAssert(connect(d->m_tree, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
                         SLOT(OnTreeItemClicked(QTreeWidgetItem*, int))),
                 QStringLiteral("ExportDataSelectionPage::ExportDataSelectionPage"),
                 QStringLiteral("Could not connect qtreewidget "));
    // Every change of a box, by a click or from the keyboard (space, which sends no click), and
    // of the boxes above and below it that follow it: the sections follow the tree.
    connect(d->m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column != 0 || d->m_filling)
            return;
        TakeTicks();
        emit completeChanged();
    });
    d->m_tree->header()->hide();

    d->m_waitLabel = CreateRefusalLabel(this);
    FillTree();

    d->m_layout = new QVBoxLayout(this);
    d->m_layout->addWidget(d->m_tree);
    d->m_layout->addWidget(d->m_waitLabel);
}

ExportDataSelectionPage::~ExportDataSelectionPage() = default;

ExportAlgorithmHandlerSPtr ExportDataSelectionPage::GetHandler() const { return d->m_handler; }

bool ExportDataSelectionPage::isComplete() const { return ShowWhyNotWritten().isEmpty(); }

QString ExportDataSelectionPage::ShowWhyNotWritten() const
{
    // A field that refuses its text is known before the export starts (the views cannot be
    // edited while the wizard is up): said here, where the section waiting on it can be
    // unticked. What else keeps a view from being current is found once the export has the
    // views compute.
    QString why;
    if (!d->m_handler || !d->m_handler->HasSectionsToWrite())
        why = tr("Nothing is ticked, so the report would hold nothing: tick the sections it is to hold.");
    else
        why = d->m_handler->WhySectionsWait([](const BaseView* view) {
            return view->RefusedFieldNamed().isEmpty() ? QString() : view->WhyResultsNotCurrentNamed();
        });
    if (d->m_waitLabel != nullptr) {
        d->m_waitLabel->setText(why);
        d->m_waitLabel->setVisible(!why.isEmpty());
    }
    return why;
}

void ExportDataSelectionPage::OnTreeItemClicked(QTreeWidgetItem* _item, int)
{
    if (_item == nullptr)
        return;
    TakeTicks();
    emit completeChanged();
}

void ExportDataSelectionPage::EnableImages(bool _enable)
{
    // Every character typed into the path says whether it holds pictures: the tree changes only
    // when that does.
    if (_enable == d->m_imagesEnabled)
        return;
    d->m_imagesEnabled = _enable;
    FillTree();
    emit completeChanged();
}

QTreeWidgetItem* ExportDataSelectionPage::CreateItem(const SectionSPtr& section)
{
    auto* item = new QTreeWidgetItem(QStringList(section->GetName()));
    item->setData(0, PATH_ROLE, QStringLiteral("/"));
    item->setData(0, SECTION_ROLE, QVariant::fromValue(section));
    // Qt keeps a parent's box in the state of its children's, and carries a parent's tick down
    // to them: a tick on show is a tick written, wherever it was given.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    item->setCheckState(0, Qt::Checked);
    section->selected = true;
    return item;
}

void ExportDataSelectionPage::FillTree()
{
    d->m_filling = true;
    ForEachItem(d->m_tree, [this](QTreeWidgetItem* item) {
        if (item->childCount() > 0 && item->isExpanded())
            d->m_open.insert(SectionOf(item).get());
        else
            d->m_open.remove(SectionOf(item).get());
    });
    d->m_tree->clear();
    if (d->m_handler) {
        const QMap<QString, SectionSPtr> sections = d->m_handler->GetSections();
        for (const SectionSPtr& section : sections) {
            QTreeWidgetItem* item = CreateItem(section);
            d->m_tree->addTopLevelItem(item);
            AddSubSections(section->GetSubSections().values(), item);
        }
    }
    // The user's ticks, set on the leaves: Qt makes the sections above them show what is under
    // them.
    ForEachItem(d->m_tree, [this](QTreeWidgetItem* item) {
        if (item->childCount() == 0)
            item->setCheckState(0, d->m_ticks.value(SectionOf(item).get(), true) ? Qt::Checked : Qt::Unchecked);
        else
            item->setExpanded(d->m_open.contains(SectionOf(item).get()));
    });
    d->m_shown.clear();
    TakeTicks();
    d->m_filling = false;
}

void ExportDataSelectionPage::AddSubSections(QList<SectionSPtr> sections, QTreeWidgetItem* parent)
{
    for (const SectionSPtr& section : sections) {
        const bool hidden = !d->m_imagesEnabled &&
                            (section->picture || section->GetName().toUpper().contains(QLatin1String("GRAPH")));
        if (hidden) {
            // Not shown, so not written: a text report has no pictures.
            section->selected = false;
            continue;
        }
        QTreeWidgetItem* item = CreateItem(section);
        parent->addChild(item);
        AddSubSections(section->GetSubSections().values(), item);
    }
}

void ExportDataSelectionPage::TakeTicks()
{
    ForEachItem(d->m_tree, [this](QTreeWidgetItem* item) {
        const SectionSPtr section = SectionOf(item);
        if (!section)
            return;
        const Qt::CheckState state = item->checkState(0);
        section->selected = state != Qt::Unchecked;
        // A section the user's click left ticked or unticked whole (the box clicked, or one above
        // or below it that Qt made follow) is so in the parts another format adds: a section
        // taken out of the report stays out, pictures and all, and one taken whole stays whole.
        const auto shown = d->m_shown.find(section.get());
        if (shown != d->m_shown.end() && shown.value() != state && state != Qt::PartiallyChecked)
            CarryDown(d->m_ticks, section, state == Qt::Checked);
        d->m_shown[section.get()] = state;
        if (item->childCount() == 0)
            d->m_ticks[section.get()] = section->selected;
    });
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
