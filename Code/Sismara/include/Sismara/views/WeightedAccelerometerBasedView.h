#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/BaseView.h>

#include <qwt_samples.h>

#include <QString>
#include <QStringList>

#include <memory>

class QGroupBox;
class QTabWidget;
class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

class WeightedAccelerationSummaries;
class WeightedAccelerometerBasedViewImpl;

// The result view of a frequency-weighted acceleration analysis (whole body or hand-arm) of
// one opened recording: per direction a tab with the weighted one-third-octave spectrum as
// bars (a direction the application does not weight says so instead), the summary grid
// "Weighted Acceleration Summaries" (one row per direction and "Sum", one column per summary
// title the subclass passes; under it the analysis' note when the recording is sampled too
// slowly for the standard's frequency range), and the tab "aRMS Time History" with the
// running-RMS window length and table.
//
// The analysis runs by the rule of BaseView: its own inputs are the window length, the
// analysis' application and the band limit of the file's FFT data, which is the one the FFT
// view's panel shows, calculated there or not (as a report takes it). A new file or a subclass's
// selector computes at once while the view is shown, else when it is next shown; a window
// length being typed is taken once the typing pauses, and one the analysis cannot use is not
// computed with (GetWindowLength). A band limit set in the FFT view's panel sets the results on
// show aside (dimmed, with the strip's "Compute") until they are computed with it; while a field
// of it there refuses its text, the view computes nothing new and its strip names that field,
// its values (dimmed) those of the band limit in use, as for a field of its own (and so for an
// offset field of the raw view, BaseView::OffsetRefusal); one that passes no band leaves no
// values to show, which the view says above its panels in their place
// (BaseView::WhyNothingToShow), as the FFT view says it. Subclasses create two analyses of their standard and hand them to SetAlgorithm: the
// one on show, which the selectors set and the reports read, and the one the computations run
// on, which keeps its per-axis results from one computation to the next and hands its results
// over to the one on show.
class SISMARA_EXPORT WeightedAccelerometerBasedView : public BaseView
{
    Q_OBJECT

public:
    WeightedAccelerometerBasedView(const QString& title, FileAnalysisDataSPtr data, const QStringList& columnTitles,
                                   QWidget* parent);
    ~WeightedAccelerometerBasedView() override;

    // Takes ownership of both analyses (of one standard), deleting those held before.
    void SetAlgorithm(WeightedAccelerationSummaries* analysis, WeightedAccelerationSummaries* computing);

    // The running-RMS window in seconds from the window-length field, read as the program's
    // number fields read a number (the locale's decimal separator or a point): the default
    // (0.1, or one sample where a sample is longer), which the empty field shows, when it is
    // empty; at most the recording's duration, which the field then shows once the typing
    // pauses. 0 for a text that is no length the analysis can use (not a number, not positive,
    // shorter than one sample): the view then computes nothing, marks the field and says why
    // (InputProblem), its values set aside.
    double GetWindowLength() const;

    // Of the fields that refuse their text, the one that the view's values read, named as
    // outside the view (BaseView::RefusedFieldNamed): the FFT view's band limit and the raw
    // view's offsets for every value, and with `history` the window length, which the
    // running-RMS history alone is taken over (the band spectra, RMS, peaks, crest factors, VDV
    // and MTVV, the largest one-second running RMS, do not depend on it). Empty while none of
    // them does.
    QString RefusedFieldNamedOf(bool history) const;

    // The plot of direction 1, 2 or 3; null for any other.
    QWidget* GetDirectionGraph(int direction) const;
    // The analysis on show; null before SetAlgorithm.
    WeightedAccelerationSummaries* GetWeightedAccelerationSummaries() const;
    QStringList GetColumnTitles() const;

public slots:
    // Stores the recording (and renews its duration), hands the file to the analysis and
    // computes when the view is shown.
    void OnNewFileOpened(FileAnalysisDataSPtr _data) override;
    // Shows the analysis' results: summaries, running-RMS table and weighted band bars.
    void OnCalculationDone();
    // The window length was edited: computes once the typing pauses, when the view is shown.
    void OnValueChanged();

public:
    // Pause that ends a burst of keystrokes in the window-length field, in milliseconds.
    static const int TYPING_PAUSE_MS = 300;

protected:
    void OnActivatedChild() override;
    QVariantList OwnInputs() const override;
    // Why the window-length field holds no length the analysis can use, else why a field of the
    // view's own refuses its text, else why a band-limit field of the FFT view refuses its text
    // (naming that view's field), else an offset field of the raw view (OffsetRefusal); empty
    // when none does.
    QString InputProblem() const override;
    // The FFT view's band-limit field as InputProblem names it already.
    QString InputProblemNamed() const override;
    // While only a band-limit field of the FFT view is refused: its band limit in use, of which
    // the values shown are; while only an offset field of the raw view is: its offset in use.
    QString ValuesInUse() const override;
    // The Calculate of the analysis the computations run on, on a copy of the selections and
    // settings; the analysis on show takes its results and announces them through
    // DoneCalculatingWeightedValues, which OnCalculationDone shows.
    Work PrepareWork() override;
    // The direction plots, the summaries with their note and the running-RMS table; not the
    // selectors, the window length or the caution zone's fixed curves.
    QList<QWidget*> ResultWidgets() const override;
    // While only the window length refuses its text: the running-RMS history, which alone
    // depends on the window (the spectra, RMS, peaks, crest factors, VDV and MTVV, the largest
    // one-second running RMS, do not); otherwise all of ResultWidgets.
    QList<QWidget*> ResultWidgetsOfRefusedFields() const override;
    // The window-length field keeps to the duration of the samples analysed, which the
    // selections decide.
    void OnRawDataChanged() override;

    // Puts a selector above the direction tabs (index 0 of the left panel).
    void InsertSelector(QWidget* selector);
    // Boxes (the postures of an application selector) one above the other, beside the direction
    // tabs.
    void InsertSelector(const QList<QGroupBox*>& boxes);
    // The tab widget of the right panel ("aRMS Time History" first).
    QTabWidget* GetRightTabWidget() const;
    QwtPlot* GetDirectionPlot(int direction) const;
    // Sets the texts of the summary labels of one column, directions 1 to 4.
    void SetColumnText(const QString& columnTitle, const QString& text);
    // The bars the plot of direction 1, 2 or 3 shows once the analysis is done, which the
    // cursor read-out reads: by default one per inner band of the weighted spectrum.
    virtual QVector<QwtIntervalSample> DirectionBars(int direction) const;

private:
    // Follows the changes of the file's FFT data (the band limit the analysis reads), from
    // now on those of the FFT data the file holds now.
    void FollowFFTData();

    std::unique_ptr<WeightedAccelerometerBasedViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
