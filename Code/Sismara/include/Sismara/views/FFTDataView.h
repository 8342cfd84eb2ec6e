#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/BaseView.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class FFTDataViewImpl;

// The FFT of the samples selected in the raw view, one tab per direction X, Y, Z: the
// one-third-octave band spectrum as bars or the amplitude spectrum as a curve, over a
// logarithmic frequency axis. Above the plots the spectrum parameters and "Calculate", which
// hands them to the file's FFT data and draws again.
//
// Each new file gets a fresh FFT data from this view. A change of the selections or offset in
// the raw view, or a new file, redraws the view at once while it is shown and otherwise once it
// is shown; the parameters reach the file's FFT data at once either way, so the weighted
// analyses band-limit with them.
class SISMARA_EXPORT FFTDataView : public BaseView
{
    Q_OBJECT

public:
    FFTDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~FFTDataView() override;

public slots:
    // Enables "Calculate".
    void NeedToUpdateGraphs();
    // Announces the change, hands the parameters to the FFT data and draws the three spectra.
    void UpdateGraphs();
    void OnNewFileOpened(FileAnalysisDataSPtr _data) override;
    // Draws when the view is changed and not closing; the change is never cleared, so each
    // update draws again.
    void UpdateInterface() override;

private:
    void PushParameters();
    void RequestUpdate();

    std::unique_ptr<FFTDataViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
