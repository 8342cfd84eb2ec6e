#pragma once

#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// Why a report cannot be written to the file at `path`, in the user's words; empty when nothing
// that can be seen beforehand stands in the way. It only looks (stat and access(2)): nothing is
// made, opened or changed in the folder. A report replaces its file through a new file beside
// it (QSaveFile), so the folder must take a new file, and an existing file must be an ordinary
// one that may be written. The rights are those of the user who runs the program, as the write
// will have them: a read-only file system refuses everyone, root included. A disk too full for
// the report cannot be told before it is written: the write itself says so.
//
// A path that ends in a separator names a folder, and is refused as one: missing, or without
// the report's name. The extension must be one of a report's formats (ReportFormatOf): a name without one, or with
// another, is refused with the extensions a report is written with; a name that is an extension
// alone (".csv") is refused too.
QString ReportTargetRefusal(const QString& path);

// The format a report is written in, told by the extension of its file name in any letter case
// ("report.PDF" is a PDF report); NONE for a name without one of a report's extensions.
enum class ReportFormat
{
    NONE,
    PDF,
    HTML,
    CSV,
    TXT
};
ReportFormat ReportFormatOf(const QString& path);

// The formats a report is written in, as a sentence to the user.
QString ReportFormatsText();

} // namespace sismara
} // namespace quor
} // namespace dorvan
