/*
 * Offers the nine threshold durations as a labelled list and keeps the chosen index in the
 * settings. One ThresholdList does the work, so CreateThresholdWidget has to run first: until then
 * the index reads as -1, the text is empty and saving writes nothing.
 */
#include <Sismara/views/WBACGIHPropertiesWidgets.h>

#include "views/panels/PropertiesGroups.h"

namespace dorvan {
namespace quor {
namespace sismara {

const QString WBACGIHPropertiesWidgets::THRESHOLD_KEY = QStringLiteral("/Properties/WB_ACGIH/Threshold");

class WBACGIHPropertiesWidgetsImpl
{
public:
    propertiesgroups::ThresholdList list{
        QStringLiteral("Threshold Limit Value:"),
        QStringList{QStringLiteral("24 Hours"), QStringLiteral("16 Hours"), QStringLiteral("8 Hours"),
                   QStringLiteral("4 Hours"), QStringLiteral("2.5 Hours"), QStringLiteral("1 Hours"),
                   QStringLiteral("25 minutes"), QStringLiteral("16 minutes"), QStringLiteral("1 minutes")},
        WBACGIHPropertiesWidgets::THRESHOLD_KEY};
};

WBACGIHPropertiesWidgets::WBACGIHPropertiesWidgets()
    : QObject(nullptr)
    , d(new WBACGIHPropertiesWidgetsImpl)
{
}

WBACGIHPropertiesWidgets::~WBACGIHPropertiesWidgets() = default;

QWidget* WBACGIHPropertiesWidgets::CreateThresholdWidget()
{
    // PropertyChanged is emitted at least once before the row is returned, so a receiver connected
    // beforehand gets its first draw from here.
    return d->list.CreateWidget(this, [this] { emit PropertyChanged(); });
}

int WBACGIHPropertiesWidgets::GetThreshold() const
{
    return d->list.Index();
}

QString WBACGIHPropertiesWidgets::GetThresholdText() const
{
    return d->list.Text();
}

void WBACGIHPropertiesWidgets::SaveSettings()
{
    d->list.Save();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
