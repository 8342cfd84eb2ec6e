/*
 * Offers the evaluation choices as buttons in three posture groups and reports the checked one. A
 * single ApplicationButtons object, built from the table below, serves all three groups, so the
 * getters need not know which group the choice sits in. Clicks are passed on as PropertyChanged,
 * and saving is left to the same object.
 */
#include <Sismara/views/BS6841PropertiesWidgets.h>

#include "views/panels/PropertiesGroups.h"

#include <QButtonGroup>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace propertiesgroups;

const QString BS6841PropertiesWidgets::APPLICATION_KEY = QStringLiteral("/Properties/BS_6841/Application");

namespace {

// BS 6841:1987 weightings and multiplying factors per posture and assessment; the ids are
// the values of WBBS6841::Application.
const QVector<Application> BS6841_APPLICATIONS = {
    {0, "Health (Seat Surface)", "Seated Person", "X-axis Wd\nY-axis Wd\nZ-axis Wb"},
    {1, "Health (Seat Back)", "Seated Person", "X-axis Wc"},
    {2, "Hand Control (Seat Surface)", "Seated Person", "X-axis Wd\nY-axis Wd\nZ-axis Wg"},
    {3, "Vision", "Seated Person", "Z-axis Wg"},
    {4, "Discomfort (Seat Surface)", "Seated Person", "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wc"},
    {5, "Discomfort (Seat Back)", "Seated Person", "X-axis 0.8-Wc\nY-axis 0.5-Wd\nZ-axis 0.4-Wd"},
    {6, "Discomfort (At The Feet)", "Seated Person", "X-axis 0.25-Wb\nY-axis 0.25-Wb\nZ-axis 0.4-Wb"},
    {7, "Perception (Seat Surface)", "Seated Person", "X-axis Wd\nY-axis Wd\nZ-axis Wc"},
    {8, "Discomfort (Floor Vibration)", "Standing Person", "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wb"},
    {9, "Perception (Floor Vibration)", "Standing Person", "X-axis Wd\nY-axis Wd\nZ-axis Wc"},
    {10, "Discomfort (Under Pelvis)", "Recumbent Person", "X-axis 1.0-Wd\nZ-axis 1.0-Wc"},
    {11, "Perception (On The Floor)", "Recumbent Person", "X-axis Wd\nY-axis Wd\nZ-axis Wc"},
};

} // namespace

class BS6841PropertiesWidgetsImpl
{
public:
    // Reads two namespace-scope objects of this file, so an instance must not be built during
    // static initialisation elsewhere, when they may not exist yet.
    BS6841PropertiesWidgetsImpl()
        : buttons(BS6841_APPLICATIONS, BS6841PropertiesWidgets::APPLICATION_KEY, nullptr)
    {
    }

    ApplicationButtons buttons;
};

BS6841PropertiesWidgets::BS6841PropertiesWidgets()
    : QObject(nullptr)
    , d(new BS6841PropertiesWidgetsImpl)
{
    // QButtonGroup emits idClicked for a click but not for setChecked, so a choice made in code
    // does not raise PropertyChanged.
    connect(d->buttons.Buttons(), &QButtonGroup::idClicked, this, &BS6841PropertiesWidgets::PropertyChanged);
}

BS6841PropertiesWidgets::~BS6841PropertiesWidgets() = default;

QGroupBox* BS6841PropertiesWidgets::CreateSeatedGroup()
{
    // The same text stands as the posture in rows 0 to 7 of the table; change both together.
    // Standing covers ids 8 and 9, recumbent 10 and 11.
    return d->buttons.CreateGroup(QStringLiteral("Seated Person"));
}

QGroupBox* BS6841PropertiesWidgets::CreateStandingGroup()
{
    return d->buttons.CreateGroup(QStringLiteral("Standing Person"));
}

QGroupBox* BS6841PropertiesWidgets::CreateRecumbentGroup()
{
    return d->buttons.CreateGroup(QStringLiteral("Recumbent Person"));
}

int BS6841PropertiesWidgets::GetApplication() const
{
    // The id is the leading number of a table row, such as 8 for discomfort of a standing person,
    // so renumbering the table changes what callers receive.
    return d->buttons.CheckedId();
}

QString BS6841PropertiesWidgets::GetApplicationName() const
{
    return d->buttons.CheckedCaption();
}

void BS6841PropertiesWidgets::SaveSettings()
{
    d->buttons.Save();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
