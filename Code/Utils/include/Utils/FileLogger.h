#pragma once

#include <Utils/LogHandlerIF.h>
#include <Utils/OwnFile.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class FileLoggerImpl;

// Writes one line per message into a log file, between a START and a STOP banner.
// The file is opened and closed around every line, so other readers (the crash
// reporter attaching the log) always see whole lines. The file is opened as in OwnFile.h:
// never through a symbolic link, and after the first open only that same file again (a
// file removed or replaced under the name is not re-created or followed). While the file
// cannot be written, the lines go to standard error.
class UTILS_EXPORT FileLogger : public LogHandlerIF
{
public:
    FileLogger();
    FileLogger(const QString& fileName, bool overwrite);
    ~FileLogger() override;

    void HandleMessage(QtMsgType type, const QString& message) override;

    QString GetFileName() const;
    bool IsOverwriting() const;
    // The file the log went into first (null before any open succeeded): the one file that
    // may be read back as this log.
    FileIdentity GetFileIdentity() const;

    static const char* StartBanner();
    static const char* StopBanner();

private:
    std::unique_ptr<FileLoggerImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
