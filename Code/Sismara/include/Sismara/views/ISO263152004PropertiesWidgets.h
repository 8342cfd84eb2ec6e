#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>
#include <QString>

#include <memory>

class QGroupBox;

namespace dorvan {
namespace quor {
namespace sismara {

class ISO263152004PropertiesWidgetsImpl;

// A worker's exposure under ISO 2631-5:2004: hours of exposure a day, days a year, years, and
// the age at which the exposure started. Builds the "Worker's Exposure" group, loads it from
// the settings, answers getters and writes the settings back only in SaveSettings.
class SISMARA_EXPORT ISO263152004PropertiesWidgets : public QObject
{
    Q_OBJECT

public:
    // The keys carry the analysis name "ISO_2631_1_2004" that stored settings already use.
    static const QString HOUR_OF_DAILY_EXPOSURE_KEY;
    static const QString NUMBER_OF_DAYS_PER_YEAR_KEY;
    static const QString NUMBER_OF_YEARS_KEY;
    static const QString AGE_START_KEY;

    ISO263152004PropertiesWidgets();
    ~ISO263152004PropertiesWidgets() override;

    // A new group without parent; with the button, "Calculate" emits PropertyChanged. Called
    // once, right after construction.
    QGroupBox* CreateWorkerExposureGroup(bool withCalculateButton);

    // The values shown; 0 before the group is built.
    double GetHourOfDailyExposure() const;
    double GetNumberOfDaysPerYear() const;
    double GetNumberOfYears() const;
    double GetAgeStart() const;

    void SaveSettings();

signals:
    // "Calculate" was clicked.
    void PropertyChanged();

private:
    std::unique_ptr<ISO263152004PropertiesWidgetsImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
