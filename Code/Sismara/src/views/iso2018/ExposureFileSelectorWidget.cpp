/*
 * Lets the user choose one file, shows its name and keeps its whole path. The browse button's slot
 * passes the chosen file to SetFilePath, the one place that stores a path and emits
 * FilePathChanged. ClearFilePath empties path and label without that signal, so its caller must
 * update whatever depends on the path. The last folder used is kept in QSettings under one key
 * that all these widgets share.
 */
#include <Sismara/views/ExposureFileSelectorWidget.h>

#include <Utils/DorvanAssert.h>
#include <Utils/FileDialogFolder.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;

const QString ExposureFileSelectorWidget::LAST_DIR_KEY = QStringLiteral("/Properties/ISO_2631_5_2018/LastDir");

class ExposureFileSelectorWidgetImpl
{
public:
    QLabel* fileName = nullptr;
    QPushButton* browse = nullptr;
    // The whole path; the label shows only the file's name.
    QString path;
    QString name;
};

ExposureFileSelectorWidget::ExposureFileSelectorWidget(const QString& name, QWidget* parent)
    : QWidget(parent)
    , d(new ExposureFileSelectorWidgetImpl)
{
    d->name = name;
    d->fileName = new QLabel(this);
    d->browse = new QPushButton(tr("Browse"), this);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->fileName);
    layout->addWidget(d->browse);
    DorvanAssert(static_cast<bool>(connect(d->browse, &QPushButton::clicked, this,
                                           &ExposureFileSelectorWidget::OnBrowseButtonClicked)),
                 QStringLiteral("ExposureFileSelectorWidget::ExposureFileSelectorWidget"),
                 QStringLiteral("Could not connect to browse button"));
}

ExposureFileSelectorWidget::~ExposureFileSelectorWidget() = default;

void ExposureFileSelectorWidget::OnBrowseButtonClicked()
{
    const QString folder = kel::utils::FileDialogFolder(QSettings().value(LAST_DIR_KEY).toString());
    const QString chosen = QFileDialog::getOpenFileName(nullptr, tr("Select %1 a file").arg(d->name), folder,
                                                        QStringLiteral("*.txt | *.log"));
    // Cancelled: the path and the remembered folder stay as they were.
    if (chosen.isEmpty())
        return;
    QSettings().setValue(LAST_DIR_KEY, QFileInfo(chosen).absolutePath());
    SetFilePath(chosen);
}

bool ExposureFileSelectorWidget::SetFilePath(const QString& path)
{
    // A folder or a file that doesn't exist is refused, and the former path stays.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Copied before it is overwritten, as the signal carries both. Setting the same path again
    // still emits, with both equal.
    const QString old = d->path;
    d->path = path;
    d->fileName->setText(QFileInfo(path).fileName());
    emit FilePathChanged(d->path, old);
    return true;
}

QString ExposureFileSelectorWidget::GetFilePath() const { return d->path; }

void ExposureFileSelectorWidget::ClearFilePath()
{
    d->path.clear();
    d->fileName->clear();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
