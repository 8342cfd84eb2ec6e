// What Utils does by itself when it is loaded into a process and unloaded again: it
// makes its value types known to Qt's meta-type system under the names the framework
// uses, and fills the variant registry with the text converters and the two
// orientation converters. Every library and the program link Utils, so all of this is
// in place before any of them runs code of its own.
#include "UtilsLoadHook.h"

#include <Utils/EulerAngle.h>
#include <Utils/NumericVariantValidator.h>
#include <Utils/TimeStamp.h>
#include <Utils/UnitValue.h>
#include <Utils/VariantRegistry.h>
#include <Utils/VariantTextForms.h>
#include <Utils/VersionNumber.h>

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QQuaternion>
#include <QSize>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVector2D>
#include <QVector3D>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

struct ConverterEntry
{
    int sourceType;
    QString sourceName;
    int targetType;
    QString targetName;
    VariantConverter converter;
};

template <class Source, class Target>
ConverterEntry Entry(int sourceType, int targetType, VariantConverter converter)
{
    return {sourceType, VariantTypeName<Source>(), targetType, VariantTypeName<Target>(), converter};
}

// The converters Utils registers, in registration order.
QList<ConverterEntry> Converters()
{
    const int text = QMetaType::QString;
    const int validator = qMetaTypeId<DoubleVariantValidator>();
    const int euler = qMetaTypeId<EulerAngle>();
    const int images = qMetaTypeId<QList<QImage>>();
    return {
        Entry<double, QString>(QMetaType::Double, text, &VariantToString<double>),
        Entry<QVector3D, QString>(QMetaType::QVector3D, text, &VariantToString<QVector3D>),
        Entry<QString, QVector3D>(text, QMetaType::QVector3D, &StringToVariant<QVector3D>),
        Entry<QVector2D, QString>(QMetaType::QVector2D, text, &VariantToString<QVector2D>),
        Entry<QString, QVector2D>(text, QMetaType::QVector2D, &StringToVariant<QVector2D>),
        Entry<QQuaternion, QString>(QMetaType::QQuaternion, text, &VariantToString<QQuaternion>),
        Entry<QString, QQuaternion>(text, QMetaType::QQuaternion, &StringToVariant<QQuaternion>),
        Entry<DoubleVariantValidator, QString>(validator, text, &VariantToString<DoubleVariantValidator>),
        Entry<QString, DoubleVariantValidator>(text, validator, &StringToVariant<DoubleVariantValidator>),
        Entry<QPolygonF, QString>(QMetaType::QPolygonF, text, &VariantToString<QPolygonF>),
        Entry<QString, QPolygonF>(text, QMetaType::QPolygonF, &StringToVariant<QPolygonF>),
        Entry<QColor, QString>(QMetaType::QColor, text, &VariantToString<QColor>),
        Entry<QString, QColor>(text, QMetaType::QColor, &StringToVariant<QColor>),
        Entry<QUuid, QString>(QMetaType::QUuid, text, &VariantToString<QUuid>),
        Entry<QString, QUuid>(text, QMetaType::QUuid, &StringToVariant<QUuid>),
        Entry<QQuaternion, EulerAngle>(QMetaType::QQuaternion, euler, &QuaternionToEuler),
        Entry<EulerAngle, QQuaternion>(euler, QMetaType::QQuaternion, &EulerToQuaternion),
        Entry<QStringList, QString>(QMetaType::QStringList, text, &VariantToString<QStringList>),
        Entry<QString, QStringList>(text, QMetaType::QStringList, &StringToVariant<QStringList>),
        Entry<QList<QImage>, QString>(images, text, &VariantToString<QList<QImage>>),
        Entry<QString, QList<QImage>>(text, images, &StringToVariant<QList<QImage>>),
        Entry<QSize, QString>(QMetaType::QSize, text, &VariantToString<QSize>),
        Entry<QString, QSize>(text, QMetaType::QSize, &StringToVariant<QSize>),
    };
}

void RegisterMetaTypes()
{
    // Qt's own types under their plain names.
    qRegisterMetaType<QUuid>("QUuid");
    qRegisterMetaType<QColor>("QColor");
    qRegisterMetaType<QVector3D>("QVector3D");
    qRegisterMetaType<QVector2D>("QVector2D");
    qRegisterMetaType<QQuaternion>("QQuaternion");
    qRegisterMetaType<QVariant>("QVariant");
    qRegisterMetaType<QPolygonF>("QPolygonF");
    qRegisterMetaType<QVariantList>("QVariantList");

    // The framework's value types: asking for the id registers the full name, and the
    // alias without the top namespace is bound to the same id.
    qMetaTypeId<DoubleVariantValidator>();
    qRegisterMetaType<DoubleVariantValidator>("kel::utils::DoubleVariantValidator");
    qMetaTypeId<EulerAngle>();
    qRegisterMetaType<EulerAngle>("kel::utils::EulerAngle");
    qMetaTypeId<UnitValue>();
    qRegisterMetaType<UnitValue>("kel::utils::UnitValue");
    qRegisterMetaType<UnitValue::Unit>("dorvan::kel::utils::UnitValue::Unit");
    qRegisterMetaType<UnitValue::UnitType>("dorvan::kel::utils::UnitValue::UnitType");
    // With Qt's sequential-container conversion, so that a unit list can be iterated.
    qRegisterMetaType<UnitValue::Units>("dorvan::kel::utils::UnitValue::Units");
    qMetaTypeId<VersionNumber>();
    qRegisterMetaType<VersionNumber>("kel::utils::VersionNumber");
    // A typedef of quint64: both names are aliases of that id, for signals queued by name.
    qRegisterMetaType<types::TimeStamp>("dorvan::kel::utils::types::TimeStamp");
    qRegisterMetaType<types::TimeStamp>("kel::utils::types::TimeStamp");
}

} // namespace

bool UtilsLoadHook(LoadReason reason)
{
    switch (reason) {
    case LoadReason::ProcessAttach:
        RegisterMetaTypes();
        // A failed registration has logged its warning; the next one goes on.
        for (const ConverterEntry& entry : Converters())
            RegisterVariantConverter(entry.sourceType, entry.sourceName, entry.targetType, entry.targetName,
                                     entry.converter);
        break;
    case LoadReason::ProcessDetach:
        for (const ConverterEntry& entry : Converters())
            UnregisterVariantConverter(entry.sourceName, entry.targetName);
        break;
    case LoadReason::ThreadAttach:
    case LoadReason::ThreadDetach: break;
    }
    // The library always loads, whatever failed.
    return true;
}

namespace {

// Loading the library constructs this object and unloading destroys it. The registry's
// tables are function-local statics first used inside the constructor, so they are
// built before the registrations and destroyed only after the unregistrations.
struct UtilsLibraryLoader
{
    UtilsLibraryLoader() { UtilsLoadHook(LoadReason::ProcessAttach); }
    ~UtilsLibraryLoader() { UtilsLoadHook(LoadReason::ProcessDetach); }
};

const UtilsLibraryLoader s_Loader;

} // namespace

} // namespace utils
} // namespace kel
} // namespace dorvan
