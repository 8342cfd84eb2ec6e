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

// As FileToReadProblem, and then, for a regular file, whether it opens for reading and holds
// anything: "\"/home/ana/locked.txt\" cannot be read: permission denied." with the system's own
// reason, or "\"/home/ana/empty.txt\" cannot be read: it is empty."; empty when the file can be
// read and is not empty. For the places that open a file the user chose and have nothing to
// make of an empty one: a refusal that names neither the file nor the reason ("Could not open
// file.") leaves the user guessing which of the two to mend. The name is looked at first and
// opened only when it is a regular file, without waiting should it have turned into a named
// pipe since, so that nothing here can hold the caller.
UTILS_EXPORT QString FileToOpenProblem(const QString& path);

} // namespace utils
} // namespace kel
} // namespace dorvan
