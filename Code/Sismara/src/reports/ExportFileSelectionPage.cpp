#include <Sismara/reports/ExportFileSelectionPage.h>

#include "RefusalLabel.h"
#include "ReportTarget.h"

#include <Utils/DorvanAssert.h>
#include <Utils/FileDialogFolder.h>
#include <Windara/PathSelectorWidget.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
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
    // The path field inside the selector; under it, where a name typed without its folder is
    // written, or why the path is refused.
    QLineEdit* m_pathField = nullptr;
    QLabel* m_destinationLabel = nullptr;
    QLabel* m_refusalLabel = nullptr;
    QWidget* m_delimiterWidget = nullptr;
    QComboBox* m_delimiterBox = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

ExportFileSelectionPage::ExportFileSelectionPage()
    : d(new ExportFileSelectionPageImpl)
{
    setTitle(QStringLiteral("File Selection Page"));
    d->m_descriptionLabel = new QLabel(QString(), this);

    // The folder of the last report, which may have gone since (removed, a drive taken away):
    // the page then works in the nearest folder above it that exists (a name typed without its
    // folder goes there, Browse opens there), and the field shows the folder that has gone, as a
    // folder (with a separator at its end), so that the page names it as missing rather than
    // take its name for a file's.
    const QString remembered = QSettings().value(LAST_PATH_KEY).toString();
    const bool gone = !remembered.isEmpty() && QFileInfo(remembered).isAbsolute() && !QFileInfo(remembered).isDir();
    d->m_pathSelector = new PathSelectorWidget(QStringLiteral("File Path:"),
                                               gone ? kel::utils::FileDialogFolder(remembered) : remembered,
                                               QString(), nullptr);
    d->m_pathSelector->SetNameFilters(
        {QStringLiteral("*.pdf"), QStringLiteral("*.html"), QStringLiteral("*.csv"), QStringLiteral("*.txt")});
    d->m_pathSelector->SetFileMode(PathSelectorWidget::AnyFile);
    // The field is light red for every path the page refuses, whatever the refusal: a name of
    // another format or one without a name reads as good as any in a white field.
    d->m_pathSelector->SetPathCheck(ReportTargetRefusal);
    d->m_pathField = d->m_pathSelector->findChild<QLineEdit*>();
    DorvanAssert(d->m_pathField != nullptr, QStringLiteral("ExportWizardFileSelectionPage()"),
                 QStringLiteral("The path selector has no line edit."));
    if (gone && d->m_pathField != nullptr)
        d->m_pathField->setText(QDir::toNativeSeparators(QDir::cleanPath(remembered) + QLatin1Char('/')));

    d->m_destinationLabel = new QLabel(this);
    d->m_destinationLabel->setWordWrap(true);
    d->m_destinationLabel->setTextFormat(Qt::PlainText);
    d->m_destinationLabel->hide();

    d->m_refusalLabel = CreateRefusalLabel(this);

    DorvanAssert(connect(d->m_pathSelector, SIGNAL(OnValidPath(const QString&)), this, SIGNAL(completeChanged())),
                 QStringLiteral("ExportWizardFileSelectionPage()"),
                 QStringLiteral("Failed to connect to path selector (OnValidPath())."));
    DorvanAssert(connect(d->m_pathSelector, SIGNAL(OnInvalidPath(const QString&)), this, SIGNAL(completeChanged())),
                 QStringLiteral("ExportWizardFileSelectionPage()"),
                 QStringLiteral("Failed to connect to path selector (OnInvalidPath)."));
    DorvanAssert(connect(d->m_pathSelector, SIGNAL(OnLineEditTextChanged()), this, SLOT(OnFilePathChanged())),
                 QStringLiteral("WizardFileSelectionPage()"),
                 QStringLiteral("Failed to connect to path selector (OnLineEditTextChanged)."));
    // Return presses the wizard's Next, which does nothing while it is greyed: on a refused path
    // the page says why instead.
    if (d->m_pathField != nullptr)
        connect(d->m_pathField, &QLineEdit::returnPressed, this, &ExportFileSelectionPage::OnReturnPressed);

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
    d->m_layout->addWidget(d->m_destinationLabel);
    d->m_layout->addWidget(d->m_refusalLabel);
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

QString ExportFileSelectionPage::ShowRefusal() const
{
    // Looked at again each time the wizard asks: a folder may be made or locked meanwhile.
    const QString path = GetFilePath();
    const QString refusal = ReportTargetRefusal(path);
    d->m_refusalLabel->setText(refusal);
    d->m_refusalLabel->setVisible(!refusal.isEmpty());
    // A name typed without its folder goes into the folder the field showed, or the home folder
    // before any: the whole path says which.
    const bool relative = d->m_pathField != nullptr && QFileInfo(d->m_pathField->text()).isRelative();
    const QString destination =
        refusal.isEmpty() && relative
            ? QStringLiteral("The report will be written to %1.").arg(QDir::toNativeSeparators(path))
            : QString();
    d->m_destinationLabel->setText(destination);
    d->m_destinationLabel->setVisible(!destination.isEmpty());
    if (d->m_pathField != nullptr)
        d->m_pathField->setToolTip(refusal.isEmpty() ? destination : refusal);
    return refusal;
}

bool ExportFileSelectionPage::isComplete() const
{
    d->m_pathSelector->CheckPath();
    const bool refused = !ShowRefusal().isEmpty();
    return d->m_pathSelector->IsPathValid() && !refused && IsFileAccepted();
}

void ExportFileSelectionPage::RememberFolderOf(const QString& path)
{
    QSettings().setValue(LAST_PATH_KEY, QFileInfo(path).absoluteDir().absolutePath());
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
    // Once more: the path was seen as it stood when it was typed.
    const QString refusal = ShowRefusal();
    if (!refusal.isEmpty()) {
        emit completeChanged();
        SayRefusal(refusal);
        return false;
    }
    const QFileInfo file(GetFilePath());
    if (!file.exists())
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

void ExportFileSelectionPage::OnReturnPressed()
{
    if (wizard() == nullptr || wizard()->currentPage() != this)
        return;
    // The wizard asks the page again and its Next follows the path as it stands now: one that
    // is taken goes on, Return pressing Next after this.
    emit completeChanged();
    const QString refusal = d->m_refusalLabel->text();
    if (!refusal.isEmpty())
        SayRefusal(refusal);
}

void ExportFileSelectionPage::SayRefusal(const QString& refusal)
{
    QMessageBox::warning(this, tr("Export"), refusal);
}

void ExportFileSelectionPage::OnFilePathEdited(const QString&) {}

void ExportFileSelectionPage::OnFilePathChanged()
{
    const QString path = d->m_pathSelector->GetPath();
    OnFilePathEdited(path);
    const ReportFormat format = ReportFormatOf(path);
    emit EnableImagesChanged(format == ReportFormat::PDF || format == ReportFormat::HTML);
    d->m_delimiterWidget->setVisible(format == ReportFormat::CSV);
    emit completeChanged();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
