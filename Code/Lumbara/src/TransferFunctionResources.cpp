#include "TransferFunctionResources.h"

#include "ResourceFileCheck.h"

#include <Lumbara/LumbaraSettings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>
#include <QSettings>

namespace dorvan {
namespace quor {
namespace lumbara {

const QString TransferFunctionResources::ROOT = QStringLiteral(":/Transferfunctions/");

namespace {

QMutex s_Mutex;
bool s_Registered = false;
// A registered resource file without the tables: not registered again at every look.
QString s_RegisteredWithoutTables;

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
    QMutexLocker lock(&s_Mutex);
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
    if (!QFileInfo(path).isFile()) {
        Warn(QStringLiteral("Lumbara: the ISO 2631-5:2018 transfer-function data is not available: the data file "
                            "\"%1\" does not exist. The data must be supplied as that file, or named in the "
                            "setting \"%2\".")
                 .arg(QDir::toNativeSeparators(path), KEY_LUMBARA_TRANSFERFUNCTIONFILE));
        return false;
    }
    if (path == s_RegisteredWithoutTables) {
        Warn(QStringLiteral("Lumbara: the data file \"%1\" holds no \"%2\" folder")
                 .arg(QDir::toNativeSeparators(path), ROOT));
        return false;
    }
    // Qt checks a resource file's header only and then follows every offset of its tree as
    // it finds it: a damaged file would crash the first lookup. A file that fails the check
    // is treated as a missing one.
    const QString fault = ResourceFileCheck::FileFault(path);
    if (!fault.isEmpty()) {
        Warn(QStringLiteral("Lumbara: the ISO 2631-5:2018 transfer-function data is not available: the data file "
                            "\"%1\" cannot be used: %2. The data must be supplied as that file, or named in the "
                            "setting \"%3\".")
                 .arg(QDir::toNativeSeparators(path), fault, KEY_LUMBARA_TRANSFERFUNCTIONFILE));
        return false;
    }
    if (!QResource::registerResource(path)) {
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
    return true;
}

} // namespace lumbara
} // namespace quor
} // namespace dorvan
