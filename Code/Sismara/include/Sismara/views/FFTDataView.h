#pragma once

#include <Sismara/spectra/ButterworthParameters.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/views/BaseView.h>

#include <QPointF>
#include <QVector>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class FFTDataViewImpl;

// The FFT of the samples selected in the raw view, one tab per direction X, Y, Z: the
// one-third-octave band spectrum as bars or the amplitude spectrum as a curve, over a
// logarithmic frequency axis. Above the plots the spectrum parameters and "Calculate", which
// draws the spectra of the parameters shown.
//
// Each new file gets a fresh FFT data from this view, with the panel's parameters at once, and
// every edit of the panel reaches them at once, so the weighted analyses band-limit with the band
// limit on show (as a report does), drawn or not; while a band-limit field refuses its text, they
// keep the value before it and hear why, which the weighted views say. The view computes by the
// rule of BaseView: its own inputs are the panel's values; a new file or selection while it is
// shown draws at once, otherwise when it is next shown. A value edited and not yet calculated sets the spectra on
// show aside (dimmed, with the strip's "Compute") until they are those of the panel.
class SISMARA_EXPORT FFTDataView : public BaseView
{
    Q_OBJECT

public:
    FFTDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~FFTDataView() override;

public slots:
    // Enables "Calculate" and hands the panel's values to the file's FFT data.
    void NeedToUpdateGraphs();
    // "Calculate": UpdateInterface, which computes when the panel or the data changed.
    void UpdateGraphs();
    void OnNewFileOpened(FileAnalysisDataSPtr _data) override;

public:
    // The spectrum of direction 1, 2 or 3 as the view shows it, brought up to date first (an
    // empty one for another direction): the report reuses what the view computed.
    QVector<QPointF> GetSpectrum(int direction);
    // The band limit the panel shows, also one that passes nothing (the view says so instead of
    // drawing), as the file's FFT data hold it: a report writes it with what the view says.
    ButterworthParameters GetBandOnShow() const;

protected:
    QVariantList OwnInputs() const override;
    // The first field of the panel that refuses its text, else an offset field of the raw view
    // that does (OffsetRefusal): the spectra are of the selected samples with their offsets.
    QString InputProblem() const override;
    // While only an offset field of the raw view is refused: its offset in use.
    QString ValuesInUse() const override;
    // Hands the parameters to the FFT data, computes the three spectra on a copy of the
    // selections and settings and draws them.
    Work PrepareWork() override;
    // The spectra's tabs and the line that says why they are empty.
    QList<QWidget*> ResultWidgets() const override;

private:
    // The panel's values into the file's FFT data, and the empty plots' frame to their band.
    void PushParameters();
    // The panel's values into the file's FFT data only, with the band limit's refusal.
    void PushSettings();
    // Whether a band-limit field refuses its text, and why, into the file's FFT data: the
    // weighted analyses say it, and compute nothing new meanwhile.
    void PushBandLimitRefusal();
    // The spectra in `style`, or, with `nothing` (why there are none), empty plots under it.
    void ShowSpectra(const QVector<QVector<QPointF>>& spectra, int style, const QString& nothing = QString());

    std::unique_ptr<FFTDataViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
