#include "views/dialogs/SystemPropertiesDialogTabs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The groups one above the other, in the order given.
void Stack(QWidget* tab, std::initializer_list<QWidget*> groups, Qt::Alignment alignment = {})
{
    auto* layout = new QVBoxLayout(tab);
    layout->setAlignment(alignment);
    for (QWidget* group : groups)
        layout->addWidget(group);
}

} // namespace

FFTDataViewSystemPropertiesDialogTab::FFTDataViewSystemPropertiesDialogTab(QWidget* dialog)
    : SystemPropertiesDialogTab(dialog, false)
    , m_Widgets(dialog)
{
    QGroupBox* butterworth = m_Widgets.CreateButterworthGroup();
    Stack(this, {butterworth, m_Widgets.CreateFFTParametersGroup()});
}

void FFTDataViewSystemPropertiesDialogTab::SaveProperties() { m_Widgets.SaveSettings(); }

QString FFTDataViewSystemPropertiesDialogTab::InputProblem() const { return m_Widgets.GetCutoffProblem(); }

PSDDataViewSystemPropertiesDialogTab::PSDDataViewSystemPropertiesDialogTab(QWidget* dialog)
    : SystemPropertiesDialogTab(dialog, false)
    , m_Widgets(dialog)
{
    QGroupBox* butterworth = m_Widgets.CreateButterworthGroup();
    QGroupBox* fft = m_Widgets.CreateFFTParametersGroup();
    Stack(this, {butterworth, fft, m_Widgets.CreatePSDParametersGroup()});
}

void PSDDataViewSystemPropertiesDialogTab::SaveProperties() { m_Widgets.SaveSettings(); }

// The Welch segment length is a list, not a number field, and the Welch inputs are written
// whatever the method: the panel knows which of its inputs refuses its text first.
QWidget* PSDDataViewSystemPropertiesDialogTab::RefusedField(QString* problem) const
{
    return m_Widgets.GetRefusedInput(problem);
}

QString PSDDataViewSystemPropertiesDialogTab::InputProblem() const { return m_Widgets.GetCutoffProblem(); }

ISO263111997ViewSystemPropertiesDialogTab::ISO263111997ViewSystemPropertiesDialogTab(QWidget* dialog)
    : SystemPropertiesDialogTab(dialog, false)
    , m_Widgets(this)
{
    QGroupBox* seated = m_Widgets.CreateSeatedGroup();
    QGroupBox* standing = m_Widgets.CreateStandingGroup();
    Stack(this, {seated, standing, m_Widgets.CreateRecumbentGroup()});
}

void ISO263111997ViewSystemPropertiesDialogTab::SaveProperties() { m_Widgets.SaveSettings(); }

ISO263152004ViewSystemPropertiesDialogTab::ISO263152004ViewSystemPropertiesDialogTab(QWidget* dialog)
    : SystemPropertiesDialogTab(dialog, false)
{
    Stack(this, {m_Widgets.CreateWorkerExposureGroup(false)});
}

void ISO263152004ViewSystemPropertiesDialogTab::SaveProperties() { m_Widgets.SaveSettings(); }

BS6841ViewSystemPropertiesDialogTab::BS6841ViewSystemPropertiesDialogTab(QWidget* dialog)
    : SystemPropertiesDialogTab(dialog, false)
{
    QGroupBox* seated = m_Widgets.CreateSeatedGroup();
    QGroupBox* standing = m_Widgets.CreateStandingGroup();
    Stack(this, {seated, standing, m_Widgets.CreateRecumbentGroup()});
}

void BS6841ViewSystemPropertiesDialogTab::SaveProperties() { m_Widgets.SaveSettings(); }

WBACGIHViewSystemPropertiesDialogTab::WBACGIHViewSystemPropertiesDialogTab(QWidget* dialog)
    : SystemPropertiesDialogTab(dialog, false)
{
    Stack(this, {m_Widgets.CreateThresholdWidget()}, Qt::AlignTop);
}

void WBACGIHViewSystemPropertiesDialogTab::SaveProperties() { m_Widgets.SaveSettings(); }

HAACGIHViewSystemPropertiesDialogTab::HAACGIHViewSystemPropertiesDialogTab(QWidget* dialog)
    : SystemPropertiesDialogTab(dialog, false)
{
    Stack(this, {m_Widgets.CreateThresholdWidget()}, Qt::AlignTop);
}

void HAACGIHViewSystemPropertiesDialogTab::SaveProperties() { m_Widgets.SaveSettings(); }

ISO263152018ViewSystemPropertiesDialogTab::ISO263152018ViewSystemPropertiesDialogTab(QWidget* dialog)
    : SystemPropertiesDialogTab(dialog, false)
{
    auto* grid = new QGridLayout(this);
    grid->setAlignment(Qt::AlignTop);
    m_Widgets.CreatePropertiesGroup(grid);
}

void ISO263152018ViewSystemPropertiesDialogTab::SaveProperties() { m_Widgets.SaveSettings(); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
