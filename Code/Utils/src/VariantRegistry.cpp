/*
 * Keeps one process-wide table of variant types, by id and by name, and of the functions that
 * convert between them. Registering a converter also registers its two types, and converters are
 * found by the names of those types. Conversion by id looks up the target's name and goes on to
 * conversion by name, which tries a registered converter first and Qt's own conversion last. One
 * recursive mutex guards the three maps; it is held for lookups and changes, but the conversion
 * functions release it before they run a converter.
 */
#include <Utils/VariantRegistry.h>

#include <Utils/DorvanAssert.h>

#include <QMap>
#include <QPair>
#include <QtGlobal>

#include <mutex>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// Ids below this are Qt's built-in types.
constexpr int FIRST_USER_TYPE = 1024;

// Source name first, then target name: an entry for ("A","B") says nothing about converting B to
// A.
typedef QPair<QString, QString> ConverterKey;

struct Registry
{
    // Registration calls nest (a converter registers its types; conversion by id
    // converts by name), so the same thread must be able to enter again.
    std::recursive_mutex mutex;
    // Decides whether an id is registered; several ids may carry the same name here, while `names`
    // holds a single id for a name.
    QMap<int, QString> types;
    QMap<QString, int> names;
    QMap<ConverterKey, VariantConverter> converters;
};

// A function-local static: it exists before the first registration, also one made by
// another static object while the library loads, and outlives the unregistration.
Registry& TheRegistry()
{
    // The language runs this initialisation once, even when two threads arrive here together.
    static Registry registry;
    return registry;
}

// The returned array lives to the end of the full expression, long enough for constData() to be
// used inside one qDebug() call.
QByteArray Local8Bit(const QString& text) { return text.toLocal8Bit(); }

} // namespace

// ---- Types ----------------------------------------------------------------------------

bool RegisterVariantType(int typeId, const QString& typeName)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    const auto known = r.types.constFind(typeId);
    if (known == r.types.cend()) {
        r.types.insert(typeId, typeName);
        // Replaces an earlier id of the same name: after (2000,"A") and (2001,"A"),
        // GetVariantType("A") gives 2001, while both ids remain in `types`.
        r.names.insert(typeName, typeId);
        return true;
    }
    // Repeating a registration with the same pair succeeds and changes nothing, so several
    // converters can register a type they share. A known id under a different name is refused.
    if (known.value() != typeName || r.names.value(typeName, 0) != typeId) {
        DorvanAssert(false, QStringLiteral("RegisterVariantType()"),
                     QStringLiteral("Variant type and type name do not match."));
        return false;
    }
    return true;
}

bool UnregisterVariantType(int typeId)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    const auto known = r.types.find(typeId);
    if (known == r.types.end()) {
        DorvanAssert(false, QStringLiteral("UnregisterVariantType()"),
                     QStringLiteral("Cannot unregister a variant type which was never registered."));
        return false;
    }
    // Done before the erase, since the name is read from the entry that goes. Converters stay:
    // they are keyed by name and can be found again once the type is registered again under that
    // name.
    r.names.remove(known.value());
    r.types.erase(known);
    return true;
}

int GetVariantType(const QString& typeName)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    const auto known = r.names.constFind(typeName);
    if (known == r.names.cend()) {
        DorvanAssert(false, QStringLiteral("GetVariantType()"), QStringLiteral("Invalid variant type specified"));
        // 0 is the id of Qt's invalid variant, so it cannot be taken for a usable type.
        return 0;
    }
    return known.value();
}

QString GetVariantTypeName(int typeId)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    const auto known = r.types.constFind(typeId);
    if (known == r.types.cend()) {
        DorvanAssert(false, QStringLiteral("GetVariantTypeName()"),
                     QStringLiteral("Invalid variant type specified %1").arg(typeId));
        return QString();
    }
    return known.value();
}

// ---- Converters -----------------------------------------------------------------------

bool RegisterVariantConverter(int sourceType, const QString& sourceName, int targetType, const QString& targetName,
                              VariantConverter converter)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    const ConverterKey key(sourceName, targetName);
    // Checked before the types are registered, so a refused duplicate leaves the maps as they
    // were.
    if (r.converters.contains(key)) {
        DorvanAssert(false, QStringLiteral("RegisterVariantConverter()"),
                     QStringLiteral("Conversion function cannot be registered twice."));
        return false;
    }
    if (!RegisterVariantType(sourceType, sourceName)) {
        DorvanAssert(false, QStringLiteral("RegisterVariantConverter()"),
                     QStringLiteral("Failed to register source variant type."));
        return false;
    }
    // When this fails, the source type registered just above stays registered.
    if (!RegisterVariantType(targetType, targetName)) {
        DorvanAssert(false, QStringLiteral("RegisterVariantConverter()"),
                     QStringLiteral("Failed to register target variant type."));
        return false;
    }
    r.converters.insert(key, converter);
    qDebug("Variant converter REGISTERED: %s -> %s", Local8Bit(sourceName).constData(),
           Local8Bit(targetName).constData());
    return true;
}

bool UnregisterVariantConverter(const QString& sourceName, const QString& targetName)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    // Takes out the function alone; both types stay registered, as other converters may use them.
    if (r.converters.remove(ConverterKey(sourceName, targetName)) == 0) {
        DorvanAssert(false, QStringLiteral("UnregisterVariantConverter()"),
                     QStringLiteral("Conversion function was never registered: it cannot be unregistered."));
        return false;
    }
    qDebug("Variant converter UNREGISTERED: %s -> %s", Local8Bit(sourceName).constData(),
           Local8Bit(targetName).constData());
    return true;
}

bool IsVariantConverterRegistered(int sourceType, int targetType)
{
    if (sourceType == targetType)
        return true;
    // Two built-in types are judged by Qt without the registry. The empty variant of the source
    // type makes this a question about types, not values: QString to int gives true, though a text
    // such as "abc" will fail to convert later.
    if (sourceType < FIRST_USER_TYPE && targetType < FIRST_USER_TYPE &&
        QVariant(sourceType, nullptr).canConvert(targetType))
        return true;
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    const auto source = r.types.constFind(sourceType);
    const auto target = r.types.constFind(targetType);
    if (source == r.types.cend() || target == r.types.cend())
        return false;
    return r.converters.contains(ConverterKey(source.value(), target.value()));
}

bool ConvertVariant(const QVariant& source, const QString& targetName, QVariant& target)
{
    const int sourceType = source.userType();
    int targetType = 0;
    QString sourceName;
    VariantConverter converter;
    bool hasConverter = false;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::recursive_mutex> lock(r.mutex);
        // The source type must be registered even when source and target turn out to be the same
        // type.
        const auto known = r.types.constFind(sourceType);
        if (known == r.types.cend()) {
            DorvanAssert(false, QStringLiteral("ConvertVariant()"),
                         QStringLiteral("Unregistered or invalid source variant type %1").arg(sourceType));
            return false;
        }
        sourceName = known.value();
        // When two ids carry the name, the lowest wins.
        for (auto it = r.types.cbegin(); it != r.types.cend(); ++it) {
            if (it.value() == targetName) {
                targetType = it.key();
                break;
            }
        }
        // Still 0 when no registered id carries the name.
        if (targetType == 0) {
            DorvanAssert(false, QStringLiteral("ConvertVariant()"),
                         QStringLiteral("Unregistered or invalid target variant type"));
            return false;
        }
        const auto found = r.converters.constFind(ConverterKey(sourceName, targetName));
        if (found != r.converters.cend()) {
            converter = found.value();
            hasConverter = true;
        }
    }
    // Compared before the converter is used, so a value that already has the target type is copied
    // and no function is called.
    if (targetType == sourceType) {
        target = source;
        return true;
    }
    // The converter runs on a copy taken under the lock, so it may itself convert or
    // register without holding up other threads.
    if (hasConverter)
        return converter(source, target); // an empty converter throws boost::bad_function_call
    // Qt's own conversion, for built-in targets without a registered converter. canConvert() looks
    // at the types and convert() at the value, so the result may still be false; `target` has been
    // overwritten by then.
    if (targetType < FIRST_USER_TYPE && source.canConvert(targetType)) {
        target = source;
        return target.convert(targetType);
    }
    DorvanAssert(false, QStringLiteral("ConvertVariant()"),
                 QStringLiteral("No conversion function converting from %1 to %2").arg(sourceName, targetName));
    return false;
}

bool ConvertVariant(const QVariant& source, int targetType, QVariant& target)
{
    // Needs no registration, unlike the same request made by name.
    if (targetType == source.userType()) {
        target = source;
        return true;
    }
    QString targetName;
    {
        // The block gives up the lock before the call below. If it were still held here, the inner
        // function's release would not free the recursive mutex, and the converter would run with
        // other threads shut out.
        Registry& r = TheRegistry();
        std::lock_guard<std::recursive_mutex> lock(r.mutex);
        const auto known = r.types.constFind(targetType);
        if (known == r.types.cend()) {
            DorvanAssert(false, QStringLiteral("ConvertVariant()"),
                         QStringLiteral("Unregistered or invalid target variant type"));
            return false;
        }
        targetName = known.value();
    }
    return ConvertVariant(source, targetName, target);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
