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

    // Writes the six settings as the editors show them.
    void Save();

    static void WriteGridColor(const QColor& colour);
    static void WriteGridDisplay(bool display);
    static void WriteGridSizeUnit(int unit);
    static void WriteGridSizeValue(double value);
    static void WriteGridStepUnit(int unit);
    static void WriteGridStepValue(double value);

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
