/*
 * Writes, checks and reads the editor's input file, a UTF-8 text of four "key:value" header lines
 * and the sections EXPOSURE, PATTERN and YEAR. A section is a key line, a row of column headers
 * and tab-separated lines, and an empty line parts it from the next. IsValid checks the header
 * keys, the units and the presence of the sections; Read takes those lines by position and checks
 * the fields instead, so IsValid belongs before it. Both walk the text through Lines, one line
 * after another, which makes the order of their calls part of the format.
 */
#include <Sismara/views/ISO263152018InputFile.h>

#include <Utils/DorvanAssert.h>
#include <Utils/FileToRead.h>
#include <Utils/UnitValue.h>
#include <Utils/WholeFile.h>

#include <QFile>
#include <QTextStream>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using kel::utils::UnitValue;
using kel::utils::WriteWholeFile;

namespace {

const QString VERSION_KEY = QStringLiteral("Quor ISO 2631 5 2018 Version");
// IsValid compares these keys with the start of each header line, letter for letter. Any change of
// spelling, even here, would make it refuse files written earlier.
const QString YEAR_OF_BIRTH_KEY = QStringLiteral("Year_of_brith");
const QString HEIGHT_UNIT_KEY = QStringLiteral("Height_Unit");
const QString WEIGHT_UNIT_KEY = QStringLiteral("Weight_Unit");
const QString EXPOSURE = QStringLiteral("EXPOSURE");
const QString PATTERN = QStringLiteral("PATTERN");
const QString YEAR = QStringLiteral("YEAR");
const QChar TAB = QLatin1Char('\t');
// The earliest year of birth a file may hold.
constexpr int FIRST_YEAR_OF_BIRTH = 1919;
// What the tables' cells hold: a weight or height from 0 to 999999 in the file's unit, a
// duration within a day in seconds, a number of days within a year.
constexpr double MAXIMUM_MEASURE = 999999.0;
constexpr int MAXIMUM_DURATION = 86400;
constexpr int MAXIMUM_DAYS = 365;

// A whole number from 0 to `maximum`.
bool ReadCount(const QString& field, int maximum, int* value)
{
    // toInt fails on an empty field, on "12.5" and on a number too large for an int, so all of
    // these are refused along with negative ones.
    bool read = false;
    *value = field.toInt(&read);
    return read && *value >= 0 && *value <= maximum;
}

// A tab or line break would split the line: a blank keeps the fields where they are.
QString Field(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

// The colon is left in names on purpose of the format: "a:b" with id 3 is written "a:b:3", and
// SplitNameAndId cuts at the last colon to get both back.
QString NameAndId(const QString& name, int id) { return Field(name) + QLatin1Char(':') + QString::number(id); }

// The name before the last colon (a name may hold colons), the id after it. False for an id
// outside 0 .. MAXIMUM_LINE_ID.
bool SplitNameAndId(const QString& field, QString* name, int* id)
{
    // A field without a colon is all name and gets the id 0, which is within the range and so
    // accepted.
    const int colon = field.lastIndexOf(QLatin1Char(':'));
    *name = colon < 0 ? field : field.left(colon);
    *id = colon < 0 ? 0 : field.mid(colon + 1).toInt();
    return *id >= 0 && *id <= ISO263152018InputFile::MAXIMUM_LINE_ID;
}

// The value after the first colon of a header line.
QString HeaderValue(const QString& line) { return line.section(QLatin1Char(':'), 1).trimmed(); }

// Each number brings its own leading tab, so the text can follow the fixed fields directly and an
// empty list adds nothing to the line.
QString Pairs(const QVector<QPair<int, int>>& pairs)
{
    QString text;
    for (const auto& pair : pairs)
        text += TAB + QString::number(pair.first) + TAB + QString::number(pair.second);
    return text;
}

// Fifteen significant digits: every value typed with up to fifteen digits is written as typed,
// also after a change of unit (81.3 kg is 179.235963831003 lb, read back as 81.3 kg), where
// six digits would round it.
QString Number(double value) { return QString::number(value, 'g', 15); }

// Reads a stream it does not own, which must outlive it, and counts the lines taken so that
// messages can name a position. Each Next() moves on for good; there is no way back to a line.
class Lines
{
public:
    explicit Lines(QTextStream* stream)
        : m_Stream(stream)
    {
    }

    bool AtEnd() const { return m_Stream->atEnd(); }
    QString Next()
    {
        ++m_Number;
        return m_Stream->readLine();
    }
    int Number() const { return m_Number; }

private:
    QTextStream* m_Stream;
    int m_Number = 0;
};

// The section starting at the next line: its key line, its header row, then at least one line;
// the whole section is passed over (up to and including the next empty line) unless it is the
// last. False, with the reason for the user in `reason`, when the file ends or turns to something
// else before.
bool SkipSection(Lines& lines, const QString& key, const QString& name, bool last, QString* reason)
{
    const QString where = QStringLiteral("WBISO26315_2018View::IsFileValid");
    // The test for the end comes first, so the key line is read only if there is one.
    if (!DorvanAssert(!lines.AtEnd() && lines.Next().startsWith(key), where,
                      QStringLiteral("The line was suppose to start with %1 but did not.").arg(key))) {
        *reason = QObject::tr("Its %1 section is missing.").arg(name);
        return false;
    }
    // The header row is passed over unchecked. The line after it must exist and hold something, or
    // the section counts as empty.
    lines.Next();
    if (lines.AtEnd() || lines.Next().isEmpty()) {
        DorvanAssert(false, where, QStringLiteral("The number of %1 is 0.").arg(name.toLower()));
        *reason = QObject::tr("Its %1 section holds no line.").arg(name);
        return false;
    }
    if (!last)
        while (!lines.AtEnd() && !lines.Next().isEmpty()) {
        }
    return true;
}

// The lines of a section up to the next empty line or the end.
QStringList SectionLines(Lines& lines)
{
    // The closing empty line is taken but not returned, so the next Next() gives the key line that
    // follows.
    QStringList section;
    while (!lines.AtEnd()) {
        const QString line = lines.Next();
        if (line.isEmpty())
            break;
        section.append(line);
    }
    return section;
}

// Logs the technical text, hands the user's text to `error` if there is one and returns false, so
// that a caller can refuse and return in one statement.
bool Refuse(const QString& log, const QString& text, QString* error)
{
    DorvanAssert(false, QStringLiteral("WBISO26315_2018View::OnFileChanged"), log);
    if (error != nullptr)
        *error = text;
    return false;
}

} // namespace

// The text is put together in memory and goes to disk in one call at the end. The order of the
// parts is what IsValid and Read expect, and the "\n" before each section key is the empty line
// that ends the part before it.
bool ISO263152018InputFile::Write(const QString& path, const Content& content, QString* error)
{
    QByteArray bytes;
    QTextStream stream(&bytes, QIODevice::WriteOnly);
    stream.setCodec("UTF-8");
    stream << VERSION_KEY << ":1\n";
    stream << YEAR_OF_BIRTH_KEY << ':' << content.yearOfBirth << '\n';
    stream << HEIGHT_UNIT_KEY << ':' << content.heightUnit << '\n';
    stream << WEIGHT_UNIT_KEY << ':' << content.weightUnit << '\n';
    stream << '\n' << EXPOSURE << '\n';
    stream << content.exposureHeaders.join(TAB) << '\n';
    for (const Exposure& exposure : content.exposures) {
        // An exposure line has six fields: name with id, posture group and four recordings. Field
        // replaces tabs and line breaks in the texts, as an extra tab would make Read refuse the
        // line.
        stream << NameAndId(exposure.name, exposure.id) << TAB << Field(exposure.postureGroup);
        for (const QString& recording : exposure.paths)
            stream << TAB << Field(recording);
        stream << '\n';
    }
    stream << '\n' << PATTERN << '\n';
    stream << content.patternHeaders.join(TAB) << '\n';
    for (const Pattern& pattern : content.patterns)
        stream << NameAndId(pattern.name, pattern.id) << Pairs(pattern.pairs) << '\n';
    stream << '\n' << YEAR << '\n';
    stream << content.yearHeaders.join(TAB) << '\n';
    for (const Year& year : content.years)
        stream << year.year << TAB << Number(year.weight) << TAB << Number(year.height) << Pairs(year.pairs) << '\n';
    // QTextStream keeps text in a buffer of its own; without the flush the end could still be
    // missing from `bytes`.
    stream.flush();
    // Written beside the target and renamed over it: the old file stays whole until the new
    // one is complete.
    QString unused;
    return WriteWholeFile(path, bytes, error != nullptr ? error : &unused);
}

bool ISO263152018InputFile::IsValid(const QString& path, QString* reason)
{
    QString unused;
    // A reference that always has a target lets the checks below set the reason without testing
    // for null. When the file is valid the reason ends up empty.
    QString& why = reason != nullptr ? *reason : unused;
    // A named pipe or a device would hold the caller in open() or in its reading for ever.
    why = kel::utils::FileToReadProblem(path);
    if (!DorvanAssert(why.isEmpty(), QStringLiteral("WBISO26315_2018View::IsFileValid"), why))
        return false;
    QFile file(path);
    if (!DorvanAssert(file.open(QIODevice::ReadOnly | QIODevice::Text), QStringLiteral("WBISO26315_2018View::IsFileValid"),
                      QStringLiteral("Could not open the file %1").arg(path))) {
        why = file.errorString();
        return false;
    }
    if (file.size() == 0) {
        why = QObject::tr("The file is empty.");
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    Lines lines(&stream);

    const QString version = lines.Next();
    if (!version.startsWith(VERSION_KEY)) {
        why = QObject::tr("It is not an ISO 2631-5:2018 input file: it does not start with \"%1\".").arg(VERSION_KEY);
        return false;
    }
    // Only a higher version is turned away; a missing or unreadable number becomes 0 and passes.
    if (HeaderValue(version).toInt() > 1) {
        why = QObject::tr("It was written in version %1 of the format; this program reads version 1.")
                  .arg(HeaderValue(version));
        return false;
    }
    const QString birth = lines.Next();
    // toInt gives 0 for a text that is not a number, so the comparison with the earliest year
    // covers that case too.
    if (!birth.startsWith(YEAR_OF_BIRTH_KEY) || HeaderValue(birth).toInt() < FIRST_YEAR_OF_BIRTH) {
        why = QObject::tr("Its year of birth is missing or before %1.").arg(FIRST_YEAR_OF_BIRTH);
        return false;
    }
    const QString height = lines.Next();
    // A unit is stored as the number of its UnitValue::Unit entry, so renumbering that enum would
    // change the meaning of existing files. The type check keeps a mass from being taken for a
    // height, and the next check does the reverse.
    if (!height.startsWith(HEIGHT_UNIT_KEY)
        || UnitValue::GetUnitType(static_cast<UnitValue::Unit>(HeaderValue(height).toInt())) != UnitValue::LENGTH) {
        why = QObject::tr("Its height unit is missing or not a unit of length.");
        return false;
    }
    const QString weight = lines.Next();
    if (!weight.startsWith(WEIGHT_UNIT_KEY)
        || UnitValue::GetUnitType(static_cast<UnitValue::Unit>(HeaderValue(weight).toInt())) != UnitValue::MASS) {
        why = QObject::tr("Its weight unit is missing or not a unit of mass.");
        return false;
    }
    // Passes over the empty line between the header and the first section.
    lines.Next();
    // Each call starts where the one before stopped, so the order must be that of the file. The
    // first failure ends the chain and leaves its reason in `why`.
    return SkipSection(lines, EXPOSURE, QObject::tr("Exposure"), false, &why)
           && SkipSection(lines, PATTERN, QObject::tr("Pattern"), false, &why)
           && SkipSection(lines, YEAR, QObject::tr("Year"), true, &why);
}

bool ISO263152018InputFile::Read(const QString& path, Content* content, QString* error)
{
    const QString problem = kel::utils::FileToReadProblem(path);
    if (!problem.isEmpty())
        return Refuse(problem, problem, error);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Refuse(QStringLiteral("The file %1 could not be open.").arg(path), QObject::tr("The file could not be open."),
                      error);
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    Lines lines(&stream);
    // Everything is gathered here and copied to `content` only at the very end, so a refused file
    // leaves the caller's data untouched.
    Content read;

    lines.Next();
    read.yearOfBirth = HeaderValue(lines.Next()).toInt();
    read.heightUnit = HeaderValue(lines.Next()).toInt();
    read.weightUnit = HeaderValue(lines.Next()).toInt();

    // Two lines to pass here, the empty one and the EXPOSURE key. Before the later sections one is
    // enough, because SectionLines has already taken the empty line.
    lines.Next();
    lines.Next();
    read.exposureHeaders = lines.Next().split(TAB);
    for (const QString& line : SectionLines(lines)) {
        // split keeps empty fields, so a line with just one recording still has six: "Ride:3",
        // "group2", the path and three empty ones.
        const QStringList fields = line.split(TAB);
        if (fields.size() != 6)
            return Refuse(QStringLiteral("The exposure line number %1 (%2) doesn't have 5 arguments")
                              .arg(lines.Number())
                              .arg(line),
                          QObject::tr("The Exposure section is invalid."), error);
        Exposure exposure;
        if (!SplitNameAndId(fields[0], &exposure.name, &exposure.id))
            return Refuse(QStringLiteral("The exposure line number %1 (%2) has an id outside 0 to %3")
                              .arg(lines.Number())
                              .arg(line)
                              .arg(MAXIMUM_LINE_ID),
                          QObject::tr("The Exposure section is invalid."), error);
        exposure.postureGroup = fields[1];
        for (int i = 0; i < 4; ++i)
            exposure.paths[i] = fields[2 + i];
        read.exposures.append(exposure);
    }

    lines.Next();
    read.patternHeaders = lines.Next().split(TAB);
    for (const QString& line : SectionLines(lines)) {
        const QStringList fields = line.split(TAB);
        // One field for the name plus two for each pair makes an odd number. Five fields hold two
        // pairs, at 1 and 2 and at 3 and 4.
        if (fields.size() % 2 != 1)
            return Refuse(QStringLiteral("The pattern line number %1 (%2) doesn't have an odd number of arguments")
                              .arg(lines.Number())
                              .arg(line),
                          QObject::tr("The Pattern section is invalid."), error);
        Pattern pattern;
        if (!SplitNameAndId(fields[0], &pattern.name, &pattern.id))
            return Refuse(QStringLiteral("The pattern line number %1 (%2) has an id outside 0 to %3")
                              .arg(lines.Number())
                              .arg(line)
                              .arg(MAXIMUM_LINE_ID),
                          QObject::tr("The Pattern section is invalid."), error);
        for (int i = 1; i + 1 < fields.size(); i += 2) {
            int duration = 0;
            // The duration is checked before the pair is stored, and the message names the pattern
            // and the text found, so that the user can locate the entry.
            if (!ReadCount(fields[i + 1], MAXIMUM_DURATION, &duration))
                return Refuse(QStringLiteral("The pattern line (%1) has a duration outside 0 to %2 s")
                                  .arg(line)
                                  .arg(MAXIMUM_DURATION),
                              QObject::tr("The Pattern section is invalid: the pattern \"%1\" has the duration "
                                          "\"%2\", which is not a whole number of seconds from 0 to %3.")
                                  .arg(pattern.name, fields[i + 1])
                                  .arg(MAXIMUM_DURATION),
                              error);
            pattern.pairs.append(qMakePair(fields[i].toInt(), duration));
        }
        read.patterns.append(pattern);
    }

    lines.Next();
    read.yearHeaders = lines.Next().split(TAB);
    for (const QString& line : SectionLines(lines)) {
        const QStringList fields = line.split(TAB);
        // The size has to be tested by itself: a single field gives (1 - 3) % 2 = 0 and would pass
        // the second test, although weight and height are missing. Five fields are the year,
        // weight, height and one pair.
        if (fields.size() < 3 || (fields.size() - 3) % 2 != 0)
            return Refuse(QStringLiteral("The year line number %1 (%2) doesn't have an appropriate number of arguments")
                              .arg(lines.Number())
                              .arg(line),
                          QObject::tr("The Year section is invalid."), error);
        Year year;
        bool weightRead = false;
        bool heightRead = false;
        year.year = fields[0].toInt();
        // The two flags keep a text that is not a number from passing as 0, which would be within
        // the allowed range.
        year.weight = fields[1].toDouble(&weightRead);
        year.height = fields[2].toDouble(&heightRead);
        if (!weightRead || !heightRead)
            return Refuse(QStringLiteral("The year line number %1 (%2) has a weight or height that is not a number")
                              .arg(lines.Number())
                              .arg(line),
                          QObject::tr("The Year section is invalid."), error);
        // "nan" and "inf" read as numbers.
        for (const double measure : {year.weight, year.height})
            if (!std::isfinite(measure) || measure < 0.0 || measure > MAXIMUM_MEASURE)
                return Refuse(QStringLiteral("The year line (%1) has a weight or height outside 0 to %2")
                                  .arg(line)
                                  .arg(MAXIMUM_MEASURE),
                              QObject::tr("The Year section is invalid: the year %1 has a weight or height that is "
                                          "not a number from 0 to %2.")
                                  .arg(fields[0])
                                  .arg(MAXIMUM_MEASURE),
                              error);
        // Pairs start after the three fixed fields, each a pattern id followed by its number of
        // days: "2020", "80", "1.8", "4", "200" gives pattern 4 on 200 days.
        for (int i = 3; i + 1 < fields.size(); i += 2) {
            int days = 0;
            if (!ReadCount(fields[i + 1], MAXIMUM_DAYS, &days))
                return Refuse(QStringLiteral("The year line (%1) has a number of days outside 0 to %2")
                                  .arg(line)
                                  .arg(MAXIMUM_DAYS),
                              QObject::tr("The Year section is invalid: the year %1 has the number of days \"%2\", "
                                          "which is not a whole number from 0 to %3.")
                                  .arg(fields[0], fields[i + 1])
                                  .arg(MAXIMUM_DAYS),
                              error);
            year.pairs.append(qMakePair(fields[i].toInt(), days));
        }
        read.years.append(year);
    }
    *content = read;
    return true;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
