/*
 * Presents the nine evaluation choices as buttons spread over three posture groups and tells
 * callers which is checked. The table supplies the ids, captions and weighting texts, and one
 * ApplicationButtons object turns them into groups, holds the choice and saves it. The public
 * class only forwards to that object and re-emits its clicks.
 */
#include <Sismara/views/ISO263111997PropertiesWidgets.h>

#include "views/panels/PropertiesGroups.h"

#include <QButtonGroup>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace propertiesgroups;

// The settings path of the choice; with another string, a choice saved earlier would no longer be
// found.
const QString ISO263111997PropertiesWidgets::APPLICATION_KEY = QStringLiteral("/Properties/ISO_2631_1_1997/Application");

namespace {

// ISO 2631-1:1997 weightings and multiplying factors per posture and assessment
// (clauses 7 to 9 and Table 1); the ids are the values of WBISO26311::Application.
const QVector<Application> ISO26311_APPLICATIONS = {
    {0, "Health (Seat Surface)", "Seated Person", "X-axis 1.4-Wd\nY-axis 1.4-Wd\nZ-axis 1.0-Wk"},
    {1, "Comfort (Seat Surface)", "Seated Person", "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk"},
    {2, "Comfort (Seat Back)", "Seated Person", "X-axis 0.8-Wc\nY-axis 0.5-Wd\nZ-axis 0.4-Wd"},
    {3, "Comfort (At The Feet)", "Seated Person", "X-axis 0.25-Wk\nY-axis 0.25-Wk\nZ-axis 0.4-Wk"},
    {4, "Perception (Seat Surface)", "Seated Person", "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk"},
    {5, "Comfort (Floor Vibration)", "Standing Person", "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk"},
    {6, "Perception (Floor Vibration)", "Standing Person", "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk"},
    {7, "Comfort (Under Pelvis)", "Recumbent Person", "X-axis 1.0-Wd\nZ-axis 1.0-Wk"},
    {8, "Perception (On The Floor)", "Recumbent Person", "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk"},
};

} // namespace

class ISO263111997PropertiesWidgetsImpl
{
public:
    explicit ISO263111997PropertiesWidgetsImpl(QObject* groupParent)
        : buttons(ISO26311_APPLICATIONS, ISO263111997PropertiesWidgets::APPLICATION_KEY, groupParent)
    {
    }

    ApplicationButtons buttons;
};

// The parent goes to the buttons only. This object gets no QObject parent, so Qt will not delete
// it along with `parent` and its creator has to see to that.
ISO263111997PropertiesWidgets::ISO263111997PropertiesWidgets(QObject* parent)
    : QObject(nullptr)
    , d(new ISO263111997PropertiesWidgetsImpl(parent))
{
    // One connection made up front covers all three groups, because their buttons report through
    // the same QButtonGroup.
    connect(d->buttons.Buttons(), &QButtonGroup::idClicked, this, &ISO263111997PropertiesWidgets::PropertyChanged);
}

ISO263111997PropertiesWidgets::~ISO263111997PropertiesWidgets() = default;

QGroupBox* ISO263111997PropertiesWidgets::CreateSeatedGroup()
{
    // Must stay identical to the posture text of rows 0 to 4 in the table. Rows 5 and 6 belong to
    // the standing group, 7 and 8 to the recumbent one.
    return d->buttons.CreateGroup(QStringLiteral("Seated Person"));
}

QGroupBox* ISO263111997PropertiesWidgets::CreateStandingGroup()
{
    return d->buttons.CreateGroup(QStringLiteral("Standing Person"));
}

QGroupBox* ISO263111997PropertiesWidgets::CreateRecumbentGroup()
{
    return d->buttons.CreateGroup(QStringLiteral("Recumbent Person"));
}

int ISO263111997PropertiesWidgets::GetApplication() const
{
    // For a standing person's comfort on a vibrating floor this is 5, the id in the table, and not
    // a position within the posture group.
    return d->buttons.CheckedId();
}

QString ISO263111997PropertiesWidgets::GetApplicationName() const
{
    return d->buttons.CheckedCaption();
}

void ISO263111997PropertiesWidgets::SaveSettings()
{
    d->buttons.Save();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
