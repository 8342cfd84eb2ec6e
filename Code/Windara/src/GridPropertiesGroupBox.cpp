#include "PreferenceSettings.h"

#include <Windara/GridPropertiesGroupBox.h>

#include <Utils/DorvanAssert.h>
#include <Utils/FrameworkConstants.h>
#include <Utils/QtBoolPropertyManager.h>
#include <Utils/QtCheckBoxFactory.h>
#include <Utils/QtColorEditorFactory.h>
#include <Utils/QtColorPropertyManager.h>
#include <Utils/QtDoublePropertyManager.h>
#include <Utils/QtDoubleSpinBoxFactory.h>
#include <Utils/QtEnumEditorFactory.h>
#include <Utils/QtEnumPropertyManager.h>
#include <Utils/UnitValue.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPointer>

#include <iterator>

namespace dorvan {
namespace kel {
namespace windara {

using namespace utils;

namespace {

const int UNIT_COUNT = static_cast<int>(std::size(LENGTH_MEASURES));

// The length units are listed from MILLIMETER on, in the order of their enumerators.
UnitValue::Unit LengthUnit(int index)
{
    return static_cast<UnitValue::Unit>(UnitValue::MILLIMETER + index);
}

QStringList LengthUnitNames() { return QStringList(std::begin(LENGTH_MEASURES), std::end(LENGTH_MEASURES)); }

} // namespace

class GridPropertiesGroupBoxImpl
{
public:
    ~GridPropertiesGroupBoxImpl()
    {
        // Each factory before its manager.
        delete m_ColourFactory.data();
        delete m_Colours.data();
        delete m_DoubleFactory.data();
        delete m_Doubles.data();
        delete m_EnumFactory.data();
        delete m_Enums.data();
        delete m_BoolFactory.data();
        delete m_Bools.data();
    }

    // The unit chosen in an enum property: always one of the ten lengths, since the manager
    // keeps a stored index outside them at the first.
    UnitValue::Unit UnitOf(QtProperty* property) const
    {
        const int index = m_Enums->value(property);
        return LengthUnit(index >= 0 && index < UNIT_COUNT ? index : 0);
    }

    QtProperty* m_Colour = nullptr;
    QtProperty* m_SizeValue = nullptr;
    QtProperty* m_SizeUnit = nullptr;
    QtProperty* m_StepValue = nullptr;
    QtProperty* m_StepUnit = nullptr;
    QtProperty* m_Display = nullptr;
    QPointer<QtColorPropertyManager> m_Colours = new QtColorPropertyManager;
    QPointer<QtColorEditorFactory> m_ColourFactory = new QtColorEditorFactory;
    QPointer<QtDoublePropertyManager> m_Doubles = new QtDoublePropertyManager;
    QPointer<QtDoubleSpinBoxFactory> m_DoubleFactory = new QtDoubleSpinBoxFactory;
    QPointer<QtEnumPropertyManager> m_Enums = new QtEnumPropertyManager;
    QPointer<QtEnumEditorFactory> m_EnumFactory = new QtEnumEditorFactory;
    QPointer<QtBoolPropertyManager> m_Bools = new QtBoolPropertyManager;
    QPointer<QtCheckBoxFactory> m_BoolFactory = new QtCheckBoxFactory;
};

GridPropertiesGroupBox::GridPropertiesGroupBox(QWidget* parent)
    : QGroupBox(tr("Grid"), parent)
    , m_Impl(new GridPropertiesGroupBoxImpl)
{
    GridPropertiesGroupBoxImpl& d = *m_Impl;
    d.m_ColourFactory->addPropertyManager(d.m_Colours);
    d.m_DoubleFactory->addPropertyManager(d.m_Doubles);
    d.m_EnumFactory->addPropertyManager(d.m_Enums);
    d.m_BoolFactory->addPropertyManager(d.m_Bools);

    auto* layout = new QFormLayout;

    d.m_Colour = d.m_Colours->addProperty(KEY_GRID_COLOR);
    d.m_Colours->setValue(d.m_Colour, ReadPreference(KEY_GRID_COLOR, DEFAULT_GRID_COLOR));
    layout->addRow(tr("Main Color"), d.m_ColourFactory->createEditor(d.m_Colour, nullptr));

    const auto lengthEditor = [&d](const QString& key, double value, double minimum, double maximum) {
        QtProperty* property = d.m_Doubles->addProperty(key);
        d.m_Doubles->setDecimals(property, 3);
        d.m_Doubles->setRange(property, minimum, maximum);
        d.m_Doubles->setValue(property, ReadPreference(key, value));
        return property;
    };
    const auto unitEditor = [&d](const QString& key) {
        QtProperty* property = d.m_Enums->addProperty(key);
        d.m_Enums->setEnumNames(property, LengthUnitNames());
        d.m_Enums->setValue(property, ReadPreference(key, 3));
        return property;
    };

    d.m_SizeValue = lengthEditor(KEY_GRID_SIZEVALUE, 2.0, 0.01, 20000.0);
    auto* sizeEditor = qobject_cast<QDoubleSpinBox*>(d.m_DoubleFactory->createEditor(d.m_SizeValue, nullptr));
    layout->addRow(tr("Grid Size Value"), sizeEditor);
    d.m_SizeUnit = unitEditor(KEY_GRID_SIZEUNIT);
    auto* sizeUnitEditor = qobject_cast<QComboBox*>(d.m_EnumFactory->createEditor(d.m_SizeUnit, nullptr));
    layout->addRow(tr("Grid Size Unit"), sizeUnitEditor);
    d.m_StepValue = lengthEditor(KEY_GRID_STEPVALUE, 0.1, 0.001, 100.0);
    layout->addRow(tr("Grid Density Value"), d.m_DoubleFactory->createEditor(d.m_StepValue, nullptr));
    d.m_StepUnit = unitEditor(KEY_GRID_STEPUNIT);
    auto* stepUnitEditor = qobject_cast<QComboBox*>(d.m_EnumFactory->createEditor(d.m_StepUnit, nullptr));
    layout->addRow(tr("Grid Density Unit"), stepUnitEditor);

    d.m_Display = d.m_Bools->addProperty(KEY_GRID_DISPLAY);
    d.m_Bools->setValue(d.m_Display, ReadPreference(KEY_GRID_DISPLAY, true));
    layout->addRow(tr("Display Grid"), d.m_BoolFactory->createEditor(d.m_Display, nullptr));
    setLayout(layout);

    OnGridSizeValueChanged(d.m_Doubles->value(d.m_SizeValue));
    OnGridSizeUnitComboBoxChanged(d.m_Enums->value(d.m_SizeUnit));
    OnGridSizeValueChanged();

    DorvanAssert(static_cast<bool>(connect(sizeEditor, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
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
    const UnitValue::Unit unit = d.UnitOf(d.m_SizeUnit);
    d.m_Doubles->setRange(d.m_SizeValue, UnitValue(0.01, UnitValue::METER).As(unit).Get(unit),
                          UnitValue(20000.0, UnitValue::METER).As(unit).Get(unit));
    OnGridSizeValueChanged();
}

void GridPropertiesGroupBox::OnGridSizeValueChanged() { OnGridSizeValueChanged(-1.0); }

void GridPropertiesGroupBox::OnGridSizeValueChanged(double _value)
{
    GridPropertiesGroupBoxImpl& d = *m_Impl;
    const double value = _value == -1.0 ? d.m_Doubles->value(d.m_SizeValue) : _value;
    UnitValue size(value, d.UnitOf(d.m_SizeUnit));
    size.To(UnitValue::METER);
    const double metres = size.Get(UnitValue::METER);
    // At most about 249.5 steps along the grid's size, and at least 2.
    const UnitValue::Unit stepUnit = d.UnitOf(d.m_StepUnit);
    d.m_Doubles->setRange(d.m_StepValue, UnitValue(metres / 249.5, UnitValue::METER).As(stepUnit).Get(stepUnit),
                          UnitValue(metres, UnitValue::METER).As(stepUnit).Get(stepUnit) * 0.5);
}

void GridPropertiesGroupBox::OnGridDensityUnitComboBoxChanged(int /*_index*/) { OnGridSizeValueChanged(); }

void GridPropertiesGroupBox::Save()
{
    GridPropertiesGroupBoxImpl& d = *m_Impl;
    WriteGridColor(d.m_Colours->value(d.m_Colour));
    WriteGridSizeValue(d.m_Doubles->value(d.m_SizeValue));
    WriteGridSizeUnit(d.m_Enums->value(d.m_SizeUnit));
    WriteGridStepValue(d.m_Doubles->value(d.m_StepValue));
    WriteGridStepUnit(d.m_Enums->value(d.m_StepUnit));
    WriteGridDisplay(d.m_Bools->value(d.m_Display));
}

void GridPropertiesGroupBox::WriteGridColor(const QColor& colour) { WritePreference(KEY_GRID_COLOR, colour); }
void GridPropertiesGroupBox::WriteGridDisplay(bool display) { WritePreference(KEY_GRID_DISPLAY, display); }
void GridPropertiesGroupBox::WriteGridSizeUnit(int unit) { WritePreference(KEY_GRID_SIZEUNIT, unit); }
void GridPropertiesGroupBox::WriteGridSizeValue(double value) { WritePreference(KEY_GRID_SIZEVALUE, value); }
void GridPropertiesGroupBox::WriteGridStepUnit(int unit) { WritePreference(KEY_GRID_STEPUNIT, unit); }
void GridPropertiesGroupBox::WriteGridStepValue(double value) { WritePreference(KEY_GRID_STEPVALUE, value); }

} // namespace windara
} // namespace kel
} // namespace dorvan
