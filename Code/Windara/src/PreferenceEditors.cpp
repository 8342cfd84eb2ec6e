/*
 * Makes the editors of preference rows, one maker for each type of value. A maker adds a property
 * to the manager of its type, sets the limits or choices, loads the stored preference and asks the
 * matching factory for the editor. The property handed back through `slot` is what a caller later
 * reads the edited value from, by way of the same manager. The managers and factories therefore
 * have to outlive the rows' use.
 */
#include "PreferenceEditors.h"

#include "PreferenceSettings.h"

namespace dorvan {
namespace kel {
namespace windara {

using namespace utils;

PreferenceEditors::PreferenceEditors()
    : m_Colours(new QtColorPropertyManager)
    , m_ColourFactory(new QtColorEditorFactory)
    , m_Ints(new QtIntPropertyManager)
    , m_IntFactory(new QtSpinBoxFactory)
    , m_Doubles(new QtDoublePropertyManager)
    , m_DoubleFactory(new QtDoubleSpinBoxFactory)
    , m_Enums(new QtEnumPropertyManager)
    , m_EnumFactory(new QtEnumEditorFactory)
    , m_Bools(new QtBoolPropertyManager)
    , m_BoolFactory(new QtCheckBoxFactory)
{
    // Links each factory to its manager before a maker runs, since a factory makes editors for
    // properties of the managers it knows.
    m_ColourFactory->addPropertyManager(m_Colours);
    m_IntFactory->addPropertyManager(m_Ints);
    m_DoubleFactory->addPropertyManager(m_Doubles);
    m_EnumFactory->addPropertyManager(m_Enums);
    m_BoolFactory->addPropertyManager(m_Bools);
}

PreferenceEditors::~PreferenceEditors()
{
    // Each factory before its manager; any of them may have gone already.
    delete m_ColourFactory.data();
    // The pointers are QPointers, which turn null when their object is deleted elsewhere, and
    // deleting null does nothing.
    delete m_Colours.data();
    delete m_IntFactory.data();
    delete m_Ints.data();
    delete m_DoubleFactory.data();
    delete m_Doubles.data();
    delete m_EnumFactory.data();
    delete m_Enums.data();
    delete m_BoolFactory.data();
    delete m_Bools.data();
}

QWidget* PreferenceEditors::CreateBoolEditor(const QString& key, QtProperty*& slot, bool fallback)
{
    slot = m_Bools->addProperty(key);
    // The type of the fallback picks the type that ReadPreference returns, here bool.
    m_Bools->setValue(slot, ReadPreference(key, fallback));
    return m_BoolFactory->createEditor(slot, nullptr);
}

QWidget* PreferenceEditors::CreateColorEditor(const QString& key, QtProperty*& slot, const QColor& fallback)
{
    slot = m_Colours->addProperty(key);
    m_Colours->setValue(slot, ReadPreference(key, fallback));
    return m_ColourFactory->createEditor(slot, nullptr);
}

QWidget* PreferenceEditors::CreateEnumEditor(const QString& key, const QStringList& choices, QtProperty*& slot,
                                             int fallback)
{
    slot = m_Enums->addProperty(key);
    // The names go in before the value, because an index can only be accepted against a list that
    // already holds it.
    m_Enums->setEnumNames(slot, choices);
    m_Enums->setValue(slot, ReadPreference(key, fallback));
    return m_EnumFactory->createEditor(slot, nullptr);
}

QWidget* PreferenceEditors::CreateDoubleEditor(const QString& key, QtProperty*& slot, double fallback, double minimum,
                                               double maximum, int decimals)
{
    slot = m_Doubles->addProperty(key);
    // A negative count leaves the manager's own setting; 0 is a real choice and shows whole
    // numbers.
    if (decimals >= 0)
        m_Doubles->setDecimals(slot, decimals);
    // The range comes before the value, so that the stored number is held to this row's limits:
    // with 0.1 to 2, a stored 5 shows as 2.
    m_Doubles->setRange(slot, minimum, maximum);
    m_Doubles->setValue(slot, ReadPreference(key, fallback));
    return m_DoubleFactory->createEditor(slot, nullptr);
}

QWidget* PreferenceEditors::CreateIntEditor(const QString& key, QtProperty*& slot, int fallback, int minimum,
                                            int maximum)
{
    slot = m_Ints->addProperty(key);
    // As for doubles, the range is in place before the value: with 20 to 75, a stored 10 shows as
    // 20.
    m_Ints->setRange(slot, minimum, maximum);
    m_Ints->setValue(slot, ReadPreference(key, fallback));
    return m_IntFactory->createEditor(slot, nullptr);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
