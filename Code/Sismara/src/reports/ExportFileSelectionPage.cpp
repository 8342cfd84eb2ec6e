#include <Sismara/reports/ExportFileSelectionPage.h>

#include <Utils/DorvanAssert.h>
#include <Windara/PathSelectorWidget.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QVBoxLayout>
#include <QWizard>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using kel::windara::PathSelectorWidget;

namespace {
const char* const LAST_PATH_KEY = "/Settings/Export/Last_path";
}

class ExportFileSelectionPageImpl
{
public:
    PathSelectorWidget* m_pathSelector = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QWidget* m_delimiterWidget = nullptr;
    QComboBox* m_delimiterBox = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

ExportFileSelectionPage::ExportFileSelectionPage()
    : d(new ExportFileSelectionPageImpl)
{
    setTitle(QStringLiteral("File Selection Page"));
    d->m_descriptionLabel = new QLabel(QString(), this);

    d->m_pathSelector = new PathSelectorWidget(QStringLiteral("File Path:"),
                                               QSettings().value(LAST_PATH_KEY).toString(), QString(), nullptr);
    d->m_pathSelector->SetNameFilters(
        {QStringLiteral("*.pdf"), QStringLiteral("*.html"), QStringLiteral("*.csv"), QStringLiteral("*.txt")});
    d->m_pathSelector->SetFileMode(PathSelectorWidget::AnyFile);

    DorvanAssert(connect(d->m_pathSelector, SIGNAL(OnValidPath(const QString&)), this, SIGNAL(completeChanged())),
                 QStringLiteral("ExportWizardFileSelectionPage()"),
                 QStringLiteral("Failed to connect to path selector (OnValidPath())."));
    DorvanAssert(connect(d->m_pathSelector, SIGNAL(OnInvalidPath(const QString&)), this, SIGNAL(completeChanged())),
                 QStringLiteral("ExportWizardFileSelectionPage()"),
                 QStringLiteral("Failed to connect to path selector (OnInvalidPath)."));
    DorvanAssert(connect(d->m_pathSelector, SIGNAL(OnLineEditTextChanged()), this, SLOT(OnFilePathChanged())),
                 QStringLiteral("WizardFileSelectionPage()"),
                 QStringLiteral("Failed to connect to path selector (OnLineEditTextChanged)."));

    d->m_delimiterWidget = new QWidget(this);
    auto* delimiterLayout = new QFormLayout(d->m_delimiterWidget);
    d->m_delimiterBox = new QComboBox(d->m_delimiterWidget);
    d->m_delimiterBox->addItems({QStringLiteral("Tab"), QStringLiteral("Space"), QStringLiteral(";"),
                                 QStringLiteral(","), QStringLiteral(":")});
    delimiterLayout->addRow(QStringLiteral("Delimiter"), d->m_delimiterBox);

    d->m_layout = new QVBoxLayout(this);
    d->m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    d->m_layout->addWidget(d->m_descriptionLabel);
    d->m_layout->addWidget(d->m_pathSelector);
    d->m_layout->addWidget(d->m_delimiterWidget);
    d->m_delimiterWidget->hide();
}

ExportFileSelectionPage::~ExportFileSelectionPage() = default;

QString ExportFileSelectionPage::GetSeparator() const
{
    const QString text = d->m_delimiterBox->currentText();
    if (text == QLatin1String("Tab"))
        return QStringLiteral("\t");
    if (text == QLatin1String("Space"))
        return QStringLiteral(" ");
    return text;
}

QString ExportFileSelectionPage::GetFilePath() const { return d->m_pathSelector->GetPath(); }

bool ExportFileSelectionPage::isComplete() const
{
    d->m_pathSelector->CheckPath();
    const bool complete = d->m_pathSelector->IsPathValid() && IsFileAccepted();
    if (complete)
        QSettings().setValue(LAST_PATH_KEY, QFileInfo(GetFilePath()).absoluteDir().absolutePath());
    return complete;
}

bool ExportFileSelectionPage::IsFileAccepted() const { return true; }

void ExportFileSelectionPage::initializePage()
{
    // The wizard gives the focus to the page's first focusable child when it shows the page,
    // which is the delimiter box even while hidden: keys typed at once went nowhere. The path
    // field takes it back once the wizard is done, also when the page is shown going back.
    connect(wizard(), &QWizard::currentIdChanged, this, &ExportFileSelectionPage::OnPageShown, Qt::UniqueConnection);
}

bool ExportFileSelectionPage::validatePage()
{
    // A folder of the name is left to the export, which says that it cannot be written.
    const QFileInfo file(GetFilePath());
    if (!file.exists() || file.isDir())
        return true;
    return QMessageBox::warning(this, tr("Export"),
                                tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void ExportFileSelectionPage::OnPageShown()
{
    // As when tabbed into, the field selects its text: a name typed at once replaces the
    // folder shown, and a bare name goes into that folder.
    if (wizard()->currentPage() == this)
        d->m_pathSelector->setFocus(Qt::TabFocusReason);
}

void ExportFileSelectionPage::OnFilePathEdited(const QString&) {}

void ExportFileSelectionPage::OnFilePathChanged()
{
    const QString path = d->m_pathSelector->GetPath();
    OnFilePathEdited(path);
    // Without the dot: "report.xpdf" also counts as a picture format.
    emit EnableImagesChanged(path.endsWith(QLatin1String("pdf")) || path.endsWith(QLatin1String("html")));
    d->m_delimiterWidget->setVisible(path.endsWith(QLatin1String("csv")));
    emit completeChanged();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
