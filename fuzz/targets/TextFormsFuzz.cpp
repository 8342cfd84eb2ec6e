// Text forms of variants: the input, as UTF-8 text, read as every type that has a text form,
// and each value read written back.
#include "FuzzSupport.h"

#include <Utils/NumericVariantValidator.h>
#include <Utils/VariantTextForms.h>

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QQuaternion>
#include <QSize>
#include <QStringList>
#include <QUuid>
#include <QVector2D>
#include <QVector3D>

#include <exception>

using namespace dorvan::kel::utils;

namespace {

template <class T>
void ReadAndWrite(const QVariant& text)
{
    QVariant value;
    try {
        if (StringToVariant<T>(text, value) && value.isValid()) {
            QVariant back;
            VariantToString<T>(value, back);
        }
    } catch (const std::exception&) {
        // A range whose maximum lies below its minimum throws its order exception.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QVariant text(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    ReadAndWrite<DoubleVariantValidator>(text);
    ReadAndWrite<QList<QImage>>(text);
    ReadAndWrite<QMap<int, float>>(text);
    ReadAndWrite<NamedQuaternionMap>(text);
    ReadAndWrite<NamedVectorMap>(text);
    ReadAndWrite<QColor>(text);
    ReadAndWrite<QPolygonF>(text);
    ReadAndWrite<QQuaternion>(text);
    ReadAndWrite<QSize>(text);
    ReadAndWrite<QStringList>(text);
    ReadAndWrite<QUuid>(text);
    ReadAndWrite<QVector2D>(text);
    ReadAndWrite<QVector3D>(text);
    return 0;
}
