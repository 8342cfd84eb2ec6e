/*
 * Wraps a settings editor in a dialog with Ok, Cancel and Apply buttons. Ok and Apply both go
 * through Apply, which first looks for a number field that refuses its text and then passes the
 * editor's values to the settings object. A failure shows a message and keeps the dialog open. The
 * Apply button is enabled by the editor's Modified signal and disabled again after a successful
 * apply.
 */
#include "SettingsDialogImpl.h"

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/TypedNumberBox.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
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

namespace {

// Brings the field into sight: each tab (or page of a stack) it is on comes to the front.
void Reveal(QWidget* field)
{
    // Climbs from the field to its window, since stacks may be nested. Only a direct child of a
    // QStackedWidget is a page. QTabWidget keeps its pages in an inner stack, so the tab widget
    // itself must switch, or its tab bar would fall out of step.
    for (QWidget* page = field; page != nullptr && !page->isWindow(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (stack == nullptr)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
    field->setFocus();
}

} // namespace

bool SettingsDialogImpl::Apply()
{
    // A field that refuses its text stops the whole change set: its value from before would be
    // written in place of what the user sees.
    if (TypedNumberBox* refused = TypedNumberBox::FirstRefused(m_Widget)) {
        Reveal(refused);
        QMessageBox box(QMessageBox::Warning, tr("Invalid setting value"), refused->Problem(), QMessageBox::Ok,
                        m_Dialog);
        box.exec();
        // Selects the refused text so that typing replaces it.
        refused->selectAll();
        return false;
    }
    try {
        // Refused settings arrive here as exceptions. With a queue set on the object, success
        // means the values were accepted, and they may not be applied yet.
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
    // The box reports clicks on all its buttons. Ok is handled by OnAccepted, so without this test
    // it would apply twice.
    if (m_Buttons->buttonRole(button) != QDialogButtonBox::ApplyRole)
        return;
    if (Apply())
        m_Buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
}

void SettingsDialogImpl::OnModified()
{
    m_Buttons->button(QDialogButtonBox::Apply)->setEnabled(true);
}

// Closes the dialog only when the values were taken, so the user can correct a refused one.
void SettingsDialogImpl::OnAccepted()
{
    if (Apply())
        m_Dialog->accept();
}

SettingsDialog::SettingsDialog(boost::shared_ptr<SettingBasedIF> object, SettingsWidgetIF* widget, QWidget* parent)
    : QDialog(parent)
    , m_Impl(new SettingsDialogImpl(this, object, widget))
{
    // Both pointers are checked before their first use; the helper built above merely stores them.
    if (!object)
        throw DorvanException<std::invalid_argument>("Settings based object cannot be NULL");
    if (widget == nullptr)
        throw DorvanException<std::invalid_argument>("Settings widget cannot be NULL");
    // The dialog becomes the parent and so deletes the widget with itself.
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
    // Nothing has been edited yet; OnModified enables the button.
    m_Impl->m_Buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
}

SettingsDialog::~SettingsDialog() = default;

} // namespace utils
} // namespace kel
} // namespace dorvan
