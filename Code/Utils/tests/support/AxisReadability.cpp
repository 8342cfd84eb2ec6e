#include "AxisReadability.h"

#include "DrawnText.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace quortest {

namespace {

// Rounding of Qt's and Qwt's layouts to whole pixels.
const double SLACK = 0.5;

QString Name(const QwtScaleWidget* axis)
{
    const auto* plot = qobject_cast<const QwtPlot*>(axis->parentWidget());
    QString plotName = plot != nullptr ? plot->title().text() : QString();
    if (plotName.isEmpty() && plot != nullptr)
        plotName = plot->axisTitle(QwtPlot::yLeft).text();
    return QStringLiteral("\"%1\" axis \"%2\"").arg(plotName, axis->title().text());
}

bool Vertical(const QwtScaleWidget* axis) { return axis->scaleDraw()->orientation() == Qt::Vertical; }

struct Label
{
    QString text;
    QRectF rect; // in the axis widget
    double start; // along the axis
    double end;
};

// The labels of the major ticks as the scale draw draws them: at its ticks inside its
// interval, each in the rectangle Qwt paints its text into.
QVector<Label> Labels(const QwtScaleWidget* axis)
{
    QVector<Label> labels;
    const QwtScaleDraw* draw = axis->scaleDraw();
    if (!draw->hasComponent(QwtAbstractScaleDraw::Labels))
        return labels;
    const QwtScaleDiv& div = draw->scaleDiv();
    for (const double value : div.ticks(QwtScaleDiv::MajorTick)) {
        if (!div.contains(value))
            continue;
        const QString text = draw->label(value).text();
        if (text.isEmpty())
            continue;
        const QRectF rect = draw->labelRect(axis->font(), value).translated(draw->labelPosition(value));
        labels.append({text, rect, Vertical(axis) ? rect.top() : rect.left(),
                       Vertical(axis) ? rect.bottom() : rect.right()});
    }
    std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.start < b.start; });
    return labels;
}

// The lines of the title as its axis draws it (QwtScaleWidget::drawTitle): in the axis' font
// and the title's flags, along `along` pixels.
QStringList DrawnTitleLines(const QwtScaleWidget* axis, double along, double across)
{
    return DrawnLines(QSize(int(std::ceil(along)), int(std::ceil(across))), [axis, along, across](QPainter* painter) {
        painter->setFont(axis->font());
        axis->title().draw(painter, QRectF(0.0, 0.0, along, across));
    });
}

QStringList Words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QStringList TitleFaults(const QwtScaleWidget* axis)
{
    QStringList faults;
    const QwtText title = axis->title();
    if (title.isEmpty())
        return faults;
    // QwtScaleWidget::draw writes the title along the axis between its end borders, and across
    // it beyond the labels, the ticks and the spacing.
    const double along = (Vertical(axis) ? axis->height() : axis->width()) - axis->startBorderDist() -
                         axis->endBorderDist();
    const double offset = axis->margin() + axis->spacing() + std::ceil(axis->scaleDraw()->extent(axis->font()));
    const double across = (Vertical(axis) ? axis->width() : axis->height()) - offset;
    for (const QString& word : title.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // The title's font and flags; the views' titles are written in Qwt's automatic format.
        QwtText piece = title;
        piece.setText(word);
        const double width = piece.textSize(axis->font()).width();
        if (width > along + SLACK)
            faults << QStringLiteral("%1: the title's word \"%2\" is %3 px long on an axis of %4 px")
                          .arg(Name(axis), word)
                          .arg(width, 0, 'f', 1)
                          .arg(along, 0, 'f', 1);
    }
    // Broken between words only: a line that ends or starts inside a word (after the slash of
    // a unit) reads as two words. Plain titles; a rich one is drawn as the document lays it.
    if (!Qt::mightBeRichText(title.text())) {
        const QStringList lines = DrawnTitleLines(axis, along, std::max(across, 1.0));
        QStringList drawn;
        for (const QString& line : lines) {
            drawn << Words(line);
            // A title not wrapped is drawn on one line however long, centred between the axis'
            // end borders: a line longer than the whole axis has its ends cut by it (a word
            // alone too long is said above).
            QwtText piece = title;
            piece.setText(line.trimmed());
            const double width = piece.textSize(axis->font()).width();
            const double whole = Vertical(axis) ? axis->height() : axis->width();
            if (Words(line).size() > 1 && width > whole + SLACK)
                faults << QStringLiteral("%1: the title's line \"%2\" is %3 px long on an axis of %4 px end to end")
                              .arg(Name(axis), line.trimmed())
                              .arg(width, 0, 'f', 1)
                              .arg(whole, 0, 'f', 1);
        }
        if (drawn != Words(title.text()))
            faults << QStringLiteral("%1: the title is drawn on the lines \"%2\"")
                          .arg(Name(axis), lines.join(QStringLiteral("\" / \"")));
    }
    const double lines = title.heightForWidth(along, axis->font());
    if (lines > across + SLACK)
        faults << QStringLiteral("%1: the title needs %2 px across the axis, which has %3 px")
                      .arg(Name(axis))
                      .arg(lines, 0, 'f', 1)
                      .arg(across, 0, 'f', 1);
    return faults;
}

} // namespace

QStringList UnreadableAxis(const QwtScaleWidget* axis)
{
    QStringList faults;
    if (axis == nullptr || !axis->isVisibleTo(axis->parentWidget()))
        return faults;
    // At least a character between neighbours.
    const double gap = QFontMetricsF(axis->font()).horizontalAdvance(QLatin1Char('0'));
    const QVector<Label> labels = Labels(axis);
    const QRegion mask = axis->mask();
    for (int i = 0; i < labels.size(); ++i) {
        const Label& label = labels[i];
        if (i > 0 && label.start - labels[i - 1].end < gap)
            faults << QStringLiteral("%1: the labels \"%2\" and \"%3\" are %4 px apart (a character is %5)")
                          .arg(Name(axis), labels[i - 1].text, label.text)
                          .arg(label.start - labels[i - 1].end, 0, 'f', 1)
                          .arg(gap, 0, 'f', 1);
        const QRectF widget = QRectF(axis->rect()).adjusted(-SLACK, -SLACK, SLACK, SLACK);
        const QRect inside = label.rect.adjusted(SLACK, SLACK, -SLACK, -SLACK).toAlignedRect();
        if (!widget.contains(label.rect) || (!mask.isEmpty() && !QRegion(inside).subtracted(mask).isEmpty()))
            faults << QStringLiteral("%1: the label \"%2\" at (%3, %4) %5 x %6 is cut by its widget of %7 x %8")
                          .arg(Name(axis), label.text)
                          .arg(label.rect.x(), 0, 'f', 1)
                          .arg(label.rect.y(), 0, 'f', 1)
                          .arg(label.rect.width(), 0, 'f', 1)
                          .arg(label.rect.height(), 0, 'f', 1)
                          .arg(axis->width())
                          .arg(axis->height());
    }
    return faults + TitleFaults(axis);
}

QStringList UnreadableAxes(const QwtPlot* plot)
{
    QStringList faults;
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        if (plot->axisEnabled(axis))
            faults += UnreadableAxis(plot->axisWidget(axis));
    return faults;
}

PaintedPlot TitlesOf(const QwtPlot* plot)
{
    const auto shown = [plot](int axis) {
        return plot->axisEnabled(axis) ? plot->axisWidget(axis)->title().text() : QString();
    };
    return {plot->title().text(), shown(QwtPlot::xBottom), shown(QwtPlot::yLeft), plot->parentWidget() == nullptr};
}

PaintedAxesWatch::PaintedAxesWatch() { qApp->installEventFilter(this); }

PaintedAxesWatch::~PaintedAxesWatch() { qApp->removeEventFilter(this); }

bool PaintedAxesWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* axis = qobject_cast<QwtScaleWidget*>(watched);
        const auto* plot = axis != nullptr ? qobject_cast<const QwtPlot*>(axis->parentWidget()) : nullptr;
        if (plot != nullptr) {
            ++m_Painted;
            const QString name = plot->title().isEmpty() ? plot->axisTitle(QwtPlot::yLeft).text() : plot->title().text();
            if (!m_Plots.contains(name))
                m_Plots << name;
            const PaintedPlot titles = TitlesOf(plot);
            if (!m_PaintedPlots.contains(titles))
                m_PaintedPlots << titles;
            for (const QString& fault : UnreadableAxis(axis))
                if (!m_Faults.contains(fault))
                    m_Faults << fault;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quortest
