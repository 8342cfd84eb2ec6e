#include <Sismara/views/CSVPropertiesDialog.h>

#include <Utils/DorvanAssert.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using kel::utils::UnitValue;

class CSVPropertiesDialogImpl
{
public:
    int columns = 0;
    QCheckBox* firstColumn = nullptr;
    QSpinBox* xColumn = nullptr;
    QSpinBox* frequency = nullptr;
    QComboBox* unit = nullptr;
    // What the user last typed into the frequency box, until the box's value changes: the box
    // puts its previous value back for a text it cannot take when it loses the focus.
    QString typedFrequency;
    bool frequencyTyped = false;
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
        d->xColumn = new QSpinBox(form);
        // X can be any column with two more after it for Y and Z: a file may hold several
        // sensors side by side, or other columns before them.
        d->xColumn->setRange(1, columns - 2);
        rows->addRow(QStringLiteral("Which column is the X column?"), d->xColumn);
    }
    if (columns >= 3) {
        d->frequency = new QSpinBox(form);
        d->frequency->setRange(LOWEST_FREQUENCY, HIGHEST_FREQUENCY);
        d->frequency->setValue(160);
        rows->addRow(QStringLiteral("What is the frequency?"), d->frequency);
        if (auto* edit = d->frequency->findChild<QLineEdit*>())
            connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
                d->typedFrequency = text;
                d->frequencyTyped = true;
            });
        // Arrows and the wheel change the value without typing.
        connect(d->frequency, qOverload<int>(&QSpinBox::valueChanged), this, [this] { d->frequencyTyped = false; });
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
    // A frequency the box cannot take is said, not silently replaced by the box's last value:
    // a recording read at another rate than its own gives wrong results without a sign.
    bool typedIsFrequency = false;
    const int typedValue = d->typedFrequency.trimmed().toInt(&typedIsFrequency);
    typedIsFrequency = typedIsFrequency && typedValue >= LOWEST_FREQUENCY && typedValue <= HIGHEST_FREQUENCY;
    if (d->frequency != nullptr && d->frequency->isEnabled() &&
        (!d->frequency->hasAcceptableInput() || (d->frequencyTyped && !typedIsFrequency))) {
        const QString typed = d->frequencyTyped ? d->typedFrequency.trimmed() : d->frequency->text();
        const QString what = typed.isEmpty() ? QStringLiteral("No sampling frequency is typed in")
                                             : QString("\"%1\" is not a sampling frequency").arg(typed);
        QMessageBox::warning(this, QStringLiteral("Sampling frequency"),
                             QString("%1: type the recording's rate in samples per second, a whole number from %2 to %3.")
                                 .arg(what)
                                 .arg(LOWEST_FREQUENCY)
                                 .arg(HIGHEST_FREQUENCY));
        d->frequencyTyped = false;
        d->frequency->setFocus();
        d->frequency->selectAll();
        return;
    }
    QDialog::accept();
}

void CSVPropertiesDialog::OnFirstColumnChanged(int state)
{
    const bool checked = state == Qt::Checked;
    // With time stamps the rate comes from them.
    if (d->frequency != nullptr)
        d->frequency->setEnabled(!checked);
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

int CSVPropertiesDialog::GetXColumn() const { return d->xColumn != nullptr ? d->xColumn->value() - 1 : 0; }

int CSVPropertiesDialog::GetFrequency() const { return d->frequency != nullptr ? d->frequency->value() : 0; }

UnitValue::Unit CSVPropertiesDialog::GetUnit() const
{
    return d->unit->currentData().value<UnitValue::Unit>();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
