#pragma once

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/TremdexExport.h>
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
// channels X, Y and Z from three adjacent columns. No widgets, no threads: a loader runs
// ReadFile on its worker thread and may call Cancel from another.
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

    // Counts the columns of the first line; throws a std::exception
    // ("Could not open file " + path) when the file cannot be opened.
    explicit CSVDataFile(const QString& path);
    ~CSVDataFile() override;

    // True when the first line has more than two cells.
    static bool CanOpen(const QString& path);

    int GetNumberOfColumns() const;

    // Reads the whole file. Channels come from columns xColumn, xColumn + 1, xColumn + 2
    // (zero-based, ids are the column numbers); the rate comes from the first two time
    // stamps of column 0 when firstColumnIsTime, else from `frequency`. Values in GRAVITY
    // are converted to m/s². An empty separator chooses one for every line.
    OpeningReturnValue ReadFile(bool firstColumnIsTime, int xColumn, double frequency,
                                dorvan::kel::utils::UnitValue::Unit unit, const QString& separator = QString());

    // Asks a running ReadFile to stop; any thread.
    void Cancel();
    // For tests: the bytes of text that the reads of every CSVDataFile of the process have
    // read so far, counted as each piece's read begins. Its growth after a Cancel shows how
    // far the reading threads went before they saw it.
    static qint64 GetBytesReadSoFar();

    // The recording of the last successful read; null otherwise.
    AcquisitionDataSPtr GetData() const;
    // Every column of the file as read, unscaled.
    QVector<QVector<double>> GetRawData() const;

signals:
    void Progress(int _percent);
    void Error(const QString& _msg);

private:
    void CalculateNumberOfColumns();
    OpeningReturnValue Open(const QString& separator);
    OpeningReturnValue ApplyToData(bool firstColumnIsTime, int xColumn, double frequency,
                                   dorvan::kel::utils::UnitValue::Unit unit);
    bool IsCancelled() const;
    void EmitProgress(int percent);
    OpeningReturnValue Fail(const QString& warning, const QString& message);

    std::unique_ptr<CSVDataFileImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
