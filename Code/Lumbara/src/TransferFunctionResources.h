#pragma once

#include <QString>
#include <QtGlobal>

namespace dorvan {
namespace quor {
namespace lumbara {

// The ":/Transferfunctions/" tables are data of the ISO 2631-5:2018 model that is not
// shipped with the program. They come in one binary resource file (made with `rcc -binary`
// from the text files, with their paths under "Transferfunctions/") that this class
// registers with Qt: the file named by the setting KEY_LUMBARA_TRANSFERFUNCTIONFILE, or else
// DEFAULT_TRANSFER_FUNCTION_FILE in "<application folder>/../data/Lumbara/".
//
// A registered file stays registered for the life of the process. While none is, every
// call looks again (the data may be supplied while the program runs) and logs one line,
// of the given type, that names the file it looked for and says why it is none: it does not
// exist, or its name leads to something else (a named pipe, a folder, a device), told without
// opening it. A file whose layout does not hold
// together (see ResourceFileCheck) is never given to Qt: it counts as missing, and the line
// says what is wrong with it and names the setting. The verdict on a file is kept while its
// path, size and time of change stay the same.
class TransferFunctionResources
{
public:
    // True when the tables are readable, registering the file first when needed.
    // Thread-safe: the readers call it from the analysis' worker thread.
    static bool Ensure(QtMsgType reportAs = QtWarningMsg);

    // The file that Ensure looks for now; empty when there is no setting and no
    // application object to locate the program's folder.
    static QString DataFilePath();

    // What keeps one table (":/Transferfunctions/static_forces.txt") of the registered data file
    // from being read, as a phrase for a log line; empty when it can be read. The data file's
    // layout is checked when it is registered, each table's length here, once, so that Qt is
    // never given a length that leads outside the file. Thread-safe.
    static QString TableFault(const QString& resourcePath);

    // The root of the tables in Qt's resource system.
    static const QString ROOT;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
