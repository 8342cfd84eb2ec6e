#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/jobs/JobEnd.h>
#include <Sismara/views/ViewInputs.h>
#include <Utils/ComputationProgress.h>
#include <Windara/ViewWidget.h>

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
using kel::utils::ComputationStopped;

class BaseViewImpl;

// The base of every analysis view: binds the view to the opened recording and holds the one
// rule for when a view computes (RecomputeRule): when, and only when, its recording, its
// selection or one of its own inputs changed since its last computation. UpdateInterface
// applies it, whoever asks: the tab that becomes current, an input edited in the view, a
// report about to be written, and a change of the file's selections (the file's
// RawDataChanged, whoever made it: the raw view's pages, its sections dialog that stays open
// over another tab, a selection file, an import that carries selections over), which a view on
// show follows at once (OnRawDataChanged). Nothing else is announced between views; each one
// reads what it computes from when asked. A closing view never computes again.
//
// A long computation (a view's first showing on a full shift) runs off the window's thread:
// the view shows its progress with a Cancel button and the window goes on answering. Its
// result is shown only if, when it arrives, the inputs are still those it was computed for;
// otherwise it is discarded and the rule decides again. A cancelled computation, or one of a
// view that is closing, shows nothing; a Cancel that comes once the computation has ended with
// its results is refused, as for every job (PoolJob), and they are shown. A short recording is
// computed by the same function on the window's thread.
//
// A computation ends one of the four ways of a job (JobEnd): with its results, or with nothing
// to show and why (which the view says in place of results), cancelled, or failed with its
// cause. Results on show belong to the settings on show, or the view says that they do not:
// while a computation runs, the results of the previous settings are dimmed and the progress
// strip says whose they are; after one that ended without results (cancelled, discarded), and
// as soon as a setting is edited and not yet computed (a value typed into the view's panel, or
// for the weighted views the FFT view's band limit), the strip says that nothing is computed
// for the settings now and offers "Compute", whether the view computes on the window's thread
// or off it; after one that failed it says so with the cause. A setting the view cannot compute
// with (InputProblem: a value typed that it cannot use) is computed neither as typed nor as
// anything in its place: the strip says why, without "Compute", until it is mended. A computation on the window's
// thread itself shows no strip: it ends before the window draws again. The failed inputs are
// not computed again unasked: "Compute", the view's own Calculate and an export ask
// (ComputeAgain).
//
// A view is owned by its Qt parent (the view manager); nothing holds it by a shared pointer.
class SISMARA_EXPORT BaseView : public kel::windara::ViewWidget
{
    Q_OBJECT

public:
    // The type names under which the data views are registered with the view manager.
    static const QString RAW_DATA_VIEW;
    static const QString FFT_DATA_VIEW;
    static const QString PSD_DATA_VIEW;

    // `data` may be empty: each subclass decides whether that is an error. Nothing is computed
    // yet, and the closing flag is clear.
    BaseView(const QString& title, QWidget* parent, FileAnalysisDataSPtr data);
    ~BaseView() override;

    // Marks the view as being closed; the mark is never taken back.
    void SetClosing();
    // Asked before the view is closed to make room for another analysis, which opens only
    // afterwards: whether it may go. A view holding work the user has not saved asks whether
    // to save it, and the user may keep the view (false); what the user lets go goes only with
    // the view. True by default, for a view that holds nothing to save.
    virtual bool MayClose();
    bool IsClosing() const;
    // Whether UpdateInterface would compute nothing: the results on show are those of the
    // inputs now, their computation failed, or the view is closing.
    bool IsCurrent() const;
    // Whether the computation of the inputs now failed (and its results are not on show).
    bool HasFailed() const;
    // Why the results on show are not those of the inputs now: their computation failed, with
    // its cause, or nothing is computed for them (with why, when the view cannot compute with
    // them: InputProblem). Empty when they are, or when the view is closing. A report, which must not stand on the results of other settings, is refused
    // with it.
    QString WhyResultsNotCurrent() const;
    // The same, as said outside the view (a report refused for it): the field the view waits
    // on named with its view, and for the raw view's pages with its axis ('Not computed for the
    // current settings: the FFT Data View's low cut-off "1,5" is not a number.', '... the Raw
    // Data View's X offset "2.500" could be ...'), as the strips of the views that wait on
    // another's field name it.
    QString WhyResultsNotCurrentNamed() const;
    // The field the view waits on while it refuses its text, named so (InputProblemNamed);
    // empty while none does.
    QString RefusedFieldNamed() const;
    // Of the fields RefusedFieldNamed may name, the one that the view's values of axis
    // `direction` (1 to 3) read: the view's own fields (and another view's it computes with,
    // such as the FFT view's band limit), then the raw view's offset of that axis alone, with
    // which that axis' samples are taken; for 0, the view's own fields alone, which the settings
    // it computes with are, and the offsets are not. Named as RefusedFieldNamed names it; empty
    // while none of them refuses its text.
    QString RefusedFieldNamedOfAxis(int direction) const;
    // Whether the results on show are those of the inputs in use while a field refuses its text
    // (InputProblem): those of the settings on show but for that text. The values that do not
    // depend on the refused field are then those of the settings on show, and the view dims
    // only the others (ResultWidgetsOfRefusedFields). False while no field refuses its text.
    bool ShowsResultsOfInputsInUse() const;
    // Why results are not those of the settings on show while `refusal`, a field's refusal as
    // said outside the view, stands: 'Not computed for the current settings: the Raw Data
    // View's X offset "abc" is not a number.', as WhyResultsNotCurrent says it.
    static QString NotComputedBecause(const QString& refusal);
    // What the view says in place of results: why the computation on show ended with nothing
    // to show (JobEnd::Nothing), in the words the view says it in; empty while the view shows
    // results. A report writes it where the pictures and tables of those results would stand,
    // in its own form (WrittenWhyNothingToShow): its numbers with a point, whatever the user's
    // locale, where the view writes them the user's way.
    QString WhyNothingToShow() const;
    QString WrittenWhyNothingToShow() const;

    FileAnalysisDataSPtr GetFileAnalysisData() const;

    // What holds the view's own widgets: a subclass lays them out on it, never on the view.
    // It fills the view and shrinks with it as far as its layout lets (the plots, whose
    // minimum is small, first); below that it scrolls inside the view, so that a view never
    // makes the main window larger than the user chose and nothing of it is out of reach. The
    // computation strip stays at the view's foot, outside it.
    QWidget* Content() const;

    // Whether a computation of this view runs off the window's thread.
    bool IsComputing() const;
    // Stops the running computation: nothing of it is shown, and the view computes when it is
    // next asked (its inputs are not those of a computation shown). Refused once the
    // computation has ended with its results.
    void CancelComputation();
    // How far the running computation is, 0 to 100.
    int ComputationPercent() const;

    // A recording of at least this many samples per axis is computed off the window's
    // thread; a shorter one on it, within a blink (a banner shown and hidden at once would
    // only flicker). Tests set 0 to compute every recording off the thread.
    static void SetBackgroundFromSamples(qint64 samples);
    static qint64 BackgroundFromSamples();

signals:
    // A computation off the window's thread has started or has ended (shown or not).
    void ComputationStarted();
    void ComputationEnded();

public slots:
    // Stores the recording, then computes when the view is shown.
    virtual void OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData);
    // Computes and draws, under the wait cursor, when the inputs changed since the last
    // computation; otherwise does nothing.
    virtual void UpdateInterface();
    // What the user's "Compute" and "Calculate" and an export ask: UpdateInterface, which after
    // a failure of the inputs now computes them again.
    void ComputeAgain();

protected:
    void SetFileAnalysisData(const FileAnalysisDataSPtr& data);
    // What the view computes from now. By default the recording, its selections and OwnInputs.
    virtual ViewInputs CurrentInputs() const;
    // The view's own inputs by value (its parameters as they stand); none by default.
    virtual QVariantList OwnInputs() const;
    // Why the view cannot compute with its inputs now (a value typed that it cannot use), in
    // the user's words; empty when it can. By default the problem of the first number field of
    // the view that refuses its text (TypedNumberBox::FirstRefused), which names the field. While
    // there is one the view computes nothing, not even when asked: the results on show stay,
    // set aside, and the strip says why without offering "Compute"; a report is refused with it
    // (WhyResultsNotCurrent).
    virtual QString InputProblem() const;
    // InputProblem as said outside the view: a field of the view's own named with the view ("The
    // PSD Data View's Welch segment length ..."), a field of another view as InputProblem names
    // it already (OffsetRefusal).
    virtual QString InputProblemNamed() const;
    // `problem`, a field's refusal that names the field first ("The low cut-off ..."), with the
    // field named as a field of `owner` ("The FFT Data View's low cut-off ...") and, when given,
    // of its `axis` ("The Raw Data View's X offset ..."); unchanged when it does not begin so.
    static QString NamedAsFieldOf(const QString& owner, const QString& problem, const QString& axis = QString());
    // Whose values the results on show are while the view computes nothing for InputProblem and
    // they are those of the inputs in use (the settings on show but for the text refused), in
    // words that end "The values shown are those of", which the strip says; empty (the default)
    // says "the previous settings". Values of another recording (one imported since) the strip
    // says are those of "the previous recording", and "the previous recording and settings" when
    // the settings are others too.
    virtual QString ValuesInUse() const;
    // What the strip says stops the values on show while the view computes nothing for
    // InputProblem, in the user's words: by default InputProblem. A view of pages says it of the
    // page on show (the raw view: each field of the page that refuses its text, and the field of
    // another page that holds the page's values). Empty when the values on show are those of
    // their settings all the same: the strip then says nothing.
    virtual QString RefusalOnShow() const;
    // For a view that reads the selected samples with the offsets of the raw view's pages: why
    // an offset field there refuses its text, naming that view's field ('The Raw Data View's Y
    // offset "2.500" could be 2,5 or 2500: type 2500 or 2,5.'), the first axis's from X to Z;
    // empty while none does. The offset in use is then the one before that text, and such a
    // view waits on the field as on one of its own (its InputProblem says it).
    QString OffsetRefusal() const;
    // While InputProblem is OffsetRefusal: the offset in use of that axis, of which the values
    // shown are ("the Raw Data View's Y offset in use, 0 m/s²"), for ValuesInUse; else empty.
    QString OffsetInUse() const;

    // What shows a computation's results; run on the window's thread.
    using Show = JobEnd::Show;
    // A computation: reads only what it captured (copies of the small inputs, the recording by
    // shared pointer), reports to the progress and says how it ended: JobEnd::Result with what
    // shows its results, or JobEnd::Nothing with why there are none (and what says so in the
    // view); a failure throws, or returns JobEnd::Failed with its cause. A cancel is its job's
    // to say.
    using Work = std::function<JobEnd(const ComputationProgress&)>;
    // The view's computation of the inputs now, prepared on the window's thread (the widgets
    // read, what the computation reads copied): one function, which runs on the window's thread
    // for a short recording and off it for a long one. An empty Work (the default) computes
    // nothing.
    virtual Work PrepareWork();
    // Whether the recording is long enough to compute off the window's thread.
    bool ComputesInBackground() const;
    // The widgets that show results (plots, summaries, tables), not the settings: dimmed while
    // the results on show are not those of the settings on show. None while they show none,
    // and by default (a view that clears its results when its inputs change has nothing of
    // other settings to mark).
    virtual QList<QWidget*> ResultWidgets() const;
    // Of ResultWidgets, those whose values depend on the fields that refuse their text
    // (InputProblem): the only ones dimmed while the results on show are those of the inputs in
    // use, a text refused besides them; the others are those of the settings on show. By
    // default all of ResultWidgets.
    virtual QList<QWidget*> ResultWidgetsOfRefusedFields() const;
    // UpdateInterface when the view is shown; a hidden view computes when it is next shown.
    void UpdateIfShown();
    // The file's selections or offsets changed, or an offset field's refusal
    // (FileAnalysisData::RawDataChanged), once the edit that announced it has ended: by default
    // UpdateIfShown, which computes when they are inputs of the view; a view not on show says at
    // once whether its results are still those of its inputs (ShowResultsStanding). A view
    // that shows something of the selections besides its results says it here too.
    virtual void OnRawDataChanged();
    // Says whether the results on show belong to the inputs now: the strip, and the dimming of
    // the result widgets (never of the settings). Called after every change of what the view
    // computes from; no computation starts.
    void ShowResultsStanding();
    // From now on an edit of any input inside `panel` (a value typed or stepped, a number field
    // refusing its text or taking one again, an entry chosen, a box ticked) has the view say at
    // once whether its results are still those of the settings on show (ShowResultsStanding),
    // before anything is computed.
    void FollowInputs(QWidget* panel);
    // Called by a computation's Show that sets inputs of the view from the results it shows
    // (the raw view's automatic offset, found from the selections it computed for): the inputs
    // as the Show leaves them, not those the computation was prepared from, are then those of
    // the results on show, and nothing is computed again for them.
    void ResultsSetTheirInputs();

    void showEvent(QShowEvent* event) override;

private:
    friend class BaseViewImpl;

    // CurrentInputs, marked refused while InputProblem stands: they then belong to no results.
    ViewInputs Now() const;

    std::unique_ptr<BaseViewImpl> d;
};

// The 44 nominal one-third-octave band centres from 0.02 Hz to 400 Hz, ascending (0.032, not
// 0.0315): the band axis of the whole-body analyses, over which views chart band values.
SISMARA_EXPORT extern const QVector<double> THIRD_OCTAVE_CENTRE_FREQUENCIES;

} // namespace sismara
} // namespace quor
} // namespace dorvan
