#include <Sismara/views/SystemPropertiesDialogTab.h>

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

QFormLayout* SystemPropertiesDialogTab::GetFormLayout() const { return m_FormLayout; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
