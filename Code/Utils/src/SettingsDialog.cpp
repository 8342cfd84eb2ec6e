#include "SettingsDialogImpl.h"

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace dorvan {
namespace kel {
namespace utils {

SettingsDialogImpl::SettingsDialogImpl(SettingsDialog* dialog, boost::shared_ptr<SettingBasedIF> object,
                                       SettingsWidgetIF* widget)
    : m_Object(object)
    , m_Widget(widget)
    , m_Dialog(dialog)
{
}

bool SettingsDialogImpl::Apply()
{
    try {
        m_Object->SetSettings(m_Widget->GetSettings());
        return true;
    } catch (const std::exception& e) {
        QMessageBox box(QMessageBox::Critical, tr("Invalid setting value"),
                        tr("Failed to apply setting: %1").arg(QString::fromLocal8Bit(e.what())), QMessageBox::Ok,
                        m_Dialog);
        box.exec();
        return false;
    }
}

void SettingsDialogImpl::OnClicked(QAbstractButton* button)
{
    if (m_Buttons->buttonRole(button) != QDialogButtonBox::ApplyRole)
        return;
    if (Apply())
        m_Buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
}

void SettingsDialogImpl::OnModified()
{
    m_Buttons->button(QDialogButtonBox::Apply)->setEnabled(true);
}

void SettingsDialogImpl::OnAccepted()
{
    if (Apply())
        m_Dialog->accept();
}

SettingsDialog::SettingsDialog(boost::shared_ptr<SettingBasedIF> object, SettingsWidgetIF* widget, QWidget* parent)
    : QDialog(parent)
    , m_Impl(new SettingsDialogImpl(this, object, widget))
{
    if (!object)
        throw DorvanException<std::invalid_argument>("Settings based object cannot be NULL");
    if (widget == nullptr)
        throw DorvanException<std::invalid_argument>("Settings widget cannot be NULL");
    widget->setParent(this);
    m_Impl->m_Buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, Qt::Horizontal,
                             this);
    const bool connected[] = {
        bool(connect(m_Impl->m_Buttons, SIGNAL(accepted()), m_Impl.get(), SLOT(OnAccepted()))),
        bool(connect(m_Impl->m_Buttons, SIGNAL(rejected()), this, SLOT(reject()))),
        bool(connect(m_Impl->m_Buttons, SIGNAL(clicked(QAbstractButton*)), m_Impl.get(),
                     SLOT(OnClicked(QAbstractButton*)))),
        bool(connect(widget, SIGNAL(Modified()), m_Impl.get(), SLOT(OnModified())))};
    for (bool ok : connected)
        DorvanAssert(ok, QStringLiteral("SettingsDialog()"), QStringLiteral("Failed to connect signal"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(widget);
    layout->addWidget(m_Impl->m_Buttons);
    m_Impl->m_Buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
}

SettingsDialog::~SettingsDialog() = default;

} // namespace utils
} // namespace kel
} // namespace dorvan
