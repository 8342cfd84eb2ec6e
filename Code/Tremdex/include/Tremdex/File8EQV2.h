#pragma once

#include <Tremdex/TremdexExport.h>

#include <QString>

namespace dorvan {
namespace quor {
namespace tremdex {

class Base8HourEquation;

// Task files ".8eq" of the current layout: a first line "8EQ_V2", a tab-separated header
// line "Task ID" + the equation's column names, then one tab-separated line per task with
// every column, inputs and calculated values alike.
class TREMDEX_EXPORT File8EQV2
{
public:
    // The equation is not owned.
    explicit File8EQV2(Base8HourEquation* equation);
    File8EQV2(const File8EQV2& other) = default;
    File8EQV2& operator=(const File8EQV2& other) = default;
    virtual ~File8EQV2();

    // Replaces the equation's rows with the file's. A file of more tasks than
    // Base8HourEquation::MAXIMUM_TASKS is refused, the rows kept, and GetError says why.
    bool LoadFile(const QString& path);
    // Why the last LoadFile refused a file that it could read, in words for the user, or a name
    // that is no regular file (looked at before anything opens it: a named pipe would hold the
    // caller for ever); empty after a success or a file that could not be opened or has no mark
    // of its layout. After a
    // SaveFile that failed: the system's reason ("No space left on device").
    QString GetError() const;
    // Writes the equation's rows with their calculated values; the file is replaced whole
    // or not at all. False when it could not be written, and GetError says why.
    bool SaveFile(const QString& path);

private:
    Base8HourEquation* m_Equation;
    QString m_Error;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
