/*
 * Offers properties of several types behind one QVariant interface. createProperty records the
 * type, initializeProperty then makes an internal property in the typed manager for that type, and
 * reads and writes are routed there by the record. Signals take the way back: the constructor's
 * lambdas find the variant property in variants and emit this manager's own signals. So records
 * and variants must agree, and a new type needs a branch in the methods that choose by type.
 */
#include "QtVariantPropertyManagerImpl.h"

#include <QStringList>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// setAttribute and attributeValue compare with these names, and attributes() decides which of them
// a type has.
const QString MINIMUM = QStringLiteral("minimum");
const QString MAXIMUM = QStringLiteral("maximum");
const QString SINGLE_STEP = QStringLiteral("singleStep");
const QString DECIMALS = QStringLiteral("decimals");
const QString ENUM_NAMES = QStringLiteral("enumNames");

// The value converted to `type`, or an invalid variant when it does not convert.
QVariant Converted(const QVariant& value, int type)
{
    // Works on a copy because convert changes the variant in place. For type Int, the string "12"
    // gives 12, while "abc" fails and gives an invalid variant. Type 0 stands for an unsupported
    // type or attribute.
    QVariant converted = value;
    if (type == 0 || !value.isValid() || (converted.userType() != type && !converted.convert(type)))
        return QVariant();
    return converted;
}

} // namespace

QtVariantPropertyManager::QtVariantPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
    , m_Impl(new Impl)
{
    Impl* d = m_Impl.get();
    // The typed managers' signals, told of the variant property that mirrors each internal one.
    auto forward = [this, d](QtProperty* internal, const QString& attribute, const QVariant& value) {
        // Null while initializeProperty is still creating the internal property, and again once
        // uninitializeProperty has removed the entry, so signals at those times are not passed on.
        if (QtVariantProperty* property = d->variants.value(internal))
            emit attributeChanged(property, attribute, value);
    };
    auto changed = [this, d](QtProperty* internal, const QVariant& value) {
        if (QtVariantProperty* property = d->variants.value(internal)) {
            emit propertyChanged(property);
            emit valueChanged(property, value);
        }
    };
    connect(d->bools.get(), &QtBoolPropertyManager::valueChanged, this,
            [changed](QtProperty* p, bool v) { changed(p, v); });
    connect(d->ints.get(), &QtIntPropertyManager::valueChanged, this,
            [changed](QtProperty* p, int v) { changed(p, v); });
    // One range change gives two attributeChanged signals, minimum first, even if just one limit
    // moved.
    connect(d->ints.get(), &QtIntPropertyManager::rangeChanged, this, [forward](QtProperty* p, int low, int high) {
        forward(p, MINIMUM, low);
        forward(p, MAXIMUM, high);
    });
    connect(d->ints.get(), &QtIntPropertyManager::singleStepChanged, this,
            [forward](QtProperty* p, int step) { forward(p, SINGLE_STEP, step); });
    connect(d->doubles.get(), &QtDoublePropertyManager::valueChanged, this,
            [changed](QtProperty* p, double v) { changed(p, v); });
    connect(d->doubles.get(), &QtDoublePropertyManager::rangeChanged, this,
            [forward](QtProperty* p, double low, double high) {
                forward(p, MINIMUM, low);
                forward(p, MAXIMUM, high);
            });
    connect(d->doubles.get(), &QtDoublePropertyManager::singleStepChanged, this,
            [forward](QtProperty* p, double step) { forward(p, SINGLE_STEP, step); });
    connect(d->doubles.get(), &QtDoublePropertyManager::decimalsChanged, this,
            [forward](QtProperty* p, int decimals) { forward(p, DECIMALS, decimals); });
    connect(d->enums.get(), &QtEnumPropertyManager::valueChanged, this,
            [changed](QtProperty* p, int v) { changed(p, v); });
    connect(d->enums.get(), &QtEnumPropertyManager::enumNamesChanged, this,
            [forward](QtProperty* p, const QStringList& names) { forward(p, ENUM_NAMES, names); });
    connect(d->colors.get(), &QtColorPropertyManager::valueChanged, this,
            [changed](QtProperty* p, const QColor& v) { changed(p, v); });
    connect(d->strings.get(), &QtStringPropertyManager::valueChanged, this,
            [changed](QtProperty* p, const QString& v) { changed(p, v); });
}

QtVariantPropertyManager::~QtVariantPropertyManager()
{
    // Comes before m_Impl is destroyed, because uninitializeProperty works on its tables and on
    // properties of its typed managers.
    clear();
}

int QtVariantPropertyManager::enumTypeId()
{
    // The id is obtained at run time and cannot be a case label; hence the if chains elsewhere and
    // the comparison in the default branch of valueType.
    return qMetaTypeId<QtEnumPropertyType>();
}

QtVariantProperty* QtVariantPropertyManager::addProperty(int propertyType, const QString& name)
{
    if (!isPropertyTypeSupported(propertyType))
        return nullptr;
    // The base addProperty takes just a name, so the type reaches createProperty through this
    // field. It is reset afterwards, so that for a plain addProperty(name) createProperty finds 0
    // and returns null.
    m_Impl->creatingType = propertyType;
    QtProperty* property = QtAbstractPropertyManager::addProperty(name);
    m_Impl->creatingType = 0;
    return variantProperty(property);
}

QtVariantProperty* QtVariantPropertyManager::variantProperty(const QtProperty* property) const
{
    if (!m_Impl->records.contains(property))
        return nullptr;
    // The cast holds because records get their keys from createProperty, which makes
    // QtVariantProperty objects.
    return static_cast<QtVariantProperty*>(const_cast<QtProperty*>(property));
}

QVariant QtVariantPropertyManager::value(const QtProperty* property) const
{
    const Impl& d = *m_Impl;
    const Impl::Record record = d.records.value(property);
    // Null for a property without a record and for a type that has no typed manager here.
    if (record.internal == nullptr)
        return QVariant();
    const int type = record.type;
    if (type == QMetaType::Bool)
        return d.bools->value(record.internal);
    if (type == QMetaType::Int)
        return d.ints->value(record.internal);
    if (type == QMetaType::Double)
        return d.doubles->value(record.internal);
    if (type == QMetaType::QString)
        return d.strings->value(record.internal);
    if (type == QMetaType::QColor)
        return d.colors->value(record.internal);
    if (type == enumTypeId())
        return d.enums->value(record.internal);
    return QVariant();
}

int QtVariantPropertyManager::propertyType(const QtProperty* property) const
{
    // A property without a record gives a default Record, so type 0.
    return m_Impl->records.value(property).type;
}

int QtVariantPropertyManager::valueType(const QtProperty* property) const
{
    return valueType(propertyType(property));
}

int QtVariantPropertyManager::valueType(int propertyType) const
{
    switch (propertyType) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QColor:
        return propertyType;
    default:
        // An enum property's value travels as an int although its property type stays
        // enumTypeId(). Other types, 0 included, are unsupported.
        return propertyType == enumTypeId() ? int(QMetaType::Int) : 0;
    }
}

bool QtVariantPropertyManager::isPropertyTypeSupported(int propertyType) const
{
    return valueType(propertyType) != 0;
}

QStringList QtVariantPropertyManager::attributes(int propertyType) const
{
    // Bool, string and color types have no attributes and end at the empty list.
    if (propertyType == QMetaType::Int)
        return {MINIMUM, MAXIMUM, SINGLE_STEP};
    if (propertyType == QMetaType::Double)
        return {MINIMUM, MAXIMUM, SINGLE_STEP, DECIMALS};
    if (propertyType == enumTypeId())
        return {ENUM_NAMES};
    return {};
}

int QtVariantPropertyManager::attributeType(int propertyType, const QString& attribute) const
{
    // This test also guards setAttribute: a name the type does not have gives 0, and Converted
    // then returns an invalid variant.
    if (!attributes(propertyType).contains(attribute))
        return 0;
    if (attribute == ENUM_NAMES)
        return QMetaType::QStringList;
    if (attribute == DECIMALS)
        return QMetaType::Int;
    // minimum, maximum and singleStep share the type of the value: Int for an int property, Double
    // for a double one.
    return propertyType;
}

QVariant QtVariantPropertyManager::attributeValue(const QtProperty* property, const QString& attribute) const
{
    const Impl& d = *m_Impl;
    const Impl::Record record = d.records.value(property);
    if (record.internal == nullptr)
        return QVariant();
    if (record.type == QMetaType::Int) {
        if (attribute == MINIMUM)
            return d.ints->minimum(record.internal);
        if (attribute == MAXIMUM)
            return d.ints->maximum(record.internal);
        if (attribute == SINGLE_STEP)
            return d.ints->singleStep(record.internal);
    } else if (record.type == QMetaType::Double) {
        if (attribute == MINIMUM)
            return d.doubles->minimum(record.internal);
        if (attribute == MAXIMUM)
            return d.doubles->maximum(record.internal);
        if (attribute == SINGLE_STEP)
            return d.doubles->singleStep(record.internal);
        if (attribute == DECIMALS)
            return d.doubles->decimals(record.internal);
    } else if (record.type == enumTypeId() && attribute == ENUM_NAMES) {
        return d.enums->enumNames(record.internal);
    }
    // Reached when the attribute does not belong to the type, such as "decimals" on an int
    // property.
    return QVariant();
}

void QtVariantPropertyManager::setValue(QtProperty* property, const QVariant& value)
{
    const Impl& d = *m_Impl;
    const Impl::Record record = d.records.value(property);
    // For a property without a record the type is 0, so the conversion fails too. An enum property
    // given the string "2" gets the int 2.
    const QVariant v = Converted(value, valueType(record.type));
    if (record.internal == nullptr || !v.isValid())
        return;
    // No signal is emitted here; the typed manager emits its own, and the constructor's lambdas
    // pass it on.
    const int type = record.type;
    if (type == QMetaType::Bool)
        d.bools->setValue(record.internal, v.toBool());
    else if (type == QMetaType::Int)
        d.ints->setValue(record.internal, v.toInt());
    else if (type == QMetaType::Double)
        d.doubles->setValue(record.internal, v.toDouble());
    else if (type == QMetaType::QString)
        d.strings->setValue(record.internal, v.toString());
    else if (type == QMetaType::QColor)
        d.colors->setValue(record.internal, v.value<QColor>());
    else if (type == enumTypeId())
        d.enums->setValue(record.internal, v.toInt());
}

void QtVariantPropertyManager::setAttribute(QtProperty* property, const QString& attribute, const QVariant& value)
{
    const Impl& d = *m_Impl;
    const Impl::Record record = d.records.value(property);
    const QVariant v = Converted(value, attributeType(record.type, attribute));
    if (record.internal == nullptr || !v.isValid())
        return;
    if (record.type == QMetaType::Int) {
        // attributeType has let through just the names listed in attributes(), so the last else
        // can only mean singleStep. A new int attribute needs its own branch, or its value would
        // be set as the step.
        if (attribute == MINIMUM)
            d.ints->setMinimum(record.internal, v.toInt());
        else if (attribute == MAXIMUM)
            d.ints->setMaximum(record.internal, v.toInt());
        else
            d.ints->setSingleStep(record.internal, v.toInt());
    } else if (record.type == QMetaType::Double) {
        // Here the last else means decimals, the one attribute of a double property that was
        // converted to int.
        if (attribute == MINIMUM)
            d.doubles->setMinimum(record.internal, v.toDouble());
        else if (attribute == MAXIMUM)
            d.doubles->setMaximum(record.internal, v.toDouble());
        else if (attribute == SINGLE_STEP)
            d.doubles->setSingleStep(record.internal, v.toDouble());
        else
            d.doubles->setDecimals(record.internal, v.toInt());
    } else if (record.type == enumTypeId()) {
        d.enums->setEnumNames(record.internal, v.toStringList());
    }
}

bool QtVariantPropertyManager::hasValue(const QtProperty* property) const
{
    // True even when the record has no internal property, although valueText is then empty.
    return m_Impl->records.contains(property);
}

QString QtVariantPropertyManager::valueText(const QtProperty* property) const
{
    const QtProperty* internal = m_Impl->Internal(property);
    return internal == nullptr ? QString() : internal->valueText();
}

void QtVariantPropertyManager::initializeProperty(QtProperty* property)
{
    Impl& d = *m_Impl;
    const auto it = d.records.find(property);
    if (it == d.records.end())
        return;
    const int type = it->type;
    QtProperty* internal = nullptr;
    if (type == QMetaType::Bool)
        internal = d.bools->addProperty(property->propertyName());
    else if (type == QMetaType::Int)
        internal = d.ints->addProperty(property->propertyName());
    else if (type == QMetaType::Double)
        internal = d.doubles->addProperty(property->propertyName());
    else if (type == QMetaType::QString)
        internal = d.strings->addProperty(property->propertyName());
    else if (type == QMetaType::QColor)
        internal = d.colors->addProperty(property->propertyName());
    else if (type == enumTypeId())
        internal = d.enums->addProperty(property->propertyName());
    // For a type without a typed manager here the record stays, with a null internal, and value()
    // returns an invalid variant.
    if (internal == nullptr)
        return;
    // The iterator is still valid, since adding to a typed manager does not touch records.
    it->internal = internal;
    d.variants.insert(internal, static_cast<QtVariantProperty*>(property));
}

void QtVariantPropertyManager::uninitializeProperty(QtProperty* property)
{
    // take removes the record but returns a copy, so the internal property can still be reached.
    // Its entry in variants goes before the delete, so a signal sent during the deletion is not
    // passed on.
    const Impl::Record record = m_Impl->records.take(property);
    if (record.internal != nullptr) {
        m_Impl->variants.remove(record.internal);
        delete record.internal;
    }
}

QtProperty* QtVariantPropertyManager::createProperty()
{
    // Only through addProperty(type, name), which says the type.
    if (m_Impl->creatingType == 0)
        return nullptr;
    auto* property = new QtVariantProperty(this);
    m_Impl->records.insert(property, Impl::Record{m_Impl->creatingType, nullptr});
    return property;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
