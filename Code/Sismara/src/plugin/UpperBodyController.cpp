/*
 * Builds the hand-arm buttons of the "Home" page and the factories for their views. Setup ties
 * each analysis button to a proxy that names four views and creates the report writer.
 * RegisterViewTypes supplies the factory of the fourth view under the same viewtypes constant, so
 * the two methods must stay in step; VibrationMode registers the other three.
 */
#include "UpperBodyController.h"

#include "AnalysisViewTypes.h"
#include "HomeGroupBuilder.h"
#include "TemplatedAlgorithmFileLoaderProxy3Tab.h"
#include "ViewFactories.h"

#include <Sismara/reports/ExportAlgorithmHandlerHAACGIH2001.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>
#include <Sismara/views/HAACGIHView.h>
#include <Sismara/views/HAISO53491View.h>
#include <Sismara/views/HAV8HourExposureDialog.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Windara/ViewManagerWidget.h>

#include <QToolButton>

namespace dorvan {
namespace quor {
namespace sismara {

UpperBodyController::UpperBodyController(QObject* parent)
    : BodyController(tr("Upper Body Controller"), parent)
{
}

UpperBodyController::~UpperBodyController() = default;

bool UpperBodyController::Setup(kel::windara::SystemModeIF*)
{
    HomeGroupBuilder group(this, QStringLiteral("UpperBodyController()"));
    m_8Hours = group.AddButton(0, 1, QString(), tr("8 Hours exposure"));
    CheckSetupConnection(connect(m_8Hours, &QToolButton::clicked, this, &UpperBodyController::On8HoursExposure));
    // The writer takes the fourth open view through a qobject_cast to
    // WeightedAccelerometerBasedView, so a view of another type reaches it as null.
    m_ISO5349 = AddAnalysis<
        TemplatedAlgorithmFileLoaderProxy3Tab<WeightedAccelerometerBasedView, ExportAlgorithmHandlerWeightedAcceleration>>(
        group, 0, 0, tr("ISO 5349 (2001)"), viewtypes::HA_ISO5349, QStringLiteral("Hand - Arm ISO 5349 - 1 (2001) Data View"));
    m_ACGIH = AddAnalysis<
        TemplatedAlgorithmFileLoaderProxy3Tab<WeightedAccelerometerBasedView, ExportAlgorithmHandlerHAACGIH2001>>(
        group, 1, 0, tr("ACGIH (2001)"), viewtypes::HA_ACGIH, QStringLiteral("Hand-Arm ACGIH (2001) Data View"));
    // The priority 300 places this group after "Whole Body" (200) and before "System" (1000).
    group.AddGroup(QStringLiteral("Hand-Arm"), 300);
    UpdateButtonStatus(false);
    return true;
}

void UpperBodyController::RegisterViewTypes()
{
    kel::windara::ViewManagerWidget* views = GetViewManager();
    if (views == nullptr)
        return;
    views->RegisterViewType(viewtypes::HA_ACGIH, &CreateRecordingView<HAACGIHView>);
    views->RegisterViewType(viewtypes::HA_ISO5349, &CreateRecordingView<HAISO53491View>);
}

bool UpperBodyController::UpdateButtonStatus(bool)
{
    // The members are null until Setup assigns them, so a call before that skips them.
    for (QToolButton* button : {m_ISO5349, m_ACGIH, m_8Hours})
        if (button != nullptr) {
            button->setVisible(true);
            button->setEnabled(true);
        }
    return true;
}

void UpperBodyController::On8HoursExposure()
{
    HAV8HourExposureDialog dialog(nullptr);
    dialog.exec();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
