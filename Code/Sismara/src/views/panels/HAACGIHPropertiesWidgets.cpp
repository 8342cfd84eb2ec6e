/*
 * Wraps one list of four daily exposure ranges: the ThresholdList member creates the widget, saves
 * the choice and answers with its index or text, while a change comes out as PropertyChanged.
 */
#include <Sismara/views/HAACGIHPropertiesWidgets.h>

#include "views/panels/PropertiesGroups.h"

namespace dorvan {
namespace quor {
namespace sismara {

const QString HAACGIHPropertiesWidgets::THRESHOLD_KEY = QStringLiteral("/Properties/HA_ACGIH/Threshold");

class HAACGIHPropertiesWidgetsImpl
{
public:
    // The order of the texts matters to callers of GetThreshold, which hands out a position in
    // this list; a range inserted in the middle would shift those after it.
    propertiesgroups::ThresholdList list{
        QStringLiteral("Total Daily Exposure Duration:"),
        QStringList{QStringLiteral("Less than 1"), QStringLiteral("1 hour and less than 2"),
                   QStringLiteral("2 hours and less than 4"), QStringLiteral("4 hours and less than 8")},
        HAACGIHPropertiesWidgets::THRESHOLD_KEY};
};

HAACGIHPropertiesWidgets::HAACGIHPropertiesWidgets()
    : QObject(nullptr)
    , d(new HAACGIHPropertiesWidgetsImpl)
{
}

HAACGIHPropertiesWidgets::~HAACGIHPropertiesWidgets() = default;

QWidget* HAACGIHPropertiesWidgets::CreateThresholdWidget()
{
    return d->list.CreateWidget(this, [this] { emit PropertyChanged(); });
}

int HAACGIHPropertiesWidgets::GetThreshold() const
{
    return d->list.Index();
}

QString HAACGIHPropertiesWidgets::GetThresholdText() const
{
    return d->list.Text();
}

void HAACGIHPropertiesWidgets::SaveSettings()
{
    d->list.Save();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
