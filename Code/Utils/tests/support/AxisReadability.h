#pragma once

// What a reader finds wrong with the axes of a Qwt plot as they are drawn: read from each
// axis' own scale draw (the rectangles of its tick labels at their ticks, text extent in the
// direction drawn) and from the room its widget gives its title.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QwtPlot;
class QwtScaleWidget;

namespace quortest {

// The faults of one axis as it stands (laid out at its widget's current size), each a line
// naming the plot's and the axis' titles: two labels of neighbouring major ticks less than
// the width of a digit apart along the axis (or over one another), a label that reaches out of
// the axis' widget (or into the part of it the plot masks), an axis title with a word longer
// than the axis or more lines than the widget has room for. None for a hidden axis.
QStringList UnreadableAxis(const QwtScaleWidget* axis);

// The faults of every axis of the plot.
QStringList UnreadableAxes(const QwtPlot* plot);

// What a painted plot says its axes hold: its own title and its axes' titles, as drawn (empty
// for an axis not shown), and whether it was made for a picture (a plot without a parent, which
// no window shows: a report's own).
struct PaintedPlot
{
    QString title;
    QString bottom;
    QString left;
    bool madeForPicture = false;

    bool operator==(const PaintedPlot& other) const
    {
        return title == other.title && bottom == other.bottom && left == other.left &&
               madeForPicture == other.madeForPicture;
    }
};

// The titles of `plot` as PaintedAxesWatch notes them.
PaintedPlot TitlesOf(const QwtPlot* plot);

// Checks every axis of every Qwt plot when it is painted, shown or not: a window's views as
// they are grabbed and a report's pictures as they are rendered. Lives as long as the object.
class PaintedAxesWatch : public QObject
{
public:
    PaintedAxesWatch();
    ~PaintedAxesWatch() override;

    // Axes painted while watched.
    int Painted() const { return m_Painted; }
    // The faults found, each once.
    QStringList Faults() const { return m_Faults; }
    // The painted plots' titles (of their axes when the plot has none), each once: what was seen.
    QStringList Plots() const { return m_Plots; }
    // The painted plots' titles and their axes', each once.
    QList<PaintedPlot> PaintedPlots() const { return m_PaintedPlots; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_Painted = 0;
    QStringList m_Faults;
    QStringList m_Plots;
    QList<PaintedPlot> m_PaintedPlots;
};

} // namespace quortest
