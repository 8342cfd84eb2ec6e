#pragma once

#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Properties holding a double inside a range: 0 in [-DBL_MAX, DBL_MAX] with a step of 1
// and 2 decimals when created. The range follows the rules of the int manager; a NaN is
// ignored wherever a number is given. Decimals are kept to 0..13; they shape the text and
// the editors, the stored value is not rounded.
class UTILS_EXPORT QtDoublePropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtDoublePropertyManager(QObject* parent = nullptr);
    ~QtDoublePropertyManager() override;

    // 0 for a property of another manager.
    double value(const QtProperty* property) const;
    double minimum(const QtProperty* property) const;
    double maximum(const QtProperty* property) const;
    double singleStep(const QtProperty* property) const;
    int decimals(const QtProperty* property) const;

public slots:
    void setValue(QtProperty* property, double value);
    void setMinimum(QtProperty* property, double minimum);
    void setMaximum(QtProperty* property, double maximum);
    void setRange(QtProperty* property, double minimum, double maximum);
    // A negative step is ignored.
    void setSingleStep(QtProperty* property, double step);
    void setDecimals(QtProperty* property, int decimals);

signals:
    void valueChanged(QtProperty* property, double value);
    void rangeChanged(QtProperty* property, double minimum, double maximum);
    void singleStepChanged(QtProperty* property, double step);
    void decimalsChanged(QtProperty* property, int decimals);

protected:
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
