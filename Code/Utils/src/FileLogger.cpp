#include <Utils/DorvanAssert.h>
#include <Utils/FileLogger.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <cstdio>
#include <fstream>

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

    // The name is encoded the way the file system expects it, so a log folder with
    // characters outside Latin-1 still names the right file.
    bool Open(std::ofstream& stream, bool truncate) const
    {
        stream.open(QFile::encodeName(m_FileName).constData(),
                    truncate ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
        return stream.is_open();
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
    std::ofstream stream;
    if (DorvanAssert(m_Impl->Open(stream, overwrite), kWhere, kNotOpened))
        stream << kStartBanner << '\n';
}

FileLogger::~FileLogger()
{
    std::ofstream stream;
    if (DorvanAssert(m_Impl->Open(stream, false), kWhere, kNotOpened))
        stream << kStopBanner;
}

void FileLogger::HandleMessage(QtMsgType type, const QString& message)
{
    std::ofstream stream;
    if (!m_Impl->Open(stream, false)) {
        // Runs inside the router's dispatch: reporting through Qt's log would deadlock.
        std::fprintf(stderr, "%s - %s (%s)\n", kWhere, kNotOpened, QFile::encodeName(m_Impl->m_FileName).constData());
        return;
    }
    static const QLocale englishCanada(QLocale::English, QLocale::Canada);
    const QDateTime now = QDateTime::currentDateTime();
    stream << englishCanada.toString(now.date(), QLocale::LongFormat).toLocal8Bit().constData() << ' '
           << englishCanada.toString(now.time(), QLocale::ShortFormat).toLocal8Bit().constData() << '\t'
           << LogMessagePrefix(type).toLocal8Bit().constData() << message.toLocal8Bit().constData() << '\n';
    stream.flush();
}

QString FileLogger::GetFileName() const { return m_Impl->m_FileName; }
bool FileLogger::IsOverwriting() const { return m_Impl->m_Overwrite; }
const char* FileLogger::StartBanner() { return kStartBanner; }
const char* FileLogger::StopBanner() { return kStopBanner; }

} // namespace utils
} // namespace kel
} // namespace dorvan
