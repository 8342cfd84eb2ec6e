#include <Sismara/reports/ExportDataSelectionPage.h>

#include "RefusalLabel.h"

#include <Sismara/views/BaseView.h>
#include <Utils/DorvanAssert.h>

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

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
    // Below the tree: the fields that ticked sections wait on, while there are any.
    QLabel* m_waitLabel = nullptr;
};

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
    // A box toggled from the keyboard (space) sends no click: its section follows it here, so
    // the report holds what the tree shows.
    connect(d->m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0)
            return;
        const SectionSPtr section = item->data(0, SECTION_ROLE).value<SectionSPtr>();
        if (section)
            section->selected = item->checkState(0) == Qt::Checked;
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

bool ExportDataSelectionPage::isComplete() const { return ShowWaits().isEmpty(); }

QString ExportDataSelectionPage::ShowWaits() const
{
    // A field that refuses its text is known before the export starts (the views cannot be
    // edited while the wizard is up): said here, where the section waiting on it can be
    // unticked. What else keeps a view from being current is found once the export has the
    // views compute.
    const QString waits = d->m_handler ? d->m_handler->WhySectionsWait([](const BaseView* view) {
        return view->RefusedFieldNamed().isEmpty() ? QString() : view->WhyResultsNotCurrentNamed();
    })
                                       : QString();
    if (d->m_waitLabel != nullptr) {
        d->m_waitLabel->setText(waits);
        d->m_waitLabel->setVisible(!waits.isEmpty());
    }
    return waits;
}

void ExportDataSelectionPage::OnTreeItemClicked(QTreeWidgetItem* _item, int)
{
    if (_item == nullptr)
        return;
    SetCheckStateRecursive(_item, 0, _item->checkState(0));
    emit completeChanged();
}

void ExportDataSelectionPage::EnableImages(bool _enable)
{
    d->m_imagesEnabled = _enable;
    FillTree();
    emit completeChanged();
}

QTreeWidgetItem* ExportDataSelectionPage::CreateItem(const SectionSPtr& section)
{
    auto* item = new QTreeWidgetItem(QStringList(section->GetName()));
    item->setData(0, PATH_ROLE, QStringLiteral("/"));
    item->setData(0, SECTION_ROLE, QVariant::fromValue(section));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    section->selected = true;
    return item;
}

void ExportDataSelectionPage::FillTree()
{
    d->m_tree->clear();
    if (!d->m_handler)
        return;
    const QMap<QString, SectionSPtr> sections = d->m_handler->GetSections();
    for (const SectionSPtr& section : sections) {
        QTreeWidgetItem* item = CreateItem(section);
        d->m_tree->addTopLevelItem(item);
        AddSubSections(section->GetSubSections().values(), item);
    }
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

void ExportDataSelectionPage::SetItemCheckState(QTreeWidgetItem* item, Qt::CheckState state)
{
    item->setCheckState(0, state);
    const SectionSPtr section = item->data(0, SECTION_ROLE).value<SectionSPtr>();
    if (section)
        section->selected = state == Qt::Checked;
}

void ExportDataSelectionPage::SetCheckStateRecursive(QTreeWidgetItem* item, int column, Qt::CheckState state)
{
    if (item == nullptr)
        return;
    SetItemCheckState(item, state);
    for (int i = 0; i < item->childCount(); ++i)
        SetCheckStateRecursive(item->child(i), column, state);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
