/*
 * Lets the user edit the grid's colour, size, density, units and visibility, and keeps the allowed
 * density in step with the size. The constructor creates one editor per setting, works out the
 * ranges and only then connects the slots. A change of the size, of its unit or of the density
 * unit ends in OnGridSizeValueChanged(double), which derives the density range from the size in
 * metres. Save reads the current values back from the property managers and writes each one as a
 * preference.
 */
#include "PreferenceEditors.h"
#include "PreferenceSettings.h"

#include <Windara/GridPropertiesGroupBox.h>

#include <Utils/DorvanAssert.h>
#include <Utils/FrameworkConstants.h>
#include <Utils/TypedNumberBox.h>
#include <Utils/UnitValue.h>

#include <QComboBox>
#include <QFormLayout>

#include <iterator>

namespace dorvan {
namespace kel {
namespace windara {

using namespace utils;

namespace {

// Taken from the table, so the bound in UnitOf follows its length. An entry added to
// LENGTH_MEASURES needs an enumerator at the same offset from MILLIMETER, because LengthUnit only
// adds the index.
const int UNIT_COUNT = static_cast<int>(std::size(LENGTH_MEASURES));
// A position in LENGTH_MEASURES, not a UnitValue::Unit; LengthUnit must convert it before it is
// used as a unit.
const int METER_INDEX = 3;

// The length units are listed from MILLIMETER on, in the order of their enumerators.
UnitValue::Unit LengthUnit(int index) { return static_cast<UnitValue::Unit>(UnitValue::MILLIMETER + index); }

} // namespace

// The values live in the managers of m_Editors. The QtProperty pointers are the handles for
// looking them up and are null until the constructor has passed them to the Create calls.
class GridPropertiesGroupBoxImpl
{
public:
    // The unit chosen in an enum property: always one of the ten lengths, since the manager
    // keeps a stored index outside them at the first.
    UnitValue::Unit UnitOf(QtProperty* property) const
    {
        const int index = m_Editors.m_Enums->value(property);
        return LengthUnit(index >= 0 && index < UNIT_COUNT ? index : 0);
    }

    double Value(QtProperty* property) const { return m_Editors.m_Doubles->value(property); }

    PreferenceEditors m_Editors;
    QtProperty* m_Colour = nullptr;
    QtProperty* m_SizeValue = nullptr;
    QtProperty* m_SizeUnit = nullptr;
    QtProperty* m_StepValue = nullptr;
    QtProperty* m_StepUnit = nullptr;
    QtProperty* m_Display = nullptr;
};

GridPropertiesGroupBox::GridPropertiesGroupBox(QWidget* parent)
    : QGroupBox(tr("Grid"), parent)
    , m_Impl(new GridPropertiesGroupBoxImpl)
{
    GridPropertiesGroupBoxImpl& d = *m_Impl;
    PreferenceEditors& editors = d.m_Editors;
    const QStringList units(std::begin(LENGTH_MEASURES), std::end(LENGTH_MEASURES));

    auto* layout = new QFormLayout;
    layout->addRow(tr("Main Color"), editors.CreateColorEditor(KEY_GRID_COLOR, d.m_Colour, DEFAULT_GRID_COLOR));
    // The cast gives access to SetName and, further down, to the valueChanged signal, which a
    // plain widget pointer does not offer.
    auto* sizeEditor = qobject_cast<TypedNumberBox*>(
        editors.CreateDoubleEditor(KEY_GRID_SIZEVALUE, d.m_SizeValue, 2.0, 0.01, 20000.0, 3));
    sizeEditor->SetName(tr("grid size value"));
    layout->addRow(tr("Grid Size Value"), sizeEditor);
    auto* sizeUnitEditor =
        qobject_cast<QComboBox*>(editors.CreateEnumEditor(KEY_GRID_SIZEUNIT, units, d.m_SizeUnit, METER_INDEX));
    layout->addRow(tr("Grid Size Unit"), sizeUnitEditor);
    auto* stepEditor = qobject_cast<TypedNumberBox*>(
        editors.CreateDoubleEditor(KEY_GRID_STEPVALUE, d.m_StepValue, 0.1, 0.001, 100.0, 3));
    stepEditor->SetName(tr("grid density value"));
    stepEditor->SetRangeReason(tr("The density follows the grid size: from 1/249.5 of it to half of it."));
    layout->addRow(tr("Grid Density Value"), stepEditor);
    auto* stepUnitEditor =
        qobject_cast<QComboBox*>(editors.CreateEnumEditor(KEY_GRID_STEPUNIT, units, d.m_StepUnit, METER_INDEX));
    layout->addRow(tr("Grid Density Unit"), stepUnitEditor);
    layout->addRow(tr("Display Grid"), editors.CreateBoolEditor(KEY_GRID_DISPLAY, d.m_Display, true));
    setLayout(layout);

    // The ranges given above are in metres, so they are worked out again for the units the
    // properties hold now. This comes before the connections, so these calls run none of the slots
    // through the editors' signals. With a size of 2 and both units in metres, the density may go
    // from about 0.008 to 1.
    OnGridSizeValueChanged(d.Value(d.m_SizeValue));
    OnGridSizeUnitComboBoxChanged(editors.m_Enums->value(d.m_SizeUnit));
    OnGridSizeValueChanged();

    // The density value has no connection here, since no other range depends on it.
    DorvanAssert(static_cast<bool>(connect(sizeEditor, &TypedNumberBox::valueChanged, this,
                                           QOverload<double>::of(&GridPropertiesGroupBox::OnGridSizeValueChanged))),
                 "GridPropertiesGroupBox()", "Failed to connect to valueChanged signal");
    DorvanAssert(static_cast<bool>(connect(sizeUnitEditor, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                                           &GridPropertiesGroupBox::OnGridSizeUnitComboBoxChanged)),
                 "GridPropertiesGroupBox()", "Failed to connect to currentIndexChanged signal");
    DorvanAssert(static_cast<bool>(connect(stepUnitEditor, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                                           &GridPropertiesGroupBox::OnGridDensityUnitComboBoxChanged)),
                 "GridPropertiesGroupBox()", "Failed to connect to currentIndexChanged signal");
}

GridPropertiesGroupBox::~GridPropertiesGroupBox() = default;

void GridPropertiesGroupBox::OnGridSizeUnitComboBoxChanged(int /*_index*/)
{
    // The number stays; only its range follows the unit: 1 cm to 20 km.
    GridPropertiesGroupBoxImpl& d = *m_Impl;
    // The unit comes from the property manager and not from the argument, so the manager must
    // already hold the new choice when this slot runs.
    const UnitValue::Unit unit = d.UnitOf(d.m_SizeUnit);
    // Both limits are fixed lengths in metres, expressed in the chosen unit: in centimetres the
    // range is 1 to 2000000. The density range depends on the size in metres, which changes with
    // the unit although the number does not, so it is refreshed afterwards.
    d.m_Editors.m_Doubles->setRange(d.m_SizeValue, UnitValue(0.01, UnitValue::METER).As(unit).Get(unit),
                                    UnitValue(20000.0, UnitValue::METER).As(unit).Get(unit));
    OnGridSizeValueChanged();
}

void GridPropertiesGroupBox::OnGridSizeValueChanged() { OnGridSizeValueChanged(-1.0); }

// The value -1.0 means "use the stored size". It cannot clash with a real size, because the size
// range starts above zero in every unit. The overload without arguments relies on this for changes
// that carry no size.
void GridPropertiesGroupBox::OnGridSizeValueChanged(double _value)
{
    GridPropertiesGroupBoxImpl& d = *m_Impl;
    const double value = _value == -1.0 ? d.Value(d.m_SizeValue) : _value;
    UnitValue size(value, d.UnitOf(d.m_SizeUnit));
    size.To(UnitValue::METER);
    const double metres = size.Get(UnitValue::METER);
    // At most about 249.5 steps along the grid's size, and at least 2.
    const UnitValue::Unit stepUnit = d.UnitOf(d.m_StepUnit);
    // Going through metres lets size and density have different units. A size of 2 m with the
    // density in centimetres gives a range from about 0.8 (200 / 249.5) to 100 (200 * 0.5).
    d.m_Editors.m_Doubles->setRange(d.m_StepValue,
                                    UnitValue(metres / 249.5, UnitValue::METER).As(stepUnit).Get(stepUnit),
                                    UnitValue(metres, UnitValue::METER).As(stepUnit).Get(stepUnit) * 0.5);
}

void GridPropertiesGroupBox::OnGridDensityUnitComboBoxChanged(int /*_index*/) { OnGridSizeValueChanged(); }

bool GridPropertiesGroupBox::Save()
{
    GridPropertiesGroupBoxImpl& d = *m_Impl;
    // Every setting is tried, whatever became of the one before.
    bool saved = WriteGridColor(d.m_Editors.m_Colours->value(d.m_Colour));
    saved = WriteGridSizeValue(d.Value(d.m_SizeValue)) && saved;
    // Units are stored as list positions, so reordering LENGTH_MEASURES would change the meaning
    // of preferences already saved.
    saved = WriteGridSizeUnit(d.m_Editors.m_Enums->value(d.m_SizeUnit)) && saved;
    saved = WriteGridStepValue(d.Value(d.m_StepValue)) && saved;
    saved = WriteGridStepUnit(d.m_Editors.m_Enums->value(d.m_StepUnit)) && saved;
    return WriteGridDisplay(d.m_Editors.m_Bools->value(d.m_Display)) && saved;
}

bool GridPropertiesGroupBox::WriteGridColor(const QColor& colour) { return WritePreference(KEY_GRID_COLOR, colour); }
bool GridPropertiesGroupBox::WriteGridDisplay(bool display) { return WritePreference(KEY_GRID_DISPLAY, display); }
bool GridPropertiesGroupBox::WriteGridSizeUnit(int unit) { return WritePreference(KEY_GRID_SIZEUNIT, unit); }
bool GridPropertiesGroupBox::WriteGridSizeValue(double value) { return WritePreference(KEY_GRID_SIZEVALUE, value); }
bool GridPropertiesGroupBox::WriteGridStepUnit(int unit) { return WritePreference(KEY_GRID_STEPUNIT, unit); }
bool GridPropertiesGroupBox::WriteGridStepValue(double value) { return WritePreference(KEY_GRID_STEPVALUE, value); }

} // namespace windara
} // namespace kel
} // namespace dorvan
