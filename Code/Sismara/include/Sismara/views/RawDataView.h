#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/recording/RawViewData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/views/BaseView.h>

#include <QRectF>
#include <QVector>

#include <memory>

class QVBoxLayout;

namespace dorvan {
namespace quor {
namespace sismara {

class RawDataViewImpl;
class TabInterface;

// The raw data view: one page (TabInterface) per acceleration direction of the opened
// recording. It gives the file the RawData that every analysis reads, and keeps the pages'
// selections alike: a selection added on one page is added on the others, and one removed
// from the page's selection list is removed from the others, so all analyses read the same
// stretches. The other views see a changed selection or offset at once, by its revision
// (RawData::GetRevision).
//
// What the view computes follows the one recompute rule of BaseView, for a long recording off
// the window's thread with the view's progress and Cancel: what it prepares of a new recording
// (each axis's block-RMS series, statistics and the envelopes its plots draw from), after which
// the pages are built; and, whenever a page's selections, offset, number of averages or
// automatic offset change, what the pages show of them (the automatic offset, the RMS series and
// the statistics), the values shown before dimmed meanwhile. Its inputs are the raw data with
// their selections and offsets and each page's number of averages and automatic offset.
class SISMARA_EXPORT RawDataView : public BaseView
{
    Q_OBJECT

public:
    // Throws DorvanException<std::runtime_error> "The data is null." for empty data.
    RawDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~RawDataView() override;

    // The page's data of direction 1, 2 or 3; empty when the view has no page for it.
    RawViewDataSPtr GetRawViewData(int direction) const;
    // The page of that direction; null when there is none. The pages are children of the view.
    TabInterface* GetPage(int direction) const;
    // The field of the page of `direction` that refuses its text among those its values read:
    // the offset, which the signal's statistics and its block RMS are taken with, and with
    // `rms` the number of averages, which the block RMS is taken over. Named with the view and
    // the axis as outside the view ('The Raw Data View's Y offset "abc" is not a number.');
    // empty when neither refuses its text, or the view has no page for the direction.
    QString RefusedFieldNamedOf(int direction, bool rms) const;

public slots:
    // Builds the pages for the recording from the file's raw data, with the selections they
    // hold: those carried over from the recording before when it was accepted
    // (FileAnalysisData::CarrySelectionsFrom; taken here from the file shown before for a file
    // that has no raw data yet). A note beside the pages' tabs shows the raw data's note on their
    // selections (what of them was cut or dropped) until they change.
    void OnNewFileOpened(FileAnalysisDataSPtr _data) override;
    // A page's change of its selections made on every other page (with their signals blocked,
    // so they do not echo it back).
    void OnRawDataSelectionChanged(QRectF _newSelection);
    void OnRawDataSelectionsAdded(QVector<QRectF> _newSelections);
    void OnSelectionRemoved(QRectF _newSelection);
    void OnAllSelectionsRemoved();

protected:
    QVBoxLayout* GetLayout() const;
    void OnRawDataChanged() override;
    // The recording and the raw data handed to the file for it.
    ViewInputs CurrentInputs() const override;
    // Prepares the pages of a new recording: each axis' block-RMS series, statistics and
    // envelopes; once they are built, computes what the pages show of their settings now.
    Work PrepareWork() override;
    // The values of the pages that are not those of their settings now.
    QList<QWidget*> ResultWidgets() const override;
    // A page's field named with the view and the page's axis ("The Raw Data View's X offset
    // ..."), as the views that read the offsets name it.
    QString InputProblemNamed() const override;
    // Of the page on show: why each of its fields refuses its text, the offset's and the number of
    // averages'; and while its values are to be computed (its selections changed since, say),
    // which nothing is while a field anywhere refuses its text, the fields of the other pages
    // that hold them, named with their page ("The X page's offset ..."). Empty when the page's
    // own fields take their text and its values are those of its settings.
    QString RefusalOnShow() const override;

private:
    friend class RawDataViewImpl;
    // What the pages show, computed again for those whose settings or data changed.
    Work RecomputeWork();

    std::unique_ptr<RawDataViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
