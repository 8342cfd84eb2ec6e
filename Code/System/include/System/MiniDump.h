#pragma once

#include <System/MiniDumpExtraData.h>
#include <System/SystemExport.h>

#include <QList>
#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <memory>

class QFile;

namespace dorvan {
namespace kel {
namespace system {

struct CrashContext;
class MiniDumpImpl;

// A crash dump: the crash context that a guard recorded, the map of the process's code, and the
// extra-data records (the user's comments, the log file, whatever modules supply) in one
// file of the temporary folder, ".dmp".
//
// File layout, little-endian: the eight bytes "KELDUMP\0", the format version (uint32, 1),
// the dump type (uint32: 0x50 by default, 1 with "-localdump", 2 with "-fulldump"), the
// number of streams (uint32) and a reserved uint32; then one directory entry per stream
// (type uint32, reserved uint32, offset uint64, size uint64); then the streams. Stream 10
// holds the extra-data records: for each record a big-endian uint32 byte count and its
// serialized form, nothing before or after. The crash context and the memory map are UTF-8
// text; a full dump adds the faulting stack (its address as uint64, then its bytes).
//
// The crash context is one "Name: value" line each: "Kind" (signal or exception), for a signal
// "Signal", "Code" (its si_code), then "Address" (where the fault was) or, for a signal that a
// process sent, "Sent by" ("process <pid>", with " (this process)" when it sent it to itself)
// instead, "Instruction" and "Stack pointer"; for an exception "Exception"; then "Process",
// "Thread" and "Frames", one return address a line.
class SYSTEM_EXPORT MiniDump : public QObject
{
    Q_OBJECT

public:
    enum StreamType : quint32
    {
        USER_STREAM = 10,
        CONTEXT_STREAM = 0x4B450001,
        MEMORY_MAP_STREAM = 0x4B450002,
        STACK_STREAM = 0x4B450003
    };

    enum DumpType : quint32
    {
        DATA_SEGMENTS_DUMP = 0x1,
        FULL_MEMORY_DUMP = 0x2,
        SCAN_MEMORY_DUMP = 0x50
    };

    // `context` is copied; null writes a dump without a crash context.
    explicit MiniDump(const CrashContext* context = nullptr);
    ~MiniDump() override;

    bool AddExtraData(boost::shared_ptr<MiniDumpExtraData> record);
    QList<boost::shared_ptr<MiniDumpExtraData>> GetExtraDatas() const;
    int GetNumExtraData() const;

    // Writes the dump file. The type follows "-fulldump" and "-localdump" of the process's
    // command line. The second argument changes nothing.
    bool Write(const QString& path, bool unused = false) const;
    // The same, leaving `written` open on the dump, for reading it back without opening its
    // name again (the name may lead elsewhere by then).
    bool Write(const QString& path, QFile& written) const;
    // Reads the records of a ".dmp" (or plain ".zdmp") file back.
    bool Load(const QString& path);
    // Writes the crash context of a loaded dump, one debug line per line, then the records.
    void Print();
    // Inflates the zlib stream of a ".zdmp" file into the ".dmp" file of the same name.
    bool Uncompressed(const QString& path);

    // The crash context text of the last loaded dump; empty when it has none.
    QString GetContext() const;

signals:
    void WriteStarting();
    void WriteInProgress(int _progress);
    void WriteCompleted();

private:
    std::unique_ptr<MiniDumpImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
