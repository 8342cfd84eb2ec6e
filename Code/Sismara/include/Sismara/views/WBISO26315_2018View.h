#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/views/BaseView.h>

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QProgressDialog;
class QTabWidget;
class QModelIndex;
class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

class ExposureFileSelectorWidget;
struct ExposureData;
class WBISO26315_2018;
class WBISO26315_2018ViewImpl;

// The ISO 2631-5:2018 lumbar-spine assessment of one subject: the subject's properties and
// three linked tables (exposures with their recordings, daily patterns of exposures, working
// years with their patterns), kept in ".quoriso" files; Update runs the calculation as a job
// off the window's thread (a snapshot of the subject and copies of the recordings in, the result
// texts out, Cancel through the job's progress) and shows R, the six disc-level results and the band-limited signals of every
// exposure. Not bound to the opened recording: the view loads the recordings its exposures
// name.
class SISMARA_EXPORT WBISO26315_2018View : public BaseView
{
    Q_OBJECT

public:
    struct ExposureRow
    {
        QString name;
        // The display text of the vehicle group.
        QString posture;
        QString seatPath;
        QString lumbarPath;
        QString handsPath;
        QString feetPath;
    };

    struct PatternRow
    {
        QString name;
        // (exposure name, duration in seconds).
        QVector<QPair<QString, int>> exposures;
    };

    struct YearRow
    {
        QString year;
        double height = 0.0;
        double weight = 0.0;
        // (pattern name, number of days).
        QVector<QPair<QString, int>> patterns;
    };

    // The settings key of the folder of the last input file.
    static const QString FILE_PATH_KEY;

    WBISO26315_2018View(const QString& title, QWidget* parent);
    // A run still going is cancelled and waited for.
    ~WBISO26315_2018View() override;

    // The data rows (the add rows left out).
    QVector<ExposureRow> GetExposures() const;
    QVector<PatternRow> GetPatterns() const;
    QVector<YearRow> GetYears() const;
    // Empty when the table has only its add row; else every header but the trailing free pair
    // and "Action".
    QStringList GetPatternHeaders() const;
    QStringList GetYearHeaders() const;
    QString GetFilePath() const;
    QString GetHeightUnit() const;
    QString GetWeightUnit() const;
    int GetYearOfBirth() const;
    // Why a value typed into the view cannot be used, as Update and Save say it (the first field
    // that refuses its text, named); empty when every field takes its text. The getters then
    // give the value from before it, which a report must not pass off as the one typed.
    QString GetRefusedInput() const;
    // Why the year of birth typed cannot be used, the field named with the view as
    // RefusedFieldNamed names it; empty while it can (or the view is closing). Of the fields that
    // refuse their text, the one a report of the year alone waits on: the units, the tables and
    // the recordings' graphs do not depend on it.
    QString GetRefusedYearOfBirth() const;
    // The "R Factor" result as the view shows it, written the user's way ("0,456" under German),
    // and as a report writes it, with a point whatever the user's locale; empty before a result.
    QString GetRFactorText() const;
    QString GetWrittenRFactor() const;
    // The result plot of an exposure (tab) and site ("Ground/Seat", "Lumbar/Back", "Hands",
    // "Feet"); null when there is none.
    QwtPlot* GetGraph(const QString& tab, const QString& subTab) const;

    // The structural check of a ".quoriso" file run before it is read.
    bool IsFileValid(const QString& path) const;

    // Whether the tables or the subject differ from the input last opened, saved or started
    // with New (recordings still being read count as what the file names).
    bool IsModified() const;

    // The plots of one exposure's band-limited signals after a run: one tab per body site with
    // data, at most the X, Y and Z curves each; null when no site has data.
    static QTabWidget* CreateExposurePlots(const ExposureData& exposure);

    // Before another analysis takes the view's place: unsaved tables, or a text a field refuses,
    // are offered to be saved (Save, Discard or Cancel, which keeps the view); a Save that saves
    // nothing keeps the view, back at the field that refused its text. Discard lets them go with
    // the view, which is as it was until it goes.
    bool MayClose() override;

    // Whether a run is in progress (from Update until its end is shown).
    bool IsCalculating() const;
    // The years of the last run as the calculation takes them (weights in kilograms, heights in
    // metres); empty before the first.
    WBISO26315_2018::Years GetRunYears() const;
    // The progress dialog of the run in progress; null when none runs.
    QProgressDialog* GetProgressDialog() const;

signals:
    void CalculationTerminated();

public slots:
    // Nothing to redraw: the view changes only on its own events.
    void UpdateInterface() override;
    virtual void OnUpdateRelease();
    void OnPropertyChanged();
    // "Add row" of each table.
    void OnCreateRowForExposure();
    void OnCreateRowForPattern();
    void OnCreateRowForYear();
    // The exposures or patterns the next table may name have changed.
    void OnExposureChanged();
    void OnPatternChanged();
    // A number typed into a cell that its column does not take: a box names the cell.
    void OnValueRefused(const QModelIndex& index, const QString& text);
    void OnCalculationDone(QString _riskFactor, QString _riskFactorT12L1, QString _riskFactorL1L2,
                           QString _riskFactorL2L3, QString _riskFactorL3L4, QString _riskFactorL4L5,
                           QString _riskFactorL5S1, QString _message);
    void OnCalculationCancelled();
    void OnCalculationError(QString _msg);
    void OnFileChanged(QString _filePath);
    void OnNewFile();
    void OnOpenFile();
    void OnSaveFile();
    void OnSaveAsFile();

protected:
    // The window the view is shown in asks, before it closes, whether unsaved tables may go.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The view itself closes when another analysis replaces it, and goes then whatever the
    // answer: unsaved tables are offered to be saved (Save or Discard), unless the user let them
    // go when the view was asked whether it may close (MayClose) and nothing changed since.
    void closeEvent(QCloseEvent* event) override;

private:
    friend class WBISO26315_2018ViewImpl;
    std::unique_ptr<WBISO26315_2018ViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
