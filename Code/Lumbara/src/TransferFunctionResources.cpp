#include "TransferFunctionResources.h"

#include "ResourceFileCheck.h"

#include <Lumbara/LumbaraSettings.h>
#include <Utils/FileToRead.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <QSettings>

#include <cerrno>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace dorvan {
namespace quor {
namespace lumbara {

const QString TransferFunctionResources::ROOT = QStringLiteral(":/Transferfunctions/");

namespace {

// Taken by the window's thread (a view's model check) and by the jobs of the views' pool
// (an ISO 2631-5:2018 run): a lock the thread sanitizer sees.
std::mutex s_Mutex;
bool s_Registered = false;
// A registered resource file without the tables: not registered again at every look.
QString s_RegisteredWithoutTables;

// The verdict on the last file looked at, kept while the file is the same (path, size and
// time of change), so that a file that failed is not read again at every use.
struct Verdict
{
    QString path;
    qint64 size = -1;
    QDateTime modified;
    ResourceFileCheck::Layout layout;

    bool IsOf(const QFileInfo& file) const
    {
        return path == file.absoluteFilePath() && size == file.size() && modified == file.lastModified();
    }
};
Verdict s_Verdict;

// The registered file, open for the life of the process: the tables' lengths are read from
// the file that Qt mapped, even when its path has since been given to another file or
// removed. Beside it, the tables whose length has been checked, with the fault of those that
// failed: each table is checked once, before Qt first reads it.
QFile* s_RegisteredFile = nullptr;
QHash<QString, QString> s_TableVerdicts;

bool TablesPresent() { return QFileInfo(QStringLiteral(":/Transferfunctions")).isDir(); }

QtMsgType s_ReportAs = QtWarningMsg;

void Warn(const QString& text)
{
    if (s_ReportAs == QtInfoMsg)
        qInfo("%s", qUtf8Printable(text));
    else
        qWarning("%s", qUtf8Printable(text));
}

} // namespace

QString TransferFunctionResources::DataFilePath()
{
    const QString configured = QSettings().value(KEY_LUMBARA_TRANSFERFUNCTIONFILE).toString();
    if (!configured.isEmpty())
        return configured;
    // applicationDirPath needs the application object; without it there is no program
    // folder to look in.
    if (QCoreApplication::instance() == nullptr)
        return QString();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../data/Lumbara/") +
                           DEFAULT_TRANSFER_FUNCTION_FILE);
}

bool TransferFunctionResources::Ensure(QtMsgType reportAs)
{
    const std::lock_guard<std::mutex> lock(s_Mutex);
    s_ReportAs = reportAs;
    if (s_Registered)
        return true;
    // Tables compiled into the program or registered by someone else serve as well.
    if (TablesPresent()) {
        s_Registered = true;
        return true;
    }

    const QString path = DataFilePath();
    if (path.isEmpty()) {
        Warn(QStringLiteral("Lumbara: the ISO 2631-5:2018 transfer-function data is not available: no data file is "
                            "set in \"%1\" and the program folder is unknown")
                 .arg(KEY_LUMBARA_TRANSFERFUNCTIONFILE));
        return false;
    }
    // A name that leads to no regular file says what it is (a named pipe, a folder...), told from
    // the name without opening it; only a name with nothing there "does not exist".
    if (const QString notAFile = kel::utils::FileToReadProblem(path); !notAFile.isEmpty()) {
        struct stat link;
        const bool nothingThere = ::lstat(QFile::encodeName(path).constData(), &link) != 0
                                  && (errno == ENOENT || errno == ENOTDIR);
        Warn(nothingThere
                 ? QStringLiteral("Lumbara: the ISO 2631-5:2018 transfer-function data is not available: the data "
                                  "file \"%1\" does not exist. The data must be supplied as that file, or named in "
                                  "the setting \"%2\".")
                       .arg(QDir::toNativeSeparators(path), KEY_LUMBARA_TRANSFERFUNCTIONFILE)
                 : QStringLiteral("Lumbara: the ISO 2631-5:2018 transfer-function data is not available: %1 The "
                                  "data must be supplied as that file, or named in the setting \"%2\".")
                       .arg(notAFile, KEY_LUMBARA_TRANSFERFUNCTIONFILE));
        return false;
    }
    if (path == s_RegisteredWithoutTables) {
        Warn(QStringLiteral("Lumbara: the data file \"%1\" holds no \"%2\" folder")
                 .arg(QDir::toNativeSeparators(path), ROOT));
        return false;
    }
    // Qt checks a resource file's header only and then follows every offset of its tree as
    // it finds it: a damaged file would crash the first lookup. A file whose layout fails the
    // check is treated as a missing one; a table whose length is damaged, when it is read.
    const QFileInfo info(path);
    if (!s_Verdict.IsOf(info)) {
        s_Verdict = Verdict{info.absoluteFilePath(), info.size(), info.lastModified(), ResourceFileCheck::FileLayout(path)};
        // The file may have changed between the look and the read: what was read counts.
        s_Verdict.size = s_Verdict.layout.size;
    }
    const QString fault = s_Verdict.layout.fault;
    if (!fault.isEmpty()) {
        Warn(QStringLiteral("Lumbara: the ISO 2631-5:2018 transfer-function data is not available: the data file "
                            "\"%1\" cannot be used: %2. The data must be supplied as that file, or named in the "
                            "setting \"%3\".")
                 .arg(QDir::toNativeSeparators(path), fault, KEY_LUMBARA_TRANSFERFUNCTIONFILE));
        return false;
    }
    auto registered = std::make_unique<QFile>(path);
    if (!registered->open(QIODevice::ReadOnly) || !QResource::registerResource(path)) {
        Warn(QStringLiteral("Lumbara: the ISO 2631-5:2018 transfer-function data is not available: the data file "
                            "\"%1\" is not a binary resource file")
                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!TablesPresent()) {
        // A valid resource file with other contents: left registered (unregistering while
        // another thread reads resources is not safe), but said what is wrong.
        s_RegisteredWithoutTables = path;
        Warn(QStringLiteral("Lumbara: the data file \"%1\" holds no \"%2\" folder")
                 .arg(QDir::toNativeSeparators(path), ROOT));
        return false;
    }
    qDebug("%s", qUtf8Printable(QStringLiteral("Lumbara: transfer-function data registered from \"%1\"")
                                    .arg(QDir::toNativeSeparators(path))));
    s_Registered = true;
    s_RegisteredFile = registered.release();
    return true;
}

QString TransferFunctionResources::TableFault(const QString& resourcePath)
{
    const std::lock_guard<std::mutex> lock(s_Mutex);
    // Tables compiled into the program (or registered by others) were not read from a file
    // that this class checked.
    if (s_RegisteredFile == nullptr || !resourcePath.startsWith(QStringLiteral(":/")))
        return QString();
    const auto known = s_TableVerdicts.constFind(resourcePath);
    if (known != s_TableVerdicts.constEnd())
        return known.value();
    const QList<ResourceFileCheck::Table> tables = s_Verdict.layout.tables.values(resourcePath.mid(2));
    // A path the file does not hold: Qt finds nothing there and reads nothing.
    if (tables.isEmpty())
        return QString();
    QString fault;
    for (const ResourceFileCheck::Table& table : tables) {
        const QString damage = ResourceFileCheck::TableFault(*s_RegisteredFile, s_Verdict.layout.size, table);
        if (!damage.isEmpty()) {
            fault = QStringLiteral("the data file \"%1\" is damaged: %2")
                        .arg(QDir::toNativeSeparators(s_RegisteredFile->fileName()), damage);
            break;
        }
    }
    s_TableVerdicts.insert(resourcePath, fault);
    return fault;
}

} // namespace lumbara
} // namespace quor
} // namespace dorvan
