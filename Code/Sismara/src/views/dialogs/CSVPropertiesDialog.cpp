#include <Sismara/views/CSVPropertiesDialog.h>

#include "views/TypedNumber.h"

#include <Utils/DorvanAssert.h>
#include <Utils/TypedNumberBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using kel::utils::TypedNumberBox;
using kel::utils::UnitValue;

class CSVPropertiesDialogImpl
{
public:
    int columns = 0;
    QCheckBox* firstColumn = nullptr;
    TypedNumberBox* xColumn = nullptr;
    TypedNumberBox* frequency = nullptr;
    QComboBox* unit = nullptr;
};

namespace {

// Every rate a recording may have: a DataLOG logger records at any rate, and the analyses
// that need 160 Hz or more refuse a slower recording themselves.
constexpr int LOWEST_FREQUENCY = 1;
constexpr int HIGHEST_FREQUENCY = 999999;

} // namespace

CSVPropertiesDialog::CSVPropertiesDialog(int columns)
    : QDialog(nullptr)
    , d(new CSVPropertiesDialogImpl)
{
    d->columns = columns;
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QWidget(this);
    auto* rows = new QFormLayout(form);
    layout->addWidget(form);

    d->unit = new QComboBox(form);
    d->unit->addItem(QStringLiteral("m/s/s"), QVariant::fromValue(UnitValue::METERSECONDSQUARED));
    d->unit->addItem(QStringLiteral("g"), QVariant::fromValue(UnitValue::GRAVITY));
    rows->addRow(QStringLiteral("Unit"), d->unit);

    // Time stamps and a choice of X column need a fourth column.
    if (columns > 3) {
        d->firstColumn = new QCheckBox(form);
        rows->addRow(QStringLiteral("Is the first row for frequency/timestamp?"), d->firstColumn);
        d->xColumn = new TypedNumberBox(form);
        d->xColumn->SetName(QStringLiteral("X column"));
        d->xColumn->SetWholeNumber(true);
        // X can be any column with two more after it for Y and Z: a file may hold several
        // sensors side by side, or other columns before them.
        d->xColumn->setRange(1, columns - 2);
        d->xColumn->setValue(1);
        rows->addRow(QStringLiteral("Which column is the X column?"), d->xColumn);
    }
    if (columns >= 3) {
        d->frequency = new TypedNumberBox(form);
        d->frequency->SetName(QStringLiteral("sampling frequency"));
        d->frequency->SetWholeNumber(true);
        d->frequency->setRange(LOWEST_FREQUENCY, HIGHEST_FREQUENCY);
        d->frequency->setValue(160);
        // Greyed, the field names where the rate comes from: a number typed before would read
        // as the rate of a recording read at its time stamps' own.
        d->frequency->SetGreyedText(QStringLiteral("From the time stamps"));
        rows->addRow(QStringLiteral("What is the frequency?"), d->frequency);
    }
    if (d->firstColumn != nullptr)
        connect(d->firstColumn, &QCheckBox::stateChanged, this, &CSVPropertiesDialog::OnFirstColumnChanged);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    layout->addWidget(buttons);
    DorvanAssert(connect(buttons, SIGNAL(accepted()), this, SLOT(accept())) &&
                     connect(buttons, SIGNAL(rejected()), this, SLOT(reject())),
                 QStringLiteral("CSVPropertiesDialog::CSVPropertiesDialog"), QStringLiteral("Failed to connect signal"));
}

CSVPropertiesDialog::~CSVPropertiesDialog() = default;

void CSVPropertiesDialog::accept()
{
    // A field that refuses its text is said, not replaced by its value from before: a
    // recording read at another rate than its own, or from other columns, gives wrong results
    // without a sign.
    TypedNumberBox* refused = TypedNumberBox::FirstRefused(this);
    if (refused != nullptr) {
        const QString typed = refused->text().trimmed();
        const bool frequency = refused == d->frequency;
        // "1.000" under German could be 1 or 1000: the box says both, and offers what the
        // field takes.
        if (!GroupedNumberProblem(typed).isEmpty()) {
            const QString name = frequency ? QStringLiteral("frequency") : QStringLiteral("X column");
            QMessageBox::warning(this, frequency ? QStringLiteral("Sampling frequency") : QStringLiteral("X column"),
                                 TypedNumberProblem(name, typed, refused->Range()));
        } else if (frequency) {
            const QString what = typed.isEmpty() ? QStringLiteral("No sampling frequency is typed in")
                                                 : QString("\"%1\" is not a sampling frequency").arg(typed);
            QMessageBox::warning(
                this, QStringLiteral("Sampling frequency"),
                QString("%1: type the recording's rate in samples per second, a whole number from %2 to %3.")
                    .arg(what)
                    .arg(LOWEST_FREQUENCY)
                    .arg(HIGHEST_FREQUENCY));
        } else {
            const QString what = typed.isEmpty() ? QStringLiteral("No X column is typed in")
                                                 : QString("\"%1\" is not an X column").arg(typed);
            QMessageBox::warning(
                this, QStringLiteral("X column"),
                QString("%1: type the number of the column that holds X, a whole number from %2 to %3.")
                    .arg(what)
                    .arg(refused->minimum())
                    .arg(refused->maximum()));
        }
        refused->setFocus();
        refused->selectAll();
        return;
    }
    QDialog::accept();
}

void CSVPropertiesDialog::OnFirstColumnChanged(int state)
{
    const bool checked = state == Qt::Checked;
    // With time stamps the rate comes from them; the rate typed comes back without them.
    if (d->frequency != nullptr) {
        d->frequency->setEnabled(!checked);
        d->frequency->setToolTip(checked ? QStringLiteral("The rate is read from the time stamps in the first column.")
                                         : QString());
    }
    if (d->xColumn != nullptr) {
        // Column 1 holds the time stamps when checked, so X starts at column 2; the box is
        // greyed when that leaves one choice only.
        d->xColumn->setMinimum(checked ? 2 : 1);
        d->xColumn->setEnabled(d->xColumn->maximum() > d->xColumn->minimum());
    }
}

bool CSVPropertiesDialog::IsFirstColumnFrequency() const
{
    return d->firstColumn != nullptr && d->firstColumn->isChecked();
}

int CSVPropertiesDialog::GetXColumn() const
{
    return d->xColumn != nullptr ? static_cast<int>(d->xColumn->value()) - 1 : 0;
}

int CSVPropertiesDialog::GetFrequency() const
{
    return d->frequency != nullptr ? static_cast<int>(d->frequency->value()) : 0;
}

UnitValue::Unit CSVPropertiesDialog::GetUnit() const
{
    return d->unit->currentData().value<UnitValue::Unit>();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
