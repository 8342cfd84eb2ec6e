#include <Sismara/views/MouseMoveGrabber.h>

#include "views/plots/ReadOutText.h"
#include "views/plots/WholePlot.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QToolTip>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

MouseMoveGrabber::MouseMoveGrabber(QwtPlot* plot, QwtPlotCurve* curve, const QString& name, double indexFactor)
    : m_Plot(plot)
    , m_IndexFactor(indexFactor)
{
    SetCurve(curve, name);
}

MouseMoveGrabber::MouseMoveGrabber(QwtPlot* plot, const QVector<QwtPlotCurve*>& curves,
                                   const QVector<QString>& names, double indexFactor)
    : m_Plot(plot)
    , m_Curves(curves)
    , m_Names(names)
    , m_IndexFactor(indexFactor)
{
}

MouseMoveGrabber::~MouseMoveGrabber() = default;

void MouseMoveGrabber::SetCurve(QwtPlotCurve* curve, const QString& name)
{
    m_Curves.clear();
    m_Names.clear();
    if (curve != nullptr) {
        m_Curves.append(curve);
        m_Names.append(name);
    }
}

void MouseMoveGrabber::SetIndexFactor(double factor) { m_IndexFactor = factor; }

qint64 MouseMoveGrabber::NearestSample(const QwtPlotCurve* curve, double x)
{
    // The first sample at or right of x, by bisection over the ascending x values.
    qint64 low = 0;
    qint64 high = qint64(curve->dataSize());
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (curve->sample(size_t(middle)).x() < x)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == qint64(curve->dataSize()))
        return low - 1;
    if (low > 0 && x - curve->sample(size_t(low - 1)).x() < curve->sample(size_t(low)).x() - x)
        return low - 1;
    return low;
}

QString MouseMoveGrabber::ReadOut(double x) const
{
    QStringList lines;
    for (int i = 0; i < m_Curves.size(); ++i) {
        const QwtPlotCurve* curve = m_Curves[i];
        // A curve without samples has no sample to read: it adds no line.
        if (curve == nullptr || curve->dataSize() == 0)
            continue;
        const qint64 count = qint64(curve->dataSize());
        qint64 index = 0;
        if (m_IndexFactor == 0.0) {
            index = NearestSample(curve, x);
        } else {
            // Truncation, as a sample index is the start of the sample's period.
            const double scaled = x * m_IndexFactor;
            index = std::isfinite(scaled) ? qint64(std::max(-1.0, std::min(scaled, double(count)))) : 0;
            index = std::max<qint64>(0, std::min(index, count - 1));
        }
        // The curve's name before its values where it has one ("X: (2.35, 0.18)"); the one
        // curve of a raw page or a spectrum has none, and its values stand alone: a bare ": "
        // before them read as a name left out.
        const QString name = i < m_Names.size() ? m_Names[i] : QString();
        const QString values = readout::Pair(x, curve->sample(size_t(index)).y());
        lines << (name.isEmpty() ? values : name + QStringLiteral(": ") + values);
    }
    // A break between lines only: a skipped last curve leaves no empty line under the others.
    return lines.join(QLatin1Char('\n'));
}

bool MouseMoveGrabber::eventFilter(QObject* watched, QEvent* event)
{
    // Every mouse event travels on: a rectangle picker or a panner on the same canvas needs
    // the presses and the moves, whichever filter was installed first.
    if (event->type() == QEvent::MouseMove) {
        if (const QwtPlot* plot = WholePlot(m_Plot)) {
            auto* move = static_cast<QMouseEvent*>(event);
            const double x = plot->invTransform(QwtPlot::xBottom, move->pos().x());
            QToolTip::showText(move->globalPos(), ReadOut(x));
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
