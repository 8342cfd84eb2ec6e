/*
 * Builds a form of four numeric exposure inputs and hands out their values. A row's index in
 * INPUTS is also its index in d->spins, and the getters and SaveSettings rely on that match. The
 * boxes are filled from QSettings when the group is created and written back only by SaveSettings.
 * Typing does not raise PropertyChanged here; the optional Calculate button does.
 */
#include <Sismara/views/ISO263152004PropertiesWidgets.h>

#include "views/panels/PropertiesGroups.h"

#include <Utils/TypedNumberBox.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

namespace dorvan {
namespace quor {
namespace sismara {

const QString ISO263152004PropertiesWidgets::HOUR_OF_DAILY_EXPOSURE_KEY =
    QStringLiteral("/Properties/ISO_2631_1_2004/HourOfDailyExposure");
const QString ISO263152004PropertiesWidgets::NUMBER_OF_DAYS_PER_YEAR_KEY =
    QStringLiteral("/Properties/ISO_2631_1_2004/NumberOfDaysPerYear");
const QString ISO263152004PropertiesWidgets::NUMBER_OF_YEARS_KEY =
    QStringLiteral("/Properties/ISO_2631_1_2004/NumberOfYears");
const QString ISO263152004PropertiesWidgets::AGE_START_KEY = QStringLiteral("/Properties/ISO_2631_1_2004/AgeStart");

using kel::utils::TypedNumberBox;

namespace {

struct Input
{
    // Only the key's address is taken when the table is set up; the string is read when a group is
    // created or saved.
    const QString* key;
    // Held untranslated: QT_TRANSLATE_NOOP merely marks the text, and tr() looks it up when the
    // label is made. The context in the table must therefore stay the class name.
    const char* label;
    double maximum;
    const char* name; // how a refusal names the field
    // False in all four rows, so each box shows 2 decimals; true would give 0.
    bool whole;
};

// A null pointer means the box was not created yet or went away with its group. The 0.0 returned
// then cannot be told from a zero that was typed.
double Value(const QPointer<TypedNumberBox>& spin) { return spin ? spin->value() : 0.0; }

} // namespace

class ISO263152004PropertiesWidgetsImpl
{
public:
    // Hours, days, years, age: the order of the rows, of the setters and of saving.
    QPointer<TypedNumberBox> spins[4];
};

ISO263152004PropertiesWidgets::ISO263152004PropertiesWidgets()
    : d(new ISO263152004PropertiesWidgetsImpl)
{
}

ISO263152004PropertiesWidgets::~ISO263152004PropertiesWidgets() = default;

namespace {

// Reordering these rows means changing the indices in the getters too: GetNumberOfYears, for one,
// reads index 2.
const Input INPUTS[4] = {
    {&ISO263152004PropertiesWidgets::HOUR_OF_DAILY_EXPOSURE_KEY, QT_TRANSLATE_NOOP("ISO263152004PropertiesWidgets",
                                                                                   "Hours of daily exposure"),
     24, "hours of daily exposure", false},
    {&ISO263152004PropertiesWidgets::NUMBER_OF_DAYS_PER_YEAR_KEY,
     QT_TRANSLATE_NOOP("ISO263152004PropertiesWidgets", "Number of days of exposure per year"), 366,
     "number of days of exposure per year", false},
    {&ISO263152004PropertiesWidgets::NUMBER_OF_YEARS_KEY,
     QT_TRANSLATE_NOOP("ISO263152004PropertiesWidgets", "Number of years of exposure"), 100,
     "number of years of exposure", false},
    {&ISO263152004PropertiesWidgets::AGE_START_KEY,
     QT_TRANSLATE_NOOP("ISO263152004PropertiesWidgets", "Age at which the exposure started"), 100,
     "age at which the exposure started", false}};

} // namespace

QGroupBox* ISO263152004PropertiesWidgets::CreateWorkerExposureGroup(bool withCalculateButton)
{
    auto* grid = new QGridLayout;
    // The group is created with a null parent, so the caller has to place it in a layout or delete
    // it.
    QGroupBox* group = propertiesgroups::CreateGroup(tr("Worker's Exposure"), nullptr, grid);
    group->layout()->setAlignment(Qt::AlignTop);
    QSettings settings;
    for (int row = 0; row < 4; ++row) {
        auto* spin = new TypedNumberBox;
        spin->SetName(QString::fromLatin1(INPUTS[row].name));
        spin->SetWholeNumber(INPUTS[row].whole);
        // Decimals and range are set before the value, so the stored number meets the limits of
        // its own row and not the box's initial ones.
        spin->setDecimals(INPUTS[row].whole ? 0 : 2);
        spin->setRange(0, INPUTS[row].maximum);
        // Read back as the double it was saved as: 7.5 hours stay 7.5.
        spin->setValue(settings.value(*INPUTS[row].key, 0.0).toDouble());
        grid->addWidget(new QLabel(tr(INPUTS[row].label)), row, 0);
        grid->addWidget(spin, row, 1);
        // A second call points the slots at the new boxes, and the getters no longer see the
        // earlier ones.
        d->spins[row] = spin;
    }
    if (withCalculateButton) {
        auto* calculate = new QPushButton(tr("Calculate"));
        connect(calculate, &QPushButton::clicked, this, &ISO263152004PropertiesWidgets::PropertyChanged);
        // Under the fields it computes from: beside them it widened the group by its own width,
        // and the view's row of groups did not fit a window 1024 pixels wide.
        grid->addWidget(calculate, 4, 1);
    }
    return group;
}

double ISO263152004PropertiesWidgets::GetHourOfDailyExposure() const { return Value(d->spins[0]); }

double ISO263152004PropertiesWidgets::GetNumberOfDaysPerYear() const { return Value(d->spins[1]); }

double ISO263152004PropertiesWidgets::GetNumberOfYears() const { return Value(d->spins[2]); }

double ISO263152004PropertiesWidgets::GetAgeStart() const { return Value(d->spins[3]); }

void ISO263152004PropertiesWidgets::SaveSettings()
{
    QSettings settings;
    // Absent boxes are skipped, so saving before the group exists, or after it is gone, keeps the
    // stored values instead of overwriting them with zeros.
    for (int row = 0; row < 4; ++row)
        if (d->spins[row])
            settings.setValue(*INPUTS[row].key, d->spins[row]->value());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
