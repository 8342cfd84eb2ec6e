/*
 * Lets the user pick an application among three groups of choices and passes it to the analysis. A
 * change travels from the properties' signal to OnApplicationChanged, which sets it on the
 * analysis before asking for an update.
 */
#include <Sismara/views/WBBS6841View.h>

#include <Sismara/weighted/WBBS6841.h>
#include <Sismara/views/BS6841PropertiesWidgets.h>

#include <QGroupBox>

namespace dorvan {
namespace quor {
namespace sismara {

class WBBS6841ViewImpl
{
public:
    BS6841PropertiesWidgets properties;
};

WBBS6841View::WBBS6841View(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : WBBasedView(title, data, parent)
    , d(new WBBS6841ViewImpl)
{
    // Comes first, since the end of this constructor already calls SetApplication on the current
    // analysis.
    SetAlgorithm(new WBBS6841(data), new WBBS6841(FileAnalysisDataSPtr()));
    InsertSelector({d->properties.CreateSeatedGroup(), d->properties.CreateStandingGroup(),
                    d->properties.CreateRecumbentGroup()});
    connect(&d->properties, &BS6841PropertiesWidgets::PropertyChanged, this, &WBBS6841View::OnApplicationChanged);
    // The first calculation uses the application shown as selected.
    GetWeightedAccelerationSummaries()->SetApplication(d->properties.GetApplication());
}

WBBS6841View::~WBBS6841View() = default;

QString WBBS6841View::GetApplication() const
{
    return d->properties.GetApplicationName();
}

void WBBS6841View::OnApplicationChanged()
{
    // Set before the update, so that a recalculation started there uses the new choice.
    GetWeightedAccelerationSummaries()->SetApplication(d->properties.GetApplication());
    UpdateIfShown();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
