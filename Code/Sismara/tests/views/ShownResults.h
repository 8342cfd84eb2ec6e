#pragma once

// What a view shows of its results, as the user reads them: the bars of its plots and the texts
// of its labels (the computation strip's aside).
#include <QLabel>
#include <QString>
#include <QWidget>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>

#include <string>

namespace viewstest {

inline std::string ShownResults(QWidget* view)
{
    QString shown;
    for (QwtPlot* plot : view->findChildren<QwtPlot*>()) {
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotHistogram)) {
            const auto* bars = static_cast<QwtPlotHistogram*>(item);
            for (size_t i = 0; i < bars->dataSize(); ++i) {
                const QwtIntervalSample bar = bars->sample(int(i));
                shown += QStringLiteral("[%1,%2)=%3 ")
                             .arg(bar.interval.minValue(), 0, 'g', 17)
                             .arg(bar.interval.maxValue(), 0, 'g', 17)
                             .arg(bar.value, 0, 'g', 17);
            }
        }
        shown += QLatin1Char('|');
    }
    for (QLabel* label : view->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->parent()->objectName() != QLatin1String("ComputationBanner"))
            shown += label->text() + QLatin1Char(';');
    return shown.toStdString();
}

} // namespace viewstest
