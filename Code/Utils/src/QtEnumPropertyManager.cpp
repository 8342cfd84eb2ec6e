/*
 * Keeps a list of names and a chosen index for each property. The index is -1 while the list is
 * empty and otherwise lies within it: setValue refuses others, and setEnumNames restarts at the
 * first name. A change is stored in full before the first signal, so listeners can read it back.
 */
#include <Utils/QtEnumPropertyManager.h>

#include <QMap>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

struct EnumData
{
    int value = -1;
    QStringList names;
};

} // namespace

struct QtEnumPropertyManager::Impl
{
    QMap<const QtProperty*, EnumData> data;
};

QtEnumPropertyManager::QtEnumPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
    , m_Impl(new Impl)
{
}

QtEnumPropertyManager::~QtEnumPropertyManager()
{
    // Runs before the map goes, since uninitializeProperty needs it.
    clear();
}

int QtEnumPropertyManager::value(const QtProperty* property) const
{
    return m_Impl->data.value(property).value;
}

QStringList QtEnumPropertyManager::enumNames(const QtProperty* property) const
{
    return m_Impl->data.value(property).names;
}

void QtEnumPropertyManager::setValue(QtProperty* property, int value)
{
    const auto it = m_Impl->data.find(property);
    if (it == m_Impl->data.end() || value < 0 || value >= it->names.size() || it->value == value)
        return;
    it->value = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

void QtEnumPropertyManager::setEnumNames(QtProperty* property, const QStringList& names)
{
    const auto it = m_Impl->data.find(property);
    if (it == m_Impl->data.end() || it->names == names)
        return;
    it->names = names;
    const int first = names.isEmpty() ? -1 : 0;
    // Compared before the overwrite. With index 2, a new list moves it to 0 and valueChanged
    // follows; with index 0 the text may differ, yet only enumNamesChanged and propertyChanged are
    // sent.
    const bool moved = it->value != first;
    it->value = first;
    emit enumNamesChanged(property, names);
    emit propertyChanged(property);
    if (moved)
        emit valueChanged(property, first);
}

QString QtEnumPropertyManager::valueText(const QtProperty* property) const
{
    const auto it = m_Impl->data.constFind(property);
    // Index -1, the state of an empty list, gives empty text.
    if (it == m_Impl->data.cend() || it->value < 0 || it->value >= it->names.size())
        return QString();
    return it->names.at(it->value);
}

void QtEnumPropertyManager::initializeProperty(QtProperty* property)
{
    m_Impl->data.insert(property, EnumData());
}

void QtEnumPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_Impl->data.remove(property);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
