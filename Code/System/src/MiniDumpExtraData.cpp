/*
 * Holds one extra record of a mini dump, with its id, texts and typed bytes, and moves it through
 * a QDataStream. The factories pass an id to the constructor and then call the setters, which
 * refuse to work while the id is null. Serialize writes the version text, type, id and a counted
 * block of bytes; Deserialize reads them in the same order, so the two must change together. The
 * name and the description stay out of the stream. A failed check goes through DorvanAssert, and
 * the method then returns false.
 */
#include <System/MiniDumpExtraData.h>

#include <Utils/DorvanAssert.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

using dorvan::kel::utils::DorvanAssert;
using dorvan::kel::utils::VersionNumber;

namespace dorvan {
namespace kel {
namespace system {

class MiniDumpExtraDataImpl
{
public:
    // The type decides whether Serialize and Deserialize pass m_Data through Base64, so code that
    // changes the bytes must set the matching type too.
    MiniDumpExtraData::ExtraDataType m_DataType = MiniDumpExtraData::DATA_TYPE_UNKNOWN;
    QByteArray m_Data;
    QString m_Name;
    QString m_Description;
    QUuid m_Id;
};

namespace {

// Reads a QString the way QDataStream writes it (a 32-bit byte count, 0xFFFFFFFF for a
// null string, then UTF-16 code units in the stream's byte order), but refuses a count
// larger than what is left: a damaged dump must not make the reader allocate gigabytes.
bool ReadBoundedString(QDataStream& stream, QString& text)
{
    quint32 bytes = 0;
    stream >> bytes;
    if (stream.status() != QDataStream::Ok)
        return false;
    // Tested before the parity check below: the null marker is an odd number and would otherwise
    // be refused as corrupt.
    if (bytes == 0xFFFFFFFFu) {
        text = QString();
        return true;
    }
    const QIODevice* device = stream.device();
    // An odd count cannot be made of whole 16-bit units. The comparison is done in qint64 so that
    // a count above 2147483647 stays positive. Deserialize ignores this function's return value
    // and looks at the stream status, so each refusal has to set it.
    if ((bytes & 1u) != 0 || device == nullptr || qint64(bytes) > device->bytesAvailable()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    QByteArray raw(int(bytes), Qt::Uninitialized);
    if (stream.readRawData(raw.data(), int(bytes)) != int(bytes)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const bool bigEndian = stream.byteOrder() == QDataStream::BigEndian;
    text.resize(int(bytes / 2));
    const auto* in = reinterpret_cast<const uchar*>(raw.constData());
    for (int i = 0; i < text.size(); ++i) {
        // The bytes are read as uchar so that 0xE9 is not sign-extended into the upper half. For
        // "A", big-endian bytes 00 41 give (0x00 << 8) | 0x41 = 0x0041; little-endian bytes 41 00
        // give the same value with the two roles swapped.
        const ushort high = in[2 * i];
        const ushort low = in[2 * i + 1];
        text[i] = QChar(bigEndian ? ushort((high << 8) | low) : ushort((low << 8) | high));
    }
    return true;
}

} // namespace

// A null id is accepted here. Such an object refuses the setters and Serialize, but Deserialize
// can still fill it, since it takes the id from the stream.
MiniDumpExtraData::MiniDumpExtraData(const QUuid& id)
    : m_Impl(new MiniDumpExtraDataImpl)
{
    m_Impl->m_Id = id;
}

MiniDumpExtraData::~MiniDumpExtraData() = default;

QUuid MiniDumpExtraData::GetId() const { return m_Impl->m_Id; }
QString MiniDumpExtraData::GetName() const { return m_Impl->m_Name; }
QString MiniDumpExtraData::GetDescription() const { return m_Impl->m_Description; }
MiniDumpExtraData::ExtraDataType MiniDumpExtraData::GetDataType() const { return m_Impl->m_DataType; }
QByteArray MiniDumpExtraData::GetExtraData() const { return m_Impl->m_Data; }

QString MiniDumpExtraData::GetDataTypeAsString() const
{
    switch (m_Impl->m_DataType) {
    case DATA_TYPE_BINARY:
        return QStringLiteral("Binary");
    case DATA_TYPE_ASCII:
        return QStringLiteral("ASCII");
    case DATA_TYPE_UTF8:
        return QStringLiteral("UTF8");
    default:
        return QStringLiteral("Unknown");
    }
}

bool MiniDumpExtraData::SetName(const QString& name)
{
    if (!DorvanAssert(!m_Impl->m_Id.isNull(), QStringLiteral("SetName()"),
                      QStringLiteral("Cannot set the name on an extra data with no ID")))
        return false;
    m_Impl->m_Name = name;
    return true;
}

bool MiniDumpExtraData::SetDescription(const QString& description)
{
    if (!DorvanAssert(!m_Impl->m_Id.isNull(), QStringLiteral("SetDescription()"),
                      QStringLiteral("Cannot set the description on an extra data with no ID")))
        return false;
    m_Impl->m_Description = description;
    return true;
}

bool MiniDumpExtraData::SetExtraData(const QByteArray& data, ExtraDataType type)
{
    const QString where = QStringLiteral("SetExtraData()");
    if (!DorvanAssert(!m_Impl->m_Id.isNull(), where, QStringLiteral("Cannot set the extra data on an extra data with no ID")))
        return false;
    // The range is tested on the integer value because a cast can put any number into the enum.
    // DATA_TYPE_UNKNOWN gets its own test below: it marks a record without data and cannot be set
    // along with bytes.
    if (!DorvanAssert(int(type) >= 0 && int(type) < 4, where, QStringLiteral("Invalid or unsupported data type")))
        return false;
    if (!DorvanAssert(type != DATA_TYPE_UNKNOWN, where, QStringLiteral("Invalid data type")))
        return false;
    m_Impl->m_Data = data;
    m_Impl->m_DataType = type;
    return true;
}

bool MiniDumpExtraData::SetExtraData(const QString& text, bool ascii)
{
    if (!DorvanAssert(!m_Impl->m_Id.isNull(), QStringLiteral("SetExtraData()"),
                      QStringLiteral("Cannot set the extra data on an extra data with no ID")))
        return false;
    // The same flag picks the encoding and the type, so the two agree. An "é" becomes the single
    // byte E9 with ascii set, and the two bytes C3 A9 without it.
    m_Impl->m_Data = ascii ? text.toLatin1() : text.toUtf8();
    m_Impl->m_DataType = ascii ? DATA_TYPE_ASCII : DATA_TYPE_UTF8;
    return true;
}

bool MiniDumpExtraData::Serialize(QDataStream& stream) const
{
    const QString where = QStringLiteral("Serialize()");
    if (!DorvanAssert(!m_Impl->m_Id.isNull(), where, QStringLiteral("Cannot serialize an extra data with no ID")))
        return false;
    if (!DorvanAssert(stream.status() == QDataStream::Ok, where, QStringLiteral("Cannot serialize to a broken stream")))
        return false;

    // The version goes first so that a reader can refuse an unknown layout before it interprets
    // anything else.
    stream << GetSerializerVersion().ToString();
    stream << qint32(m_Impl->m_DataType);
    stream << m_Impl->m_Id;
    // The count written below is that of the encoded bytes: three binary bytes become four Base64
    // characters, so the count is 4. Text types are written as they are.
    const QByteArray data = m_Impl->m_DataType == DATA_TYPE_BINARY ? m_Impl->m_Data.toBase64() : m_Impl->m_Data;
    // Count and bytes written by hand: QDataStream marks a null QByteArray with 0xFFFFFFFF,
    // and an empty record (an empty log file, no comments) must read as a count of 0.
    stream << quint32(data.size());
    if (!data.isEmpty())
        stream.writeRawData(data.constData(), data.size());
    return stream.status() == QDataStream::Ok;
}

bool MiniDumpExtraData::Deserialize(QDataStream& stream)
{
    const QString where = QStringLiteral("Deserialize()");
    if (!DorvanAssert(stream.status() == QDataStream::Ok, where, QStringLiteral("Cannot deserialize to a broken stream")))
        return false;

    QString versionText;
    ReadBoundedString(stream, versionText);
    VersionNumber version;
    version.FromString(versionText);
    // The stream status is tested first, so a version text that could not be read in full is never
    // compared.
    if (!DorvanAssert(stream.status() == QDataStream::Ok && CanDeserialize(version), where,
                      QStringLiteral("Unsupported serialized data version")))
        return false;

    qint32 type = 0;
    stream >> type;
    // Checked as an integer before the cast to ExtraDataType, so a number outside 0 to 3 never
    // reaches m_DataType.
    if (!DorvanAssert(stream.status() == QDataStream::Ok && type >= 0 && type <= 3, where,
                      QStringLiteral("Invalid data type specified")))
        return false;
    m_Impl->m_DataType = ExtraDataType(type);

    QUuid id;
    stream >> id;
    m_Impl->m_Id = id;
    if (!DorvanAssert(!id.isNull(), where, QStringLiteral("Invalid data type id value")))
        return false;

    QByteArray data;
    // The count and bytes that Serialize writes by hand have the layout QDataStream expects for a
    // QByteArray, so the plain operator reads them, including a count of 0.
    stream >> data;
    m_Impl->m_Data = type == DATA_TYPE_BINARY ? QByteArray::fromBase64(data) : data;
    return stream.status() == QDataStream::Ok;
}

// Only an exact match is accepted, so raising the version makes records written under the previous
// number unreadable.
bool MiniDumpExtraData::CanDeserialize(const VersionNumber& version) { return version == GetSerializerVersion(); }

VersionNumber MiniDumpExtraData::GetSerializerVersion() { return VersionNumber(1, 0, 0); }

QUuid MiniDumpExtraData::LogFileId() { return QUuid(QStringLiteral("{0FD17907-C21B-42bb-A3BC-E666C9AB4580}")); }

QUuid MiniDumpExtraData::UserCommentsId() { return QUuid(QStringLiteral("{BFC42D65-1D68-44c9-AAC5-6A4780926DBE}")); }

boost::shared_ptr<MiniDumpExtraData> MiniDumpExtraData::CreateLogFileExtraData(const QString& path)
{
    return CreateLogFileExtraData(path, utils::FileIdentity());
}

boost::shared_ptr<MiniDumpExtraData> MiniDumpExtraData::CreateLogFileExtraData(const QString& path,
                                                                               const utils::FileIdentity& identity)
{
    QFile file;
    QString refused;
    if (!utils::OpenOwnFileForReading(path, identity, file, &refused)) {
        // exists() follows links and is false for a link whose target is gone, hence the separate
        // isSymLink() test. A path with nothing there gives an empty pointer without a message.
        if (QFileInfo(path).isSymLink() || QFileInfo::exists(path))
            qDebug("MINIDUMP: the log %s is left out: %s", qUtf8Printable(path), qUtf8Printable(refused));
        return boost::shared_ptr<MiniDumpExtraData>();
    }
    const QByteArray bytes = file.readAll();
    file.close();

    boost::shared_ptr<MiniDumpExtraData> record(new MiniDumpExtraData(LogFileId()));
    // Only the last part of the path is kept: "/tmp/kel.log" gives "kel.log".
    record->SetName(QFileInfo(path).fileName());
    record->SetDescription(QStringLiteral("Kel Log File"));
    // Stored as binary because a log may hold any bytes; Base64 brings them back unchanged. An
    // empty log still yields a record.
    DorvanAssert(record->SetExtraData(bytes, DATA_TYPE_BINARY), QStringLiteral("WriteMiniDump()"),
                 QStringLiteral("Failed to add mini dump extra data"));
    return record;
}

boost::shared_ptr<MiniDumpExtraData> MiniDumpExtraData::CreateUserCommentsExtraData(const QString& comments)
{
    boost::shared_ptr<MiniDumpExtraData> record(new MiniDumpExtraData(UserCommentsId()));
    record->SetName(QStringLiteral("UserComments"));
    record->SetDescription(QStringLiteral("User specified comments at crash time."));
    record->SetExtraData(comments, false);
    return record;
}

// Serialize and Deserialize do not set this on the stream. Whoever opens the stream must use the
// same version and byte order for writing and reading.
int MiniDumpExtraData::StreamVersion() { return QDataStream::Qt_5_6; }

} // namespace system
} // namespace kel
} // namespace dorvan
