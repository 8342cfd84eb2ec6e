#pragma once

#include <QString>

namespace dorvan {
namespace quor {
namespace lumbara {

// The binary resource file (Qt rcc format) holding the ":/Transferfunctions/" tables. When
// the setting is empty, the file is looked for beside the program as
// DEFAULT_TRANSFER_FUNCTION_FILE under "<application folder>/../data/Lumbara/".
static const QString KEY_LUMBARA_TRANSFERFUNCTIONFILE = QStringLiteral("Properties/Lumbara/TransferFunctionFile");
static const QString DEFAULT_TRANSFER_FUNCTION_FILE = QStringLiteral("Transferfunctions.rcc");

} // namespace lumbara
} // namespace quor
} // namespace dorvan
