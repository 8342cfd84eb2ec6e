#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>

#include "views/TypedNumber.h"
#include "views/panels/PropertiesGroups.h"

#include <Sismara/spectra/PSDData.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace propertiesgroups;

const QString PSDSpectrumPropertiesWidgets::FILTER_ORDER_KEY =
    QStringLiteral("/Properties/PSDSpectrum/Butterworth/FilterOrder");
const QString PSDSpectrumPropertiesWidgets::LOW_CUTOFF_KEY = QStringLiteral("/Properties/PSDSpectrum/Butterworth/LowCutoff");
const QString PSDSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY =
    QStringLiteral("/Properties/PSDSpectrum/Butterworth/HighCutoff");
const QString PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY =
    QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/ScalingUnit");
const QString PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY =
    QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/FilterWindow");
const QString PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY =
    QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/PSDMethod");
const QString PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY =
    QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/GraphStyle");
const QString PSDSpectrumPropertiesWidgets::SEGMENT_LENGTH_KEY =
    QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/SegmentLength");
const QString PSDSpectrumPropertiesWidgets::AVERAGING_KEY =
    QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/Averaging");
const QString PSDSpectrumPropertiesWidgets::OVERLAP_KEY = QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/Overlap");

class PSDSpectrumPropertiesWidgetsImpl
{
public:
    SpectrumInputs inputs;
    QPointer<QComboBox> scalingUnit;
    QPointer<QComboBox> method;
    QPointer<QComboBox> segmentLength;
    QPointer<kel::utils::TypedNumberBox> averaging;
    QPointer<QComboBox> graphStyle;
    QPointer<QSlider> overlap;
    QWidget* groupParent = nullptr;
    // The last segment length the list took, which it stands for while it refuses its text.
    QString lengthTaken = QStringLiteral("1024");

    // Why the list's text is no segment length, as a number field says it of its own text
    // (TypedNumberBox): a whole number of samples typed with the program's one reader ("1e3" is
    // 1000) within the lengths a segment may have; empty when it is one.
    QString SegmentLengthProblem() const
    {
        if (!segmentLength)
            return QString();
        const QString name = QStringLiteral("Welch segment length");
        const QString text = segmentLength->currentText().trimmed();
        const int least = PSDSpectrumPropertiesWidgets::SHORTEST_SEGMENT;
        const int most = PSDSpectrumPropertiesWidgets::LONGEST_SEGMENT;
        // Every advice names what the list takes, "a whole number from 64 to 32768": "100.5"
        // would be refused after "a number from 64 to 32768".
        const TypedNumberRange lengths{double(least), double(most), true};
        if (text.isEmpty())
            return QStringLiteral("The %1 is empty: type %2.").arg(name, lengths.Described());
        double typed = 0.0;
        if (!ReadTypedNumber(text, &typed))
            return kel::utils::TypedNumberProblem(name, text, lengths);
        if (!lengths.Takes(typed))
            return QStringLiteral("The %1 \"%2\" is not %3.").arg(name, text, lengths.Described());
        return QString();
    }

    // The segment length the list's text is; 0 for a text that is none (SegmentLengthProblem).
    int SegmentLength() const
    {
        double typed = 0.0;
        if (!segmentLength || !SegmentLengthProblem().isEmpty() || !ReadTypedNumber(segmentLength->currentText(), &typed))
            return 0;
        return static_cast<int>(typed);
    }

    // The list marked, and its tooltip saying why, while its text is no segment length.
    void ShowSegmentLength()
    {
        if (!segmentLength)
            return;
        const QString problem = SegmentLengthProblem();
        segmentLength->setStyleSheet(problem.isEmpty() ? QString()
                                                       : QStringLiteral("QComboBox { background-color: #ffd6d6; }"));
        segmentLength->setToolTip(problem);
    }

    // A length the list takes once the user is done with it (not one its completion passes
    // through while a longer text is typed: "1" completes to "1024" on the way to "1.024").
    void TakeLength()
    {
        if (segmentLength && SegmentLengthProblem().isEmpty())
            lengthTaken = segmentLength->currentText().trimmed();
    }

    // The stored segment length, as the list shows a length: its entry, or the number as typed.
    // A stored value that is no length the list takes is the default, 1024.
    void ShowStoredSegmentLength()
    {
        int length = StoredInt(PSDSpectrumPropertiesWidgets::SEGMENT_LENGTH_KEY, 1024);
        if (length < PSDSpectrumPropertiesWidgets::SHORTEST_SEGMENT ||
            length > PSDSpectrumPropertiesWidgets::LONGEST_SEGMENT)
            length = 1024;
        const int entry = segmentLength->findText(QString::number(length));
        if (entry >= 0)
            segmentLength->setCurrentIndex(entry);
        else
            segmentLength->setEditText(QString::number(length));
    }

    // The Welch inputs take part only in a Welch estimate.
    void EnableWelchInputs(int methodIndex)
    {
        const bool welch = methodIndex == 1;
        // Greyed, the list shows the length it stands for, as a greyed number field shows its
        // value: a refused text is no longer the user's to mend there.
        if (!welch && segmentLength && !SegmentLengthProblem().isEmpty())
            segmentLength->setCurrentText(lengthTaken);
        for (QWidget* input : {static_cast<QWidget*>(segmentLength.data()), static_cast<QWidget*>(overlap.data()),
                               static_cast<QWidget*>(averaging.data())})
            if (input)
                input->setEnabled(welch);
    }
};

PSDSpectrumPropertiesWidgets::PSDSpectrumPropertiesWidgets(QWidget* groupParent)
    : QObject(nullptr)
    , d(new PSDSpectrumPropertiesWidgetsImpl)
{
    d->groupParent = groupParent;
}

PSDSpectrumPropertiesWidgets::~PSDSpectrumPropertiesWidgets() = default;

QGroupBox* PSDSpectrumPropertiesWidgets::CreateButterworthGroup()
{
    return d->inputs.CreateButterworthGroup(d->groupParent, {FILTER_ORDER_KEY, LOW_CUTOFF_KEY, HIGH_CUTOFF_KEY}, this,
                                            [this] { emit PropertyChanged(); });
}

QGroupBox* PSDSpectrumPropertiesWidgets::CreateFFTParametersGroup()
{
    auto* form = new QFormLayout;
    QGroupBox* group = CreateGroup(QStringLiteral("FFT Parameters"), d->groupParent, form);
    form->addRow(QStringLiteral("Filter Window"), d->inputs.CreateWindowList(FILTER_WINDOW_KEY));
    connect(d->inputs.WindowList(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PSDSpectrumPropertiesWidgets::PropertyChanged);
    return group;
}

QGroupBox* PSDSpectrumPropertiesWidgets::CreatePSDParametersGroup()
{
    auto* form = new QFormLayout;
    QGroupBox* group = CreateGroup(QStringLiteral("PSD Parameters"), d->groupParent, form);
    group->setMaximumWidth(250);
    // Within that width the fields go under their labels rather than be cut.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);

    d->method = new QComboBox;
    d->method->setProperty(SETTING_PATH, PSD_METHOD_KEY);
    d->method->addItem(QStringLiteral("Periodogram"), 1);
    d->method->addItem(QStringLiteral("Welch"), 2);
    SelectStoredIndex(d->method, PSD_METHOD_KEY);
    connect(d->method, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { d->EnableWelchInputs(index); });
    form->addRow(QStringLiteral("PSD Method"), d->method);

    d->scalingUnit = new QComboBox;
    d->scalingUnit->setProperty(SETTING_PATH, SCALING_UNIT_KEY);
    d->scalingUnit->addItem(QStringLiteral("Linear"), 0);
    d->scalingUnit->addItem(QStringLiteral("Log (dB)"), 1);
    SelectStoredIndex(d->scalingUnit, SCALING_UNIT_KEY);
    form->addRow(QStringLiteral("Scaling Unit"), d->scalingUnit);

    d->segmentLength = new QComboBox;
    d->segmentLength->setEditable(true);
    d->segmentLength->setProperty(SETTING_PATH, SEGMENT_LENGTH_KEY);
    d->segmentLength->addItems({QStringLiteral("256"), QStringLiteral("512"), QStringLiteral("1024"),
                                QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192")});
    // What is typed stays as typed: it is read, and refused on the list, once it is there.
    connect(d->segmentLength, &QComboBox::currentTextChanged, this, [this] {
        d->ShowSegmentLength();
        // A length set by the program (a stored one) is taken at once; one typed, once typed.
        if (!d->segmentLength->lineEdit()->hasFocus())
            d->TakeLength();
    });
    connect(d->segmentLength->lineEdit(), &QLineEdit::editingFinished, this, [this] { d->TakeLength(); });
    connect(d->segmentLength, qOverload<int>(&QComboBox::activated), this, [this] { d->TakeLength(); });
    // The stored length, which the list stands for from the start.
    d->ShowStoredSegmentLength();
    d->TakeLength();
    form->addRow(QStringLiteral("Segment Length"), d->segmentLength);

    d->averaging = new kel::utils::TypedNumberBox;
    d->averaging->setProperty(SETTING_PATH, AVERAGING_KEY);
    d->averaging->SetName(QStringLiteral("averaging"));
    d->averaging->SetWholeNumber(true);
    d->averaging->setRange(1, 100);
    // A stored number outside the range shows as its nearest bound.
    d->averaging->setValue(StoredInt(AVERAGING_KEY, 8));
    d->averaging->setSingleStep(1);
    d->averaging->setSpecialValueText(QStringLiteral("Off"));
    d->averaging->setToolTip(QStringLiteral("<b>PSD Averaging</b><br><i>1</i>: No averaging (instant results)<br>"
                                            "<i>3-10</i>: Structural vibration<br><i>8-20</i>: Rotating machinery<br>"
                                            "<i>50+</i>: Extreme noise reduction"));
    form->addRow(QStringLiteral("Averaging"), d->averaging);

    d->graphStyle = CreateGraphStyleList(GRAPH_STYLE_KEY);
    form->addRow(QStringLiteral("Graph Style"), d->graphStyle);

    d->overlap = new QSlider(Qt::Horizontal);
    d->overlap->setProperty(SETTING_PATH, OVERLAP_KEY);
    d->overlap->setRange(0, 90);
    d->overlap->setValue(StoredInt(OVERLAP_KEY, 50));
    d->overlap->setSingleStep(5);
    d->overlap->setPageStep(10);
    d->overlap->setToolTip(QStringLiteral("Recommended:\n50% - Best balance (default)\n67% - Smoother results\n"
                                          "75-90% - For final analysis (slow)"));
    auto* overlapLabel = new QLabel(QStringLiteral("%1%").arg(d->overlap->value()));
    connect(d->overlap, &QSlider::valueChanged, overlapLabel,
            [overlapLabel](int value) { overlapLabel->setText(QStringLiteral("%1%").arg(value)); });
    auto* overlapRow = new QHBoxLayout;
    overlapRow->addWidget(d->overlap);
    overlapRow->addWidget(overlapLabel);
    form->addRow(QStringLiteral("Overlap"), overlapRow);

    for (QComboBox* list : {d->method.data(), d->scalingUnit.data()})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &PSDSpectrumPropertiesWidgets::PropertyChanged);
    // The Welch inputs exist only now: match them to the loaded method.
    d->EnableWelchInputs(d->method->currentIndex());
    return group;
}

void PSDSpectrumPropertiesWidgets::SaveSettings()
{
    SaveInputs(d->inputs.ButterworthInputs() +
               QVector<QWidget*>{d->scalingUnit.data(), d->inputs.WindowList(), d->method.data(), d->averaging.data(),
                                 d->graphStyle.data(), d->overlap.data()});
    // The length itself, not the entry's index: a length typed is no entry of the list. A text
    // that is no length has none to write (the properties dialog refuses it before saving).
    if (d->segmentLength && d->SegmentLengthProblem().isEmpty())
        QSettings().setValue(SEGMENT_LENGTH_KEY, d->SegmentLength());
}

QWidget* PSDSpectrumPropertiesWidgets::GetRefusedInput(QString* problem) const
{
    QString why;
    QWidget* refused = nullptr;
    for (QWidget* input : d->inputs.ButterworthInputs()) {
        auto* box = qobject_cast<kel::utils::TypedNumberBox*>(input);
        if (box != nullptr && !box->Problem().isEmpty()) {
            why = box->Problem();
            refused = box;
            break;
        }
    }
    if (refused == nullptr && !d->SegmentLengthProblem().isEmpty()) {
        why = d->SegmentLengthProblem();
        refused = d->segmentLength;
    }
    if (refused == nullptr && d->averaging && !d->averaging->Problem().isEmpty()) {
        why = d->averaging->Problem();
        refused = d->averaging;
    }
    if (problem != nullptr)
        *problem = why;
    return refused;
}

int PSDSpectrumPropertiesWidgets::GetFilterOrder() const
{
    return d->inputs.FilterOrder();
}

double PSDSpectrumPropertiesWidgets::GetLowCutoff() const
{
    return d->inputs.LowCutoff();
}

double PSDSpectrumPropertiesWidgets::GetHighCutoff() const
{
    return d->inputs.HighCutoff();
}

tremdex::WindowFilterCalculator::FilterWindowType PSDSpectrumPropertiesWidgets::GetFilterWindow() const
{
    return d->inputs.Window();
}

int PSDSpectrumPropertiesWidgets::GetGraphStyle() const
{
    return CurrentData(d->graphStyle);
}

int PSDSpectrumPropertiesWidgets::GetPSDMethod() const
{
    return CurrentData(d->method);
}

int PSDSpectrumPropertiesWidgets::GetAveraging()
{
    return d->averaging ? static_cast<int>(std::lround(d->averaging->value())) : 0;
}

int PSDSpectrumPropertiesWidgets::GetOverlap()
{
    return d->overlap ? d->overlap->value() : 0;
}

int PSDSpectrumPropertiesWidgets::GetScalingUnit()
{
    return CurrentData(d->scalingUnit);
}

int PSDSpectrumPropertiesWidgets::GetSegmentLength()
{
    return d->SegmentLength();
}

QString PSDSpectrumPropertiesWidgets::GetSegmentLengthProblem() const
{
    // The list takes part only in a Welch estimate: a periodogram reads nothing of it.
    if (CurrentData(d->method) != PSDData::WELCH)
        return QString();
    return d->SegmentLengthProblem();
}

void PSDSpectrumPropertiesWidgets::SetScalingUnit(int index)
{
    if (d->scalingUnit)
        d->scalingUnit->setCurrentIndex(index);
}

void PSDSpectrumPropertiesWidgets::SetHighCutoffMaximum(double maximum)
{
    d->inputs.SetHighCutoffMaximum(maximum);
}

QString PSDSpectrumPropertiesWidgets::GetCutoffProblem(const QLocale& locale) const
{
    return d->inputs.CutoffProblem(locale);
}

int PSDSpectrumPropertiesWidgets::CalculateOverlapSamples(int segmentLength, int overlapPercent)
{
    const int percent = std::clamp(overlapPercent, 0, 90);
    int samples = static_cast<int>(static_cast<double>(segmentLength) * percent / 100.0 + 0.5);
    if (percent > 0 && samples == 0)
        samples = 1;
    // A segment must advance by at least one sample; a segment of no samples has no overlap.
    return std::max(0, std::min(samples, segmentLength - 1));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
