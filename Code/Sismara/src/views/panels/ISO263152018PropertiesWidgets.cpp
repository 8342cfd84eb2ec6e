/*
 * Builds two groups of input fields, a person's properties and the severe-condition inputs, and
 * keeps their values in QSettings. CreatePropertiesGroup makes the widgets, connects them and
 * shows the stored values; the load methods put stored values back, and SaveSettings writes the
 * current ones. The widgets themselves hold the state, apart from the remembered choice for the
 * use box. Most getters and setters reach straight into the widgets, so CreatePropertiesGroup has
 * to run before them. Changing the year or a unit emits PropertyChanged, while the
 * severe-condition inputs are not connected to it here.
 */
#include <Sismara/views/ISO263152018PropertiesWidgets.h>

#include "views/panels/UnitItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QSettings>

#include <Utils/TypedNumberBox.h>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::TypedNumberBox;
using kel::utils::UnitValue;

const QString ISO263152018PropertiesWidgets::YEAR_OF_BIRTH_KEY =
    QStringLiteral("/Properties/ISO_2631_5_2018/YearOfBirth");
// Both unit settings hold the number of a UnitValue::Unit, so renumbering that enum would give
// stored settings another meaning.
const QString ISO263152018PropertiesWidgets::WEIGHT_UNIT_KEY = QStringLiteral("/Properties/ISO_2631_5_2018/WeightUnit");
const QString ISO263152018PropertiesWidgets::HEIGHT_UNIT_KEY = QStringLiteral("/Properties/ISO_2631_5_2018/HeightUnit");
// True stands for male and false for female, as the check state of the male box.
const QString ISO263152018PropertiesWidgets::IS_MALE_OR_FEMALE_KEY =
    QStringLiteral("/Properties/ISO_2631_5_2018/IsMaleOrFemale");
const QString ISO263152018PropertiesWidgets::ADDITIONAL_MASS_OVER_PELVIS_KEY =
    QStringLiteral("/Properties/ISO_2631_5_2018/AdditionalMassOverPelvis");
// Stored as the percentage the field shows, such as 52, not as the fraction 0.52 that
// GetPercentOfMassToUse returns.
const QString ISO263152018PropertiesWidgets::PERCENT_OF_MASS_TO_USE_KEY =
    QStringLiteral("/Properties/ISO_2631_5_2018/PercentOfMassToUse");
const QString ISO263152018PropertiesWidgets::USE_SEVERE_CONDITIONS_KEY =
    QStringLiteral("/Properties/ISO_2631_5_2018/UseSevereConditions");
const QString ISO263152018PropertiesWidgets::TAPERING_IN_SECONDS_BEGINNING_KEY =
    QStringLiteral("/Properties/ISO_2631_5_2018/TaperingInSecondsBeginning");
const QString ISO263152018PropertiesWidgets::TAPERING_IN_SECONDS_END_KEY =
    QStringLiteral("/Properties/ISO_2631_5_2018/TaperingInSecondsEnd");

namespace {

// The share of body mass of a female subject, and of a male one (the male box's values).
constexpr double FEMALE_PERCENT = 45.0;
constexpr double MALE_PERCENT = 52.0;

// Read anew at each call, so the default year moves along with the calendar.
int CurrentYear() { return QDate::currentDate().year(); }

QVariant Stored(const QString& key, const QVariant& fallback) { return QSettings().value(key, fallback); }

// Selects the item that holds `unit`; a unit the combo does not hold (another type's, or a
// number that is no unit at all) selects the type's default unit instead, so the combo always
// names a unit that converts.
void SelectUnit(QComboBox* combo, UnitValue::Unit unit, UnitValue::UnitType type)
{
    // Looked up by item data rather than by position, so the order in which the units are listed
    // does not matter.
    int index = combo->findData(QVariant::fromValue(unit));
    if (index < 0)
        index = combo->findData(QVariant::fromValue(UnitValue::GetDefaultUnit(type)));
    combo->setCurrentIndex(index);
}

// Reads a unit back from its stored number. Text that is no number becomes 0 through toInt, and
// the cast checks nothing, so the result must pass through SelectUnit before it is used.
UnitValue::Unit StoredUnit(const QString& key, UnitValue::UnitType type)
{
    return static_cast<UnitValue::Unit>(Stored(key, static_cast<int>(UnitValue::GetDefaultUnit(type))).toInt());
}

} // namespace

// Holds the input widgets and the steps that creating and reloading them share. The pointers are
// null until CreatePropertiesGroup has run.
class ISO263152018PropertiesWidgetsImpl
{
public:
    QComboBox* CreateUnitCombo(ISO263152018PropertiesWidgets* q, UnitValue::UnitType type, const QString& key)
    {
        auto* combo = new QComboBox;
        // Connected before the items are added, so filling the combo and selecting the stored unit
        // can already emit PropertyChanged, at a time when the caller has not yet received the
        // combo.
        QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), q,
                         &ISO263152018PropertiesWidgets::PropertyChanged);
        AddUnitItems(combo, type);
        SelectUnit(combo, StoredUnit(key, type), type);
        return combo;
    }

    // A field of two decimals from `minimum` to 99.99 unless set otherwise.
    TypedNumberBox* CreateSpinBox(const QString& name, double minimum)
    {
        auto* spin = new TypedNumberBox;
        spin->SetName(name);
        spin->setDecimals(2);
        spin->setRange(minimum, 99.99);
        return spin;
    }

    // The five inputs of the severe-condition calculation that the use box unlocks.
    QList<QWidget*> SevereInputs() const
    {
        // CreatePropertiesGroup disables this list at first and then lets the use box switch it,
        // so an input added here follows the lock without further code.
        return {male, additionalMass, percentOfMass, taperingBeginning, taperingEnd};
    }

    // The severe-condition group as the settings hold it, the use box free: the stored use
    // first, so that it unlocks the inputs, and a stored male before the stored percentage,
    // which replaces the 52 the male box sets. Every text shown is the value's, a refused one
    // included.
    void LoadSevereConditions()
    {
        // An enabled box tells SetSevereConditionsForced that the check mark is the user's own.
        // Loading therefore ends a forced state, and a caller that still needs it has to force it
        // again afterwards.
        useSevereConditions->setEnabled(true);
        chosenSevere = Stored(ISO263152018PropertiesWidgets::USE_SEVERE_CONDITIONS_KEY, false).toBool();
        useSevereConditions->setChecked(chosenSevere);
        male->setChecked(Stored(ISO263152018PropertiesWidgets::IS_MALE_OR_FEMALE_KEY, false).toBool());
        additionalMass->setValue(Stored(ISO263152018PropertiesWidgets::ADDITIONAL_MASS_OVER_PELVIS_KEY, 0.0).toDouble());
        percentOfMass->setValue(
            Stored(ISO263152018PropertiesWidgets::PERCENT_OF_MASS_TO_USE_KEY, FEMALE_PERCENT).toDouble());
        taperingBeginning->setValue(
            Stored(ISO263152018PropertiesWidgets::TAPERING_IN_SECONDS_BEGINNING_KEY, 0.0).toDouble());
        taperingEnd->setValue(Stored(ISO263152018PropertiesWidgets::TAPERING_IN_SECONDS_END_KEY, 0.0).toDouble());
    }

    // QPointers, because the widgets belong to their Qt parents once they are laid out: a pointer
    // turns null when its widget is destroyed, which SaveSettings tests for.
    QPointer<TypedNumberBox> yearOfBirth;
    QPointer<QComboBox> weightUnit;
    QPointer<QComboBox> heightUnit;
    QPointer<QCheckBox> male;
    QPointer<TypedNumberBox> additionalMass;
    QPointer<TypedNumberBox> percentOfMass;
    QPointer<QCheckBox> useSevereConditions;
    QPointer<TypedNumberBox> taperingBeginning;
    QPointer<TypedNumberBox> taperingEnd;
    // What the user chose while the use box was free: a released lock gives it back.
    bool chosenSevere = false;
};

ISO263152018PropertiesWidgets::ISO263152018PropertiesWidgets()
    : d(new ISO263152018PropertiesWidgetsImpl)
{
}

ISO263152018PropertiesWidgets::~ISO263152018PropertiesWidgets() = default;

// Adds both groups to row 2 of the caller's grid, the properties in column 0 and the severe
// conditions across columns 1 to 3.
void ISO263152018PropertiesWidgets::CreatePropertiesGroup(QGridLayout* grid)
{
    const int year = CurrentYear();
    auto* properties = new QGroupBox(tr("Properties"));
    auto* form = new QFormLayout(properties);
    d->yearOfBirth = new TypedNumberBox;
    d->yearOfBirth->SetName(tr("year of birth"));
    d->yearOfBirth->SetWholeNumber(true);
    // A hundred years to either side of the current one: in 2024 the field takes 1924 to 2124, and
    // without a stored year it starts at the lower end, 1924.
    d->yearOfBirth->setRange(year - 100, year + 100);
    d->yearOfBirth->setValue(Stored(YEAR_OF_BIRTH_KEY, year - 100).toInt());
    // Connected after the stored year is set, so showing that year does not count as a change.
    connect(d->yearOfBirth, &TypedNumberBox::valueChanged, this,
            &ISO263152018PropertiesWidgets::PropertyChanged);
    form->addRow(tr("Year of birth"), d->yearOfBirth);
    d->weightUnit = d->CreateUnitCombo(this, UnitValue::MASS, WEIGHT_UNIT_KEY);
    form->addRow(tr("Weight unit"), d->weightUnit);
    d->heightUnit = d->CreateUnitCombo(this, UnitValue::LENGTH, HEIGHT_UNIT_KEY);
    form->addRow(tr("Height unit"), d->heightUnit);
    grid->addWidget(properties, 2, 0, 1, 1);

    auto* severe = new QGroupBox(tr("Severe Condition"));
    auto* cells = new QGridLayout(severe);
    d->useSevereConditions = new QCheckBox;
    d->male = new QCheckBox;
    d->additionalMass = d->CreateSpinBox(tr("additional mass over pelvis"), 0);
    d->percentOfMass = d->CreateSpinBox(tr("percentage of mass to use"), FEMALE_PERCENT);
    // CreateSpinBox stops at 99.99, which would keep the whole body mass out of reach; this field
    // runs from 45 to 100.
    d->percentOfMass->setMaximum(100);
    d->taperingBeginning = d->CreateSpinBox(tr("number of seconds to taper from the beginning"), 0);
    d->taperingEnd = d->CreateSpinBox(tr("number of seconds to taper from the end"), 0);
    // The captions wrap between words where the group is narrower than their lines: on one line
    // each they held the ISO 2631-5:2018 view's first row wider than a window of 1024 pixels.
    const auto caption = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        return label;
    };
    cells->addWidget(caption(tr("Use severe condition: ")), 0, 0);
    cells->addWidget(d->useSevereConditions, 0, 1);
    cells->addWidget(caption(tr("Male: ")), 1, 0);
    cells->addWidget(d->male, 1, 1);
    cells->addWidget(caption(tr("Additional mass over pelvis: ")), 0, 2);
    cells->addWidget(d->additionalMass, 0, 3);
    cells->addWidget(caption(tr("Percentage of mass to use: ")), 1, 2);
    cells->addWidget(d->percentOfMass, 1, 3);
    cells->addWidget(caption(tr("Number of seconds to taper from the beginning: ")), 2, 0);
    cells->addWidget(d->taperingBeginning, 2, 1);
    cells->addWidget(caption(tr("Number of seconds to taper from the end: ")), 3, 0);
    cells->addWidget(d->taperingEnd, 3, 1);
    // Locked by hand, because a check box reports only changes of its state: with a stored use of
    // false the box stays unchecked, no signal comes, and the inputs would remain open.
    for (QWidget* input : d->SevereInputs())
        input->setEnabled(false);

    // In place before the values are loaded: a stored male first sets 52, which the stored
    // percentage (or its default 45) then replaces; a stored use unlocks the inputs.
    TypedNumberBox* percent = d->percentOfMass;
    // Each toggle of the male box overwrites a percentage typed before it: with 60 in the field,
    // checking the box gives 52 and unchecking it gives 45.
    connect(d->male, &QCheckBox::stateChanged, percent, [percent](int state) {
        percent->setValue(FEMALE_PERCENT);
        if (state == Qt::Checked)
            percent->setValue(MALE_PERCENT);
    });
    const QList<QWidget*> inputs = d->SevereInputs();
    // The severe group is the context and also the parent of these inputs, so the connection does
    // not outlast the raw pointers copied into the lambda.
    connect(d->useSevereConditions, &QCheckBox::stateChanged, severe, [inputs](int state) {
        for (QWidget* input : inputs)
            input->setEnabled(state == Qt::Checked);
    });

    // Has to follow the two connections above, since it relies on them to unlock the inputs for a
    // stored use.
    d->LoadSevereConditions();
    grid->addWidget(severe, 2, 1, 1, 3);
}

// Reloads the year and the two units only; the severe-condition inputs keep what they show.
// LoadAllSettings reloads both groups.
void ISO263152018PropertiesWidgets::LoadSettings()
{
    d->yearOfBirth->setValue(Stored(YEAR_OF_BIRTH_KEY, CurrentYear() - 100).toInt());
    SelectUnit(d->weightUnit, StoredUnit(WEIGHT_UNIT_KEY, UnitValue::MASS), UnitValue::MASS);
    SelectUnit(d->heightUnit, StoredUnit(HEIGHT_UNIT_KEY, UnitValue::LENGTH), UnitValue::LENGTH);
}

void ISO263152018PropertiesWidgets::LoadAllSettings()
{
    LoadSettings();
    d->LoadSevereConditions();
}

// Writes the value of each widget that exists. A missing one is skipped, so its stored value stays
// as it was instead of being replaced by a default.
void ISO263152018PropertiesWidgets::SaveSettings()
{
    QSettings settings;
    // The field's value is a double, so it is rounded to the nearest whole year; a plain cast
    // would cut 1983.9999 down to 1983.
    if (d->yearOfBirth)
        settings.setValue(YEAR_OF_BIRTH_KEY, static_cast<int>(std::lround(d->yearOfBirth->value())));
    if (d->weightUnit)
        settings.setValue(WEIGHT_UNIT_KEY, static_cast<int>(CurrentUnit(d->weightUnit)));
    if (d->heightUnit)
        settings.setValue(HEIGHT_UNIT_KEY, static_cast<int>(CurrentUnit(d->heightUnit)));
    if (d->useSevereConditions)
        settings.setValue(USE_SEVERE_CONDITIONS_KEY, d->useSevereConditions->isChecked());
    if (d->male)
        settings.setValue(IS_MALE_OR_FEMALE_KEY, d->male->isChecked());
    if (d->additionalMass)
        settings.setValue(ADDITIONAL_MASS_OVER_PELVIS_KEY, d->additionalMass->value());
    if (d->percentOfMass)
        settings.setValue(PERCENT_OF_MASS_TO_USE_KEY, d->percentOfMass->value());
    if (d->taperingBeginning)
        settings.setValue(TAPERING_IN_SECONDS_BEGINNING_KEY, d->taperingBeginning->value());
    if (d->taperingEnd)
        settings.setValue(TAPERING_IN_SECONDS_END_KEY, d->taperingEnd->value());
}

int ISO263152018PropertiesWidgets::GetYearOfBirth() const
{
    return static_cast<int>(std::lround(d->yearOfBirth->value()));
}

void ISO263152018PropertiesWidgets::SetYearOfBirth(int year) { d->yearOfBirth->setValue(year); }

QString ISO263152018PropertiesWidgets::GetYearOfBirthProblem() const
{
    // Empty also before the field is created, so this can be asked at any time, unlike
    // GetYearOfBirth.
    return d->yearOfBirth ? d->yearOfBirth->Problem() : QString();
}

UnitValue::Unit ISO263152018PropertiesWidgets::GetWeightUnit() const { return CurrentUnit(d->weightUnit); }

QString ISO263152018PropertiesWidgets::GetWeightUnitName() const { return d->weightUnit->currentText(); }

// A unit that is not in the mass list selects the default mass unit instead, so GetWeightUnit may
// return another unit than the one passed here.
void ISO263152018PropertiesWidgets::SetWeightUnit(UnitValue::Unit unit)
{
    SelectUnit(d->weightUnit, unit, UnitValue::MASS);
}

UnitValue::Unit ISO263152018PropertiesWidgets::GetHeightUnit() const { return CurrentUnit(d->heightUnit); }

QString ISO263152018PropertiesWidgets::GetHeightUnitName() const { return d->heightUnit->currentText(); }

void ISO263152018PropertiesWidgets::SetHeightUnit(UnitValue::Unit unit)
{
    SelectUnit(d->heightUnit, unit, UnitValue::LENGTH);
}

bool ISO263152018PropertiesWidgets::IsMale() const { return d->male->isChecked(); }

bool ISO263152018PropertiesWidgets::GetUseSevereConditions() const { return d->useSevereConditions->isChecked(); }

// Checks and locks the use box while severe conditions are required, and gives the user's choice
// back afterwards. With the box unchecked, forcing stores false and shows it checked and disabled;
// releasing unchecks and enables it again.
void ISO263152018PropertiesWidgets::SetSevereConditionsForced(bool forced)
{
    QCheckBox* box = d->useSevereConditions;
    // Only a free box shows the user's choice. Without this test a second call with true would
    // record the forced check mark, and the release would leave the box checked.
    if (box->isEnabled())
        d->chosenSevere = box->isChecked();
    // The state change also runs the connection that locks or unlocks the five inputs, so they
    // need no handling here.
    box->setCheckState(forced || d->chosenSevere ? Qt::Checked : Qt::Unchecked);
    box->setEnabled(!forced);
}

double ISO263152018PropertiesWidgets::GetAdditionalMassOverPelvis() const { return d->additionalMass->value(); }

// Returns a fraction for calculations: 52 in the field gives 0.52.
double ISO263152018PropertiesWidgets::GetPercentOfMassToUse() const { return d->percentOfMass->value() / 100.0; }

double ISO263152018PropertiesWidgets::GetTaperingInSecondsBeginning() const { return d->taperingBeginning->value(); }

double ISO263152018PropertiesWidgets::GetTaperingInSecondsEnd() const { return d->taperingEnd->value(); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
