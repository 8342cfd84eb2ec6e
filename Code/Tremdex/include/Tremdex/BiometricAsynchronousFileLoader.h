#pragma once

#include <Tremdex/AsynchronousFileLoader.h>
#include <Tremdex/DataLOGFileChannelDescriptor.h>

#include <QVector>

namespace dorvan {
namespace quor {
namespace tremdex {

// Loads a DataLOG recording. The header is read at construction; the caller may set
// `direction` and `unit` of the descriptors before LoadFile. A faulty header leaves the
// header empty and the load ends with Error.
class TREMDEX_EXPORT BiometricAsynchronousFileLoader : public AsynchronousFileLoader
{
    Q_OBJECT

public:
    explicit BiometricAsynchronousFileLoader(const QString& path);
    ~BiometricAsynchronousFileLoader() override;

    QVector<DataLOGFileChannelDescriptorSPtr> GetHeader() const;
    DataLOGFileChannelDescriptorSPtr GetDigitalChannel() const;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
