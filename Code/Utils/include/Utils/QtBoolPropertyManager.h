#pragma once

#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Properties holding a bool, false when created.
class UTILS_EXPORT QtBoolPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtBoolPropertyManager(QObject* parent = nullptr);
    ~QtBoolPropertyManager() override;

    // False for a property of another manager.
    bool value(const QtProperty* property) const;

public slots:
    void setValue(QtProperty* property, bool value);

signals:
    void valueChanged(QtProperty* property, bool value);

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
