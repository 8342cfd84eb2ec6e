#pragma once

// What a view shows of its results and of its settings, read from a picture of it as the user
// sees it: results set aside (not those of the settings on show) are dimmed, the settings never.
#include "ComputationStrip.h"

#include <Evidence.h>

#include <Utils/TypedNumber.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPalette>
#include <QRadioButton>
#include <QRect>
#include <QTableView>
#include <QWidget>

#include <string>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_histogram.h>

#include <gtest/gtest.h>

namespace viewstest {

// The line in red in which a view says why it shows nothing (or no results); null while it
// says nothing.
inline QLabel* NothingLine(QWidget* view)
{
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() &&
            label->palette().color(QPalette::WindowText) == QColor(Qt::red))
            return label;
    return nullptr;
}

// What the plots of a view draw: the bars and the points of the curves.
inline std::string Plotted(QWidget* view)
{
    QString plotted;
    for (QwtPlot* plot : view->findChildren<QwtPlot*>()) {
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotHistogram)) {
            const auto* bars = static_cast<QwtPlotHistogram*>(item);
            for (size_t i = 0; i < bars->dataSize(); ++i) {
                const QwtIntervalSample bar = bars->sample(int(i));
                plotted += QStringLiteral("[%1,%2)=%3 ")
                               .arg(bar.interval.minValue(), 0, 'g', 17)
                               .arg(bar.interval.maxValue(), 0, 'g', 17)
                               .arg(bar.value, 0, 'g', 17);
            }
        }
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            const auto* curve = static_cast<QwtPlotCurve*>(item);
            for (size_t i = 0; i < curve->dataSize(); ++i) {
                const QPointF point = curve->sample(int(i));
                plotted += QStringLiteral("(%1,%2) ").arg(point.x(), 0, 'g', 17).arg(point.y(), 0, 'g', 17);
            }
        }
        plotted += QLatin1Char('|');
    }
    return plotted.toStdString();
}

// Everything a view shows of its results: what its plots draw and the texts of its labels (not
// those of the strip).
inline std::string Shown(QWidget* view)
{
    std::string shown = Plotted(view);
    QWidget* banner = Banner(view);
    for (QLabel* label : view->findChildren<QLabel*>())
        if (!label->text().isEmpty() && (banner == nullptr || !banner->isAncestorOf(label)))
            shown += label->text().toStdString() + ';';
    return shown;
}

// Where `widget` lies in a picture of `view`.
inline QRect InPicture(QWidget* widget, QWidget* view)
{
    return QRect(widget->mapTo(view, QPoint(0, 0)), widget->size());
}

// What a view shows of its results: its plots, its numbers and its tables, as far as they show.
inline QList<QWidget*> ResultsOnShow(QWidget* view)
{
    QList<QWidget*> results;
    auto* banner = view->findChild<QWidget*>(QStringLiteral("ComputationBanner"));
    for (QWidget* widget : view->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(view) || (banner != nullptr && banner->isAncestorOf(widget)))
            continue;
        // A number as the window writes it: with the user's decimal mark.
        double read = 0.0;
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool number = label != nullptr && dorvan::kel::utils::ReadTypedNumber(label->text(), &read);
        if (number || qobject_cast<QwtPlot*>(widget) != nullptr || qobject_cast<QTableView*>(widget) != nullptr)
            results << widget;
    }
    return results;
}

// What a view shows of its settings: its choices and the values typed into it (not those that
// are greyed as not taken, such as a Welch input of the periodogram, nor an empty field).
inline QList<QWidget*> SettingsOnShow(QWidget* view)
{
    QList<QWidget*> settings;
    for (QWidget* widget : view->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(view) || !widget->isEnabled())
            continue;
        const auto* field = qobject_cast<QLineEdit*>(widget);
        const bool typed = field != nullptr && !field->text().isEmpty() &&
                           qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr &&
                           qobject_cast<QComboBox*>(field->parentWidget()) == nullptr;
        if (typed || qobject_cast<QRadioButton*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
            qobject_cast<QComboBox*>(widget) != nullptr)
            settings << widget;
    }
    return settings;
}

// Expects every result on show dimmed or none, and never a setting: the settings on show are
// the current ones.
inline void ExpectDimmed(QWidget* view, bool dimmed, const char* when)
{
    const QImage picture = view->grab().toImage();
    const QList<QWidget*> results = ResultsOnShow(view);
    EXPECT_GE(results.size(), 1) << when;
    for (QWidget* result : results) {
        const int darkest = quortest::DarkestGrey(picture, InPicture(result, view));
        if (dimmed) {
            EXPECT_GE(darkest, DIMMED_FROM) << when << ": " << result->metaObject()->className();
        } else {
            EXPECT_LT(darkest, UNDIMMED_BELOW) << when << ": " << result->metaObject()->className();
        }
    }
    const QList<QWidget*> settings = SettingsOnShow(view);
    EXPECT_GE(settings.size(), 1) << when;
    for (QWidget* setting : settings)
        EXPECT_LT(quortest::DarkestGrey(picture, InPicture(setting, view)), UNDIMMED_BELOW)
            << when << ": " << setting->metaObject()->className();
}

// Expects the results on show dimmed exactly where they lie within one of `dimmed` (the widget
// or one of its descendants), the others not, and never a setting: a text refused dims only
// the values that depend on it.
inline void ExpectDimmedOnly(QWidget* view, const QList<QWidget*>& dimmed, const char* when)
{
    const QImage picture = view->grab().toImage();
    const auto within = [&dimmed](QWidget* widget) {
        for (QWidget* part : dimmed)
            if (part == widget || part->isAncestorOf(widget))
                return true;
        return false;
    };
    int dimmedOnShow = 0;
    for (QWidget* result : ResultsOnShow(view)) {
        const int darkest = quortest::DarkestGrey(picture, InPicture(result, view));
        const std::string what = result->metaObject()->className() +
                                 (qobject_cast<QLabel*>(result) ? " " + qobject_cast<QLabel*>(result)->text().toStdString()
                                                                : std::string());
        if (within(result)) {
            ++dimmedOnShow;
            EXPECT_GE(darkest, DIMMED_FROM) << when << ": " << what;
        } else {
            EXPECT_LT(darkest, UNDIMMED_BELOW) << when << ": " << what;
        }
    }
    EXPECT_GE(dimmedOnShow, 1) << when;
    for (QWidget* setting : SettingsOnShow(view))
        EXPECT_LT(quortest::DarkestGrey(picture, InPicture(setting, view)), UNDIMMED_BELOW)
            << when << ": " << setting->metaObject()->className();
}

} // namespace viewstest
