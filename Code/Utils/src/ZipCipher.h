#pragma once

#include <QByteArray>

#include <cstdint>

namespace dorvan {
namespace kel {
namespace utils {
namespace zipcipher {

// Traditional PKWARE encryption of zip entries (APPNOTE.TXT 6.1), done here because the
// system's minizip can neither decrypt entries nor encrypt them readably (its key schedule
// reads zlib's 32-bit CRC table as 64-bit words).

// The 12-byte encryption header followed by the encrypted data. The header's last byte is
// the high byte of the entry's CRC, which readers check the password against.
QByteArray Encrypt(const QByteArray& data, const QByteArray& password, std::uint32_t crc);

// The decrypted data without the header, or false when the header's last byte is not
// `check` (a wrong password, 255 times in 256) or the data is shorter than a header.
bool Decrypt(const QByteArray& encrypted, const QByteArray& password, std::uint8_t check, QByteArray& data);

// Raw deflate (no zlib header), as zip entries of method 8 store it.
QByteArray Deflate(const QByteArray& data, int level);
// False for data that does not inflate to exactly `size` bytes.
bool Inflate(const QByteArray& compressed, qint64 size, QByteArray& data);

} // namespace zipcipher
} // namespace utils
} // namespace kel
} // namespace dorvan
