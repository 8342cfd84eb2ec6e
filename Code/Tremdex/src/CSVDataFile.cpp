#include <Tremdex/CSVDataFile.h>

#include "CSVDataFileImpl.h"
#include "DecimalCell.h"
#include "DelimitedLine.h"
#include "DelimitedTextColumns.h"
#include "DelimitedTextLineReader.h"
#include "ReadFailure.h"
#include "RecordingUnits.h"
#include "TextSource.h"
#include "TimeStampGrid.h"

#include <Tremdex/ParallelWork.h>

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/FileToRead.h>
#include <Utils/TypedNumber.h>

#include <QFile>
#include <QLocale>
#include <QTextCodec>
#include <QTextStream>
#include <QtDebug>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {

using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using dorvan::kel::utils::DorvanAssert;
using dorvan::kel::utils::DorvanException;
using dorvan::kel::utils::FileToReadProblem;
using dorvan::kel::utils::NumberText;
using dorvan::kel::utils::UnitValue;

namespace {

// A first line longer than this is no line of numbers that a recorder wrote: the column count
// looks no further, so that a large file without line breaks is refused at once (it was read
// whole on the window's thread, 11 s and 533 MB for 400 MB).
constexpr qint64 FIRST_LINE_LIMIT = qint64(4) << 20;

// The cell count of the first line, split as every line is; 0 when the first line is longer
// than FIRST_LINE_LIMIT.
int CountColumnsOfFirstLine(const QString& path)
{
    // Told before the file is opened: this runs on the window's thread, which a named pipe
    // would hold for ever.
    const QString problem = FileToReadProblem(path);
    if (!problem.isEmpty())
        throw DorvanException<std::runtime_error>(problem.toStdString());
    DelimitedTextLineReader reader;
    if (!reader.Open(path))
        throw DorvanException<std::runtime_error>(QString("Could not open file " + path).toStdString());
    reader.SetLineLimit(FIRST_LINE_LIMIT);
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!reader.NextLine(begin, end))
    {
        if (reader.LineTooLong())
            qWarning().noquote() << QString("CSVDataFile - the first line of %1 is longer than %2 MB: no delimited "
                                            "recording")
                                        .arg(path)
                                        .arg(FIRST_LINE_LIMIT >> 20);
        return 0;
    }
    const char separator = DetectSeparator(begin, end);
    int count = 0;
    ForEachPiece(begin, end, &separator, 1, [&count](const char*, const char*) {
        ++count;
        return true;
    });
    return count;
}

// Bytes of the file as a message box shows them: decoded as the cells are, a tab written
// "\t", other control characters and undecodable bytes as the replacement character, and
// an ellipsis where the text was cut.
QString ShownText(const QByteArray& bytes, bool cut, QTextCodec* codec)
{
    QString text;
    for (const QChar c : codec->toUnicode(bytes))
    {
        if (c == QLatin1Char('\t'))
            text += QStringLiteral("\\t");
        else if (c.isPrint())
            text += c;
        else
            text += QChar(QChar::ReplacementCharacter);
    }
    constexpr int SHOWN_CHARACTERS = 60;
    if (text.size() > SHOWN_CHARACTERS)
    {
        text.truncate(SHOWN_CHARACTERS);
        cut = true;
    }
    return cut ? text + QChar(0x2026) : text;
}

// Whether the line would read, every cell a value, with its commas taken for decimal points:
// a file written with decimal commas ("0,05;0,02;0,03"), which the reader does not take.
bool ReadsWithDecimalPoints(QByteArray line, QTextCodec* codec)
{
    if (!line.contains(','))
        return false;
    line.replace(',', '.');
    const char* begin = line.constData();
    const char* end = begin + line.size();
    const char separator = DetectSeparator(begin, end);
    int cells = 0;
    const bool all = ForEachPiece(begin, end, &separator, 1, [&](const char* b, const char* e) {
        double value = 0.0;
        ++cells;
        return ParseDecimalCell(b, e, codec, value) && IsRecordableValue(value);
    });
    return all && cells > 0;
}

// Where the reading stopped and why, as the message box says it: the line, and the cell or the
// count of cells that is wrong.
QString WhereTheReadingStopped(const detail::DelimitedTextColumns::BadCell& bad, QTextCodec* codec)
{
    const QString line = ShownText(bad.lineText, bad.lineCut, codec);
    const QString number = QString::number(bad.line);
    // Filled in one go: the file's text may itself hold "%1".
    if (bad.cells != 0)
        return QString("line %1 holds \"%2\", %3 values where the file's lines hold %4")
            .arg(number, line, QString::number(bad.cells), QString::number(bad.width));
    const QString index = QString::number(bad.cell + 1);
    if (bad.cellText.trimmed().isEmpty() && !bad.cellCut)
        return QString("line %1 holds \"%2\", and its cell %3 is empty: a value is missing").arg(number, line, index);
    const QString cell = ShownText(bad.cellText, bad.cellCut, codec);
    double value = 0.0;
    const bool converts = !bad.cellCut && ParseDecimalCell(bad.cellText.constData(),
                                                           bad.cellText.constData() + bad.cellText.size(), codec, value);
    QString what = QStringLiteral("is not a number");
    if (converts && std::isfinite(value))
        what = QStringLiteral("is too large for a measured value");
    else if (converts)
        what = QStringLiteral("holds a value that is not a number (NaN or infinity)");
    if (line == cell)
        return QString("line %1 holds \"%2\", which %3").arg(number, line, what);
    return QString("line %1 holds \"%2\", and its cell %3, \"%4\", %5").arg(number, line, index, cell, what);
}

// What a user does about time stamps that give no rate: read the file at a rate typed in, or
// mend the stamps.
const QString WITHOUT_THE_TIME_STAMPS = QStringLiteral(
    " Untick \"Is the first row for frequency/timestamp?\" and type the rate in \"What is the frequency?\", or "
    "mend the file's time stamps.");

// The decimals a stamp written to `place` (LastDigitPlace) shows.
int DecimalsOf(int place)
{
    return std::min(15, std::max(0, -place));
}

// Why the time column of `path` gives no rate, where it breaks, or which stamp leaves the rate's
// grid; `lineOfRow` finds the line of a row of the column. The numbers the reader worked out (a
// step, the rate's step, the stamp the rate gives) are written in `locale`'s way; the file's
// own stamps stay as the file writes them, with its point.
QString TimeStampFailure(const QString& path, const QVector<double>& stamps,
                         const detail::DelimitedTextColumns::FirstColumn& digits, const detail::TimeStampGrid& grid,
                         const std::function<qint64(qint64)>& lineOfRow, const QLocale& locale)
{
    const auto stamp = [&](qint64 row) {
        return QString::number(stamps[int(row)], 'f', DecimalsOf(digits.PlaceOfRow(row)));
    };
    const auto computed = [&locale](double value, int decimals) { return NumberText(value, 'f', decimals, locale); };
    const qint64 last = stamps.size() - 1;
    if (grid.outcome == detail::TimeStampGrid::NO_RATE) {
        if (last < 1)
            return QString("The time stamps in the first column of %1 give no sampling rate: the file holds a single "
                           "line.")
                       .arg(path);
        return QString("The time stamps in the first column of %1 give no sampling rate of 1 sample/s or more: %2 "
                       "stamps from %3 s on line %4 to %5 s on line %6.")
                   .arg(path, QString::number(last + 1), stamp(0), QString::number(lineOfRow(0)), stamp(last),
                        QString::number(lineOfRow(last))) +
               WITHOUT_THE_TIME_STAMPS;
    }
    if (grid.breakRow >= 2) {
        // The step between two stamps shows their digits; the rate's step at least those that
        // tell one sample from the next.
        const qint64 row = grid.breakRow;
        const int decimals = std::max(DecimalsOf(digits.PlaceOfRow(row)), DecimalsOf(digits.PlaceOfRow(row - 1)));
        const int rateDecimals = std::min(15, std::max(decimals, int(std::ceil(std::log10(double(grid.breakRate))))));
        const double step = stamps[int(row)] - stamps[int(row - 1)];
        const QString before = QString::number(lineOfRow(row - 1));
        const QString after = step == 0.0 ? QString("as line %1 does").arg(before)
                                          : QString("%1 s %2 line %3")
                                                .arg(computed(std::fabs(step), decimals),
                                                     step > 0 ? QStringLiteral("after") : QStringLiteral("before"), before);
        return QString("The time stamps in the first column of %1 do not keep to one sampling rate: line %2 holds %3 s, "
                       "%4, where the lines before it step by %5 s (%6 samples/s).")
                   .arg(path, QString::number(lineOfRow(row)), stamp(row), after,
                        computed(1.0 / grid.breakRate, rateDecimals), QString::number(grid.breakRate)) +
               WITHOUT_THE_TIME_STAMPS;
    }
    // The rate's stamp shows at least the digits that tell one sample from the next.
    const int decimals = std::min(15, std::max(DecimalsOf(digits.PlaceOfRow(grid.offRow)),
                                               int(std::ceil(std::log10(double(grid.rate))))));
    return QString("The time stamps in the first column of %1 do not keep to one sampling rate: line %2 holds %3 s "
                   "where the rate they give, %4 samples/s (%5 steps from %6 s to %7 s), puts %8 s.")
               .arg(path, QString::number(lineOfRow(grid.offRow)), stamp(grid.offRow), QString::number(grid.rate),
                    QString::number(last), stamp(0), stamp(last), computed(grid.expected, decimals)) +
           WITHOUT_THE_TIME_STAMPS;
}

QVector<double> Scaled(QVector<double> column, double factor)
{
    for (double& value : column)
        value *= factor;
    return column;
}

} // namespace

CSVDataFile::CSVDataFile(const QString& path)
    : QObject(nullptr)
    , d(new CSVDataFileImpl([this](int percent) { emit Progress(percent); }))
{
    d->path = path;
    CalculateNumberOfColumns();
}

CSVDataFile::~CSVDataFile() = default;

void CSVDataFile::CalculateNumberOfColumns()
{
    d->numberOfColumns = CountColumnsOfFirstLine(d->path);
}

bool CSVDataFile::CanOpen(const QString& path)
{
    try
    {
        return CountColumnsOfFirstLine(path) > 2;
    }
    catch (const std::exception& e)
    {
        qWarning().noquote() << "Could not open CSV exception: " + QString::fromLocal8Bit(e.what());
        return false;
    }
}

int CSVDataFile::GetNumberOfColumns() const
{
    return d->numberOfColumns;
}

CSVDataFile::OpeningReturnValue CSVDataFile::ReadFile(const ComputationProgress& progress, bool firstColumnIsTime,
                                                      int xColumn, double frequency, UnitValue::Unit unit,
                                                      const QString& separator)
{
    qInfo().noquote() << "Reading data of " + d->path;
    try
    {
        progress.Report(0.0);
        OpeningReturnValue result = Open(progress.Stage(0.0, 0.9), separator, firstColumnIsTime);
        if (result == OPENING_SUCCESS)
        {
            result = ApplyToData(progress, firstColumnIsTime, xColumn, frequency, unit);
            if (result == OPENING_SUCCESS)
                return result;
        }
        d->data.reset();
        return result;
    }
    catch (const ComputationStopped&)
    {
        d->data.reset();
        throw;
    }
    catch (const std::exception& e)
    {
        // The user sees no log: the message says why, as far as it can be told.
        return Fail(QString("Reading %1 failed: %2").arg(d->path, QString::fromLocal8Bit(e.what())),
                    detail::WithCause(QString("The file %1 could not be read.").arg(d->path),
                                      detail::ReadFailureCause(e)));
    }
}

CSVDataFile::OpeningReturnValue CSVDataFile::ReadFile(bool firstColumnIsTime, int xColumn, double frequency,
                                                      UnitValue::Unit unit, const QString& separator)
{
    d->progress.Restart();
    const auto result = OpeningReturnValue(d->progress.Run([&](const ComputationProgress& progress) {
        return ReadFile(progress, firstColumnIsTime, xColumn, frequency, unit, separator);
    }));
    if (result == OPENING_CANCELLED)
        d->data.reset();
    return result;
}

void CSVDataFile::Cancel()
{
    d->progress.Cancel();
}

AcquisitionDataSPtr CSVDataFile::GetData() const
{
    return d->data;
}

QVector<QVector<double>> CSVDataFile::GetRawData() const
{
    return d->columns;
}

CSVDataFile::OpeningReturnValue CSVDataFile::Fail(const QString& warning, const QString& message)
{
    qWarning().noquote() << "CSVDataFile::ReadFile - " + warning;
    d->data.reset();
    emit Error(message);
    return OPENING_ERROR;
}

CSVDataFile::OpeningReturnValue CSVDataFile::Open(const ComputationProgress& progress, const QString& separator,
                                                  bool firstColumnIsTime)
{
    d->timeStampRate = 0;
    d->columns.clear();
    // The name may lead elsewhere since the columns were counted.
    const QString problem = FileToReadProblem(d->path);
    if (!problem.isEmpty())
        return Fail(problem, problem);
    QFile file(d->path);
    if (!DorvanAssert(file.open(QIODevice::ReadOnly), "CSVDataFile::Open", "Could not open file " + d->path))
    {
        emit Error(QString("The file %1 could not be opened: %2.").arg(d->path, file.errorString()));
        return OPENING_ERROR;
    }

    // The text: the file as it is, read by the reading threads piece by piece, or, with a
    // UTF-16 or UTF-32 byte-order mark, its lines decoded by QTextStream and joined as UTF-8
    // (each line then ends at its LF, a CR kept as QTextStream left it).
    const QByteArray head = file.peek(4);
    const auto startsWith = [&head](const char* mark, int length) {
        return head.size() >= length && std::memcmp(head.constData(), mark, size_t(length)) == 0;
    };
    QTextCodec* codec = QTextCodec::codecForLocale();
    QByteArray decoded;
    detail::TextSource text;
    bool stripCarriageReturn = true;
    if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2) || startsWith("\x00\x00\xFE\xFF", 4)) {
        QTextStream stream(&file);
        while (!stream.atEnd())
            decoded += stream.readLine().toUtf8() + '\n';
        codec = QTextCodec::codecForName("UTF-8");
        text = detail::TextSource(decoded.constData(), decoded.constData() + decoded.size());
        stripCarriageReturn = false;
    } else {
        qint64 offset = 0;
        if (startsWith("\xEF\xBB\xBF", 3)) {
            offset = 3;
            codec = QTextCodec::codecForName("UTF-8");
        }
        if (!DorvanAssert(file.handle() >= 0, "CSVDataFile::Open", "Could not read file " + d->path))
            return OPENING_ERROR;
        text = detail::TextSource(file.handle(), offset, std::max<qint64>(0, file.size() - offset));
    }

    const QByteArray given = separator.isEmpty() ? QByteArray() : codec->fromUnicode(separator);
    detail::DelimitedTextColumns::BadCell bad;
    detail::DelimitedTextColumns::FirstColumn timeColumn;
    const detail::DelimitedTextColumns::Outcome outcome =
        detail::DelimitedTextColumns::Parse(text, stripCarriageReturn, given, codec, WorkerThreadCount(), progress,
                                            d->columns, bad, firstColumnIsTime ? &timeColumn : nullptr);
    if (outcome == detail::DelimitedTextColumns::BAD_CELL) {
        DorvanAssert(false, "CSVDataFile::Open",
                     bad.cells != 0
                         ? QString("Line %1 has %2 values where the first has %3").arg(bad.line).arg(bad.cells).arg(bad.width)
                         : QString("Could not convert the element at %1 for line %2").arg(bad.cell).arg(bad.line));
        // The user sees no log: the box itself says where the reading stopped and why.
        QString message = QString("The file %1 could not be read as delimited numbers: %2.")
                              .arg(d->path, WhereTheReadingStopped(bad, codec));
        double value = 0.0;
        const bool noNumber = bad.cells == 0 && !bad.cellCut && !bad.cellText.trimmed().isEmpty() &&
                              !ParseDecimalCell(bad.cellText.constData(),
                                                bad.cellText.constData() + bad.cellText.size(), codec, value);
        if (noNumber && !bad.lineCut && ReadsWithDecimalPoints(bad.lineText, codec))
            message += QStringLiteral(" Its numbers seem to be written with decimal commas, which are not read: "
                                      "save the file with decimal points.");
        emit Error(message);
        return OPENING_ERROR;
    }

    if (!DorvanAssert(!d->columns.isEmpty(), "CSVDataFile::Open", "The data vector has a size of 0.") ||
        !DorvanAssert(!d->columns[0].isEmpty(), "CSVDataFile::Open", "The column 0 of the data vector has a size of 0."))
    {
        emit Error(QString("The file %1 holds no numbers.").arg(d->path));
        return OPENING_ERROR;
    }

    // The rate of the time stamps, which every one of them must bear out: the stamps a logger
    // writes are rounded, so that the first two alone may give another rate than the file's or
    // none, and a column with a jump or a pause gives no rate at all.
    if (firstColumnIsTime) {
        const QVector<double>& stamps = d->columns[0];
        const detail::TimeStampGrid grid =
            detail::TimeStampGrid::Check(stamps, timeColumn, WorkerThreadCount(), progress.Stage(1.0, 1.0));
        if (grid.outcome != detail::TimeStampGrid::ON_GRID) {
            // The lines the message names, each found once for both of its copies.
            std::map<qint64, qint64> lines;
            const auto lineOfRow = [&](qint64 row) {
                auto found = lines.find(row);
                if (found == lines.end())
                    found = lines.emplace(row, detail::DelimitedTextColumns::LineOfRow(text, stripCarriageReturn,
                                                                                      given, timeColumn, row))
                                .first;
                return found->second;
            };
            qWarning().noquote() << "CSVDataFile::ReadFile - " +
                                        TimeStampFailure(d->path, stamps, timeColumn, grid, lineOfRow, QLocale::c());
            emit Error(TimeStampFailure(d->path, stamps, timeColumn, grid, lineOfRow, QLocale()));
            return OPENING_ERROR;
        }
        d->timeStampRate = grid.rate;
    }
    return OPENING_SUCCESS;
}

CSVDataFile::OpeningReturnValue CSVDataFile::ApplyToData(const ComputationProgress& progress, bool firstColumnIsTime,
                                                         int xColumn, double frequency, UnitValue::Unit unit)
{
    const int columnCount = d->columns.size();
    if (xColumn < 0 || xColumn > columnCount - 3)
        return Fail(QString("%1 has %2 columns; X, Y and Z cannot start at column %3").arg(d->path).arg(columnCount).arg(xColumn),
                    QString("The file %1 has no columns %2 to %3 for the X, Y and Z axes.")
                        .arg(d->path)
                        .arg(xColumn + 1)
                        .arg(xColumn + 3));

    int rate = 0;
    if (firstColumnIsTime)
    {
        // Found by the reading, which checked every stamp against it.
        rate = d->timeStampRate;
    }
    else
    {
        // Below 1 Hz the truncated rate is 0 or negative, and the time stamps infinite or
        // running backwards.
        if (!(frequency >= 1.0 && frequency < INT_MAX + 1.0))
            return Fail(QString("the sampling frequency %1 is out of range").arg(frequency),
                        QString("The sampling frequency %1 Hz is not valid.").arg(frequency));
        rate = static_cast<int>(frequency);
    }

    progress.Report(0.90);

    // The recording shares the columns unless they are scaled from g.
    const bool gravity = unit == UnitValue::GRAVITY;
    auto channel = [&](int column) {
        return gravity ? Scaled(d->columns[column], GRAVITY_IN_METERS_PER_SECOND_SQUARED) : d->columns[column];
    };

    d->data = boost::make_shared<AcquisitionData>();
    d->data->SetSamplingFrequency(rate);
    d->data->AddAccelerationData(xColumn, channel(xColumn), AcquisitionData::X_DIRECTION);
    progress.Report(0.94);
    d->data->AddAccelerationData(xColumn + 1, channel(xColumn + 1), AcquisitionData::Y_DIRECTION);
    progress.Report(0.97);
    d->data->AddAccelerationData(xColumn + 2, channel(xColumn + 2), AcquisitionData::Z_DIRECTION);
    return OPENING_SUCCESS;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
