#pragma once

#include <Sismara/spectra/PSDSpectrumPropertiesIF.h>
#include <Sismara/SismaraExport.h>
#include <Tremdex/WindowFilterCalculator.h>

#include <QObject>
#include <QLocale>
#include <QString>

#include <memory>

class QGroupBox;
class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

class PSDSpectrumPropertiesWidgetsImpl;

// The inputs of the power spectral density: band limit, window, method, scaling, the Welch
// segment length, averaging and overlap, and the graph style. Built like the FFT panel (see
// FFTSpectrumPropertiesWidgets); the file's PSDData reads the four Welch and scaling getters
// through PSDSpectrumPropertiesIF. Every input starts as stored under its key (segment length,
// averaging and overlap by default at 1024, 8 and 50 %) and SaveSettings writes them all.
class SISMARA_EXPORT PSDSpectrumPropertiesWidgets : public QObject, public PSDSpectrumPropertiesIF
{
    Q_OBJECT

public:
    static const QString FILTER_ORDER_KEY;
    static const QString LOW_CUTOFF_KEY;
    static const QString HIGH_CUTOFF_KEY;
    static const QString SCALING_UNIT_KEY;
    static const QString FILTER_WINDOW_KEY;
    static const QString PSD_METHOD_KEY;
    static const QString GRAPH_STYLE_KEY;
    // The segment length (a number of samples, not an entry of the list), the averaging and
    // the overlap in percent.
    static const QString SEGMENT_LENGTH_KEY;
    static const QString AVERAGING_KEY;
    static const QString OVERLAP_KEY;
    // The Welch segment lengths the field takes. Any other text stays as typed, refused on the
    // list (marked, its tooltip saying why: GetSegmentLengthProblem).
    static constexpr int SHORTEST_SEGMENT = 64;
    static constexpr int LONGEST_SEGMENT = 32768;

    explicit PSDSpectrumPropertiesWidgets(QWidget* groupParent);
    ~PSDSpectrumPropertiesWidgets() override;

    // "Butterworth Filter": filter order, low and high cut-off (Hz).
    QGroupBox* CreateButterworthGroup();
    // "FFT Parameters": the filter window.
    QGroupBox* CreateFFTParametersGroup();
    // "PSD Parameters": method, scaling unit, segment length, averaging, graph style, overlap.
    // The Welch inputs are enabled only while the method is Welch.
    QGroupBox* CreatePSDParametersGroup();

    // Writes every input under its key: order, cut-offs, the indexes of the scaling unit,
    // window, method and graph style, the averaging, the overlap and the segment length (not
    // written while its text is no length: see GetRefusedInput).
    void SaveSettings();
    // The first input that refuses its text, in the order the groups show them (filter order,
    // cut-offs, segment length, averaging), whatever the method: one that SaveSettings could
    // not write as it shows it. Why, naming the field, in `problem`; null when none refuses.
    QWidget* GetRefusedInput(QString* problem) const;

    int GetFilterOrder() const;
    double GetLowCutoff() const;
    double GetHighCutoff() const;
    tremdex::WindowFilterCalculator::FilterWindowType GetFilterWindow() const;
    // 0 one-third-octave bands, 1 amplitude spectrum.
    int GetGraphStyle() const;
    // 1 periodogram, 2 Welch.
    int GetPSDMethod() const;

    // 1 (shown as "Off") to 100.
    int GetAveraging() override;
    // Percent, 0 to 90.
    int GetOverlap() override;
    // 0 linear, 1 logarithmic (dB).
    int GetScalingUnit() override;
    // The segment length as typed; 0 for a text that is no segment length.
    int GetSegmentLength() override;
    // Why the segment length's text is no length the Welch estimate can use, naming the field
    // as a number field names itself ('The Welch segment length "abc" is not a number.', "The
    // Welch segment length is empty: ..."); empty when it is one, or when the method is not
    // Welch, which reads no segment length.
    QString GetSegmentLengthProblem() const;

    // Selects an entry of the scaling-unit list (the PSD view selects 0 for bands).
    void SetScalingUnit(int index);
    void SetHighCutoffMaximum(double maximum);
    // Why the band limit cannot be used (a low cut-off at or above the high one), in words for
    // the user, its numbers in `locale`'s form (the user's in the window, QLocale::c() in a
    // report); empty when it can.
    QString GetCutoffProblem(const QLocale& locale = QLocale()) const;

    // The overlap of Welch segments in samples: round(length × percent / 100) with the
    // percent capped at 90 and at least one sample for a positive percent, but less than
    // the segment and never negative.
    static int CalculateOverlapSamples(int segmentLength, int overlapPercent);

signals:
    // A band-limit value, the window, the method or the scaling unit changed.
    void PropertyChanged();

private:
    std::unique_ptr<PSDSpectrumPropertiesWidgetsImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
