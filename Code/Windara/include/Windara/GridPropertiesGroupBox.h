#pragma once

#include <Windara/WindaraExport.h>

#include <QColor>
#include <QGroupBox>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class GridPropertiesGroupBoxImpl;

// The "Grid" section of the preferences: colour, size and step (shown as density) of the 3D
// view's grid, each length with its unit, and whether the grid is shown. The size may run from
// 1 cm to 20 km and the step from 1/249.5 to 1/2 of the size, in whatever units are chosen.
// Nothing is written before Save.
class WINDARA_EXPORT GridPropertiesGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit GridPropertiesGroupBox(QWidget* parent);
    ~GridPropertiesGroupBox() override;

    // Writes the six settings as the editors show them; false when one could not be written.
    bool Save();

    // Each false when the setting could not be written.
    static bool WriteGridColor(const QColor& colour);
    static bool WriteGridDisplay(bool display);
    static bool WriteGridSizeUnit(int unit);
    static bool WriteGridSizeValue(double value);
    static bool WriteGridStepUnit(int unit);
    static bool WriteGridStepValue(double value);

private slots:
    // The step's range follows the size; -1 stands for the size shown.
    void OnGridSizeValueChanged(double _value);
    void OnGridSizeValueChanged();
    void OnGridSizeUnitComboBoxChanged(int _index);
    void OnGridDensityUnitComboBoxChanged(int _index);

private:
    std::unique_ptr<GridPropertiesGroupBoxImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
