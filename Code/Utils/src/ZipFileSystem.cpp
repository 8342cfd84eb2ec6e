#include "ZipCipher.h"

#include <Utils/DorvanAssert.h>
#include <Utils/ZipFileSystem.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <limits>
#include <vector>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// Bit 11 of the general purpose flag: the stored name is UTF-8 (APPNOTE 4.4.4).
const uLong UTF8_NAME = 0x800;
// The bits a raw copy keeps: encrypted (0), sizes in a data descriptor (3, which also makes
// the encryption header check the time instead of the CRC) and the UTF-8 name (11).
const uLong COPIED_FLAGS = 0x1 | 0x8 | UTF8_NAME;
// The largest entry that is read: a QByteArray holds fewer than 2^31 bytes (its size is an
// int, and its header and terminating zero share the allocation), so reads stop 1 MiB short of
// that, whatever an entry declares. An archive of a few MB can declare, and hold, gigabytes.
const qint64 MAX_ENTRY_SIZE = qint64(std::numeric_limits<int>::max()) - (1 << 20);
const char* const TOO_LARGE = "Zip file read error: entry too large to be read";

bool Assert(bool condition, const char* where, const QString& message)
{
    return DorvanAssert(condition, QString::fromLatin1(where), message);
}

bool Assert(bool condition, const char* where, const char* message)
{
    return Assert(condition, where, QString::fromLatin1(message));
}

// Archives go through stdio; paths in the local 8-bit encoding of file names.
zlib_filefunc64_def StdioFunctions()
{
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    return functions;
}

// An archive of no entries: its end-of-central-directory record at offset 0, counting none.
// minizip takes a record found at offset 0 for no record at all and will not open it.
bool IsEmptyArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray record = file.read(22);
    if (record.size() != 22)
        return false;
    // Signature; disk numbers and entry counts (APPNOTE 4.3.16); then the comment's length.
    const qint64 comment = qint64(quint8(record[20])) | qint64(quint8(record[21])) << 8;
    return record.startsWith(QByteArray("PK\x05\x06", 4)) && record.mid(4, 8) == QByteArray(8, '\0') &&
           file.size() == 22 + comment;
}

unzFile OpenUnzip(const QString& path)
{
    zlib_filefunc64_def functions = StdioFunctions();
    return unzOpen2_64(QFile::encodeName(path).constData(), &functions);
}

zipFile OpenZip(const QString& path, int append)
{
    zlib_filefunc64_def functions = StdioFunctions();
    return zipOpen2_64(QFile::encodeName(path).constData(), append, nullptr, &functions);
}

// An open archive, closed on every way out; a close whose result matters is made explicitly.
struct Unzip
{
    explicit Unzip(unzFile opened)
        : handle(opened)
    {
    }
    Unzip(const Unzip&) = delete;
    Unzip& operator=(const Unzip&) = delete;
    ~Unzip()
    {
        if (handle != nullptr)
            unzClose(handle);
    }
    bool Close()
    {
        const int result = unzClose(handle);
        handle = nullptr;
        return result == UNZ_OK;
    }
    unzFile handle;
};

struct Zip
{
    explicit Zip(zipFile opened)
        : handle(opened)
    {
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    ~Zip()
    {
        if (handle != nullptr)
            zipClose(handle, nullptr);
    }
    bool Close()
    {
        const int result = zipClose(handle, nullptr);
        handle = nullptr;
        return result == ZIP_OK;
    }
    zipFile handle;
};

// The current entry's information and its name as stored.
struct StoredEntry
{
    unz_file_info64 info;
    QByteArray rawName;
    QString name;
};

bool ReadCurrentEntry(unzFile file, StoredEntry& entry, const char* where)
{
    if (!Assert(unzGetCurrentFileInfo64(file, &entry.info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK, where,
                "Failed to read file information"))
        return false;
    entry.rawName.resize(int(entry.info.size_filename));
    if (!Assert(unzGetCurrentFileInfo64(file, nullptr, entry.rawName.data(), uLong(entry.rawName.size()), nullptr, 0,
                                        nullptr, 0) == UNZ_OK,
                where, "Failed to read file name"))
        return false;
    entry.name = (entry.info.flag & UTF8_NAME) != 0 ? QString::fromUtf8(entry.rawName)
                                                    : QString::fromLatin1(entry.rawName);
    return true;
}

// The tree path of a stored name, or false for a name that does not stay inside the tree:
// empty, absolute, with an empty, "." or ".." part or a backslash (a Windows separator).
bool TreePath(const QString& name, QString& path, bool& isFile)
{
    isFile = !name.endsWith(QLatin1Char('/'));
    const QString trimmed = isFile ? name : name.left(name.size() - 1);
    if (trimmed.isEmpty())
        return false;
    for (const QString& part : trimmed.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") ||
            part.contains(QLatin1Char('\\')))
            return false;
    }
    path = QLatin1Char('/') + trimmed;
    return true;
}

// One node of the entry tree; owns its children.
struct Entry
{
    QString name;
    QMap<QString, Entry*> children; // plain, case-sensitive order
    Entry* parent = nullptr;
    bool isFile = false;

    ~Entry()
    {
        const QMap<QString, Entry*> owned = children;
        children.clear();
        for (Entry* child : owned) {
            child->parent = nullptr;
            delete child;
        }
        if (parent != nullptr)
            parent->children.remove(name);
    }
};

zip_fileinfo Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    zip_fileinfo info = {};
    info.tmz_date.tm_sec = uInt(now.time().second());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_year = uInt(now.date().year());
    return info;
}

} // namespace

struct ZipFileSystem::Impl
{
    std::unique_ptr<Entry> root;
    QString archive;
    int bufferSize = 524288;
    QString password;

    // The entry of a path, or null.
    Entry* Find(const QString& path) const
    {
        QStringList parts;
        Entry* entry = root.get();
        if (entry == nullptr || !SplitPath(path, parts))
            return nullptr;
        for (const QString& part : parts) {
            entry = entry->children.value(part, nullptr);
            if (entry == nullptr)
                return nullptr;
        }
        return entry;
    }

    // Adds the path's missing folders and its last entry; refused through a file, or for a
    // last entry already there as the other kind.
    bool Add(const QString& path, bool isFile)
    {
        QStringList parts;
        if (!Assert(root != nullptr, "AddEntryByFullPath()", "Cannot add to a null root entry") ||
            !Assert(SplitPath(path, parts) && !parts.isEmpty(), "AddEntryByFullPath()", "Invalid path specified"))
            return false;
        Entry* entry = root.get();
        for (int i = 0; i < parts.size(); ++i) {
            if (entry->isFile)
                return false;
            Entry* child = entry->children.value(parts.at(i), nullptr);
            if (child == nullptr) {
                child = new Entry;
                child->name = parts.at(i);
                child->parent = entry;
                child->isFile = i + 1 == parts.size() && isFile;
                entry->children.insert(child->name, child);
            } else if (i + 1 == parts.size() && child->isFile != isFile) {
                return false;
            }
            entry = child;
        }
        return true;
    }

    QByteArray Password() const { return password.toUtf8(); }

    // Adds one entry to an open archive: deflate at level 0, UTF-8 name, zip64, stamped now;
    // with a password encrypted here and written raw (see ZipCipher.h).
    bool WriteEntry(zipFile archive, const QString& name, const QByteArray& data) const
    {
        const QByteArray utf8Name = name.toUtf8();
        const QByteArray secret = Password();
        const uLong crc =
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        const zip_fileinfo stamp = Now();
        const bool encrypted = !secret.isEmpty();
        const QByteArray stored =
            encrypted ? zipcipher::Encrypt(zipcipher::Deflate(data, 0), secret, std::uint32_t(crc)) : data;
        return Assert(zipOpenNewFileInZip4_64(archive, utf8Name.constData(), &stamp, nullptr, 0, nullptr, 0, nullptr,
                                              Z_DEFLATED, 0, encrypted ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                              Z_DEFAULT_STRATEGY, nullptr, 0, 0, UTF8_NAME | (encrypted ? 0x1 : 0x0),
                                              1) == ZIP_OK,
                      "PushData()", "Failed to open file in zip") &&
               Assert(zipWriteInFileInZip(archive, stored.constData(), unsigned(stored.size())) == ZIP_OK,
                      "PushData()", "Zip file written error: IO error") &&
               Assert((encrypted ? zipCloseFileInZipRaw64(archive, ZPOS64_T(data.size()), crc)
                                 : zipCloseFileInZip(archive)) == ZIP_OK,
                      "PushData()", "Failed to close file in zip");
    }

    // Reads the current entry of an open archive whole, decrypting it with the password
    // when it is encrypted; the CRC is checked either way.
    bool ReadEntry(unzFile archive, const StoredEntry& stored, QByteArray& data) const
    {
        const bool encrypted = (stored.info.flag & 0x1) != 0;
        // Refused before anything is read or allocated; the reads below are held to the
        // bound too, whatever was declared.
        if (!Assert(stored.info.uncompressed_size <= ZPOS64_T(MAX_ENTRY_SIZE - data.size()) &&
                        stored.info.compressed_size <= ZPOS64_T(MAX_ENTRY_SIZE),
                    "FetchData()", TOO_LARGE))
            return false;
        int method = 0;
        int level = 0;
        if (!Assert(unzOpenCurrentFile2(archive, &method, &level, encrypted ? 1 : 0) == UNZ_OK, "FetchData()",
                    "Failed to open file in zip"))
            return false;
        QByteArray read;
        std::vector<char> buffer(static_cast<size_t>(bufferSize));
        for (;;) {
            const int count = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()));
            if (!Assert(count >= 0, "FetchData()", "Zip file read error: IO error")) {
                unzCloseCurrentFile(archive);
                return false;
            }
            if (count == 0)
                break;
            if (!Assert(read.size() <= MAX_ENTRY_SIZE - data.size() - count, "FetchData()", TOO_LARGE)) {
                unzCloseCurrentFile(archive);
                return false;
            }
            read.append(buffer.data(), count);
        }
        // For a plain entry minizip checks the CRC here.
        if (!Assert(unzCloseCurrentFile(archive) == UNZ_OK, "FetchData()", "Failed to close file in zip"))
            return false;
        if (!encrypted) {
            data.append(read);
            return true;
        }
        // The header checks the password against the CRC's high byte, or the time's when the
        // sizes follow the data (general purpose flag bit 3).
        const std::uint8_t check = (stored.info.flag & 0x8) != 0 ? std::uint8_t((stored.info.dosDate >> 8) & 0xff)
                                                                 : std::uint8_t((stored.info.crc >> 24) & 0xff);
        QByteArray compressed;
        QByteArray plain;
        if (!Assert(zipcipher::Decrypt(read, Password(), check, compressed), "FetchData()",
                    "Failed to open file in zip"))
            return false;
        if (method == Z_DEFLATED) {
            if (!Assert(zipcipher::Inflate(compressed, qint64(stored.info.uncompressed_size), plain), "FetchData()",
                        "Zip file read error: IO error"))
                return false;
        } else if (!Assert(method == 0, "FetchData()", "Failed to open file in zip")) {
            return false;
        } else {
            plain = compressed;
        }
        if (!Assert(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(plain.constData()),
                          uInt(plain.size())) == stored.info.crc,
                    "FetchData()", "Failed to close file in zip"))
            return false;
        data.append(plain);
        return true;
    }

    // Writes the archive again into a temporary file beside it, without the entries stored
    // under `path` and, when `replacement` is given, with a new entry of that content, and
    // renames it over the archive: the archive is whole at every moment.
    // Failures are reported under `where`.
    bool Rewrite(const QString& path, const QByteArray* replacement, const char* where) const;
};

ZipFileSystem::ZipFileSystem(QObject* parent)
    : FileSystemIF(parent)
    , m_Impl(new Impl)
{
}

ZipFileSystem::~ZipFileSystem() = default;

void ZipFileSystem::SetPassword(const QString& password)
{
    m_Impl->password = password;
}

bool ZipFileSystem::SetReadBufferSize(int size)
{
    if (!Assert(size > 0, "SetReadBufferSize()", "Invalid buffer size"))
        return false;
    m_Impl->bufferSize = size;
    return true;
}

int ZipFileSystem::GetReadBufferSize() const
{
    return m_Impl->bufferSize;
}

bool ZipFileSystem::IsSchemeSupported(const QString& scheme)
{
    return scheme == QLatin1String("zip");
}

bool ZipFileSystem::IsFile(const QString& path) const
{
    const Entry* entry = m_Impl->Find(path);
    return entry != nullptr && entry->isFile;
}

bool ZipFileSystem::GetChildren(const QString& path, QStringList& names) const
{
    names.clear();
    const Entry* entry = m_Impl->Find(path);
    if (entry == nullptr)
        return true;
    if (!Assert(!entry->isFile, "GetChildren()", "Cannot get children of a file"))
        return false;
    names = entry->children.keys();
    return true;
}

bool ZipFileSystem::OnNewRoot(const QUrl& root, bool create)
{
    if (!Assert(!root.isEmpty(), "OnNewRoot()", "New URL cannot be empty"))
        return false;
    QUrl fileUrl(root);
    fileUrl.setScheme(QStringLiteral("file"));
    const QString local = fileUrl.toLocalFile();
    const QFileInfo info(local);
    if (!Assert(create || info.exists(), "OnNewRoot()",
                QStringLiteral("File system, %1, does not exist (and _create = false).").arg(local)))
        return false;

    auto tree = std::make_unique<Entry>();
    tree->name = info.fileName();
    m_Impl->root = std::move(tree);
    m_Impl->archive.clear();

    if (info.exists() && !IsEmptyArchive(local)) {
        Unzip archive(OpenUnzip(local));
        // Anything else than an archive is refused, so that no write ever replaces it.
        if (!Assert(archive.handle != nullptr, "OnNewRoot()",
                    QStringLiteral("File system, %1, is not a zip archive.").arg(local)))
            return false;
        int step = unzGoToFirstFile(archive.handle);
        if (!Assert(step == UNZ_OK || step == UNZ_END_OF_LIST_OF_FILE, "OnNewRoot()", "Failed to read file list"))
            return false;
        for (; step == UNZ_OK; step = unzGoToNextFile(archive.handle)) {
            StoredEntry stored;
            if (!ReadCurrentEntry(archive.handle, stored, "OnNewRoot()"))
                return false;
            QString path;
            bool isFile = true;
            // Names that leave the tree are kept in the archive but not shown.
            if (TreePath(stored.name, path, isFile))
                m_Impl->Add(path, isFile);
        }
        if (!Assert(archive.Close(), "OnNewRoot()", "Failed to close zip file"))
            return false;
    } else if (!info.exists()) {
        Zip archive(OpenZip(local, APPEND_STATUS_CREATE));
        if (!Assert(archive.handle != nullptr, "OnNewRoot()", "Invalid zip file handle: failed to open zip file") ||
            !Assert(archive.Close(), "OnNewRoot()", "Failed to close zip file"))
            return false;
    }
    m_Impl->archive = info.absoluteFilePath();
    return true;
}

bool ZipFileSystem::FetchData(const QString& path, QByteArray& data) const
{
    Unzip archive(m_Impl->archive.isEmpty() ? nullptr : OpenUnzip(m_Impl->archive));
    if (!Assert(archive.handle != nullptr, "FetchData()", "Invalid zip file handle: failed to open zip file"))
        return false;
    // Found by the decoded name, so that names stored in Latin-1 are found too.
    StoredEntry stored;
    bool found = false;
    for (int step = unzGoToFirstFile(archive.handle); step == UNZ_OK && !found;
         step = unzGoToNextFile(archive.handle)) {
        if (!ReadCurrentEntry(archive.handle, stored, "FetchData()"))
            return false;
        found = QLatin1Char('/') + stored.name == path && !stored.name.endsWith(QLatin1Char('/'));
        if (found)
            break;
    }
    if (!Assert(found, "FetchData()", "Failed to locate file in zip") || !m_Impl->ReadEntry(archive.handle, stored, data))
        return false;
    archive.Close();
    return true;
}

bool ZipFileSystem::PushData(const QString& path, const QByteArray& data)
{
    QString treePath;
    bool isFile = false;
    const QString name = path.startsWith(QLatin1Char('/')) ? path.mid(1) : QString();
    if (!Assert(!m_Impl->archive.isEmpty() && TreePath(name, treePath, isFile) && isFile, "PushData()",
                "Invalid path specified"))
        return false;
    const Entry* existing = m_Impl->Find(path);
    if (!Assert(existing == nullptr || existing->isFile, "PushData()", "Invalid path specified"))
        return false;
    // A missing archive is made again, empty; an existing one is never replaced by a new one.
    if (!QFileInfo::exists(m_Impl->archive)) {
        Zip created(OpenZip(m_Impl->archive, APPEND_STATUS_CREATE));
        if (!Assert(created.handle != nullptr, "PushData()", "Invalid zip file handle: failed to open zip file") ||
            !Assert(created.Close(), "PushData()", "Failed to close zip file"))
            return false;
    }
    // Added or replaced (one entry per name) in a copy that takes the archive's place only
    // when whole: a write appended in place and cut short (a full disk) would overwrite the
    // central directory and lose every entry before it.
    if (!m_Impl->Rewrite(path, &data, "PushData()"))
        return false;
    if (existing == nullptr)
        m_Impl->Add(path, true);
    return true;
}

bool ZipFileSystem::Impl::Rewrite(const QString& path, const QByteArray* replacement, const char* where) const
{
    const QFileInfo archiveInfo(archive);
    QTemporaryFile temporary(archiveInfo.absolutePath() + QStringLiteral("/ZipFileSystem_RemoveFile_tmpFile.XXXXXX"));
    if (!Assert(temporary.open(), where, "Failed to open target zip file"))
        return false;
    temporary.close();
    {
        // An archive of no entries has nothing to copy.
        const bool empty = IsEmptyArchive(archive);
        Unzip source(empty ? nullptr : OpenUnzip(archive));
        if (!Assert(empty || source.handle != nullptr, where, "Failed to open source zip file"))
            return false;
        Zip target(OpenZip(temporary.fileName(), APPEND_STATUS_CREATE));
        if (!Assert(target.handle != nullptr, where, "Failed to open target zip file"))
            return false;
        int step = empty ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(source.handle);
        if (!Assert(step == UNZ_OK || step == UNZ_END_OF_LIST_OF_FILE, where, "Failed to read file list"))
            return false;
        std::vector<char> buffer(static_cast<size_t>(bufferSize));
        for (; step == UNZ_OK; step = unzGoToNextFile(source.handle)) {
            StoredEntry stored;
            if (!ReadCurrentEntry(source.handle, stored, where))
                return false;
            if (QLatin1Char('/') + stored.name == path)
                continue;
            // Copied as stored: compressed bytes, encryption header, name bytes, date,
            // attributes and the flags that say how to read them.
            int method = 0;
            int level = 0;
            if (!Assert(unzOpenCurrentFile2(source.handle, &method, &level, 1) == UNZ_OK, where,
                        "Failed to open file in zip"))
                return false;
            zip_fileinfo copied = {};
            copied.dosDate = stored.info.dosDate;
            copied.internal_fa = stored.info.internal_fa;
            copied.external_fa = stored.info.external_fa;
            if (!Assert(zipOpenNewFileInZip4_64(target.handle, stored.rawName.constData(), &copied, nullptr, 0, nullptr,
                                                0, nullptr, method, level, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                                Z_DEFAULT_STRATEGY, nullptr, 0, stored.info.version,
                                                stored.info.flag & COPIED_FLAGS, 1) == ZIP_OK,
                        where, "Failed to open file in target zip"))
                return false;
            for (;;) {
                const int read = unzReadCurrentFile(source.handle, buffer.data(), unsigned(buffer.size()));
                if (!Assert(read >= 0, where, "Failed to read from file"))
                    return false;
                if (read == 0)
                    break;
                if (!Assert(zipWriteInFileInZip(target.handle, buffer.data(), unsigned(read)) == ZIP_OK, where,
                            "Failed to write to zip file."))
                    return false;
            }
            if (!Assert(unzCloseCurrentFile(source.handle) == UNZ_OK, where, "Failed to close file in zip") ||
                !Assert(zipCloseFileInZipRaw64(target.handle, stored.info.uncompressed_size, stored.info.crc) == ZIP_OK,
                        where, "Failed to close file in zip"))
                return false;
        }
        if (replacement != nullptr && !WriteEntry(target.handle, path.mid(1), *replacement))
            return false;
        if (!Assert(empty || source.Close(), where, "Failed to close zip file") ||
            !Assert(target.Close(), where, "Failed to close zip file"))
            return false;
    }
    QFile::setPermissions(temporary.fileName(), archiveInfo.permissions());
    if (!Assert(std::rename(QFile::encodeName(temporary.fileName()).constData(),
                            QFile::encodeName(archive).constData()) == 0,
                where, "Failed to apply changes."))
        return false;
    temporary.setAutoRemove(false);
    return true;
}

bool ZipFileSystem::RemoveFile(const QString& path)
{
    Entry* entry = m_Impl->Find(path);
    if (!Assert(entry != nullptr && entry != m_Impl->root.get(), "RemoveFile()",
                QStringLiteral("Invalid path specified: %1.").arg(path)) ||
        !Assert(entry->isFile, "RemoveFile()", "Can only delete files using RemoveFile()") ||
        !m_Impl->Rewrite(path, nullptr, "RemoveFile()"))
        return false;
    delete entry;
    return true;
}

bool ZipFileSystem::RemoveFolder(const QString& path)
{
    Entry* entry = m_Impl->Find(path);
    if (entry == nullptr || entry == m_Impl->root.get())
        return false;
    if (!Assert(!entry->isFile, "RemoveFolder()", "Cannot remove a file using RemoveFolder()."))
        return false;
    delete entry;
    return true;
}

bool ZipFileSystem::OnClear()
{
    return FileSystemIF::OnClear();
}

} // namespace utils
} // namespace kel
} // namespace dorvan
