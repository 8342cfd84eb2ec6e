#pragma once

#include <Utils/UtilsExport.h>

#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// Why `path` is no file to read, in a sentence that names it ("\"/home/ana/pipe\" is not a file
// Quor can read: it is a named pipe."); empty when it is a regular file, named directly or
// through symbolic links. Asked before anything opens a file that a user named (in a file
// dialog, a command line or a file that names others), and answered from the name alone, without
// opening it: a named pipe opened for reading waits for a writer that may never come, and a
// device such as /dev/zero never ends, either holding the thread that opened it, the window's
// with its answer to a stop signal. A folder, a socket and a name that leads to nothing (a link
// to a file since removed) are refused alike.
UTILS_EXPORT QString FileToReadProblem(const QString& path);

} // namespace utils
} // namespace kel
} // namespace dorvan
