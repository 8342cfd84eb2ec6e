#include <Utils/TypedNumberBox.h>

#include <Utils/TypedNumber.h>

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvan {
namespace kel {
namespace utils {

struct TypedNumberBox::Impl
{
    QString name = QStringLiteral("value");
    bool whole = false;
    int decimals = -1;
    double minimum = 0.0;
    double maximum = 99.99;
    QString rangeReason;
    QString greyedText;
    double step = 1.0;
    double value = 0.0;
    // The text the program last showed for a value, and that value: the text stands for it
    // exactly, even where fewer decimals are shown than it has, also when typed again after
    // another value was typed.
    QString shown;
    double shownValue = 0.0;
    // The value of the text on show while it is one the field takes.
    double typed = 0.0;
    QString problem;
    // The tooltip and style the field had before it refused a text, given back after.
    QString ownToolTip;
    QString ownStyleSheet;

    QString Form(double number) const
    {
        if (whole)
            return TypedNumberText(std::round(number), 0);
        return decimals >= 0 ? TypedNumberText(number, decimals) : TypedNumberText(number);
    }

    double Bounded(double number) const
    {
        number = std::min(std::max(number, minimum), maximum);
        return whole ? std::round(number) : number;
    }

    // Reads `text` as the field takes it: true and `number` set, or false and why.
    bool Read(const QString& text, const QString& special, double* number, QString* why) const
    {
        const QString trimmed = text.trimmed();
        if (!special.isEmpty() && trimmed == special) {
            *number = minimum;
            return true;
        }
        if (trimmed.isEmpty()) {
            // A whole-number field says so from the first advice: "2,5" typed after "type a
            // number from 1 to 9" would be refused next.
            *why = whole ? QStringLiteral("The %1 is empty: type %2.").arg(name, Range().Described())
                         : QStringLiteral("The %1 is empty: type a number from %2 to %3.")
                               .arg(name, Form(minimum), Form(maximum));
            return false;
        }
        double read = 0.0;
        if (!ReadTypedNumber(trimmed, &read)) {
            // Advice offers only what the field takes.
            *why = TypedNumberProblem(name, trimmed, Range());
            return false;
        }
        if (!Range().Takes(read)) {
            // A whole number out of the range, or a number that is not whole, is told what the
            // field takes, in the same words as an empty field's advice.
            *why = whole ? QStringLiteral("The %1 \"%2\" is not %3.").arg(name, trimmed, Range().Described())
                         : QStringLiteral("The %1 \"%2\" is outside the range %3 to %4.")
                               .arg(name, trimmed, Form(minimum), Form(maximum));
            // The reason is the range's, not a decimal's.
            if (!rangeReason.isEmpty() && !Range().Holds(read))
                *why += QLatin1Char(' ') + rangeReason;
            return false;
        }
        // A bound typed as the field shows it is that bound.
        *number = std::min(std::max(read, minimum), maximum);
        return true;
    }

    // The numbers the field takes; a bound is read as the field shows it, at its decimals.
    TypedNumberRange Range() const { return TypedNumberRange{minimum, maximum, whole, decimals}; }
};

TypedNumberBox::TypedNumberBox(QWidget* parent)
    : QAbstractSpinBox(parent)
    , d(new Impl)
{
    // Keys go to the text as typed; nothing in between reads them.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TypedNumberBox::OnTextChanged);
    connect(this, &QAbstractSpinBox::editingFinished, this, &TypedNumberBox::OnEditingFinished);
    d->shown = d->Form(d->value);
    lineEdit()->setText(d->shown);
}

TypedNumberBox::~TypedNumberBox() = default;

void TypedNumberBox::SetName(const QString& name)
{
    d->name = name;
    OnTextChanged(text());
}

QString TypedNumberBox::Name() const { return d->name; }

void TypedNumberBox::SetWholeNumber(bool whole)
{
    d->whole = whole;
    setValue(d->value);
}

bool TypedNumberBox::IsWholeNumber() const { return d->whole; }

void TypedNumberBox::setDecimals(int decimals)
{
    d->decimals = decimals;
    updateGeometry();
    // The value on show in the new form, unless the user's own text is on show.
    if (text() == d->shown)
        setValue(d->value);
}

int TypedNumberBox::decimals() const { return d->decimals; }

void TypedNumberBox::setRange(double minimum, double maximum)
{
    d->minimum = minimum;
    d->maximum = std::max(minimum, maximum);
    updateGeometry();
    // A value set by the program keeps within the range and is shown so, as a spin box's does;
    // so does a greyed field's, which shows the value it stands for.
    if (text() == d->shown || !isEnabled()) {
        setValue(d->value);
        return;
    }
    // A text the user typed is read again against the new range: refused once the range no
    // longer holds it, taken again when it does. The value in use keeps within the range all
    // the same, whatever the text on show: a value the range left behind is used nowhere.
    OnTextChanged(text());
    const double bounded = d->Bounded(d->value);
    if (bounded != d->value) {
        d->value = bounded;
        emit valueChanged(d->value);
    }
}

void TypedNumberBox::setMinimum(double minimum) { setRange(minimum, std::max(minimum, d->maximum)); }

void TypedNumberBox::setMaximum(double maximum) { setRange(std::min(d->minimum, maximum), maximum); }

double TypedNumberBox::minimum() const { return d->minimum; }

double TypedNumberBox::maximum() const { return d->maximum; }

void TypedNumberBox::SetRangeReason(const QString& reason)
{
    d->rangeReason = reason;
    OnTextChanged(text());
}

void TypedNumberBox::setSingleStep(double step) { d->step = step; }

double TypedNumberBox::singleStep() const { return d->step; }

double TypedNumberBox::value() const { return d->problem.isEmpty() ? d->typed : d->value; }

void TypedNumberBox::setValue(double value)
{
    if (!std::isfinite(value))
        return;
    const double bounded = d->Bounded(value);
    const bool changed = bounded != d->value;
    d->value = bounded;
    d->shownValue = bounded;
    d->shown = !specialValueText().isEmpty() && bounded == d->minimum ? specialValueText() : d->Form(bounded);
    if (lineEdit()->text() != d->shown) {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(d->shown);
    }
    OnTextChanged(d->shown);
    ShowGreyedText();
    if (changed)
        emit valueChanged(d->value);
}

void TypedNumberBox::SetGreyedText(const QString& text)
{
    d->greyedText = text;
    updateGeometry();
    if (!isEnabled())
        setValue(d->value);
}

QString TypedNumberBox::GreyedText() const { return d->greyedText; }

void TypedNumberBox::ShowGreyedText()
{
    if (d->greyedText.isEmpty())
        return;
    const bool greyed = !isEnabled();
    lineEdit()->setPlaceholderText(greyed ? d->greyedText : QString());
    if (greyed && !lineEdit()->text().isEmpty()) {
        // The value stays the one in use, shown again once the field is enabled.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(QString());
    }
}

QString TypedNumberBox::Problem() const { return d->problem; }

TypedNumberRange TypedNumberBox::Range() const { return d->Range(); }

void TypedNumberBox::changeEvent(QEvent* event)
{
    QAbstractSpinBox::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (isEnabled()) {
        // Enabled again after standing for no value of its own: its value in use comes back.
        if (!d->greyedText.isEmpty())
            setValue(d->value);
        return;
    }
    // A greyed field shows the value it stands for: the user can no longer mend a refused text
    // in it, and OK or Calculate, which pass over a greyed field, must not use a value other
    // than the one on show. A text it takes is the value in use from now on.
    if (!d->problem.isEmpty())
        setValue(d->value);
    else
        OnEditingFinished();
    ShowGreyedText();
}

namespace {

// Whether the user can bring `box` into sight under `root`: neither it nor a widget between
// them was hidden on purpose. A page that a stack (a tab widget's) does not show is a click
// away, and a field on it is as reachable as one on the page in front.
bool Reachable(const QWidget* box, const QWidget* root)
{
    if (box->isHidden() && box->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return false;
    for (const QWidget* widget = box; widget != root && widget != nullptr; widget = widget->parentWidget()) {
        const bool hidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (hidden && qobject_cast<const QStackedWidget*>(widget->parentWidget()) == nullptr)
            return false;
        if (widget->isWindow())
            break;
    }
    return true;
}

} // namespace

TypedNumberBox* TypedNumberBox::FirstRefused(const QWidget* root)
{
    if (root == nullptr)
        return nullptr;
    QList<TypedNumberBox*> boxes = root->findChildren<TypedNumberBox*>();
    if (auto* self = qobject_cast<TypedNumberBox*>(const_cast<QWidget*>(root)))
        boxes.prepend(self);
    for (TypedNumberBox* box : qAsConst(boxes))
        if (!box->Problem().isEmpty() && box->isEnabledTo(const_cast<QWidget*>(root)) && Reachable(box, root))
            return box;
    return nullptr;
}

QValidator::State TypedNumberBox::validate(QString& /*input*/, int& /*position*/) const
{
    // Every keystroke stays: the text is read, and refused on the field, once it is there.
    return QValidator::Acceptable;
}

void TypedNumberBox::fixup(QString& /*input*/) const {}

void TypedNumberBox::stepBy(int steps)
{
    setValue(value() + steps * d->step);
    selectAll();
}

QAbstractSpinBox::StepEnabled TypedNumberBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (value() < d->maximum)
        enabled |= StepUpEnabled;
    if (value() > d->minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

QSize TypedNumberBox::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(fontMetrics());
    int width = 0;
    for (const QString& form : {d->Form(d->minimum), d->Form(d->maximum), specialValueText()})
        width = std::max(width, metrics.horizontalAdvance(form.left(18) + QLatin1Char(' ')));
    width = std::max(width, metrics.horizontalAdvance(d->greyedText + QLatin1Char(' ')));
    width += 2; // room for the cursor
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize hint(width, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, hint, this).expandedTo(QApplication::globalStrut());
}

QSize TypedNumberBox::minimumSizeHint() const { return sizeHint(); }

void TypedNumberBox::OnTextChanged(const QString& text)
{
    // The arrows are drawn by the field itself, not by its text: one greys at a bound only once
    // the field is drawn again, as a spin box is whenever its value changes. Without it, a value
    // the program set at its least kept the down arrow drawn active until something else drew
    // the field.
    update();
    double read = d->value;
    QString why;
    // Greyed with no text, the field stands for no value of its own and keeps the one in use.
    const bool none = text.isEmpty() && !isEnabled() && !d->greyedText.isEmpty();
    const bool taken = none || text == d->shown || d->Read(text, specialValueText(), &read, &why);
    d->typed = text == d->shown ? d->shownValue : read;
    const QString before = d->problem;
    d->problem = taken ? QString() : why;
    if (d->problem == before)
        return;
    if (before.isEmpty()) {
        d->ownToolTip = toolTip();
        d->ownStyleSheet = styleSheet();
    }
    setStyleSheet(d->problem.isEmpty()
                      ? d->ownStyleSheet
                      : d->ownStyleSheet + QStringLiteral(" QAbstractSpinBox { background-color: #ffd6d6; }"));
    setToolTip(d->problem.isEmpty() ? d->ownToolTip : d->problem);
    emit ProblemChanged(d->problem);
}

void TypedNumberBox::OnEditingFinished()
{
    // What the user typed becomes the value once the editing is done; a refused text keeps the
    // value from before the editing (never a number passed on the way, as "60" to "600").
    if (!d->problem.isEmpty() || d->typed == d->value)
        return;
    d->value = d->typed;
    emit valueChanged(d->value);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
