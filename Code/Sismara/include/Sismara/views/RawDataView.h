#pragma once

#include <Sismara/FileAnalysisData.h>
#include <Sismara/RawViewData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/views/BaseView.h>

#include <QRectF>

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
// stretches. The other views see a changed selection by its revision (RawData::GetRevision).
// The pages redraw themselves whenever their data change. What the view prepares of a new
// recording (each axis's block-RMS series, statistics and the envelope its plot draws from)
// follows the one recompute rule of BaseView: for a long recording it runs off the window's
// thread with the view's progress, and the pages are built when it ends.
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

public slots:
    // Builds the pages for the recording, carrying over the selections the file's raw data
    // held before (clipped to the new recording).
    void OnNewFileOpened(FileAnalysisDataSPtr _data) override;
    // A page's change of its selections made on every other page (with their signals blocked,
    // so they do not echo it back).
    void OnRawDataSelectionChanged(QRectF _newSelection);
    void OnRawDataSelectionsAdded(QList<QRectF> _newSelections);
    void OnSelectionRemoved(QRectF _newSelection);
    void OnAllSelectionsRemoved();

protected:
    QVBoxLayout* GetLayout() const;
    // The recording and the raw data handed to the file for it.
    ViewInputs CurrentInputs() const override;
    // Prepares the pages of a new recording: each axis' block-RMS series, statistics and
    // envelope.
    Work PrepareWork() override;

private:
    std::unique_ptr<RawDataViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
