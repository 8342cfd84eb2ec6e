#pragma once

#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <QColor>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Properties holding a colour with its alpha, opaque black when created. Any QColor is
// kept as given, an invalid one included.
class UTILS_EXPORT QtColorPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtColorPropertyManager(QObject* parent = nullptr);
    ~QtColorPropertyManager() override;

    // An invalid colour for a property of another manager.
    QColor value(const QtProperty* property) const;

public slots:
    void setValue(QtProperty* property, const QColor& value);

signals:
    void valueChanged(QtProperty* property, const QColor& value);

protected:
    // "[red, green, blue] (alpha)".
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
