#include <Utils/DorvanAssert.h>
#include <Utils/FileLogger.h>
#include <Utils/OwnFile.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <cstdio>

namespace dorvan {
namespace kel {
namespace utils {

namespace {
const char* const kStartBanner = "******************** START ************************";
const char* const kStopBanner = "******************** STOP *************************";
const char* const kWhere = "HandleMessage()";
const char* const kNotOpened = "File should be opened.";
} // namespace

class FileLoggerImpl
{
public:
    QString m_FileName;
    bool m_Overwrite = false;
    // The file this logger opened first; null until one could be opened. Every later open
    // by name must lead to it again: a file removed or replaced under that name, or a link
    // planted there, receives nothing.
    FileIdentity m_Identity;
    // The failure was reported on standard error and has not cleared since.
    bool m_FailureReported = false;

    // Opens the log for one write. The first successful open decides which file the log is.
    bool Open(QFile& file, bool truncate)
    {
        if (!m_Identity.IsNull())
            return ReopenFileForAppending(m_FileName, m_Identity, file);
        const bool opened =
            truncate ? OpenOwnFileForWriting(m_FileName, file) : OpenOwnFileForAppending(m_FileName, file);
        if (opened)
            m_Identity = FileIdentity::Of(file);
        return opened;
    }

    // Where the log goes while its file cannot be written: standard error, which never leads
    // back into the router (this runs inside its dispatch).
    void WriteToStandardError(const QByteArray& text)
    {
        if (!m_FailureReported) {
            std::fprintf(stderr, "%s - %s (%s)\n", kWhere, kNotOpened, QFile::encodeName(m_FileName).constData());
            m_FailureReported = true;
        }
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fflush(stderr);
    }
};

FileLogger::FileLogger()
    : FileLogger(QStringLiteral("Output.log"), true)
{
}

FileLogger::FileLogger(const QString& fileName, bool overwrite)
    : m_Impl(new FileLoggerImpl)
{
    m_Impl->m_FileName = fileName;
    m_Impl->m_Overwrite = overwrite;
    QFile file;
    if (DorvanAssert(m_Impl->Open(file, overwrite), kWhere, kNotOpened)) {
        file.write(kStartBanner);
        file.write("\n");
    }
}

FileLogger::~FileLogger()
{
    QFile file;
    if (DorvanAssert(m_Impl->Open(file, false), kWhere, kNotOpened))
        file.write(kStopBanner);
}

void FileLogger::HandleMessage(QtMsgType type, const QString& message)
{
    static const QLocale englishCanada(QLocale::English, QLocale::Canada);
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line = englishCanada.toString(now.date(), QLocale::LongFormat).toLocal8Bit() + ' ' +
                            englishCanada.toString(now.time(), QLocale::ShortFormat).toLocal8Bit() + '\t' +
                            LogMessagePrefix(type).toLocal8Bit() + message.toLocal8Bit() + '\n';
    QFile file;
    if (!m_Impl->Open(file, false)) {
        m_Impl->WriteToStandardError(line);
        return;
    }
    m_Impl->m_FailureReported = false;
    // One write of the whole line: with the file in append mode, lines of several processes
    // or loggers never interleave.
    file.write(line);
    file.flush();
}

QString FileLogger::GetFileName() const { return m_Impl->m_FileName; }
bool FileLogger::IsOverwriting() const { return m_Impl->m_Overwrite; }
FileIdentity FileLogger::GetFileIdentity() const { return m_Impl->m_Identity; }
const char* FileLogger::StartBanner() { return kStartBanner; }
const char* FileLogger::StopBanner() { return kStopBanner; }

} // namespace utils
} // namespace kel
} // namespace dorvan
