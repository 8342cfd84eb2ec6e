/*
 * Lets the user type a file path or pick one in a dialog, and reports the usable ones. Both ways
 * meet in the line edit: a chosen file is set as its text, textChanged runs OnTextEditing, and
 * that colours the field and emits PathChanged.
 */
#include <Utils/FileSelectorWidget.h>

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dorvan {
namespace kel {
namespace utils {

struct FileSelectorWidget::Impl
{
    QString filter;
    // Both widgets are children of the selector, which deletes them; Impl only points at them.
    QLineEdit* edit;
    QPushButton* button;
};

FileSelectorWidget::FileSelectorWidget(const QString& path, const QString& filter, QWidget* parent)
    : QWidget(parent)
    , m_Impl(new Impl{filter, new QLineEdit(path, this), new QPushButton(tr("Browse"), this)})
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Impl->edit);
    layout->addWidget(m_Impl->button);
    connect(m_Impl->button, &QPushButton::pressed, this, &FileSelectorWidget::OnButtonPressed);
    // The edit got its initial path before this connection, so that path is neither checked nor
    // reported.
    connect(m_Impl->edit, &QLineEdit::textChanged, this, &FileSelectorWidget::OnTextEditing);
}

FileSelectorWidget::~FileSelectorWidget() = default;

void FileSelectorWidget::OnButtonPressed()
{
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("Select File"), m_Impl->edit->text(), m_Impl->filter);
    // Cancelled: the path the user typed stays.
    if (!chosen.isEmpty())
        m_Impl->edit->setText(chosen);
}

void FileSelectorWidget::OnTextEditing(const QString& _newText)
{
    const QFileInfo info(_newText);
    // A file that does not exist yet passes if its folder does: where /tmp exists, a new
    // "/tmp/new.txt" is usable, but a new "/tmp/.rc" is not, because its baseName() is empty.
    const bool usable =
        info.exists() || (!info.baseName().isEmpty() && !_newText.isEmpty() && info.absoluteDir().exists());
    m_Impl->edit->setStyleSheet(usable ? QStringLiteral("QLineEdit{background: white;}")
                                       : QStringLiteral("QLineEdit{background: pink;}"));
    if (usable)
        emit PathChanged(info.absoluteFilePath());
}

void FileSelectorWidget::changeEvent(QEvent* _event)
{
    if (_event->type() == QEvent::EnabledChange) {
        m_Impl->button->setEnabled(isEnabled());
        m_Impl->edit->setEnabled(isEnabled());
        _event->accept();
        return;
    }
    QWidget::changeEvent(_event);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
