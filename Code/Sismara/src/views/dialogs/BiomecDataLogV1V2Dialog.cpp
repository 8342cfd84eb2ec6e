/*
 * Shows the channels of a data logger recording in a modal grid and lets the user set direction
 * and unit for the analog channels that are present. The constructor builds the rows from the
 * descriptors, proposes directions from the titles and keeps the widgets in maps keyed by
 * zero-based channel number. The slot then keeps each axis on one channel at most. The getters
 * keep no separate results: they read the widgets back, so they need the dialog alive and answer
 * with a neutral value for a channel without a descriptor.
 */
#include <Sismara/views/BiomecDataLogV1V2Dialog.h>

#include "views/TypedNumber.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::UnitValue;
using tremdex::AcquisitionData;
using tremdex::DataLOGFileChannelDescriptorSPtr;

namespace {

constexpr int ANALOG_CHANNELS = 8;

// Disabled fields keep the text the constructor wrote, which is what lets the getters parse
// numbers back out of them.
QLineEdit* ReadOnlyField(const QString& text, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setEnabled(false);
    return field;
}

// Proposes a direction from a channel title, one rule after the other, each selecting its
// direction on the box (so each one takes that direction from the channels before): X for a
// title holding "X" or ending in 1, then Y for "Y" or 2, then Z for "Z" or 3. Loggers name
// channels CH1, CH2, ...; "XZ" ends on Z.
void ProposeDirection(QComboBox* box, const QString& title)
{
    // Upper case makes the letter test ignore case. Trimming matters for the digit test only, as a
    // trailing space would hide the digit.
    const QString upper = title.toUpper();
    const QString trimmed = upper.trimmed();
    const char* letters = "XYZ";
    const char* digits = "123";
    // Index 0 of the box is "None", so an axis sits at axis + 1. "Accel 2 " trims to "ACCEL 2",
    // holds none of the letters and ends in 2: axis 1 matches and index 2, "Y-Axis", is selected.
    for (int axis = 0; axis < 3; ++axis)
        if (upper.contains(QLatin1Char(letters[axis])) || trimmed.endsWith(QLatin1Char(digits[axis])))
            box->setCurrentIndex(axis + 1);
}

} // namespace

// Plain pointers to widgets that have the dialog as parent, so the maps never delete them.
// Sampling rates have an entry for every analog channel, the other maps only for channels with a
// descriptor.
class BiomecDataLogV1V2DialogImpl
{
public:
    QMap<int, QComboBox*> directions;
    QMap<int, QComboBox*> units;
    QMap<int, QLineEdit*> samplingRates;
    QMap<int, QLineEdit*> zeros;
    QMap<int, QLineEdit*> fullScales;
};

BiomecDataLogV1V2Dialog::BiomecDataLogV1V2Dialog(const QVector<DataLOGFileChannelDescriptorSPtr>& header,
                                                 const DataLOGFileChannelDescriptorSPtr& digital)
    : QDialog(nullptr)
    , d(new BiomecDataLogV1V2DialogImpl)
{
    setModal(true);
    // Row 0 holds the headings and row channel + 1 an analog channel. The grid has no parent until
    // setLayout at the end hands it to the dialog.
    auto* grid = new QGridLayout;

    const QStringList titles = {QStringLiteral("Channel Name"), QStringLiteral("Channel Title"),
                                QStringLiteral("Direction"),    QStringLiteral("Unit"),
                                QStringLiteral("Sampling Rate (Hz)"), QStringLiteral("Zero"),
                                QStringLiteral("Full Scale"),   QStringLiteral("No. of Samples")};
    for (int column = 0; column < titles.size(); ++column) {
        auto* label = new QLabel(titles[column], this);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(label, 0, column);
    }

    for (int channel = 0; channel < ANALOG_CHANNELS; ++channel) {
        const int row = channel + 1;
        DataLOGFileChannelDescriptorSPtr descriptor;
        // Descriptors are matched by their channel number, not by their position in the header,
        // and null entries are skipped. The search runs to the end, so of two descriptors with one
        // number the last is shown.
        for (const DataLOGFileChannelDescriptorSPtr& candidate : header)
            if (candidate && candidate->channelNumber == channel)
                descriptor = candidate;
        const bool present = bool(descriptor);

        grid->addWidget(new QLabel(QStringLiteral("Channel %1").arg(channel + 1), this), row, 0);
        grid->addWidget(new QLabel(present ? descriptor->title : QString(), this), row, 1);

        // An absent channel still gets its boxes, disabled and out of the maps, so the grid keeps
        // its shape.
        auto* direction = new QComboBox(this);
        direction->addItem(QStringLiteral("None"), QVariant::fromValue(AcquisitionData::NO_DIRECTION));
        direction->setEnabled(present);
        auto* unit = new QComboBox(this);
        unit->setEnabled(present);
        if (present) {
            // The order of these items is fixed by ProposeDirection, which selects X, Y and Z by
            // index 1, 2 and 3.
            direction->addItem(QStringLiteral("X-Axis"), QVariant::fromValue(AcquisitionData::X_DIRECTION));
            direction->addItem(QStringLiteral("Y-Axis"), QVariant::fromValue(AcquisitionData::Y_DIRECTION));
            direction->addItem(QStringLiteral("Z-Axis"), QVariant::fromValue(AcquisitionData::Z_DIRECTION));
            // Connected before the proposal and entered in the map after it: each proposal
            // takes its direction from the channels built before, so of two channels that
            // propose one direction the later keeps it.
            connect(direction, SIGNAL(currentIndexChanged(int)), this, SLOT(OnDirectionComboChanged(int)));
            ProposeDirection(direction, descriptor->title);
            d->directions.insert(channel, direction);

            unit->addItem(QStringLiteral("None"), QVariant::fromValue(UnitValue::INVALID_UNIT));
            unit->addItem(QStringLiteral("g"), QVariant::fromValue(UnitValue::GRAVITY));
            unit->addItem(QStringLiteral("m/s/s"), QVariant::fromValue(UnitValue::METERSECONDSQUARED));
            // These indexes follow the order of the three items added above. A unit other than the
            // two known ones starts at "None".
            unit->setCurrentIndex(descriptor->unit == UnitValue::METERSECONDSQUARED ? 2
                                  : descriptor->unit == UnitValue::GRAVITY       ? 1
                                                                                 : 0);
            d->units.insert(channel, unit);
        }
        grid->addWidget(direction, row, 2);
        grid->addWidget(unit, row, 3);

        // Entered for absent channels too: their empty text converts to 0.
        QLineEdit* rate = ReadOnlyField(present ? QString::number(descriptor->samplingRate) : QString(), this);
        d->samplingRates.insert(channel, rate);
        grid->addWidget(rate, row, 4);
        QLineEdit* zero = ReadOnlyField(present ? QString::number(descriptor->zero) : QString(), this);
        // Three decimals written the user's way ("2,500" under German), as every number field
        // shows its value: "2.500" would read as two thousand five hundred there.
        QLineEdit* fullScale = ReadOnlyField(present ? TypedNumberText(descriptor->fullScale, 3) : QString(), this);
        if (present) {
            d->zeros.insert(channel, zero);
            d->fullScales.insert(channel, fullScale);
        }
        grid->addWidget(zero, row, 5);
        grid->addWidget(fullScale, row, 6);
        grid->addWidget(ReadOnlyField(present ? QString::number(descriptor->sampleCount) : QString(), this), row, 7);
    }

    // With eight analog channels this is row 9, and the buttons go in row 10. The digital channel
    // has no direction, unit, zero or full scale, so those cells get empty labels.
    const int digitalRow = ANALOG_CHANNELS + 1;
    grid->addWidget(new QLabel(QStringLiteral("Channel D"), this), digitalRow, 0);
    grid->addWidget(new QLabel(digital ? digital->title : QString(), this), digitalRow, 1);
    for (int column : {2, 3, 5, 6})
        grid->addWidget(new QLabel(this), digitalRow, column);
    grid->addWidget(ReadOnlyField(digital ? QString::number(digital->samplingRate) : QString(), this), digitalRow, 4);
    grid->addWidget(ReadOnlyField(digital ? QString::number(digital->sampleCount) : QString(), this), digitalRow, 7);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, digitalRow + 1, 7);
    setLayout(grid);
}

BiomecDataLogV1V2Dialog::~BiomecDataLogV1V2Dialog() = default;

// Frees an axis for the box that just chose it by setting any other box holding it back to "None".
// The constructor connects this slot by its signature as text, so a rename here must be made there
// too; otherwise the connection fails only at run time.
void BiomecDataLogV1V2Dialog::OnDirectionComboChanged(int _newIndex)
{
    // Any number of channels may be "None". This return also ends the recursion, since resetting a
    // box below emits the signal again with index 0.
    if (_newIndex == 0)
        return;
    for (QComboBox* box : qAsConst(d->directions))
        if (box != sender() && box->currentIndex() == _newIndex)
            box->setCurrentIndex(0);
}

AcquisitionData::ChannelDirection BiomecDataLogV1V2Dialog::GetDirection(int channel) const
{
    // The map returns a null pointer for a key it does not hold, so an absent or out-of-range
    // channel gives NO_DIRECTION. The other getters rely on the same lookup.
    const QComboBox* box = d->directions.value(channel);
    return box != nullptr ? box->currentData().value<AcquisitionData::ChannelDirection>() : AcquisitionData::NO_DIRECTION;
}

UnitValue::Unit BiomecDataLogV1V2Dialog::GetUnit(int channel) const
{
    const QComboBox* box = d->units.value(channel);
    return box != nullptr ? box->currentData().value<UnitValue::Unit>() : UnitValue::INVALID_UNIT;
}

unsigned BiomecDataLogV1V2Dialog::GetSamplingRate(int channel) const
{
    const QLineEdit* field = d->samplingRates.value(channel);
    return field != nullptr ? field->text().toUInt() : 0u;
}

unsigned BiomecDataLogV1V2Dialog::GetZero(int channel) const
{
    const QLineEdit* field = d->zeros.value(channel);
    return field != nullptr ? field->text().toUInt() : 0u;
}

double BiomecDataLogV1V2Dialog::GetFullScale(int channel) const
{
    const QLineEdit* field = d->fullScales.value(channel);
    double value = 0.0;
    return field != nullptr && ReadTypedNumber(field->text(), &value) ? value : 0.0;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
