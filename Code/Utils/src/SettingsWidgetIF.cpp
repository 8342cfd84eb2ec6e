/*
 * Gives settings editors a common public interface: GetSettings and SetSettings pass straight
 * through to the OnGetSettings and OnSetSettings hooks, which do the work.
 */
#include <Utils/SettingsWidgetIF.h>

namespace dorvan {
namespace kel {
namespace utils {

SettingsWidgetIF::SettingsWidgetIF(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

SettingsWidgetIF::~SettingsWidgetIF() = default;

QVariantMap SettingsWidgetIF::GetSettings() const
{
    return OnGetSettings();
}

void SettingsWidgetIF::SetSettings(const QVariantMap& settings)
{
    OnSetSettings(settings);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
