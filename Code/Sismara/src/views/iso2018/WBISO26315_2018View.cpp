// The ISO 2631-5:2018 view's construction: its tables of exposures, patterns and years with
// their delegates, the subject's properties, the file buttons, the result tabs and the Update
// button, and what it undoes when it goes. The rest of the view lives beside it: the rows and
// the links between the tables, the recordings and getters, the input file, the results and
// the run.
#include <Sismara/views/WBISO26315_2018View.h>

#include "views/iso2018/WBISO26315_2018ViewImpl.h"

#include "views/iso2018/ActionButtonsDelegate.h"
#include "views/iso2018/ChoiceCellDelegate.h"
#include "views/iso2018/RecordingCellDelegate.h"
#include "views/WrappedLabel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace iso2018viewdetail;

const QString WBISO26315_2018View::FILE_PATH_KEY = QStringLiteral("Quor_ISO_2631_5_2018_FILE_PATH");

namespace {

QPushButton* IconButton(const QString& icon, const QString& toolTip)
{
    auto* button = new QPushButton(QIcon(icon), QString());
    button->setToolTip(toolTip);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

QTableView* WBISO26315_2018ViewImpl::CreateTable(QAbstractItemModel* model)
{
    auto* table = new QTableView;
    table->setModel(model);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // As in a spreadsheet: typing into the current cell, reached by Tab, a click or the
    // arrows, replaces its value; a double click, F2 or a second click edit it.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* actions = new ActionButtonsDelegate(table);
    QObject::connect(actions, &ActionButtonsDelegate::Clicked, q,
                     [this, table](const QModelIndex& index, const QString& toolTip) {
                         OnActionClicked(table, index, toolTip);
                     });
    table->setItemDelegateForColumn(model->columnCount() - 1, actions);
    // The keys that press a button press the buttons drawn in the current cell.
    table->installEventFilter(q);
    return table;
}

NumberCellDelegate* WBISO26315_2018ViewImpl::CreateNumbers(double minimum, double maximum)
{
    auto* numbers = new NumberCellDelegate(minimum, maximum, q);
    // The box waits until the refused edit has ended: shown from within it, the editor losing
    // its focus to the box would commit the same text again. Meanwhile what a click on Save or
    // Update would do waits for it too: that click ended the edit as it pressed the button.
    QObject::connect(numbers, &NumberCellDelegate::Refused, q,
                     [this, numbers](const QModelIndex& index, const QString& text) {
                         ++refusalsToShow;
                         refusedCell = index;
                         refusedText = text;
                         refusedBy = numbers;
                     });
    QObject::connect(numbers, &NumberCellDelegate::Refused, q, &WBISO26315_2018View::OnValueRefused,
                     Qt::QueuedConnection);
    QObject::connect(
        numbers, &NumberCellDelegate::Refused, q, [this] { refusalsToShow = std::max(0, refusalsToShow - 1); },
        Qt::QueuedConnection);
    return numbers;
}

void WBISO26315_2018ViewImpl::AssignPairDelegates(QTableView* table, PairTableModel* model,
                                                  const QVector<QAbstractItemDelegate*>& leading,
                                                  NumberCellDelegate* counts)
{
    auto* actions = table->findChild<ActionButtonsDelegate*>();
    auto* choices = table->findChild<ChoiceCellDelegate*>();
    for (int column = 0; column < model->columnCount(); ++column) {
        QAbstractItemDelegate* delegate = nullptr;
        if (column < model->LeadingColumns())
            delegate = leading.value(column);
        else if (model->IsChoiceColumn(column))
            delegate = choices;
        else if (model->IsCountColumn(column))
            delegate = counts;
        else
            delegate = actions;
        table->setItemDelegateForColumn(column, delegate);
    }
}

WBISO26315_2018View::WBISO26315_2018View(const QString& title, QWidget* parent)
    : BaseView(title, parent, FileAnalysisDataSPtr())
    , d(new WBISO26315_2018ViewImpl(this))
{
    d->mainLayout = new QHBoxLayout;
    // The file, the subject and the tables, one under the other.
    auto* inputs = new QVBoxLayout;

    auto* header = new QWidget;
    auto* headerGrid = new QGridLayout(header);
    headerGrid->setAlignment(Qt::AlignLeft);
    auto* bar = new QWidget;
    bar->setContentsMargins(0, 0, 0, 0);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    const struct
    {
        const char* icon;
        const char* toolTip;
        void (WBISO26315_2018View::*slot)();
    } fileButtons[] = {{":/Actions/NewFile.png", "New file", &WBISO26315_2018View::OnNewFile},
                       {":/Actions/OpenFile.png", "Open file", &WBISO26315_2018View::OnOpenFile},
                       {":/Actions/SaveFile.png", "Save file", &WBISO26315_2018View::OnSaveFile},
                       {":/Actions/SaveAsFile.png", "Save as file", &WBISO26315_2018View::OnSaveAsFile}};
    for (const auto& button : fileButtons) {
        QPushButton* push = IconButton(QString::fromLatin1(button.icon), tr(button.toolTip));
        push->setFixedSize(push->iconSize() + QSize(10, 10));
        connect(push, &QPushButton::clicked, this, button.slot);
        barLayout->addWidget(push);
    }
    headerGrid->addWidget(bar, 0, 0, 1, 2);
    headerGrid->addWidget(new QLabel(tr("File Path:")), 1, 0);
    // A long path wraps, within its words too, rather than widen the view past the window.
    d->pathLabel = new WrappedLabel;
    headerGrid->addWidget(d->pathLabel, 1, 1, 1, 3);
    d->properties.CreatePropertiesGroup(headerGrid);
    d->modelDataNotice = new WrappedLabel;
    d->modelDataNotice->setStyleSheet(QStringLiteral("color: #b00000;"));
    headerGrid->addWidget(d->modelDataNotice, 3, 0, 1, 4);
    d->CheckModelData();
    inputs->addWidget(header);

    d->tables = new QTabWidget;
    QTabWidget* tables = d->tables;
    d->exposureModel = new ExposuresTableModel(d->exposureHeaders, d->exposureCounter++, this);
    d->exposures = d->CreateTable(d->exposureModel);
    auto* postures = new ChoiceCellDelegate(d->exposures);
    d->exposures->setItemDelegateForColumn(ExposuresTableModel::POSTURE, postures);
    auto* recordingCells = new RecordingCellDelegate(d->exposures);
    for (int file = 0; file < EXPOSURE_FILES; ++file)
        d->exposures->setItemDelegateForColumn(ExposuresTableModel::FIRST_FILE + file, recordingCells);
    connect(recordingCells, &RecordingCellDelegate::BrowseClicked, this,
            [this](const QModelIndex& index) { d->OnBrowse(index); });
    connect(d->exposureModel, &ExposuresTableModel::Edited, this, [this](int, int column) {
        if (column == ExposuresTableModel::NAME)
            OnExposureChanged();
    });
    // Room for a file name beside its "Browse" button.
    d->exposures->horizontalHeader()->setDefaultSectionSize(150);
    // The name and the vehicle group as wide as they read, so that in a window of 1024 pixels
    // the four file columns keep room for their headings.
    d->exposures->horizontalHeader()->resizeSection(ExposuresTableModel::NAME, 110);
    d->exposures->horizontalHeader()->resizeSection(ExposuresTableModel::POSTURE, 120);
    // The four file columns share the room the view has, so that the "Add row" button at the
    // right end stays in sight.
    for (int file = 0; file < EXPOSURE_FILES; ++file)
        d->exposures->horizontalHeader()->setSectionResizeMode(ExposuresTableModel::FIRST_FILE + file,
                                                               QHeaderView::Stretch);
    d->exposures->horizontalHeader()->setSectionResizeMode(ExposuresTableModel::ACTION, QHeaderView::ResizeToContents);
    tables->addTab(d->exposures, tr("Exposures"));

    d->patternModel = new PatternsTableModel(d->patternCounter++, this);
    d->patterns = d->CreateTable(d->patternModel);
    new ChoiceCellDelegate(d->patterns);
    NumberCellDelegate* durations = d->CreateNumbers(0, PatternsTableModel::MAXIMUM_DURATION);
    const auto assignPatterns = [this, durations] {
        d->AssignPairDelegates(d->patterns, d->patternModel, {}, durations);
    };
    assignPatterns();
    connect(d->patternModel, &QAbstractItemModel::columnsInserted, this, assignPatterns);
    connect(d->patternModel, &QAbstractItemModel::columnsRemoved, this, assignPatterns);
    connect(d->patternModel, &PairTableModel::Edited, this, [this] { OnPatternChanged(); });
    // The pair columns come and go: each as wide as what it shows.
    d->patterns->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tables->addTab(d->patterns, tr("Patterns"));

    d->yearModel = new YearsTableModel(this);
    d->yearModel->SetUnit(YearsTableModel::WEIGHT, d->properties.GetWeightUnit());
    d->yearModel->SetUnit(YearsTableModel::HEIGHT, d->properties.GetHeightUnit());
    d->years = d->CreateTable(d->yearModel);
    new ChoiceCellDelegate(d->years);
    NumberCellDelegate* yearNumbers = d->CreateNumbers(YearsTableModel::FirstYear(), YearsTableModel::LastYear());
    NumberCellDelegate* measures = d->CreateNumbers(0, YearsTableModel::MAXIMUM_MEASURE);
    NumberCellDelegate* days = d->CreateNumbers(0, YearsTableModel::MAXIMUM_DAYS);
    const auto assignYears = [this, yearNumbers, measures, days] {
        d->AssignPairDelegates(d->years, d->yearModel, {yearNumbers, measures, measures}, days);
    };
    assignYears();
    connect(d->yearModel, &QAbstractItemModel::columnsInserted, this, assignYears);
    connect(d->yearModel, &QAbstractItemModel::columnsRemoved, this, assignYears);
    d->years->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tables->addTab(d->years, tr("Years"));
    inputs->addWidget(tables, 1);
    d->mainLayout->addLayout(inputs);

    auto* assessment = new QGroupBox(tr("Assessment of adverse health effect"));
    assessment->setAlignment(Qt::AlignTop);
    auto* assessmentGrid = new QGridLayout(assessment);
    assessmentGrid->setAlignment(Qt::AlignTop);
    auto* rRow = new QWidget;
    auto* rLayout = new QHBoxLayout(rRow);
    rLayout->setAlignment(Qt::AlignTop);
    auto* rCaption = new QLabel(tr("R Factor"));
    rCaption->setAlignment(Qt::AlignTop);
    d->rFactor = new QLabel;
    d->message = new QLabel;
    rLayout->addWidget(rCaption);
    rLayout->addWidget(d->rFactor);
    assessmentGrid->addWidget(rRow, 0, 0);
    // The message is three sentences: below the results, where it has the group's width.
    d->message->setWordWrap(true);
    d->message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->update = new QPushButton(tr("Update"));
    d->update->setMaximumWidth(100);
    d->update->setEnabled(false);
    connect(d->update, &QPushButton::released, this, [this] { OnUpdateRelease(); });
    assessmentGrid->addWidget(d->update, 0, 1);
    auto* segmentsRow = new QWidget;
    auto* segmentsGrid = new QGridLayout(segmentsRow);
    segmentsGrid->setAlignment(Qt::AlignTop);
    // Within the group's margins, the six columns close together: the group's width is taken
    // from the tables beside it in a window of 1024 pixels.
    segmentsGrid->setContentsMargins(0, 0, 0, 0);
    segmentsGrid->setHorizontalSpacing(4);
    const QStringList levels{QStringLiteral("T12L1"), QStringLiteral("L1L2"), QStringLiteral("L2L3"),
                             QStringLiteral("L3L4"),  QStringLiteral("L4L5"), QStringLiteral("L5S1")};
    for (int level = 0; level < 6; ++level) {
        d->segmentHeaders[level] = new QLabel(levels[level]);
        d->segments[level] = new QLabel;
        segmentsGrid->addWidget(d->segmentHeaders[level], 0, level);
        segmentsGrid->addWidget(d->segments[level], 1, level);
    }
    assessmentGrid->addWidget(segmentsRow, 1, 0);
    assessmentGrid->addWidget(d->message, 2, 0, 1, 2);
    // The results in a column of their own beside the inputs: the assessment as high as its
    // lines, the plots of each exposure under it in all the height left. Level with the inputs'
    // tables, the plots had the height the tables left under the subject's properties, and in a
    // window of 700 pixels stood half below the view's edge. Columns of box layouts, whose
    // least height the view's content reads widget by widget (a grid answers with the height
    // its widgets prefer, the plots' included).
    auto* results = new QVBoxLayout;
    results->addWidget(assessment);
    d->resultTabs = new QTabWidget;
    results->addWidget(d->resultTabs, 1);
    d->mainLayout->addLayout(results);

    // After building, so that filling the unit lists converts nothing.
    connect(&d->properties, &ISO263152018PropertiesWidgets::PropertyChanged, this,
            &WBISO26315_2018View::OnPropertyChanged);
    Content()->setLayout(d->mainLayout);
    d->MarkSaved();
}

WBISO26315_2018View::~WBISO26315_2018View()
{
    // A run still going is cancelled by its job, and shows nothing.
    delete d->runDialog.data();
    if (d->watchedWindow)
        d->watchedWindow->removeEventFilter(this);
    disconnect(&d->properties, nullptr, this, nullptr);
    // An editor open while the widgets go would commit into the models: the tables go first.
    for (QTableView* table : {d->exposures, d->patterns, d->years})
        delete table;
    for (QObject* model : std::initializer_list<QObject*>{d->exposureModel, d->patternModel, d->yearModel})
        disconnect(model, nullptr, this, nullptr);
}

void WBISO26315_2018View::UpdateInterface() {}

} // namespace sismara
} // namespace quor
} // namespace dorvan
