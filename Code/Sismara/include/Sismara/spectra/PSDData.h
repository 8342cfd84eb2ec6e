#pragma once

#include <Sismara/spectra/ButterworthParameters.h>
#include <Sismara/spectra/PSDSpectrumPropertiesIF.h>
#include <Sismara/recording/RawData.h>
#include <Sismara/spectra/SharedSpectrumWorkspace.h>
#include <Sismara/SismaraExport.h>
#include <Tremdex/WindowFilterCalculator.h>

#include <QPointF>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class PSDDataImpl;

// The PSD settings of one opened file (window, method, graph style, band limit) and the
// per-axis power spectral densities the PSD view draws. The four Welch settings come from
// the view's properties panel, which PSDData watches but does not own: once the panel is
// deleted it reads as absent.
class SISMARA_EXPORT PSDData
{
public:
    enum PSDMethod
    {
        PERIODOGRAM = 1,
        WELCH = 2
    };

    // The method is the periodogram and there is no window until the view sets them.
    PSDData();
    // With the panel attached, without a log line.
    explicit PSDData(PSDSpectrumPropertiesIF* panel);
    ~PSDData();
    PSDData(const PSDData&) = delete;
    PSDData& operator=(const PSDData&) = delete;

    // The PSD of the axis's selected samples, each selected stretch's mean taken out (a
    // constant in the samples or the offset changes no density): PERIODOGRAM or WELCH
    // (segment length and overlap in samples, at most `averages` segments, <= 0 all; each
    // segment without its own mean, so that a drifting zero changes no Welch value); graph
    // style 0 gives the 43 bands 0.1 Hz to 1600 Hz, 1 the narrow-band points. Empty without
    // raw data or samples, for another method or style, and for Welch settings that do not
    // fit. The band limit plays no part; `scale` has no effect.
    QVector<QPointF> GetSpectrum(int direction, int segmentLength, int overlap, int averages, bool scale);
    // GetSpectrum of directions 1, 2 and 3, at indexes 0, 1 and 2: the same spectra, bit for
    // bit, but the three axes' periodograms are computed in one set of long buffers, which a
    // full shift's three would each take seconds to touch for the first time. `progress` hears
    // how far they are within each axis' long loops and is asked there: a cancel throws
    // ComputationStopped.
    QVector<QVector<QPointF>> GetSpectra(int segmentLength, int overlap, int averages, bool scale,
                                         const tremdex::ComputationProgress& progress);
    // With the periodogram method, the periodogram bands; otherwise empty.
    QVector<QPointF> GetPeriodogramBands(int direction, int segmentLength, int overlap, int averages, bool scale);

    // The panel's values; 0 (with a debug line) while no panel is attached.
    int GetAveragingValue();
    int GetOverlapValue();
    int GetScalingUnit();
    int GetSegmentLengthValue();
    // Attaches the panel (null detaches it). The panel must be a QObject.
    void SetPropertiesWidget(PSDSpectrumPropertiesIF* panel);

    ButterworthParameters GetButterworthParameters() const;
    void SetButterworthParameters(const ButterworthParameters& parameters);
    int GetGraphStyle() const;
    void SetGraphStyle(int style);
    int GetPSDMethod() const;
    void SetPSDMethod(int method);
    tremdex::WindowFilterCalculator::FilterWindowType GetWindowType() const;
    void SetWindowType(tremdex::WindowFilterCalculator::FilterWindowType type);

    // The names of FFTData::GetGraphStyleName.
    static QString GetGraphStyleName(int style);
    // 1 "Periodogram", 2 "Welch", otherwise empty.
    static QString GetPSDMethodName(int method);
    // "m/s²"
    QString GetUnitText() const;

    RawDataSPtr GetRawData() const;
    void SetRawData(const RawDataSPtr& data);
    // The recording's spectrum workspace that GetSpectra borrows (none: one of its own).
    void SetSpectrumWorkspace(const SharedSpectrumWorkspaceSPtr& workspace);

private:
    std::unique_ptr<PSDDataImpl> d;
};

typedef boost::shared_ptr<PSDData> PSDDataSPtr;

} // namespace sismara
} // namespace quor
} // namespace dorvan
