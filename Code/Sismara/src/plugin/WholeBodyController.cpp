/*
 * Builds the whole-body buttons of the "Home" page, the factories for their views and the rule for
 * which buttons can be used. Setup gives each analysis a proxy whose template sets how many views
 * it opens: four, two or one. RegisterViewTypes must register the same viewtypes constants that
 * Setup hands over. UpdateButtonStatus then follows the state of the recording, with a further
 * check of the sampling rate for the 2004 analysis.
 */
#include "WholeBodyController.h"

#include "AnalysisViewTypes.h"
#include "HomeGroupBuilder.h"
#include "TemplatedAlgorithmFileLoaderProxy1Tab.h"
#include "TemplatedAlgorithmFileLoaderProxy2Tab.h"
#include "TemplatedAlgorithmFileLoaderProxy3Tab.h"
#include "ViewFactories.h"

#include <Sismara/lumbar2004/LumbarSpineModel2004.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBACGIH2001.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBBS6841.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26311.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26315.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO263152018.h>
#include <Sismara/views/RawDataViewISO26315_2004.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBBS6841View.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Sismara/views/WBISO26315_2018View.h>
#include <Sismara/views/WBISO2631_1View.h>
#include <Sismara/views/WBV8HourExposureDialog.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Windara/ViewManagerWidget.h>

#include <QToolButton>

namespace dorvan {
namespace quor {
namespace sismara {

WholeBodyController::WholeBodyController(QObject* parent)
    : BodyController(tr("Whole Body Controller"), parent)
{
}

WholeBodyController::~WholeBodyController() = default;

bool WholeBodyController::Setup(kel::windara::SystemModeIF*)
{
    HomeGroupBuilder group(this, QStringLiteral("WholeBodyController()"));
    m_ISO26311 =
        AddAnalysis<TemplatedAlgorithmFileLoaderProxy3Tab<WeightedAccelerometerBasedView, ExportAlgorithmHandlerWBISO26311>>(
            group, 0, 0, tr("ISO 2631-1 (1997)"), viewtypes::WB_ISO2631_1,
            QStringLiteral("Whole Body ISO 2631 - 1 Data View"));
    m_ACGIH = AddAnalysis<
        TemplatedAlgorithmFileLoaderProxy3Tab<WeightedAccelerometerBasedView, ExportAlgorithmHandlerWBACGIH2001>>(
        group, 0, 1, tr("ACGIH (2001)"), viewtypes::WB_ACGIH, QStringLiteral("Whole Body ACGIH Data View"));
    m_8Hours = group.AddButton(0, 2, QString(), tr("8 Hours exposure"));
    CheckSetupConnection(connect(m_8Hours, &QToolButton::clicked, this, &WholeBodyController::On8Hours));
    // This analysis needs no FFT or PSD view: its proxy names the raw data view and then the
    // analysis' own, and the writer expects them in that order.
    m_ISO26315_2004 =
        AddAnalysis<TemplatedAlgorithmFileLoaderProxy2Tab<WBISO26315_2004View, ExportAlgorithmHandlerWBISO26315>>(
            group, 1, 0, tr("ISO 2631-5 (2004)"), viewtypes::WB_ISO2631_5_2004,
            QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"));
    // The one-view proxy answers false to IsFileRequired, which is why this analysis can open with
    // no recording imported.
    m_ISO26315_2018 =
        AddAnalysis<TemplatedAlgorithmFileLoaderProxy1Tab<WBISO26315_2018View, ExportAlgorithmHandlerWBISO263152018>>(
            group, 1, 1, tr("ISO 2631-5 (2018)"), viewtypes::WB_ISO2631_5_2018,
            QStringLiteral("Whole Body ISO 2631 - 5 - 2018 View"));
    m_BS6841 = AddAnalysis<
        TemplatedAlgorithmFileLoaderProxy3Tab<WeightedAccelerometerBasedView, ExportAlgorithmHandlerWBBS6841>>(
        group, 1, 2, tr("BS 6841 (1987)"), viewtypes::WB_BS6841, QStringLiteral("Whole Body BS 6841 Data View"));
    // Passing true puts the buttons in their starting state before any recording is there; the
    // rate check below needs a recording and is skipped without one.
    UpdateButtonStatus(true);
    group.AddGroup(QStringLiteral("Whole Body"), 200);
    return true;
}

void WholeBodyController::RegisterViewTypes()
{
    kel::windara::ViewManagerWidget* views = GetViewManager();
    if (views == nullptr)
        return;
    views->RegisterViewType(viewtypes::WB_ACGIH, &CreateRecordingView<WBACGIHView>);
    views->RegisterViewType(viewtypes::WB_ISO2631_1, &CreateRecordingView<WBISO2631_1View>);
    views->RegisterViewType(viewtypes::WB_BS6841, &CreateRecordingView<WBBS6841View>);
    views->RegisterViewType(viewtypes::WB_ISO2631_5_2004_RAW, &CreateRecordingView<RawDataViewISO26315_2004>);
    views->RegisterViewType(viewtypes::WB_ISO2631_5_2004, &CreateRecordingView<WBISO26315_2004View>);
    // This view is built with a title and parent alone, so it needs the standalone factory, which
    // ignores the context; the recording factory would not compile for a constructor without a
    // recording.
    views->RegisterViewType(viewtypes::WB_ISO2631_5_2018, &CreateStandaloneView<WBISO26315_2018View>);
}

bool WholeBodyController::UpdateButtonStatus(bool dataIsGood)
{
    for (QToolButton* button : {m_8Hours, m_ISO26311, m_BS6841, m_ACGIH, m_ISO26315_2004, m_ISO26315_2018})
        if (button != nullptr)
            button->setVisible(true);
    if (m_8Hours != nullptr)
        m_8Hours->setEnabled(true);
    // Only the analyses that work on the imported recording follow the argument; the calculator
    // and the 2018 analysis stay enabled whatever it is.
    for (QToolButton* button : {m_ISO26311, m_BS6841, m_ACGIH, m_ISO26315_2004})
        SetButtonEnabled(button, dataIsGood);
    // Runs after the loop above, because it may take back what the loop has just enabled. With
    // dataIsGood true and a recording whose rate is refused, the loop enables four buttons and
    // this block turns the 2004 one off again, leaving the other three on.
    if (m_ISO26315_2004 != nullptr) {
        // The plain tooltip is put back first, or the refusal text of an earlier recording would
        // stay on the button after a suitable one is loaded.
        m_ISO26315_2004->setToolTip(tr("ISO 2631-5 (2004)"));
        const FileAnalysisDataSPtr file = GetFile();
        const tremdex::AcquisitionDataSPtr recording = file ? file->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
        // The analysis' own rule: the button is off for the recordings it would refuse.
        if (recording && !lumbarspine2004::AcceptsSamplingRate(recording->GetSamplingFrequency())) {
            m_ISO26315_2004->setToolTip(
                tr("The file sampling frequency doesn't meet the 160 minimum requirement for this algorithm."));
            SetButtonEnabled(m_ISO26315_2004, false);
        }
    }
    if (m_ISO26315_2018 != nullptr)
        m_ISO26315_2018->setEnabled(true);
    return true;
}

void WholeBodyController::On8Hours()
{
    // The dialog lives on the stack and exec blocks until it is closed; its result is not used and
    // no recording is passed to it.
    WBV8HourExposureDialog dialog(nullptr);
    dialog.exec();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
