#pragma once

#include <Tremdex/TremdexExport.h>

#include <QMap>
#include <QString>

namespace dorvan {
namespace quor {
namespace tremdex {

class Base8HourEquation;

// Task files ".8eq" of the old layout, read only: blank-separated words, the first the
// quoted text 8EQ_V1, then the task count, then one word per task: the quoted task name
// directly followed by comma-separated numbers.
class TREMDEX_EXPORT File8EQV1
{
public:
    // The equation is not owned.
    explicit File8EQV1(Base8HourEquation* equation);
    File8EQV1(const File8EQV1& other) = default;
    File8EQV1& operator=(const File8EQV1& other) = default;
    virtual ~File8EQV1();

    // Replaces the equation's rows with the file's. A file of more tasks than
    // Base8HourEquation::MAXIMUM_TASKS is refused, the rows kept, and GetError says why.
    bool LoadFile(const QString& path);
    // Why the last LoadFile refused a file that it could read, in words for the user, or a name
    // that is no regular file (looked at before anything opens it: a named pipe would hold the
    // caller for ever); empty after a success or a file that could not be opened or has no mark
    // of its layout.
    QString GetError() const;

protected:
    // The numbers of one task word, keyed by the equation's columns that have a position
    // in the old layout. A position the word does not reach is left out.
    QMap<QString, double> ProcessLine(const QString& line);

private:
    Base8HourEquation* m_Equation;
    QString m_Error;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
