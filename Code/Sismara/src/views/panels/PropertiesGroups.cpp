/*
 * Builds the input groups that properties views share and ties each input to its QSettings value.
 * An input shows its stored value, or a default, when it is created, and is written back only when
 * a save function is called. Inputs saved through SaveInputs carry their key as a dynamic
 * property, so that function needs nothing but the widgets; ApplicationButtons and ThresholdList
 * keep their key themselves. SpectrumInputs also remembers the cut-offs the user chose, apart from
 * the limits a recording imposes. Its readers return neutral values while their widgets do not
 * exist.
 */
#include "views/panels/PropertiesGroups.h"

#include <Sismara/spectra/ButterworthParameters.h>

#include <Tremdex/WindowFilterCalculator.h>

#include <Utils/TypedNumber.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QAbstractSlider>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {
namespace propertiesgroups {

using kel::utils::TypedNumberBox;
using tremdex::WindowFilterCalculator;

// Name of the dynamic property that holds an input's settings key. SaveInputs reads it, so an
// input passed there must have it set.
const char* const SETTING_PATH = "SETTING_PATH";

// Returns a group with a bold title and normal inputs. With a null parent the group belongs to the
// caller until a layout or widget takes it.
QGroupBox* CreateGroup(const QString& title, QWidget* parent, QLayout* innerLayout)
{
    auto* group = new QGroupBox(title, parent);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    auto* outer = new QVBoxLayout(group);
    // Child widgets inherit the group's font, so the inputs sit in a widget of their own that
    // turns bold off again.
    auto* inner = new QWidget(group);
    QFont normal = bold;
    normal.setBold(false);
    inner->setFont(normal);
    // The group's own layout keeps the inputs off its frame: a second margin inside it would
    // only widen the view.
    innerLayout->setContentsMargins(0, 0, 0, 0);
    inner->setLayout(innerLayout);
    outer->addWidget(inner);
    return group;
}

// One button group serves all the boxes CreateGroup makes, so checking an application in one box
// unchecks the one in another.
ApplicationButtons::ApplicationButtons(const QVector<Application>& applications, const QString& key,
                                       QObject* groupParent)
    : m_Applications(applications)
    , m_Key(key)
    , m_Buttons(new QButtonGroup(groupParent))
{
    m_Buttons->setExclusive(true);
}

ApplicationButtons::~ApplicationButtons()
{
    // The parent may have destroyed the button group first; the pointer is then null and the
    // delete does nothing.
    delete m_Buttons.data();
}

QGroupBox* ApplicationButtons::CreateGroup(const QString& group)
{
    auto* layout = new QVBoxLayout;
    QGroupBox* box = propertiesgroups::CreateGroup(group, nullptr, layout);
    // An id that no application has (a settings file from another installation, or edited by
    // hand) would leave every button unchecked and the weighting all zero: it counts as the
    // default application.
    int stored = StoredInt(m_Key, 0);
    // Searches all applications, not just those of this box: an id that belongs to another box is
    // valid and must not turn into 0 here.
    if (std::none_of(m_Applications.cbegin(), m_Applications.cend(),
                     [stored](const Application& application) { return application.id == stored; }))
        stored = 0;
    for (const Application& application : qAsConst(m_Applications)) {
        if (group != QLatin1String(application.group))
            continue;
        auto* button = new QRadioButton(QString::fromUtf8(application.caption));
        button->setToolTip(QString::fromUtf8(application.toolTip));
        // The application's id becomes the button's id, which is what CheckedId returns and Save
        // stores.
        if (m_Buttons)
            m_Buttons->addButton(button, application.id);
        button->setChecked(application.id == stored);
        layout->addWidget(button);
    }
    return box;
}

// Gives -1 when no button is checked or the button group is gone.
int ApplicationButtons::CheckedId() const
{
    return m_Buttons ? m_Buttons->checkedId() : -1;
}

QString ApplicationButtons::CheckedCaption() const
{
    const QAbstractButton* checked = m_Buttons ? m_Buttons->checkedButton() : nullptr;
    return checked ? checked->text() : QString();
}

void ApplicationButtons::Save() const
{
    QSettings().setValue(m_Key, CheckedId());
}

ThresholdList::ThresholdList(const QString& label, const QStringList& entries, const QString& key)
    : m_Label(label)
    , m_Entries(entries)
    , m_Key(key)
{
}

// Creates the list and reports its first state. The callback can run before this method returns,
// but m_List is set by then, so it may call Index or Text.
QWidget* ThresholdList::CreateWidget(QObject* context, const std::function<void()>& changed)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(new QLabel(m_Label, row));
    m_List = new QComboBox(row);
    m_List->addItems(m_Entries);
    layout->addWidget(m_List);
    QObject::connect(m_List, qOverload<int>(&QComboBox::currentIndexChanged), context, changed);
    m_List->setCurrentIndex(StoredInt(m_Key, 0));
    // Called explicitly because a stored index of 0 is already current after addItems and sends no
    // signal. Another stored index makes the callback run twice.
    changed();
    return row;
}

int ThresholdList::Index() const
{
    return m_List ? m_List->currentIndex() : -1;
}

QString ThresholdList::Text() const
{
    return m_List ? m_List->currentText() : QString();
}

void ThresholdList::Save() const
{
    if (m_List)
        QSettings().setValue(m_Key, m_List->currentIndex());
}

// The connections capture this object, so it has to stay in place for as long as the boxes and the
// context live.
QGroupBox* SpectrumInputs::CreateButterworthGroup(QWidget* parent, const ButterworthKeys& keys, QObject* context,
                                                  const std::function<void()>& changed)
{
    auto* form = new QFormLayout;
    QGroupBox* group = CreateGroup(QStringLiteral("Butterworth Filter"), parent, form);

    m_Order = new TypedNumberBox;
    m_Order->setProperty(SETTING_PATH, keys.order);
    m_Order->SetName(QStringLiteral("filter order"));
    m_Order->SetWholeNumber(true);
    m_Order->setMinimum(1);
    m_Order->setValue(StoredInt(keys.order, 2));
    // Set after the value, so a stored order above the designs' limit shows as the limit.
    m_Order->setMaximum(9);
    form->addRow(QStringLiteral("Filter Order"), m_Order);

    m_Low = new TypedNumberBox;
    m_Low->setProperty(SETTING_PATH, keys.lowCutoff);
    m_Low->SetName(QStringLiteral("low cut-off"));
    m_Low->setDecimals(2);
    m_Low->setRange(0.1, 10000.0);
    m_Low->setValue(StoredDouble(keys.lowCutoff, 0.1));
    form->addRow(QStringLiteral("Low Cutoff (Hz)"), m_Low);
    // Taken from the box rather than from the settings, so the choice is a value the box accepted.
    m_ChosenLow = m_Low->value();

    m_High = new TypedNumberBox;
    m_High->setProperty(SETTING_PATH, keys.highCutoff);
    m_High->SetName(QStringLiteral("high cut-off"));
    m_High->setDecimals(2);
    m_High->setRange(0.0, 10000.0);
    m_High->setValue(StoredDouble(keys.highCutoff, 10000.0));
    form->addRow(QStringLiteral("High Cutoff (Hz)"), m_High);
    m_ChosenHigh = m_High->value();
    // What the user sets is the choice; what a recording's rate imposes is not.
    QObject::connect(m_Low, &TypedNumberBox::valueChanged, context, [this](double value) {
        if (!m_Limiting)
            m_ChosenLow = value;
    });
    QObject::connect(m_High, &TypedNumberBox::valueChanged, context, [this](double value) {
        if (!m_Limiting)
            m_ChosenHigh = value;
    });

    // Connected after the two lambdas above: Qt calls slots in the order of connection, so the
    // chosen cut-offs are up to date when the callback runs.
    for (TypedNumberBox* box : {m_Order.data(), m_Low.data(), m_High.data()})
        QObject::connect(box, &TypedNumberBox::valueChanged, context, changed);
    return group;
}

QComboBox* SpectrumInputs::CreateWindowList(const QString& key)
{
    m_Window = new QComboBox;
    m_Window->setProperty(SETTING_PATH, key);
    // The order of the list is the order users know; the item data is the window type.
    for (WindowFilterCalculator::FilterWindowType type :
         {WindowFilterCalculator::HANNING, WindowFilterCalculator::HAMMING, WindowFilterCalculator::BLACKMAN_HARRIS,
          WindowFilterCalculator::EXACT_BLACKMAN, WindowFilterCalculator::BLACKMAN, WindowFilterCalculator::FLAT_TOP})
        m_Window->addItem(WindowFilterCalculator::GetWindowTypeName(type), static_cast<int>(type));
    // The setting holds the position in the list, not the window type, so reordering the entries
    // would change what a stored number selects.
    SelectStoredIndex(m_Window, key);
    return m_Window;
}

int SpectrumInputs::FilterOrder() const
{
    return m_Order ? static_cast<int>(std::lround(m_Order->value())) : 0;
}

double SpectrumInputs::LowCutoff() const
{
    return m_Low ? m_Low->value() : 0.0;
}

double SpectrumInputs::HighCutoff() const
{
    return m_High ? m_High->value() : 0.0;
}

WindowFilterCalculator::FilterWindowType SpectrumInputs::Window() const
{
    return static_cast<WindowFilterCalculator::FilterWindowType>(CurrentData(m_Window));
}

// Limits both cut-offs to half a recording's sampling rate. With 10000 chosen, a maximum of 500
// shows 500; a later maximum of 2000 shows 2000, because the choice is still 10000.
void SpectrumInputs::SetHighCutoffMaximum(double maximum)
{
    if (!m_High)
        return;
    // Each recording gets the chosen cut-off, or its half rate when that is lower: a slow
    // recording must not leave its limit to the next one.
    const QString reason = QStringLiteral("It can be at most half the sampling rate (%1 Hz).")
                               .arg(kel::utils::TypedNumberText(maximum));
    // Lowering a maximum can change a box's value and emit valueChanged. The flag keeps such a
    // value from replacing the user's choice, though the caller's callback still runs.
    m_Limiting = true;
    for (TypedNumberBox* box : {m_Low.data(), m_High.data()}) {
        if (!box)
            continue;
        box->setMaximum(maximum);
        box->SetRangeReason(reason);
    }
    if (m_Low)
        m_Low->setValue(std::min(m_ChosenLow, maximum));
    m_High->setValue(std::min(m_ChosenHigh, maximum));
    m_Limiting = false;
}

QString SpectrumInputs::CutoffProblem(const QLocale& locale) const
{
    if (!m_Low || !m_High)
        return QString();
    ButterworthParameters band;
    band.lowCutOff = m_Low->value();
    band.highCutOff = m_High->value();
    // The qualified name reaches the free function; inside this class the plain name means this
    // method.
    return sismara::CutoffProblem(band, locale);
}

// Gives the first refusal in the order of the form: filter order, low cut-off, high cut-off.
QString SpectrumInputs::ButterworthRefusal() const
{
    for (const TypedNumberBox* box : {m_Order.data(), m_Low.data(), m_High.data()})
        if (box && !box->Problem().isEmpty())
            return box->Problem();
    return QString();
}

// The entries are null before CreateButterworthGroup has run; SaveInputs skips them.
QVector<QWidget*> SpectrumInputs::ButterworthInputs() const
{
    return {m_Order.data(), m_Low.data(), m_High.data()};
}

QComboBox* CreateGraphStyleList(const QString& key)
{
    auto* list = new QComboBox;
    list->setProperty(SETTING_PATH, key);
    list->addItem(QStringLiteral("1/3 Octave Band"), 0);
    list->addItem(QStringLiteral("Amplitude Spectrum"), 1);
    SelectStoredIndex(list, key);
    return list;
}

// Picks the stored form by widget type: a whole number as int, another number as double, a list as
// its index and a slider as its position. Other widget types are passed over.
void SaveInputs(const QVector<QWidget*>& inputs)
{
    QSettings settings;
    for (QWidget* input : inputs) {
        if (!input)
            continue;
        const QString key = input->property(SETTING_PATH).toString();
        if (auto* box = qobject_cast<TypedNumberBox*>(input)) {
            if (box->IsWholeNumber())
                settings.setValue(key, static_cast<int>(std::lround(box->value())));
            else
                settings.setValue(key, box->value());
        }
        else if (auto* list = qobject_cast<QComboBox*>(input))
            settings.setValue(key, list->currentIndex());
        else if (auto* slider = qobject_cast<QAbstractSlider*>(input))
            settings.setValue(key, slider->value());
    }
}

// A missing list and one without a current item both give 0, which callers cannot tell from an
// item whose data is 0.
int CurrentData(const QComboBox* list)
{
    return list ? list->currentData().toInt() : 0;
}

int StoredInt(const QString& key, int fallback)
{
    bool ok = false;
    const int value = QSettings().value(key, fallback).toInt(&ok);
    return ok ? value : fallback;
}

double StoredDouble(const QString& key, double fallback)
{
    bool ok = false;
    const double value = QSettings().value(key, fallback).toDouble(&ok);
    // Text such as "nan" or "inf" converts without an error, so a separate test keeps such values
    // out of the fields.
    return ok && std::isfinite(value) ? value : fallback;
}

// Falls back to the first entry for an index outside the list: with six entries, a stored 6 or -1
// selects 0. The list must be filled before this call.
void SelectStoredIndex(QComboBox* list, const QString& key)
{
    const int index = StoredInt(key, 0);
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

} // namespace propertiesgroups
} // namespace sismara
} // namespace quor
} // namespace dorvan
