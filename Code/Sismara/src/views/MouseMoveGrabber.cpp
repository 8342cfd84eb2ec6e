#include <Sismara/views/MouseMoveGrabber.h>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QEvent>
#include <QMouseEvent>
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

QString MouseMoveGrabber::ReadOut(double x) const
{
    QString text;
    for (int i = 0; i < m_Curves.size(); ++i) {
        const QwtPlotCurve* curve = m_Curves[i];
        // A curve without samples has no sample to read: it adds no line.
        if (curve == nullptr || curve->dataSize() == 0)
            continue;
        const qint64 count = qint64(curve->dataSize());
        // Truncation, as a sample index is the start of the sample's period.
        const double scaled = x * m_IndexFactor;
        qint64 index = std::isfinite(scaled) ? qint64(std::max(-1.0, std::min(scaled, double(count)))) : 0;
        index = std::max<qint64>(0, std::min(index, count - 1));
        text += QStringLiteral("%3: (%1, %2)")
                    .arg(x)
                    .arg(curve->sample(size_t(index)).y())
                    .arg(i < m_Names.size() ? m_Names[i] : QString());
        if (i != m_Curves.size() - 1)
            text += QLatin1Char('\n');
    }
    return text;
}

bool MouseMoveGrabber::eventFilter(QObject* watched, QEvent* event)
{
    // Every mouse event travels on: a rectangle picker or a panner on the same canvas needs
    // the presses and the moves, whichever filter was installed first.
    if (event->type() == QEvent::MouseMove && m_Plot != nullptr) {
        auto* move = static_cast<QMouseEvent*>(event);
        const double x = m_Plot->invTransform(QwtPlot::xBottom, move->pos().x());
        QToolTip::showText(move->globalPos(), ReadOut(x));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
