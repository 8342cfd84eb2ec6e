#pragma once

#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Properties holding an int inside a range: 0 in [-INT_MAX, INT_MAX] with a step of 1
// when created. Values are clamped into the range; a new range clamps the value. A minimum
// above the maximum raises the maximum with it and the other way round; setRange with the
// bounds upside down keeps only the minimum.
class UTILS_EXPORT QtIntPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtIntPropertyManager(QObject* parent = nullptr);
    ~QtIntPropertyManager() override;

    // 0 for a property of another manager.
    int value(const QtProperty* property) const;
    int minimum(const QtProperty* property) const;
    int maximum(const QtProperty* property) const;
    int singleStep(const QtProperty* property) const;

public slots:
    void setValue(QtProperty* property, int value);
    void setMinimum(QtProperty* property, int minimum);
    void setMaximum(QtProperty* property, int maximum);
    void setRange(QtProperty* property, int minimum, int maximum);
    // A negative step is ignored.
    void setSingleStep(QtProperty* property, int step);

signals:
    void valueChanged(QtProperty* property, int value);
    void rangeChanged(QtProperty* property, int minimum, int maximum);
    void singleStepChanged(QtProperty* property, int step);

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
