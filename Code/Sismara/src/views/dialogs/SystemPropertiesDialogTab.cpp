#include <Sismara/views/SystemPropertiesDialogTab.h>

#include <Utils/TypedNumberBox.h>

#include <QFormLayout>

namespace dorvan {
namespace quor {
namespace sismara {

SystemPropertiesDialogTab::SystemPropertiesDialogTab(QWidget* parent, bool withFormLayout)
    : QWidget(parent)
{
    if (withFormLayout)
        m_FormLayout = new QFormLayout(this);
}

SystemPropertiesDialogTab::~SystemPropertiesDialogTab() = default;

QWidget* SystemPropertiesDialogTab::RefusedField(QString* problem) const
{
    kel::utils::TypedNumberBox* refused = kel::utils::TypedNumberBox::FirstRefused(this);
    if (problem != nullptr)
        *problem = refused ? refused->Problem() : QString();
    return refused;
}

QFormLayout* SystemPropertiesDialogTab::GetFormLayout() const { return m_FormLayout; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
