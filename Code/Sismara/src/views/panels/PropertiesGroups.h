#pragma once

#include <Tremdex/WindowFilterCalculator.h>

#include <Utils/TypedNumberBox.h>

#include <QComboBox>
#include <QButtonGroup>
#include <QPointer>
#include <QLocale>
#include <QString>
#include <QVector>

#include <functional>

class QGroupBox;
class QLayout;
class QObject;
class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {
namespace propertiesgroups {

// The dynamic property that names the settings key of an input; SaveSettings writes each
// input under the key it carries.
extern const char* const SETTING_PATH;

// A titled group box whose title is bold and whose contents are not: the box holds one inner
// widget with `innerLayout`, in the inner widget's normal-weight font.
QGroupBox* CreateGroup(const QString& title, QWidget* parent, QLayout* innerLayout);

// One application of a standard: the id is the radio button's id and the value stored.
struct Application
{
    int id;
    const char* caption;
    const char* group;
    const char* toolTip;
};

// The applications of a standard as radio buttons in one exclusive button group, which it
// owns whatever its Qt parent; the stored id lives under `key`.
class ApplicationButtons
{
public:
    ApplicationButtons(const QVector<Application>& applications, const QString& key, QObject* groupParent);
    ~ApplicationButtons();

    ApplicationButtons(const ApplicationButtons&) = delete;
    ApplicationButtons& operator=(const ApplicationButtons&) = delete;

    // A new box without parent titled `group`, with the radio buttons of its applications
    // in id order, the stored one checked.
    QGroupBox* CreateGroup(const QString& group);
    // -1 when no button is checked.
    int CheckedId() const;
    // Empty when no button is checked.
    QString CheckedCaption() const;
    void Save() const;
    QButtonGroup* Buttons() const { return m_Buttons; }

private:
    QVector<Application> m_Applications;
    QString m_Key;
    QPointer<QButtonGroup> m_Buttons;
};

// A label and a list of durations whose index is stored under `key`.
class ThresholdList
{
public:
    ThresholdList(const QString& label, const QStringList& entries, const QString& key);

    // A new row widget without parent holding the label and a new list (which replaces the
    // one kept before). Every index change calls `changed` while `context` lives; the stored
    // index is then selected (a change from the first entry calls `changed`), and `changed`
    // is called once more, so the host always draws after building the row.
    QWidget* CreateWidget(QObject* context, const std::function<void()>& changed);
    // -1 without a list or a current entry.
    int Index() const;
    // Empty without a list or a current entry.
    QString Text() const;
    // Writes the index; nothing without a list.
    void Save() const;

private:
    QString m_Label;
    QStringList m_Entries;
    QString m_Key;
    QPointer<QComboBox> m_List;
};

// The keys of a band-limit group.
struct ButterworthKeys
{
    QString order;
    QString lowCutoff;
    QString highCutoff;
};

// The inputs that the FFT and PSD panels share: the band limit and the window. The pointers
// follow the widgets, so an input deleted with its group reads as absent (0).
class SpectrumInputs
{
public:
    // The "Butterworth Filter" group: order 1 to 9, low cut-off 0.1 Hz to 10 kHz, high
    // cut-off 0 to 10 kHz, loaded from `keys` (defaults 2, 0.1 Hz and 10 kHz); every change
    // calls `changed` while `context` lives. A value typed outside a field's range, or no
    // number, is refused on the field (TypedNumberBox), which keeps the value before.
    QGroupBox* CreateButterworthGroup(QWidget* parent, const ButterworthKeys& keys, QObject* context,
                                      const std::function<void()>& changed);
    // The "Filter Window" list (Hanning, Hamming, Blackman-Harris, Exact Blackman, Blackman,
    // Flattop, each with its window type as item data), its index loaded from `key`.
    QComboBox* CreateWindowList(const QString& key);

    int FilterOrder() const;
    double LowCutoff() const;
    double HighCutoff() const;
    tremdex::WindowFilterCalculator::FilterWindowType Window() const;
    // Half the recording's sampling rate: the most either cut-off can be, which a value typed
    // above it is refused with. Each cut-off becomes the chosen one (the stored value, or the
    // user's last setting), or `maximum` when that is lower; the lowered value never becomes
    // the choice.
    void SetHighCutoffMaximum(double maximum);
    // Why the band limit cannot be used (a low cut-off at or above the high one), to be said
    // to the user, its numbers in `locale`'s form; empty when it can.
    QString CutoffProblem(const QLocale& locale = QLocale()) const;
    // Why the first field of the band limit (order, low, high cut-off) that refuses its text
    // refuses it, naming the field; empty while each takes its text (the band limit in use is
    // then the one on show).
    QString ButterworthRefusal() const;

    // Order, low and high cut-off, in the order they are saved.
    QVector<QWidget*> ButterworthInputs() const;
    QComboBox* WindowList() const { return m_Window; }

private:
    QPointer<kel::utils::TypedNumberBox> m_Order;
    QPointer<kel::utils::TypedNumberBox> m_Low;
    QPointer<kel::utils::TypedNumberBox> m_High;
    QPointer<QComboBox> m_Window;
    double m_ChosenLow = 0.1;
    double m_ChosenHigh = 10000.0;
    bool m_Limiting = false; // SetHighCutoffMaximum is changing the cut-offs
};

// The graph-style list ("1/3 Octave Band" 0, "Amplitude Spectrum" 1), loaded from `key`.
QComboBox* CreateGraphStyleList(const QString& key);

// The item data of the current entry of a list that may be gone; 0 without an entry.
int CurrentData(const QComboBox* list);

// Writes the value of each input that exists under its SETTING_PATH: a number field the value
// in use (never a text it refuses; a whole number as an int), a list its current index, a
// slider its value.
void SaveInputs(const QVector<QWidget*>& inputs);

// The stored int under `key`, or `fallback` when there is none or it is no number.
int StoredInt(const QString& key, int fallback);
// The stored double under `key`, or `fallback` when there is none or it is no finite number.
double StoredDouble(const QString& key, double fallback);
// Selects the stored index under `key` in `list`; an index the list does not have (a settings
// file from another installation, or edited by hand) selects the first entry, the default.
void SelectStoredIndex(QComboBox* list, const QString& key);

} // namespace propertiesgroups
} // namespace sismara
} // namespace quor
} // namespace dorvan
