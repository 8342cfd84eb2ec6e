#pragma once

#include <Sismara/recording/RawViewData.h>
#include <Sismara/SismaraExport.h>

#include <QModelIndex>
#include <QRectF>
#include <QVector>
#include <QString>
#include <QWidget>

#include <memory>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

class TabInterfaceImpl;
struct RawPageSettings;
struct SampledEnvelope;

// One page of the raw data view: the signal of one direction with its selections, the
// statistics of the selected samples, the offset (typed or automatic), and the block-RMS graph
// of the selected samples (each block at the time its first sample was taken, the sections of
// the selection apart, on the time axis of the signal). Selections are made by dragging on the signal plot, by typing
// start and end in the sections table, or from a selection file (".quor_sel"); each holds
// at least 1024 samples and is clamped to the recording. Every change of selections, offset,
// number of averages or automatic offset ends with the refresh: the signal plot at once, and
// the view (RawDataView) asked to compute what the page shows (automatic offset, RMS series,
// statistics), which it shows through ShowStatistics. The selections and the offset reach the
// data, which every analysis reads, at once; so does why the offset field refuses a text typed
// (RawViewData::GetOffsetRefusal), while the offset before it stays in use.
//
// Settings read when the page is built: "/Properties/RawDataView/NumberOfAverages" (512),
// "AutoOffset" (false), "OverlayDigital" (false), "OverlayDigitalColor" (green); the page
// writes "LastSelectionDirPath", the folder of its selection-file dialogs.
class SISMARA_EXPORT TabInterface : public QWidget
{
    Q_OBJECT

public:
    // The settings keys of the raw data view.
    static const QString NUMBER_OF_AVERAGES_KEY;
    static const QString AUTO_OFFSET_KEY;
    static const QString OVERLAY_DIGITAL_KEY;
    static const QString OVERLAY_DIGITAL_COLOR_KEY;
    static const QString LAST_SELECTION_DIR_KEY;

    // The number of averages a new page starts with (512 unless the settings say otherwise).
    static int StoredNumberOfAverages();
    // Whether a new page starts with the automatic offset on (off unless the settings say so).
    static bool StoredAutoOffset();

    // The page shows the selections the data hold already (carried over from another
    // recording, or made on an earlier page of the same data). `statisticsReady`: their RMS
    // series and statistics are current for StoredNumberOfAverages(), so the page shows them
    // without computing them again (the view computes the axes of a new recording side by
    // side); otherwise the page computes them as it is built. `envelope`: that of the
    // direction's samples (SetSignalEnvelope), found off the window's thread.
    explicit TabInterface(RawViewDataSPtr data, bool statisticsReady = false,
                          std::shared_ptr<const SampledEnvelope> envelope = {});
    ~TabInterface() override;

    RawViewDataSPtr GetRawViewData() const;
    // The envelope of the direction's samples, found off the window's thread before the page
    // is shown: its first drawing then reads the envelope instead of every sample.
    void SetSignalEnvelope(std::shared_ptr<const SampledEnvelope> envelope);
    QwtPlot* GetSignalPlot() const;
    QwtPlot* GetRmsPlot() const;
    // The page's selections in the order they were added (clamped to the recording).
    QVector<QRectF> GetSelections() const;
    // The current selection file; empty until one was opened or saved.
    QString GetSelectionFile() const;

    // "Accelerometer (m/s²)" as the amplitude title of both plots; the argument does not
    // change it. The spectrum views take their amplitude title from here.
    QString UpdateAxisTitles(RawViewDataSPtr data);

    // Writes the page's selections to `path` as a selection file: one line "x;y;width;height"
    // per selection. Replaces the file only once the whole file is written, so a failed
    // write keeps the previous one. Shows "Could not open file for writing." on failure.
    bool WriteSelectionFile(const QString& path);

    // Replaces the page's selections, on every page, by those of the selection file at `path`
    // (what "Open" does once a file is chosen), fitted to the recording (SelectionRule::Fit).
    // What was not taken as the file gives it (lines that are no selection, selections cut or
    // dropped) is the data's note (RawViewData::SetSelectionsNote), which the view shows above
    // the pages. Changes nothing, with a box, when the file cannot be read ("Could not open
    // file."), holds no selection, or none that this recording can take. True when the
    // selections were replaced. The file becomes the page's current selection file (the one
    // Save writes to) unless it was refused for what it holds.
    bool OpenSelectionFile(const QString& path);

    // The sections table: opens (or raises) the "Manage Data Sections" dialog.
    void OpenSectionsDialog();

    // Adds every rectangle as RawDataWasPicked adds one, all in one step: one merge and one
    // computation of the statistics, one redraw, one RawDataSelectionsAdded with the clamped
    // rectangles that were added. Those shorter than 1024 samples are left out without a
    // box, and returned (clamped to the recording), for the caller to say once.
    QVector<QRectF> AddSelections(const QVector<QRectF>& rects);

    // What the page asks the view to compute of its data: its number of averages and automatic
    // offset as they show now.
    RawPageSettings ComputationSettings() const;
    // Shows what the view computed for the page, now in its data: the offset (the automatic
    // one), the RMS graph and its labels, the statistics. `rmsEnvelope`, when given, is the
    // envelope of the data's RMS series, found with it.
    void ShowStatistics(std::shared_ptr<const SampledEnvelope> rmsEnvelope = {});
    // The widgets that show what the view computes for the page: the statistics, the RMS graph
    // and its labels and warning (not the settings, nor the signal and its selections).
    QList<QWidget*> ResultWidgets() const;
    // Of those, the ones whose values depend on the page's fields that refuse their text: for
    // the number of averages the block RMS (its graph, its labels and warning), for the offset
    // besides them the minimum, maximum and average of the samples. The start, end and length
    // of the selection depend on neither. Empty while no field refuses its text.
    QList<QWidget*> ResultWidgetsOfRefusedFields() const;
    // Why the page's offset field refuses its text, and why its number-of-averages field does;
    // empty while the field takes its text.
    QString OffsetProblem() const;
    QString AveragesProblem() const;

signals:
    void RawDataSelectionChanged(QRectF _newRect);
    void RawDataSelectionsAdded(QVector<QRectF> _newRects);
    // A removal made on this page by whichever way (the button, the sections table, the
    // context menu), for the other pages to remove the same selection.
    void SelectionRemoved(QRectF _newRect);
    void AllSelectionsRemoved();
    // The page's selections, offset, number of averages or automatic offset changed: what it
    // shows is to be computed again (the view that holds it does).
    void StatisticsWanted();

public slots:
    // Adds a selection: clamped to the recording, refused with "Selection must contain at
    // least 1024 samples" when shorter, ignored when wholly outside. An addition that other
    // pages mirror is announced once (the data's PropertyChanged, when the data changed), after
    // all of them added it; so is one of AddSelections.
    void RawDataWasPicked(QRectF _pickedRect);
    // Removes the page's first selection with exactly these left and right edges. A removal
    // that other pages mirror is announced once (the data's PropertyChanged, when the data
    // changed), after all of them removed it.
    void OnSelectionRemoved(QRectF _pickedRect);
    void OnNumberAvgChanged(int _value);
    void OnOffsetChanged(double _value);
    void OnContextMenuRequested();
    void OnOpenSelection();
    void OnSaveSelection();
    void OnSaveAsSelection();
    void OnRemoveAllSelection();
    void OnAutoOffset(bool _toggle);
    void OnAddClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The sections dialog removes a row's selection as the page's own removals do.
    friend class RawPageSectionsDialog;

    void Refresh();
    enum class Fit
    {
        OUTSIDE,   // wholly outside the recording: ignored without a word
        TOO_SHORT, // under 1024 samples once clamped
        INSIDE     // clamped to the recording
    };
    Fit ClampToRecording(QRectF& rect) const;
    // The item and its shape on the signal plot; the sections table is told by the caller.
    void AppendSelection(const QRectF& rect);
    // The one way a selection goes: from the page, the data, the table, and (announced by
    // SelectionRemoved) from the other pages.
    void RemoveSelectionAt(int index);
    void RemoveSelectionItem(int index, bool updatePlot);
    // Removes `rect` from the data, keeping what the page's other selections (all but the
    // one at `removedIndex`, -1 for none) still cover.
    void RemoveFromData(const QRectF& rect, int removedIndex);
    // Announces a change of the selections made on this page and mirrored on the others.
    void AnnounceChange();

    std::unique_ptr<TabInterfaceImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
