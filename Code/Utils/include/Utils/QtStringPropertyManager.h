/*
 * Keeps one text per property behind a setter and a change signal, the pair through which
 * QtLineEditFactory ties its line edits to the properties.
 */
#pragma once

#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Properties holding a text, empty when created.
class UTILS_EXPORT QtStringPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtStringPropertyManager(QObject* parent = nullptr);
    // Defined where Impl is complete, since unique_ptr cannot delete an incomplete type.
    ~QtStringPropertyManager() override;

    QString value(const QtProperty* property) const;

public slots:
    void setValue(QtProperty* property, const QString& value);

signals:
    // A queued connection copies the text but only the pointer to the property, which must still
    // exist on delivery.
    void valueChanged(QtProperty* property, const QString& value);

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
