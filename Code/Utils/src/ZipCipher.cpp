/*
 * Implements the traditional ZIP stream cipher and raw deflate compression on byte arrays in
 * memory. Encrypt puts a 12-byte header before the data and runs both through one key stream;
 * Decrypt consumes that header, compares its last byte and then recovers the data. Deflate and
 * Inflate are independent of the cipher and use zlib streams without the zlib wrapper.
 */
#include "ZipCipher.h"

#include <QRandomGenerator>

#include <zlib.h>

#include <limits>

namespace dorvan {
namespace kel {
namespace utils {
namespace zipcipher {

namespace {

const int HEADER_SIZE = 12;

// The three keys of the cipher, initialised from the password.
class Keys
{
public:
    explicit Keys(const QByteArray& password)
        : m_Table(get_crc_table())
    {
        for (char c : password)
            Update(std::uint8_t(c));
    }

    // The keys advance with the plain byte, here and in Decrypt. Feeding the cipher byte on either
    // side would make the two key streams drift apart after the first byte.
    std::uint8_t Encrypt(std::uint8_t plain)
    {
        const std::uint8_t cipher = plain ^ Stream();
        Update(plain);
        return cipher;
    }

    std::uint8_t Decrypt(std::uint8_t cipher)
    {
        const std::uint8_t plain = cipher ^ Stream();
        Update(plain);
        return plain;
    }

private:
    // A single table step of CRC-32, without the inversion before and after that a full checksum
    // applies.
    std::uint32_t Crc(std::uint32_t crc, std::uint8_t byte) const
    {
        return std::uint32_t(m_Table[(crc ^ byte) & 0xff]) ^ (crc >> 8);
    }

    void Update(std::uint8_t byte)
    {
        // The order is fixed: the second key uses the new first one, and the third uses the top
        // byte of the new second one. The multiplication is meant to wrap at 32 bits.
        m_Key0 = Crc(m_Key0, byte);
        m_Key1 = (m_Key1 + (m_Key0 & 0xff)) * 134775813u + 1u;
        m_Key2 = Crc(m_Key2, std::uint8_t(m_Key1 >> 24));
    }

    std::uint8_t Stream() const
    {
        // The largest product, 65535 * 65534 = 4294770690, still fits in 32 bits.
        const std::uint32_t temp = (m_Key2 | 2u) & 0xffffu;
        return std::uint8_t((temp * (temp ^ 1u)) >> 8);
    }

    const z_crc_t* m_Table;
    std::uint32_t m_Key0 = 305419896u;
    std::uint32_t m_Key1 = 591751049u;
    std::uint32_t m_Key2 = 878082192u;
};

} // namespace

QByteArray Encrypt(const QByteArray& data, const QByteArray& password, std::uint32_t crc)
{
    QByteArray header(HEADER_SIZE, '\0');
    for (int i = 0; i < HEADER_SIZE - 2; ++i)
        header[i] = char(QRandomGenerator::system()->bounded(256));
    // For a crc of 0xA1B2C3D4 the header ends in 0xB2, 0xA1; the last byte is the one Decrypt
    // compares.
    header[HEADER_SIZE - 2] = char((crc >> 16) & 0xff);
    header[HEADER_SIZE - 1] = char((crc >> 24) & 0xff);

    QByteArray encrypted = header + data;
    Keys keys(password);
    for (char& c : encrypted)
        c = char(keys.Encrypt(std::uint8_t(c)));
    return encrypted;
}

bool Decrypt(const QByteArray& encrypted, const QByteArray& password, std::uint8_t check, QByteArray& data)
{
    if (encrypted.size() < HEADER_SIZE)
        return false;
    Keys keys(password);
    std::uint8_t last = 0;
    // All 12 bytes must pass through the keys, even though only the last is compared, to bring
    // them to the state in which the data was encrypted.
    for (int i = 0; i < HEADER_SIZE; ++i)
        last = keys.Decrypt(std::uint8_t(encrypted.at(i)));
    if (last != check)
        return false;
    data.resize(encrypted.size() - HEADER_SIZE);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(keys.Decrypt(std::uint8_t(encrypted.at(HEADER_SIZE + i))));
    return true;
}

QByteArray Deflate(const QByteArray& data, int level)
{
    z_stream stream = {};
    // Negative window bits select raw deflate, with no zlib header or trailer; Inflate must use
    // the same setting.
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // With deflateBound as the buffer size, a single Z_FINISH call can complete the stream.
    QByteArray compressed(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    compressed.resize(int(stream.total_out));
    deflateEnd(&stream);
    // Even empty input compresses to a few bytes, so an empty result means failure.
    return result == Z_STREAM_END ? compressed : QByteArray();
}

bool Inflate(const QByteArray& compressed, qint64 size, QByteArray& data)
{
    if (size < 0 || size > qint64(std::numeric_limits<int>::max()))
        return false;
    z_stream stream = {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    // One byte more than expected, so that longer data shows and an empty entry has room.
    data.resize(int(size) + 1);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(data.data());
    stream.avail_out = uInt(data.size());
    const int result = inflate(&stream, Z_FINISH);
    // With an expected size of 5, a stream that unpacks to 6 bytes fills the spare byte, total_out
    // becomes 6 and the result is false.
    const bool whole = result == Z_STREAM_END && stream.total_out == uLong(size);
    inflateEnd(&stream);
    data.resize(int(size));
    return whole;
}

} // namespace zipcipher
} // namespace utils
} // namespace kel
} // namespace dorvan
