/*
 * Builds the Butterworth and FFT parameter groups of a spectrum view and reads their values back.
 * Most inputs live in a shared SpectrumInputs object to which the getters forward; only the graph
 * style list is held here. The lists come into being in CreateFFTParametersGroup, so reading them
 * makes sense only after that call. Changes in either group leave as the same PropertyChanged
 * signal.
 */
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>

#include "views/panels/PropertiesGroups.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPointer>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace propertiesgroups;

// Each of these strings is the full settings path of one input; altering one leaves the value
// already stored under the old path unread.
const QString FFTSpectrumPropertiesWidgets::FILTER_ORDER_KEY =
    QStringLiteral("/Properties/FFTSpectrum/Butterworth/FilterOrder");
const QString FFTSpectrumPropertiesWidgets::LOW_CUTOFF_KEY = QStringLiteral("/Properties/FFTSpectrum/Butterworth/LowCutoff");
const QString FFTSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY =
    QStringLiteral("/Properties/FFTSpectrum/Butterworth/HighCutoff");
const QString FFTSpectrumPropertiesWidgets::FILTER_WINDOW_KEY =
    QStringLiteral("/Properties/FFTSpectrum/FFT Parameters/FilterWindow");
const QString FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY =
    QStringLiteral("/Properties/FFTSpectrum/FFT Parameters/GraphStyle");

class FFTSpectrumPropertiesWidgetsImpl
{
public:
    SpectrumInputs inputs;
    // The QPointer turns null when Qt deletes the list along with its group, so no dangling
    // pointer is left for the getter or for SaveSettings.
    QPointer<QComboBox> graphStyle;
    QWidget* groupParent = nullptr;
};

FFTSpectrumPropertiesWidgets::FFTSpectrumPropertiesWidgets(QWidget* groupParent)
    : QObject(nullptr)
    , d(new FFTSpectrumPropertiesWidgetsImpl)
{
    // Only remembered here. The groups are created later, on request, so the widget must still be
    // alive at that time.
    d->groupParent = groupParent;
}

FFTSpectrumPropertiesWidgets::~FFTSpectrumPropertiesWidgets() = default;

QGroupBox* FFTSpectrumPropertiesWidgets::CreateButterworthGroup()
{
    // The keys go by position: order, low cutoff, high cutoff. The lambda turns a change reported
    // by the shared inputs into this object's own signal.
    return d->inputs.CreateButterworthGroup(d->groupParent, {FILTER_ORDER_KEY, LOW_CUTOFF_KEY, HIGH_CUTOFF_KEY}, this,
                                            [this] { emit PropertyChanged(); });
}

QGroupBox* FFTSpectrumPropertiesWidgets::CreateFFTParametersGroup()
{
    auto* form = new QFormLayout;
    QGroupBox* group = CreateGroup(QStringLiteral("FFT Parameters"), d->groupParent, form);
    form->addRow(QStringLiteral("Filter Window"), d->inputs.CreateWindowList(FILTER_WINDOW_KEY));
    d->graphStyle = CreateGraphStyleList(GRAPH_STYLE_KEY);
    form->addRow(QStringLiteral("Graph Style"), d->graphStyle);
    // Connected after both lists are made, so an index set during their creation does not come out
    // as PropertyChanged. qOverload picks the int signal, since Qt 5 also has one with a QString.
    for (QComboBox* list : {d->inputs.WindowList(), d->graphStyle.data()})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &FFTSpectrumPropertiesWidgets::PropertyChanged);
    return group;
}

void FFTSpectrumPropertiesWidgets::SaveSettings()
{
    SaveInputs(d->inputs.ButterworthInputs() + QVector<QWidget*>{d->inputs.WindowList(), d->graphStyle.data()});
}

int FFTSpectrumPropertiesWidgets::GetFilterOrder() const
{
    return d->inputs.FilterOrder();
}

double FFTSpectrumPropertiesWidgets::GetLowCutoff() const
{
    return d->inputs.LowCutoff();
}

double FFTSpectrumPropertiesWidgets::GetHighCutoff() const
{
    return d->inputs.HighCutoff();
}

tremdex::WindowFilterCalculator::FilterWindowType FFTSpectrumPropertiesWidgets::GetFilterWindow() const
{
    return d->inputs.Window();
}

int FFTSpectrumPropertiesWidgets::GetGraphStyle() const
{
    return CurrentData(d->graphStyle);
}

void FFTSpectrumPropertiesWidgets::SetHighCutoffMaximum(double maximum)
{
    d->inputs.SetHighCutoffMaximum(maximum);
}

QString FFTSpectrumPropertiesWidgets::GetCutoffProblem(const QLocale& locale) const
{
    return d->inputs.CutoffProblem(locale);
}

QString FFTSpectrumPropertiesWidgets::GetBandLimitRefusal() const
{
    // Asks a different question from CutoffProblem above, so a caller interested in both has to
    // call both.
    return d->inputs.ButterworthRefusal();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
