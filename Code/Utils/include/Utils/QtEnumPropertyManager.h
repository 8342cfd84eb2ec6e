#pragma once

#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <QStringList>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Properties holding the index of one choice among a list of names: -1 with no names when
// created. An index outside the names is ignored, so the choice stays as it was; a new list
// of names selects its first entry (-1 for an empty list).
class UTILS_EXPORT QtEnumPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtEnumPropertyManager(QObject* parent = nullptr);
    ~QtEnumPropertyManager() override;

    // -1 for a property of another manager.
    int value(const QtProperty* property) const;
    QStringList enumNames(const QtProperty* property) const;

public slots:
    void setValue(QtProperty* property, int value);
    void setEnumNames(QtProperty* property, const QStringList& names);

signals:
    void valueChanged(QtProperty* property, int value);
    void enumNamesChanged(QtProperty* property, const QStringList& names);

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
