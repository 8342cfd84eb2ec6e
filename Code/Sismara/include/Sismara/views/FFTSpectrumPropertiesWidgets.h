#pragma once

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

class FFTSpectrumPropertiesWidgetsImpl;

// The inputs of the FFT spectrum: band limit, window and graph style. Not a widget: it builds
// titled group boxes on request (each once), parented to the widget given at construction,
// loads them from the settings as it builds them and writes them back in SaveSettings. The
// groups belong to whoever lays them out; the getters read the inputs as they are shown and
// give 0 while an input's group is not built (or was deleted).
class SISMARA_EXPORT FFTSpectrumPropertiesWidgets : public QObject
{
    Q_OBJECT

public:
    static const QString FILTER_ORDER_KEY;
    static const QString LOW_CUTOFF_KEY;
    static const QString HIGH_CUTOFF_KEY;
    static const QString FILTER_WINDOW_KEY;
    static const QString GRAPH_STYLE_KEY;

    explicit FFTSpectrumPropertiesWidgets(QWidget* groupParent);
    ~FFTSpectrumPropertiesWidgets() override;

    // "Butterworth Filter": filter order, low and high cut-off (Hz).
    QGroupBox* CreateButterworthGroup();
    // "FFT Parameters": filter window and graph style.
    QGroupBox* CreateFFTParametersGroup();

    // Writes order, cut-offs, window index and graph-style index under their keys.
    void SaveSettings();

    int GetFilterOrder() const;
    double GetLowCutoff() const;
    double GetHighCutoff() const;
    tremdex::WindowFilterCalculator::FilterWindowType GetFilterWindow() const;
    // 0 one-third-octave bands, 1 amplitude spectrum.
    int GetGraphStyle() const;

    // The views pass half the sampling rate of each recording: the high cut-off becomes the
    // chosen one (the stored value, or what the user set since), or the maximum when that is
    // lower, and PropertyChanged is emitted on a change. A lowered value is never the choice,
    // so a slow recording leaves no limit to the next.
    void SetHighCutoffMaximum(double maximum);
    // Why the band limit cannot be used (a low cut-off at or above the high one), in words for
    // the user, its numbers in `locale`'s form (the user's in the window, QLocale::c() in a
    // report); empty when it can.
    QString GetCutoffProblem(const QLocale& locale = QLocale()) const;
    // Why a field of the band limit refuses the text it shows, naming the field ('The low
    // cut-off "1,5" is not a number.'); empty while each takes its text. The getters give the
    // value before that text meanwhile.
    QString GetBandLimitRefusal() const;

signals:
    // A band-limit value, the window or the graph style changed.
    void PropertyChanged();

private:
    std::unique_ptr<FFTSpectrumPropertiesWidgetsImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
