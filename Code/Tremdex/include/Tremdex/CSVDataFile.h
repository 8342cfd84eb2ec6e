#pragma once

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/TremdexExport.h>
#include <Utils/ComputationProgress.h>
#include <Utils/UnitValue.h>

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class CSVDataFileImpl;

// Reads recordings written as plain text: one line per sample instant, numbers separated
// by a tab, comma, semicolon, colon or blanks, no header line. The recording gets three
// channels X, Y and Z from three adjacent columns. No widgets: a loader runs ReadFile on its
// worker thread (which reads with the machine's threads) and may cancel it from another.
class TREMDEX_EXPORT CSVDataFile : public QObject
{
    Q_OBJECT

public:
    enum OpeningReturnValue
    {
        OPENING_SUCCESS = 0,
        OPENING_ERROR = 1,
        OPENING_CANCELLED = 2
    };

    // Counts the columns of the first line; throws a std::exception when the name is no regular
    // file (utils::FileToReadProblem's sentence: a named pipe or a device is never opened) or
    // ("Could not open file " + path) when the file cannot be opened.
    explicit CSVDataFile(const QString& path);
    ~CSVDataFile() override;

    // True when the name is a regular file whose first line has more than two cells.
    static bool CanOpen(const QString& path);

    int GetNumberOfColumns() const;

    // Reads the whole file. Channels come from columns xColumn, xColumn + 1, xColumn + 2
    // (zero-based, ids are the column numbers); the rate comes from the time stamps of column 0
    // when firstColumnIsTime (the number of steps over their span, rounded, which every stamp
    // must bear out within the rounding of its digits: a column with a jump, a pause or uneven
    // steps is refused with the line where it breaks, one whose stamps drift off the rate with
    // the first line off it), else from `frequency`. Values in GRAVITY
    // are converted to m/s². An empty separator chooses one for every line.
    //
    // `progress` is told the share read and asked between the pieces of the reading; once it
    // is cancelled the read throws ComputationStopped and leaves no recording. It reports up to
    // the last channel: the end is for whoever ends the computation to report. Emits Error,
    // not Progress.
    OpeningReturnValue ReadFile(const dorvan::kel::utils::ComputationProgress& progress, bool firstColumnIsTime,
                                int xColumn, double frequency, dorvan::kel::utils::UnitValue::Unit unit,
                                const QString& separator);
    // The same on a computation of the reader's own, which Cancel stops: emits Progress from 0
    // to 100, and returns OPENING_CANCELLED for a stopped read. A Cancel before it starts is
    // forgotten; one once it has shown 100 comes too late.
    OpeningReturnValue ReadFile(bool firstColumnIsTime, int xColumn, double frequency,
                                dorvan::kel::utils::UnitValue::Unit unit, const QString& separator = QString());

    // Asks a running ReadFile on the reader's own computation to stop; any thread.
    void Cancel();

    // The recording of the last successful read; null otherwise.
    AcquisitionDataSPtr GetData() const;
    // Every column of the file as read, unscaled.
    QVector<QVector<double>> GetRawData() const;

signals:
    void Progress(int _percent);
    // Why the read failed, for the user: the numbers the reader worked out are written in the
    // default locale's way, as the window writes its numbers ("1,001 s" under German), where
    // the log's copy keeps the point; what it quotes of the file stays as the file has it.
    void Error(const QString& _msg);

private:
    void CalculateNumberOfColumns();
    OpeningReturnValue Open(const dorvan::kel::utils::ComputationProgress& progress, const QString& separator,
                            bool firstColumnIsTime);
    OpeningReturnValue ApplyToData(const dorvan::kel::utils::ComputationProgress& progress, bool firstColumnIsTime,
                                   int xColumn, double frequency, dorvan::kel::utils::UnitValue::Unit unit);
    OpeningReturnValue Fail(const QString& warning, const QString& message);

    std::unique_ptr<CSVDataFileImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
