#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/UnitValue.h>

#include <QObject>
#include <QString>

#include <memory>

class QGridLayout;

namespace dorvan {
namespace quor {
namespace sismara {

class ISO263152018PropertiesWidgetsImpl;

// The subject of an ISO 2631-5:2018 assessment: year of birth, the units in which weights
// and heights are typed, and the inputs of the severe-condition calculation. Builds its
// widgets into the host's grid, reads them from the settings while building, answers
// getters and writes the settings back only in SaveSettings.
class SISMARA_EXPORT ISO263152018PropertiesWidgets : public QObject
{
    Q_OBJECT

public:
    static const QString YEAR_OF_BIRTH_KEY;
    static const QString WEIGHT_UNIT_KEY;
    static const QString HEIGHT_UNIT_KEY;
    static const QString IS_MALE_OR_FEMALE_KEY;
    static const QString ADDITIONAL_MASS_OVER_PELVIS_KEY;
    static const QString PERCENT_OF_MASS_TO_USE_KEY;
    static const QString USE_SEVERE_CONDITIONS_KEY;
    static const QString TAPERING_IN_SECONDS_BEGINNING_KEY;
    static const QString TAPERING_IN_SECONDS_END_KEY;

    ISO263152018PropertiesWidgets();
    ~ISO263152018PropertiesWidgets() override;

    // Builds the "Properties" and "Severe Condition" groups into row 2 of `grid` and loads
    // every value from the settings. Called once, before any other member.
    void CreatePropertiesGroup(QGridLayout* grid);
    // Reads the year of birth and the two units from the settings again.
    void LoadSettings();
    // Every input as a new instance shows it: the year of birth, the units and the
    // severe-condition group read from the settings again, the use box free of a lock (the
    // host forces it again where its exposures require it), and no text refused left on show.
    void LoadAllSettings();
    void SaveSettings();

    int GetYearOfBirth() const;
    void SetYearOfBirth(int year);
    // Why the year of birth field refuses its text, naming the field; empty while it takes it
    // (GetYearOfBirth then gives the year before the text).
    QString GetYearOfBirthProblem() const;
    // Always a unit of the combo's type: a unit the combo does not hold selects the type's
    // default unit.
    kel::utils::UnitValue::Unit GetWeightUnit() const;
    QString GetWeightUnitName() const;
    void SetWeightUnit(kel::utils::UnitValue::Unit unit);
    kel::utils::UnitValue::Unit GetHeightUnit() const;
    QString GetHeightUnitName() const;
    void SetHeightUnit(kel::utils::UnitValue::Unit unit);

    bool IsMale() const;
    bool GetUseSevereConditions() const;
    // Locks the use-severe-condition box checked (an exposure holds severe shocks), or
    // releases it, checked only if the user had checked it while it was free.
    void SetSevereConditionsForced(bool forced);
    double GetAdditionalMassOverPelvis() const;
    // The share of body mass used by the severe-condition calculation, as the fraction the
    // analysis takes: the box's 45 % is 0.45.
    double GetPercentOfMassToUse() const;
    double GetTaperingInSecondsBeginning() const;
    double GetTaperingInSecondsEnd() const;

signals:
    // The year of birth or a unit changed (also while the combos are filled).
    void PropertyChanged();

private:
    std::unique_ptr<ISO263152018PropertiesWidgetsImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
