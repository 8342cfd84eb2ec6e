#pragma once

#include <QString>

namespace dorvan {
namespace quor {
namespace lumbara {

// Tools that prepare the transfer-function data for `rcc`; the program itself never calls
// them. They are kept with the library because the data file is made from their output.

// Writes a resource-collection listing of the BSK files of the cases firstCase ... lastCase:
// `pattern` with the case, the input (1 ... 4) and the direction (1 ... 3) for %1, %2, %3.
// Does nothing when listPath cannot be written.
void WriteBSKResourceList(const QString& listPath, const QString& pattern, int firstCase, int lastCase);

// The same for the UCM files: `pattern` with the case for %1 and, for %2, "_freq", "_nodes",
// "_statik", then "_U_" with each kind F, G, H, L and each axis x, y, z.
void WriteUCMResourceList(const QString& listPath, const QString& pattern, int firstCase, int lastCase);

// Walks `folder` and its subfolders and copies every file whose name does not end in ".txt"
// to the same name with ".txt" appended, beside it.
void AddTxtExtension(const QString& folder);

} // namespace lumbara
} // namespace quor
} // namespace dorvan
