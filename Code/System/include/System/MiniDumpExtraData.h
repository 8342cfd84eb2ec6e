#pragma once

#include <System/SystemExport.h>

#include <Utils/OwnFile.h>
#include <Utils/VersionNumber.h>

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <boost/shared_ptr.hpp>

#include <memory>

class QDataStream;

namespace dorvan {
namespace kel {
namespace system {

class MiniDumpExtraDataImpl;

// One named piece of bytes or text carried in a crash dump, such as the run's log file or
// the user's comments. The id says what kind of record it is; a record without an id (the
// default) refuses every setter and cannot be written until Deserialize reads one in.
//
// Serialized form (version 1.0.0), big-endian through QDataStream: the serializer version
// as a QString, the data type as qint32, the id's 16 bytes in RFC 4122 order, and the data
// as a QByteArray (Base64 text for binary data, the bytes themselves otherwise). Name and
// description stay out of the dump.
class SYSTEM_EXPORT MiniDumpExtraData
{
public:
    // 32 bits as in the serialized form: any value read or passed in is one of the type's
    // values, and the checks refuse the ones outside 1 to 3.
    enum ExtraDataType : qint32
    {
        DATA_TYPE_UNKNOWN = 0,
        DATA_TYPE_BINARY = 1,
        // Text stored as Latin-1 bytes.
        DATA_TYPE_ASCII = 2,
        // Text stored as UTF-8 bytes.
        DATA_TYPE_UTF8 = 3
    };

    explicit MiniDumpExtraData(const QUuid& id = QUuid());
    ~MiniDumpExtraData();
    MiniDumpExtraData(const MiniDumpExtraData&) = delete;
    MiniDumpExtraData& operator=(const MiniDumpExtraData&) = delete;

    QUuid GetId() const;
    QString GetName() const;
    QString GetDescription() const;
    ExtraDataType GetDataType() const;
    QString GetDataTypeAsString() const;
    QByteArray GetExtraData() const;

    bool SetName(const QString& name);
    bool SetDescription(const QString& description);
    bool SetExtraData(const QByteArray& data, ExtraDataType type);
    // Latin-1 bytes of type DATA_TYPE_ASCII when `ascii`, else UTF-8 bytes of DATA_TYPE_UTF8.
    bool SetExtraData(const QString& text, bool ascii);

    bool Serialize(QDataStream& stream) const;
    bool Deserialize(QDataStream& stream);

    static bool CanDeserialize(const utils::VersionNumber& version);
    static utils::VersionNumber GetSerializerVersion();

    // The ids of the two records that the kernel makes itself.
    static QUuid LogFileId();
    static QUuid UserCommentsId();

    // The log-file record of the file at `path`, read now; empty when it cannot be opened.
    // The log lives in a shared folder, where a link or a second name may have been put in
    // its place: only a regular file of this user with no other name is read, never through
    // a link, and with a non-null `identity` only that very file (the one the logger opened).
    static boost::shared_ptr<MiniDumpExtraData> CreateLogFileExtraData(const QString& path);
    static boost::shared_ptr<MiniDumpExtraData> CreateLogFileExtraData(const QString& path,
                                                                       const utils::FileIdentity& identity);
    // The user-comments record holding `comments` as UTF-8 text.
    static boost::shared_ptr<MiniDumpExtraData> CreateUserCommentsExtraData(const QString& comments);

    // The QDataStream version every dump stream is written and read with. Qt has not changed
    // the encoding of QString, QByteArray, qint32 or QUuid since, but a dump must not depend
    // on the version this library happens to be built against.
    static int StreamVersion();

private:
    std::unique_ptr<MiniDumpExtraDataImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
