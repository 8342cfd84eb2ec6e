#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/views/BaseView.h>

#include <QMap>
#include <QString>

#include <memory>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

class WBISO26315_2004;
class WBISO26315_2004ViewImpl;

// The ISO 2631-5:2004 result view of a recording: the worker's exposure (typed here and
// confirmed with "Calculate"; typed and not yet calculated, it sets the results on show aside),
// the lumbar-spine response per axis as graphs and four summary values each, the R factor and
// the daily static compression dose. The view computes by the rule of BaseView from the whole
// recording (not the selections, which it says while there are any) and the exposure; a
// recording the analysis refuses (below 160 samples per second) leaves the view empty but for
// why, rather than showing the previous recording's results, and is refused once, not at every
// visit.
class SISMARA_EXPORT WBISO26315_2004View : public BaseView
{
    Q_OBJECT

public:
    // `data` must hold a recording; the view computes nothing until its first update.
    WBISO26315_2004View(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~WBISO26315_2004View() override;

    // The exposure of the last calculation (hours a day, days a year, years, age at the start),
    // as the spin boxes show it before the first; a value typed since is not taken.
    double GetHoursOfDailyExposure() const;
    double GetNumberOfDaysPerYear() const;
    double GetNumberOfYears() const;
    double GetAgeAtExposureStart() const;
    // The result texts as the view shows them, two decimals written the user's way ("0,18"
    // under German); empty before the first update and after a refusal.
    QString GetRFactorText() const;
    QString GetStaticCompressionDoseText() const;
    // The plot of direction 1, 2 or 3; null for any other.
    QWidget* GetDirectionGraph(int direction) const;
    // By summary (0 RMS, 1 peak, 2 crest factor, 3 acceleration dose), then direction 1 to 3.
    QMap<int, QMap<int, QString>> GetLumbarSpineAccelerationSummaries() const;
    // The same results as a report writes them: two decimals with a point whatever the user's
    // locale, as the programs that read a report rely on; empty where the view shows none.
    QString GetWrittenRFactor() const;
    QString GetWrittenStaticCompressionDose() const;
    QMap<int, QMap<int, QString>> GetWrittenLumbarSpineAccelerationSummaries() const;
    // Why the last update shows no results (the message the user was given when the analysis
    // refused the recording, which the view then shows in red); empty when it shows them or
    // before the first update.
    QString GetRefusal() const;
    // The line the view shows while the raw data view holds selections: the analysis covers
    // the whole recording, not the selections. Empty without selections.
    QString GetWholeRecordingNote() const;

    const WBISO26315_2004& GetAlgorithm() const;
    QwtPlot* GetXGraph() const;
    QwtPlot* GetYGraph() const;
    QwtPlot* GetZGraph() const;

public slots:
    void OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData) override;

protected:
    ViewInputs CurrentInputs() const override;
    QVariantList OwnInputs() const override;
    // The analysis on an analysis object of its own, which the view takes with its results; a
    // recording the models refuse is said so on the window's thread.
    Work PrepareWork() override;
    // The summaries, the assessment and the response plots, not the exposure typed.
    QList<QWidget*> ResultWidgets() const override;
    // The assessment (R factor and static compression dose): the lumbar-spine responses and
    // their summaries do not depend on the worker's exposure, whose fields are the view's own.
    QList<QWidget*> ResultWidgetsOfRefusedFields() const override;
    // The selections change nothing computed here, only whether the view says that it analyses
    // the whole recording.
    void OnRawDataChanged() override;

private:
    // The analysis refuses the recording, in a message box, and the view shows no result but
    // `refusal`, why.
    void Refuse(const QVector<double>& exposure, const QString& refusal);
    // The exposure typed in the view: hours, days, years, age.
    QVector<double> TypedExposure() const;
    static void SetExposure(WBISO26315_2004& analysis, const QVector<double>& exposure);
    // Why the models refuse the recording (none, or sampled below their rate); empty when
    // they take it.
    QString Refusal() const;
    // Says whether the analysis leaves selections aside (GetWholeRecordingNote).
    void ShowWholeRecordingNote();
    void ShowResults();

    std::unique_ptr<WBISO26315_2004ViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
