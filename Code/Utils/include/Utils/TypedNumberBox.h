#pragma once

#include <Utils/TypedNumber.h>
#include <Utils/UtilsExport.h>

#include <QAbstractSpinBox>
#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// A field for one number, with a spin box's arrows, keys and wheel, whose text is read by the
// program's one reader of typed numbers (ReadTypedNumber: the locale's decimal separator or a
// point, never a group separator). What the user types stays as typed: no keystroke is dropped
// and nothing is cut to fit. A text that reads as a number within the field's range (a whole
// number where the field holds one) is the field's value (valueChanged is emitted once the
// editing is finished: Enter, or leaving the field); any other text is refused as it is typed:
// the field is marked, its tooltip says why (Problem()), and value() stays the one from before
// the editing. The method names follow Qt's spin boxes, whose place the field takes.
class UTILS_EXPORT TypedNumberBox : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit TypedNumberBox(QWidget* parent = nullptr);
    ~TypedNumberBox() override;

    // How the field's messages name it, e.g. "low cut-off"; "value" when not set.
    void SetName(const QString& name);
    QString Name() const;

    // Whole numbers only (counts, orders, days, years): "1000.5" is refused, "1e3" is 1000.
    void SetWholeNumber(bool whole);
    bool IsWholeNumber() const;

    // Decimals a value set by the program or by a step is shown with; -1 (the default) shows
    // it at full precision. What the user types is kept whatever its decimals.
    void setDecimals(int decimals);
    int decimals() const;

    // The range a value must lie in; a typed value outside it is refused naming it, followed by
    // `reason` when given (a sentence saying why, e.g. what the rate allows). With decimals set,
    // the range is read as the field shows it: a bound typed as shown is taken as that bound.
    // The value in use keeps within a new range, as a spin box's does: a value the program set
    // is shown at its new bound; a text the user typed is read again, and refused while the
    // range does not hold it. A greyed field shows its value within the new range.
    void setRange(double minimum, double maximum);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    double minimum() const;
    double maximum() const;
    void SetRangeReason(const QString& reason);

    void setSingleStep(double step);
    double singleStep() const;

    // The value in use: that of the text on show when the field takes it, else the value from
    // before the editing.
    double value() const;
    // Shows `value` (kept within the range) as the field's text and makes it the value in use.
    void setValue(double value);

    // What the field shows greyed, in place of a number, where it then stands for no value of its
    // own (a rate read from a recording's time stamps, not typed): greyed, it shows no text but
    // `text` as its placeholder; enabled again, its value in use. Empty (the default): greyed,
    // it shows its value.
    void SetGreyedText(const QString& text);
    QString GreyedText() const;

    // Why the text on show is refused; empty when it is the value in use.
    QString Problem() const;

    // The numbers the field takes, for advice that offers only those (TypedNumberProblem).
    TypedNumberRange Range() const;

    // The first field under `root` (itself included) that is enabled, not hidden, and refuses
    // its text; null when there is none (a greyed field refuses none: it shows the value it
    // stands for). A field on a page of a tab widget (or another stack) that is not in front
    // counts: the user reaches it with a click on its tab.
    static TypedNumberBox* FirstRefused(const QWidget* root);

    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The value in use changed: an editing finished with a new value, a step, or the program
    // set one.
    void valueChanged(double value);
    // The field began or stopped refusing its text; `problem` is empty when it stopped.
    void ProblemChanged(const QString& problem);

protected:
    StepEnabled stepEnabled() const override;
    // Greyed, the field gives up a refused text for the value it stands for, which it shows.
    void changeEvent(QEvent* event) override;

private:
    void OnTextChanged(const QString& text);
    // Greyed with a greyed text: no number, the greyed text as placeholder; else the value.
    void ShowGreyedText();
    void OnEditingFinished();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
