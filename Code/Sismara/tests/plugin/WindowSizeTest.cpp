// The main window on a laptop's screen, in a started program: with the tabs of any analysis
// open on the sine recording it takes 1024 x 640 and keeps it, every control of the window
// shows there or is scrolled into sight, and the size the user left is the one the next start
// restores. With room to spare the views use it and nothing scrolls.
#include "ComputationStrip.h"
#include "DrawnText.h"
#include "Evidence.h"
#include "FileBytes.h"
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "PluginTestSupport.h"
#include "PoolGate.h"
#include "QuorTest.h"

#include "plugin/ViewFactories.h"

#include <Sismara/views/RawDataView.h>

#include <Utils/TypedNumberBox.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

#include <memory>
#include <stdexcept>

using namespace dorvan::kel;

namespace {

const QString WHOLE_BODY = QStringLiteral("Whole Body");
const QString HAND_ARM = QStringLiteral("Hand-Arm");
const QString SINE = QStringLiteral(SINE_FIXTURE_DIR "/sine.log");
// A laptop's screen less the panels around the window.
const QSize SMALL(1024, 640);
// The size the window opens with on the program's first start.
const QSize FIRST(1024, 700);

// Each analysis of the ribbon: its ribbon group and button, the views it opens, and whether they
// say in a strip when their results are not those of the settings on show (the ISO 2631-5:2018
// view computes only when asked, in a dialog).
struct Analysis
{
    QString name;
    QString group;
    QString button;
    int views;
    bool strip;
};
const Analysis ANALYSES[] = {{"ISO 2631-1", WHOLE_BODY, "ISO 2631-1 (1997)", 4, true},
                             {"whole-body ACGIH", WHOLE_BODY, "ACGIH (2001)", 4, true},
                             {"BS 6841", WHOLE_BODY, "BS 6841 (1987)", 4, true},
                             {"ISO 2631-5 (2004)", WHOLE_BODY, "ISO 2631-5 (2004)", 2, true},
                             {"ISO 5349", HAND_ARM, "ISO 5349 (2001)", 4, true},
                             {"hand-arm ACGIH", HAND_ARM, "ACGIH (2001)", 4, true},
                             {"ISO 2631-5 (2018)", WHOLE_BODY, "ISO 2631-5 (2018)", 1, false}};

windara::ViewManagerWidget* Views() { return plugintest::VibrationMode()->GetViewManager(); }

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What a user works with or reads: buttons, fields, lists, tabs, tables, plots and the
// titled groups. The parts of a tab bar, a field or a table come with it; a tab bar without
// tabs shows nothing.
bool IsControl(QWidget* widget)
{
    if (auto* bar = qobject_cast<QTabBar*>(widget))
        if (bar->count() == 0)
            return false;
    for (QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (qobject_cast<QTabBar*>(parent) || qobject_cast<QAbstractItemView*>(parent) ||
            qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent) ||
            qobject_cast<QwtPlot*>(parent))
            return false;
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget) ||
           qobject_cast<QTabBar*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
           qobject_cast<QSlider*>(widget) || qobject_cast<QGroupBox*>(widget) || qobject_cast<QwtPlot*>(widget);
}

// The part of `widget` that shows in `window`: its rectangle cut by each of its ancestors'.
QRect ShownPart(QWidget* widget, QWidget* window)
{
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return shown & window->rect();
}

QString Describe(QWidget* widget, QWidget* window)
{
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text().isEmpty() ? button->toolTip() : button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        text = group->title();
    else if (auto* bar = qobject_cast<QTabBar*>(widget))
        text = bar->count() > 0 ? bar->tabText(0) + QStringLiteral("...") : QString();
    const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QRect shown = ShownPart(widget, window);
    // The first one around it that cuts it.
    for (QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
         parent = parent->parentWidget()) {
        const QRect around(parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (!around.contains(rect)) {
            text += QStringLiteral(" (cut by %1 at %2,%3 %4x%5)")
                        .arg(QString::fromLatin1(parent->metaObject()->className()))
                        .arg(around.x())
                        .arg(around.y())
                        .arg(around.width())
                        .arg(around.height());
            break;
        }
    }
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6, shown %7x%8")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(shown.width())
        .arg(shown.height());
}

// Whether a user sees all of `widget`, or can scroll each part of it into sight: the scroll
// areas around it are asked to bring it (or, when it is larger than they show, each of its
// corners) into view.
bool Reachable(QWidget* widget, QWidget* window)
{
    const QRect whole(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (ShownPart(widget, window) == whole)
        return true;
    QScrollArea* area = nullptr;
    for (QWidget* parent = widget->parentWidget(); parent != nullptr && area == nullptr;
         parent = parent->parentWidget())
        area = qobject_cast<QScrollArea*>(parent);
    if (area == nullptr || area->widget() == nullptr)
        return false;
    const QSize viewport = area->viewport()->size();
    if (widget->width() <= viewport.width() && widget->height() <= viewport.height()) {
        area->ensureWidgetVisible(widget, 1, 1);
        Settle();
        return ShownPart(widget, window) == QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    }
    const QRect inContent(widget->mapTo(area->widget(), QPoint(0, 0)), widget->size());
    for (const QPoint& corner :
         {inContent.topLeft(), inContent.topRight(), inContent.bottomLeft(), inContent.bottomRight()}) {
        // A margin of one: a point on the viewport's last row or column counts as shown.
        area->ensureVisible(corner.x(), corner.y(), 1, 1);
        Settle();
        const QPoint shown = area->widget()->mapTo(window, corner);
        if (!ShownPart(widget, window).contains(shown))
            return false;
    }
    return true;
}

// The controls now shown (on the current tabs) that cannot be reached.
QStringList Unreachable(QWidget* window)
{
    QStringList unreachable;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisible() && IsControl(widget) && !Reachable(widget, window))
            unreachable << Describe(widget, window);
    return unreachable;
}

// Makes every tab widget above `widget` show the page that holds it.
void ShowPageOf(QWidget* widget)
{
    for (QWidget* child = widget, *parent = widget->parentWidget(); parent != nullptr;
         child = parent, parent = parent->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(parent->parentWidget()))
            if (qobject_cast<QStackedWidget*>(parent) != nullptr && tabs->indexOf(child) >= 0)
                tabs->setCurrentWidget(child);
}

// Every page of every tab widget of the views (the views themselves among them): the tab
// widget and the page's title, as a failure names them.
QList<QPair<QString, QWidget*>> Pages()
{
    QList<QPair<QString, QWidget*>> pages;
    QList<QTabWidget*> tabWidgets{Views()};
    tabWidgets += Views()->findChildren<QTabWidget*>();
    for (QTabWidget* tabs : tabWidgets)
        for (int i = 0; i < tabs->count(); ++i)
            pages.append({tabs->tabText(i), tabs->widget(i)});
    return pages;
}

QString SizeText(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Whether the user sees all of `widget` as the window stands, with nothing scrolled: within
// every widget around it and clear of the view's computation strip.
bool WhollyInSight(QWidget* widget, QWidget* window, QWidget* view)
{
    const QRect whole(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (ShownPart(widget, window) != whole)
        return false;
    QWidget* strip = viewstest::Banner(view);
    return strip == nullptr || !strip->isVisible() ||
           !QRect(strip->mapTo(window, QPoint(0, 0)), strip->size()).intersects(whole);
}

// What of `view`, on the page now in front of each of its tab widgets, the user does not see
// whole without scrolling: a horizontal scroll bar, a group of controls or values (the panels)
// or a caption or value in it, a plot's title, or an axis with its labels and title (read by
// quortest::UnreadableAxes within it). `plots` counts the plots looked at.
QStringList NotInSight(QWidget* view, QWidget* window, int* plots)
{
    QStringList faults;
    for (QScrollArea* area : view->findChildren<QScrollArea*>())
        if (area->horizontalScrollBar()->isVisible())
            faults << QStringLiteral("a horizontal scroll bar: the content needs %1 in %2")
                          .arg(SizeText(area->widget()->minimumSizeHint()), SizeText(area->viewport()->size()));
    for (QGroupBox* group : view->findChildren<QGroupBox*>()) {
        if (!group->isVisible())
            continue;
        if (!WhollyInSight(group, window, view))
            faults << Describe(group, window);
        // Its captions and values (the results of the ISO 2631-5 views among them), each whole.
        for (QLabel* label : group->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !WhollyInSight(label, window, view))
                faults << QStringLiteral("the label \"%1\" of \"%2\" at %3,%4 %5")
                              .arg(label->text(), group->title())
                              .arg(label->mapTo(window, QPoint(0, 0)).x())
                              .arg(label->mapTo(window, QPoint(0, 0)).y())
                              .arg(SizeText(label->size()));
    }
    for (QwtPlot* plot : view->findChildren<QwtPlot*>()) {
        if (!plot->isVisible())
            continue;
        ++*plots;
        const QString name = plot->title().isEmpty() ? plot->axisTitle(QwtPlot::yLeft).text() : plot->title().text();
        if (!plot->title().isEmpty() && !WhollyInSight(plot->titleLabel(), window, view))
            faults << QStringLiteral("the title of the plot \"%1\"").arg(name);
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
            if (!plot->axisEnabled(axis))
                continue;
            QwtScaleWidget* scale = plot->axisWidget(axis);
            if (!WhollyInSight(scale, window, view))
                faults << QStringLiteral("the axis \"%1\" of the plot \"%2\": %3")
                              .arg(plot->axisTitle(axis).text(), name, Describe(scale, window));
        }
        for (const QString& fault : quortest::UnreadableAxes(plot))
            faults << fault;
    }
    return faults;
}

// The field of the view a user types a value into that it cannot take, so that its strip shows:
// a raw page's offset, a spectrum's low cut-off, the worker's daily hours of the ISO 2631-5:2004
// view, the window length of a weighted view.
QWidget* FieldToRefuse(QWidget* view)
{
    const QStringList names{QStringLiteral("offset"), QStringLiteral("low cut-off"),
                            QStringLiteral("hours of daily exposure")};
    for (const QString& name : names)
        for (auto* box : view->findChildren<utils::TypedNumberBox*>())
            if (box->isVisible() && box->Name() == name)
                return box;
    for (auto* field : view->findChildren<QLineEdit*>())
        if (field->isVisible() && qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr &&
            qobject_cast<QComboBox*>(field->parentWidget()) == nullptr)
            return field;
    return nullptr;
}

using plugintest::TypeInto;

QString TextOf(QWidget* field)
{
    if (auto* box = qobject_cast<QAbstractSpinBox*>(field))
        return box->text();
    return qobject_cast<QLineEdit*>(field)->text();
}

// What of `view` is not in sight (NotInSight) with each page of its tab widgets in front in turn
// (the axes X, Y and Z, the running RMS and the caution zone), each fault named with `title`.
QStringList NotInSightOnEveryPage(QWidget* view, QWidget* window, const QString& title, int* plots)
{
    QStringList faults;
    QList<QWidget*> pages{view};
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        for (int page = 0; page < tabs->count(); ++page)
            pages << tabs->widget(page);
    for (QWidget* page : pages) {
        ShowPageOf(page);
        Settle();
        for (const QString& fault : NotInSight(view, window, plots))
            faults << QStringLiteral("%1: %2").arg(title, fault);
    }
    return faults;
}

// The view's content scrolls up and down: a part of it is out of sight.
QStringList VerticalScrollBars(QWidget* view)
{
    QStringList bars;
    for (QScrollArea* area : view->findChildren<QScrollArea*>())
        if (area->verticalScrollBar()->isVisible() && area->widget() != nullptr &&
            qobject_cast<QLabel*>(area->widget()) == nullptr)
            bars << QStringLiteral("a vertical scroll bar: the content needs %1 in %2")
                        .arg(SizeText(area->widget()->minimumSizeHint()), SizeText(area->viewport()->size()));
    return bars;
}

// The program's raw view, whose next computation fails with an error nobody foresaw: the longest
// cause a strip names.
class FailingRawDataView : public dorvan::quor::sismara::RawDataView
{
public:
    using RawDataView::RawDataView;

    bool failNext = false;

protected:
    Work PrepareWork() override
    {
        Work work = RawDataView::PrepareWork();
        if (!work || !failNext)
            return work;
        failNext = false;
        return [](const dorvan::kel::utils::ComputationProgress&) -> dorvan::quor::sismara::JobEnd {
            throw std::runtime_error("unforeseen");
        };
    }
};

// What the raw view's strip says in a row of its longest strips.
enum class RawStrip
{
    REFUSED,
    CALCULATING,
    FAILED
};

// The lines of the selection file a user reads a note on: one selection taken, and one line of
// each kind that is not taken as it is written, on the sine recording of 60 s at 1000 Hz: not a
// selection, ending before it starts, before the recording, after it, too short once cut at its
// end, cut at the start, cut at the end.
const QByteArray SEVEN_KINDS = "5;0;10;1\nx\n7;0;-1;1\n-50;0;10;1\n70;0;10;1\n59.5;0;10.5;1\n-5;0;10;1\n58;0;7;1\n";

QString WithoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The note's first line (the selection file's name) as the user sees it in `window`: empty when
// it stands whole in sight, with nothing to scroll, else what hides it.
QStringList FirstLineOutOfSight(QLabel* note, QWidget* window)
{
    const QStringList lines = quortest::DrawnLines(note);
    if (lines.isEmpty())
        return {QStringLiteral("the note draws no line")};
    const int lineHeight = note->heightForWidth(note->width()) / lines.size();
    const QRect first(note->mapTo(window, QPoint(0, 0)), QSize(note->width(), lineHeight));
    if ((ShownPart(note, window) & first) == first)
        return {};
    return {QStringLiteral("the note's first line \"%1\" at %2,%3 %4 is not whole in sight: the note shows %5")
                .arg(lines.first())
                .arg(first.x())
                .arg(first.y())
                .arg(SizeText(first.size()))
                .arg(Describe(note, window))};
}

// Turns the mouse wheel over `widget` by one notch, down.
void WheelDown(QWidget* widget)
{
    const QPoint centre = widget->rect().center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    Settle();
}

} // namespace

class WindowSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The font a desktop gives (the X server's platform: Sans Serif at 9 points), not the
        // offscreen platform's 12 points: the window is measured as users see it.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        QVERIFY(plugintest::StartProgram());
        QVERIFY(plugintest::Window()->isVisible());
        // No size is saved yet: the window stands as on the program's first start.
        m_FirstSize = plugintest::Window()->size();
        QSignalSpy opened(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                          SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        Click(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file")));
        QUOR_VERIFY_EVENTUALLY(opened.count() == 1, m_Seen, 30000);
    }
    void cleanupTestCase()
    {
        m_Answerer.reset();
        QVERIFY(system::System::GetInstance()->Stop());
    }
    void init() { m_Log.reset(new quortest::ScopedLogCapture); }
    void cleanup()
    {
        plugintest::FlushDeletions();
        m_Log.reset();
    }

    // Each analysis of the ribbon, with its tabs open on the sine recording, in a window of
    // 1024 x 640 and in one of 1366 x 768 (a laptop's maximised window): the window keeps that
    // size on every tab of every view, whatever a view holds that does not fit is scrolled into
    // sight, and every plot shown reads, at that size and at its own least size: its axes label
    // only ticks that stand apart, whole, and their titles are whole.
    void everyAnalysisFitsALaptopWindow_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("views");
        QTest::addColumn<QSize>("size");
        for (const QSize& size : {SMALL, QSize(1366, 768)}) {
            const QString at = size == SMALL ? QString() : QLatin1Char(' ') + SizeText(size);
            for (const Analysis& analysis : ANALYSES)
                QTest::newRow(qPrintable(analysis.name + at))
                    << analysis.group << analysis.button << analysis.views << size;
        }
    }
    void everyAnalysisFitsALaptopWindow()
    {
        QFETCH(QString, group);
        QFETCH(QString, button);
        QFETCH(int, views);
        QFETCH(QSize, size);
        QMainWindow* window = plugintest::Window();
        MainWindowAt(size);
        QCOMPARE(window->size(), size);
        Click(plugintest::Button(group, button));
        // The analysis' views open from the ribbon's handler; waited for, not timed.
        QTRY_COMPARE_WITH_TIMEOUT(Views()->count(), views, 60000);
        QCOMPARE(window->size(), size);
        // The analysis' own view, as the user first sees it.
        Views()->setCurrentIndex(Views()->count() - 1);
        Settle();
        quortest::GrabEvidence(window, QStringLiteral("window-%1-%2").arg(SizeText(size), QTest::currentDataTag()));

        QStringList unreadable;
        int plots = 0;
        for (const auto& page : Pages()) {
            ShowPageOf(page.second);
            Settle();
            const QString where = QStringLiteral("on the page \"%1\"").arg(page.first);
            QVERIFY2(window->size() == size, qPrintable(SizeText(window->size()) + QLatin1Char(' ') + where));
            QVERIFY2(window->minimumSizeHint().boundedTo(SMALL) == window->minimumSizeHint(),
                     qPrintable(QStringLiteral("the window needs at least %1 %2")
                                    .arg(SizeText(window->minimumSizeHint()), where)));
            QVERIFY2(window->minimumSize().boundedTo(SMALL) == window->minimumSize(),
                     qPrintable(SizeText(window->minimumSize()) + QLatin1Char(' ') + where));
            const QStringList unreachable = Unreachable(window);
            QVERIFY2(unreachable.isEmpty(), qPrintable(where + QStringLiteral(":\n") + unreachable.join('\n')));
            unreadable += plugintest::UnreadablePlots(page.second, where, &plots);
        }
        // The ISO 2631-5:2018 view, alone, holds plots once it has run.
        QVERIFY(plots > 0 || views == 1);
        unreadable.removeDuplicates();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join('\n')));
        QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join('\n')));
    }

    // Each analysis of the ribbon in the window as the first start opens it (1024 x 700), each
    // of its views in front in turn, without and with its strip (a value typed that the view
    // cannot take, which it names in the strip): every view shows all its panels and its plots
    // with their titles and their axes, labels and titles whole, with nothing to scroll to reach
    // them. The strip takes its room from the plots, never from their axes. The results of the
    // ISO 2631-5 views stood behind a horizontal scroll bar; the band plots of BS 6841, ISO 5349
    // and hand-arm ACGIH lost their lower axis below the view's edge.
    void everyViewIsWholeAtTheFirstSize_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("views");
        QTest::addColumn<QString>("locale");
        // What is typed into a field of each view, which it refuses: none without a strip.
        QTest::addColumn<QString>("typed");
        // Without a strip; with one under C; with one under German, naming both readings of a
        // number of grouped digits and the range.
        const struct
        {
            const char* row;
            const char* locale;
            const char* typed;
        } strips[] = {{"", "C", ""}, {" with a strip", "C", "x"}, {" with a German strip", "de_DE", "2.500"}};
        for (const auto& strip : strips)
            for (const Analysis& analysis : ANALYSES)
                if (analysis.strip || strip.typed[0] == '\0')
                    QTest::newRow(qPrintable(analysis.name + QLatin1String(strip.row)))
                        << analysis.group << analysis.button << analysis.views << QString::fromLatin1(strip.locale)
                        << QString::fromLatin1(strip.typed);
    }
    void everyViewIsWholeAtTheFirstSize()
    {
        QFETCH(QString, group);
        QFETCH(QString, button);
        QFETCH(int, views);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        // The views made under the locale: their axes and values write its numbers.
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        QMainWindow* window = plugintest::Window();
        MainWindowAt(FIRST);
        Click(plugintest::Button(group, button));
        QTRY_COMPARE_WITH_TIMEOUT(Views()->count(), views, 60000);
        QCOMPARE(window->size(), FIRST);
        QStringList faults;
        int plots = 0;
        for (int i = 0; i < Views()->count(); ++i) {
            Views()->setCurrentIndex(i);
            Settle();
            QWidget* view = Views()->currentWidget();
            const QString title = Views()->tabText(i);
            QWidget* field = nullptr;
            QString before;
            if (!typed.isEmpty()) {
                field = FieldToRefuse(view);
                QVERIFY2(field != nullptr, qPrintable(title));
                before = TextOf(field);
                TypeInto(field, typed);
                // The weighted views wait for a pause in the typing.
                QTRY_VERIFY2_WITH_TIMEOUT(viewstest::StripOf(view).shown, qPrintable(title), 30000);
                Settle();
            }
            quortest::GrabEvidence(window, QStringLiteral("first-size-%1-%2").arg(QTest::currentDataTag(), title));
            faults << NotInSightOnEveryPage(view, window, title, &plots);
            if (field != nullptr) {
                TypeInto(field, before);
                QTRY_VERIFY2_WITH_TIMEOUT(!viewstest::StripOf(view).shown, qPrintable(title), 30000);
            }
        }
        QVERIFY(plots > 0 || views == 1);
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The Raw Data View at the first size with the longest strips it shows, under C and German:
    // a refused offset or number of averages that the strip names with both readings of the
    // text and the range (two lines), "Calculating..." with its bar and Cancel, and a failure
    // with "Compute". The two plots of a page give the strip their room down to their least
    // height and keep their axes whole, and the view does not scroll. Two lines were 5 pixels
    // more than the page left: the RMS plot's time axis went under the strip, behind a scroll
    // bar. Each strip also under the note of a selection file (its name, and what became of
    // one of its lines), whose first line, the file's name, stays in sight: with the note and
    // a strip the view scrolled 14 to 29 pixels, the RMS plot's "Time (sec)" out of sight, and
    // scrolled down it hid the file's name.
    void theRawViewKeepsItsAxesUnderItsLongestStrips_data()
    {
        QTest::addColumn<bool>("note");
        // Typed into the number of averages of the field's page after the field: none when empty.
        QTest::addColumn<QString>("averages");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("strip");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("says");
        const QString previous = QStringLiteral(" The values shown are those of the previous settings.");
        const QString refused = QStringLiteral("Not computed for the current settings: ");
        for (const bool note : {false, true}) {
            const auto row = [note](const char* tag, const char* averages = "") -> QTestData& {
                return QTest::newRow(qPrintable(QLatin1String(tag) + QLatin1String(note ? ", with a note" : "")))
                       << note << QString::fromLatin1(averages);
            };
            row("offset out of range") << "C" << int(RawStrip::REFUSED) << "offset" << "-999999.99"
                                        << refused + "the offset \"-999999.99\" is outside the range -1000.00 to "
                                                     "1000.00." + previous;
            row("averages out of range")
                << "C" << int(RawStrip::REFUSED) << "number of averages" << "-19999"
                << refused + "the number of averages \"-19999\" is not a whole number from 1 to 20000." + previous;
            // The strips the note was seen with, a line and two.
            if (note)
                row("offset not a number") << "C" << int(RawStrip::REFUSED) << "offset" << "abc"
                                            << refused + "the offset \"abc\" is not a number." + previous;
            row("German offset of grouped digits")
                << "de_DE" << int(RawStrip::REFUSED) << "offset" << "-999.999"
                << refused + "the offset \"-999.999\" could be -999,999 or -999999, and only -999,999 is a number "
                             "from -1000 to 1000: type -999,999." + previous;
            row("German averages of grouped digits")
                << "de_DE" << int(RawStrip::REFUSED) << "number of averages" << "19.999"
                << refused + "the number of averages \"19.999\" could be 19,999 or 19999, and only 19999 is a whole "
                             "number from 1 to 20000: type 19999." + previous;
            if (note)
                row("German averages 2.500")
                    << "de_DE" << int(RawStrip::REFUSED) << "number of averages" << "2.500"
                    << refused + "the number of averages \"2.500\" could be 2,5 or 2500, and only 2500 is a whole "
                                 "number from 1 to 20000: type 2500." + previous;
            // Both fields of the page refused, each named with its reason: the strip named the offset
            // alone.
            row("offset and averages", "2.5")
                << "C" << int(RawStrip::REFUSED) << "offset" << "abc"
                << refused + "the offset \"abc\" is not a number; the number of averages \"2.5\" is not a whole "
                             "number from 1 to 20000." + previous;
            row("German offset and averages", "2.500")
                << "de_DE" << int(RawStrip::REFUSED) << "offset" << "-999.999"
                << refused + "the offset \"-999.999\" could be -999,999 or -999999, and only -999,999 is a number "
                             "from -1000 to 1000: type -999,999; the number of averages \"2.500\" could be 2,5 or "
                             "2500, and only 2500 is a whole number from 1 to 20000: type 2500." + previous;
            row("calculating") << "C" << int(RawStrip::CALCULATING) << "offset" << "0.5"
                                << QString::fromStdString(viewstest::CALCULATING_OVER_PREVIOUS);
            row("German calculating") << "de_DE" << int(RawStrip::CALCULATING) << "offset" << "0,5"
                                       << QString::fromStdString(viewstest::CALCULATING_OVER_PREVIOUS);
            row("failed") << "C" << int(RawStrip::FAILED) << "offset" << "0.5"
                           << "The calculation for the current settings failed: an unexpected error (the log "
                              "tells what it was)." + previous;
        }
    }
    void theRawViewKeepsItsAxesUnderItsLongestStrips()
    {
        QFETCH(bool, note);
        QFETCH(QString, averages);
        QFETCH(QString, locale);
        QFETCH(int, strip);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, says);
        using dorvan::quor::sismara::BaseView;
        QLocale::setDefault(QLocale(locale));
        const qint64 background = BaseView::BackgroundFromSamples();
        const auto restore = qScopeGuard([background] {
            QLocale::setDefault(QLocale::c());
            BaseView::SetBackgroundFromSamples(background);
            Views()->UnregisterViewType(BaseView::RAW_DATA_VIEW);
            Views()->RegisterViewType(BaseView::RAW_DATA_VIEW,
                                      &dorvan::quor::sismara::CreateRecordingView<dorvan::quor::sismara::RawDataView>);
        });
        if (strip == int(RawStrip::FAILED)) {
            Views()->UnregisterViewType(BaseView::RAW_DATA_VIEW);
            Views()->RegisterViewType(BaseView::RAW_DATA_VIEW,
                                      &dorvan::quor::sismara::CreateRecordingView<FailingRawDataView>);
        }
        // The views made anew under the locale (their axes write its numbers), at the first size.
        OpenAfresh(QStringLiteral("ISO 2631-1 (1997)"));
        MainWindowAt(FIRST);
        QMainWindow* window = plugintest::Window();
        QCOMPARE(window->size(), FIRST);
        Views()->setCurrentIndex(0);
        Settle();
        QWidget* view = Views()->currentWidget();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QLabel* noteLabel = nullptr;
        if (note) {
            // Its name, and one line: a selection cut at the recording's end.
            const QString path = folder.filePath(QStringLiteral("shift.quor_sel"));
            QVERIFY(quortest::WriteBytes(path, "5;0;10;1\n58;0;7;1\n"));
            noteLabel = OpenSelectionFile(view, path);
            QVERIFY(noteLabel != nullptr);
            QCOMPARE(noteLabel->text().count(QLatin1Char('\n')), 1);
        }
        // Active, as the window a user types into is: the focus leaving a field enters its value.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* box = nullptr;
        for (auto* candidate : view->findChildren<utils::TypedNumberBox*>())
            if (candidate->isVisible() && candidate->Name() == field)
                box = candidate;
        QVERIFY(box != nullptr);
        const QString before = TextOf(box);
        std::unique_ptr<viewstest::PoolGate> gate;
        if (strip == int(RawStrip::CALCULATING)) {
            // Computed off the window's thread, where the views' pool holds it.
            BaseView::SetBackgroundFromSamples(1);
            gate.reset(new viewstest::PoolGate);
        }
        if (auto* failing = dynamic_cast<FailingRawDataView*>(view))
            failing->failNext = true;
        QVERIFY(strip != int(RawStrip::FAILED) || dynamic_cast<FailingRawDataView*>(view) != nullptr);
        TypeInto(box, typed);
        QWidget* averagesBox = nullptr;
        QString averagesBefore;
        if (!averages.isEmpty()) {
            for (auto* candidate : box->parentWidget()->window()->findChildren<utils::TypedNumberBox*>())
                if (candidate->isVisible() && candidate->Name() == QLatin1String("number of averages"))
                    averagesBox = candidate;
            QVERIFY(averagesBox != nullptr);
            averagesBefore = TextOf(averagesBox);
            TypeInto(averagesBox, averages);
        }
        QUOR_VERIFY_EVENTUALLY(viewstest::StripOf(view).text == says.toStdString(), viewstest::StripOf(view).text,
                               30000);
        Settle();
        const viewstest::Strip shown = viewstest::StripOf(view);
        QCOMPARE(shown.bar, strip == int(RawStrip::CALCULATING));
        QCOMPARE(shown.compute, strip == int(RawStrip::FAILED));
        // A text longer than the lines the strip has room for reads whole in its tooltip.
        auto* text = viewstest::Banner(view)->findChild<QLabel*>();
        QVERIFY(text != nullptr);
        const bool cut = text->parentWidget()->height() < text->heightForWidth(text->width());
        QCOMPARE(text->toolTip(), cut ? says : QString());
        quortest::GrabEvidence(window, QStringLiteral("raw-strip-%1").arg(QTest::currentDataTag()));

        int plots = 0;
        QStringList faults = NotInSightOnEveryPage(view, window, Views()->tabText(0), &plots);
        faults << VerticalScrollBars(view);
        QVERIFY(plots > 0);
        if (noteLabel != nullptr) {
            faults << FirstLineOutOfSight(noteLabel, window);
            // A turn of the wheel over the view scrolls nothing away from the note.
            WheelDown(Views()->currentWidget()->findChild<QScrollArea*>()->viewport());
            faults << FirstLineOutOfSight(noteLabel, window);
        }

        if (gate)
            gate->Open();
        ShowPageOf(box);
        TypeInto(box, before);
        if (averagesBox != nullptr)
            TypeInto(averagesBox, averagesBefore);
        QUOR_VERIFY_EVENTUALLY(!viewstest::StripOf(view).shown, viewstest::StripOf(view).text, 30000);
        // The next row starts without the file's selections and their note.
        if (noteLabel != nullptr) {
            QTest::mouseClick(ToolButton(view, QStringLiteral("Remove all the current selections")), Qt::LeftButton);
            QUOR_VERIFY_EVENTUALLY(!noteLabel->isVisible(), noteLabel->text(), 30000);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // A selection file of which seven kinds of lines are not taken as they are written, opened on
    // a raw page at the first size: the note beside the pages' tabs names the file and says what became
    // of each kind, in a few lines that scroll, every one of its lines reached with the wheel;
    // the plots keep their axes in sight and the view does not scroll. At eight lines high the
    // note pushed the RMS plot below the window's edge.
    void theSelectionNoteLeavesThePlotsTheirAxes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("seven kinds of lines") << "shift.quor_sel";
        QTest::newRow("seven kinds of lines, a name of 177 characters")
            << QStringLiteral("seat_").repeated(33) + QStringLiteral("cab.quor_sel");
    }
    void theSelectionNoteLeavesThePlotsTheirAxes()
    {
        QFETCH(QString, file);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(file);
        QVERIFY(quortest::WriteBytes(path, SEVEN_KINDS));
        OpenAfresh(QStringLiteral("ISO 2631-1 (1997)"));
        MainWindowAt(FIRST);
        QMainWindow* window = plugintest::Window();
        QCOMPARE(window->size(), FIRST);
        Views()->setCurrentIndex(0);
        Settle();
        QWidget* view = Views()->currentWidget();
        QLabel* note = OpenSelectionFile(view, path);
        QVERIFY(note != nullptr);
        QCOMPARE(note->text().count(QLatin1Char('\n')), 7);
        quortest::GrabEvidence(window, QStringLiteral("raw-note-%1").arg(QTest::currentDataTag()));

        int plots = 0;
        QStringList faults = NotInSightOnEveryPage(view, window, Views()->tabText(0), &plots);
        faults << VerticalScrollBars(view);
        QVERIFY(plots > 0);
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

        // Every line the note draws comes into its sight as the wheel turns over it: line i
        // stands at i line heights from the top of the text.
        const QStringList lines = quortest::DrawnLines(note);
        QVERIFY(lines.size() >= 8);
        QVERIFY(WithoutBlanks(lines.join(QString())).contains(WithoutBlanks(file)));
        QWidget* sight = note->parentWidget();
        const double lineHeight = double(note->heightForWidth(note->width())) / lines.size();
        QSet<int> seen;
        for (int turn = 0; turn <= lines.size(); ++turn) {
            const int top = note->mapTo(sight, QPoint(0, 0)).y();
            for (int line = 0; line < lines.size(); ++line)
                if (top + line * lineHeight >= 0 && top + (line + 1) * lineHeight <= sight->height() + 0.5)
                    seen.insert(line);
            WheelDown(sight);
        }
        QStringList unseen;
        for (int line = 0; line < lines.size(); ++line)
            if (!seen.contains(line))
                unseen << lines[line];
        QVERIFY2(unseen.isEmpty(), qPrintable(QStringLiteral("in sight %1 of %2: ").arg(sight->height()).arg(note->height()) +
                                              unseen.join('\n')));
        quortest::GrabEvidence(window, QStringLiteral("raw-note-%1-scrolled").arg(QTest::currentDataTag()));
    }

    // With room to spare the analyses' views use it: nothing scrolls, and the running RMS table
    // shows every column (the sum's beside the axes').
    void aLargerWindowScrollsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ISO 2631-1 1366x768") << "ISO 2631-1 (1997)" << QSize(1366, 768);
        QTest::newRow("ISO 2631-1 1920x1080") << "ISO 2631-1 (1997)" << QSize(1920, 1080);
        QTest::newRow("ISO 2631-5 (2018) 1366x768") << "ISO 2631-5 (2018)" << QSize(1366, 768);
        QTest::newRow("ISO 2631-5 (2018) 1920x1080") << "ISO 2631-5 (2018)" << QSize(1920, 1080);
    }
    void aLargerWindowScrollsNothing()
    {
        QFETCH(QString, button);
        QFETCH(QSize, size);
        OpenAt(button, size);
        QCOMPARE(plugintest::Window()->size(), size);
        Views()->setCurrentIndex(Views()->count() - 1);
        Settle();
        QWidget* view = Views()->currentWidget();
        for (QScrollArea* area : view->findChildren<QScrollArea*>()) {
            const QString needs = SizeText(area->widget()->minimumSizeHint());
            QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(needs));
            QVERIFY2(!area->verticalScrollBar()->isVisible(), qPrintable(needs));
        }
        for (QTableView* table : view->findChildren<QTableView*>()) {
            if (!table->isVisible())
                continue;
            const int columns = table->model()->columnCount();
            const QString last = table->model()->headerData(columns - 1, Qt::Horizontal).toString();
            QVERIFY2(!table->horizontalScrollBar()->isVisible(), qPrintable(last + QStringLiteral(" scrolls")));
            QHeaderView* header = table->horizontalHeader();
            QVERIFY2(header->sectionViewportPosition(columns - 1) + header->sectionSize(columns - 1) <=
                         table->viewport()->width(),
                     qPrintable(last + QStringLiteral(" cut")));
        }
        quortest::GrabEvidence(plugintest::Window(), QStringLiteral("window-") + QTest::currentDataTag());
    }

    // The README's first analysis (the sine recording, ISO 2631-1, its view in front) in the
    // window as the first start shows it and in the least a laptop leaves: the running RMS shows
    // every column beside the plot, the sum's too, whole within the table, with no scroll to
    // reach it, and its value whole in its cell. The sum lay behind a horizontal scroll bar, only
    // Time, X, Y and Z in sight.
    void theFirstAnalysisShowsTheSumBesideThePlot_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("first start") << QSize();
        QTest::newRow("1024x640") << SMALL;
    }
    void theFirstAnalysisShowsTheSumBesideThePlot()
    {
        QFETCH(QSize, size);
        if (!size.isValid()) {
            QCOMPARE(m_FirstSize, QSize(1024, 700));
            size = m_FirstSize;
        }
        OpenAt(QStringLiteral("ISO 2631-1 (1997)"), size);
        QMainWindow* window = plugintest::Window();
        QCOMPARE(window->size(), size);
        Views()->setCurrentIndex(Views()->count() - 1);
        Settle();
        QWidget* view = Views()->currentWidget();
        // The tab the README's step points at, brought to the front as a user does, should a row
        // before have left another there.
        for (QTabBar* bar : view->findChildren<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i) == QLatin1String("aRMS Time History") && bar->currentIndex() != i)
                    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
        Settle();
        QTableView* history = nullptr;
        for (QTableView* table : view->findChildren<QTableView*>())
            if (table->isVisible() && table->model()->columnCount() == 5)
                history = table;
        QVERIFY(history != nullptr);
        QAbstractItemModel* model = history->model();
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Sum RMS (m/s²)"));
        QUOR_VERIFY_EVENTUALLY(model->rowCount() > 0, model->rowCount(), 60000);
        Settle();
        // At the first size, after the rows before (not the README's picture: FirstAnalysisTest
        // takes that one after the README's steps alone).
        quortest::GrabEvidence(window, QStringLiteral("first-analysis-%1").arg(SizeText(size)));

        QVERIFY2(!history->horizontalScrollBar()->isVisible(), qPrintable(SizeText(history->size())));
        QHeaderView* header = history->horizontalHeader();
        const QRect sumColumn(header->sectionViewportPosition(4), 0, header->sectionSize(4), 1);
        QVERIFY2(sumColumn.left() >= 0 && sumColumn.right() < history->viewport()->width(),
                 qPrintable(QStringLiteral("Sum RMS at %1 + %2 in %3")
                                .arg(sumColumn.left())
                                .arg(sumColumn.width())
                                .arg(history->viewport()->width())));
        // The value of the sound sine recording: the root sum of squares of 0.18, 0.36 and 0.54.
        const QModelIndex sum = model->index(0, 4);
        QCOMPARE(sum.data().toString(), QStringLiteral("0.68"));
        const QRect cell = history->visualRect(sum);
        QVERIFY(history->viewport()->rect().contains(cell));
        const int textMargin = history->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, history) + 1;
        QVERIFY2(history->fontMetrics().horizontalAdvance(sum.data().toString()) + 2 * textMargin <= cell.width(),
                 qPrintable(QString::number(cell.width())));
        // The table and the plot beside it stand in the window's width, the view scrolled
        // nowhere to show them (at 1024 x 640 the view scrolls down, never across).
        QwtPlot* plot = nullptr;
        for (QwtPlot* candidate : view->findChildren<QwtPlot*>())
            if (candidate->isVisible())
                plot = candidate;
        QVERIFY(plot != nullptr);
        for (QWidget* shown : {static_cast<QWidget*>(history), static_cast<QWidget*>(plot)}) {
            const QRect whole(shown->mapTo(window, QPoint(0, 0)), shown->size());
            const QRect part = ShownPart(shown, window);
            QVERIFY2(part.left() == whole.left() && part.right() == whole.right(),
                     qPrintable(Describe(shown, window)));
        }
        for (QScrollArea* area : view->findChildren<QScrollArea*>())
            QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(SizeText(area->widget()->minimumSizeHint())));
    }

    // The size the user left, with an analysis open, is the one the next start restores (the
    // window closes as the user closes it, and starts again from the settings it saved).
    void theSizeLeftIsRestoredAtTheNextStart()
    {
        OpenAt(QStringLiteral("ISO 2631-1 (1997)"), SMALL);
        QCloseEvent close;
        QApplication::sendEvent(plugintest::Window(), &close);
        QVERIFY(close.isAccepted());

        MainWindowAt(QSize(1280, 860));
        emit system::System::GetInstance()->SystemStarted();
        Settle();
        QCOMPARE(plugintest::Window()->size(), SMALL);
        QCOMPARE(m_Log->Texts(QtDebugMsg).filter(QStringLiteral("Main window")),
                 (QStringList{"Main window settings saved.", "Main window settings loaded."}));
        for (int i = 0; i < Views()->count(); ++i) {
            Views()->setCurrentIndex(i);
            Settle();
            QCOMPARE(plugintest::Window()->size(), SMALL);
        }
    }

    // A report of the analysis pictures its plots at the page's size: the window keeps its own.
    void aReportLeavesTheWindowItsSize()
    {
        OpenAt(QStringLiteral("ISO 2631-1 (1997)"), SMALL);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        const quortest::Awaited written = plugintest::ExportTo(path);
        QVERIFY2(written, written.Account().c_str());
        QVERIFY(QFileInfo(path).size() > 0);
        Settle();
        QCOMPARE(plugintest::Window()->size(), SMALL);
    }

    // The eight-hour calculators open over the analysis without making the window larger.
    void aCalculatorLeavesTheWindowItsSize_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("whole body") << WHOLE_BODY;
        QTest::newRow("hand-arm") << HAND_ARM;
    }
    void aCalculatorLeavesTheWindowItsSize()
    {
        QFETCH(QString, group);
        MainWindowAt(SMALL);
        QSize whileShown;
        QString dialog;
        quortest::ModalAnswerer answerer([&](QWidget* modal) {
            dialog = QString::fromLatin1(modal->metaObject()->className());
            whileShown = plugintest::Window()->size();
            modal->close();
        });
        QTest::mouseClick(plugintest::Button(group, QStringLiteral("8 Hours exposure")), Qt::LeftButton);
        QVERIFY(!dialog.isEmpty());
        QCOMPARE(whileShown, SMALL);
        Settle();
        QCOMPARE(plugintest::Window()->size(), SMALL);
    }

private:
    // The size a user gives the window.
    void MainWindowAt(const QSize& size)
    {
        plugintest::Window()->resize(size);
        Settle();
    }

    // The whole-body analysis of the button opened with views made anew: another one first when
    // it is open.
    void OpenAfresh(const QString& button)
    {
        QToolButton* analysis = plugintest::Button(WHOLE_BODY, button);
        if (analysis->isChecked())
            Click(plugintest::Button(WHOLE_BODY, QStringLiteral("BS 6841 (1987)")));
        Click(analysis);
        QTRY_VERIFY_WITH_TIMEOUT(analysis->isChecked() && Views()->count() == 4, 60000);
    }

    // The whole-body analysis of the button open (unless it is), in a window of `size`.
    void OpenAt(const QString& button, const QSize& size)
    {
        QToolButton* analysis = plugintest::Button(WHOLE_BODY, button);
        if (!analysis->isChecked())
            Click(analysis);
        MainWindowAt(size);
    }

    // The visible tool button of `view` with the tooltip `tip`.
    static QToolButton* ToolButton(QWidget* view, const QString& tip)
    {
        for (QToolButton* button : view->findChildren<QToolButton*>())
            if (button->isVisible() && button->toolTip() == tip)
                return button;
        return nullptr;
    }

    // Opens the selection file at `path` on the raw page in front, as a user does through its
    // button and the file dialog: the note beside the pages' tabs that then shows, or null.
    QLabel* OpenSelectionFile(QWidget* view, const QString& path)
    {
        QToolButton* open = ToolButton(view, QStringLiteral("Open a selection document"));
        if (open == nullptr)
            return nullptr;
        {
            // The file dialog is given the selection file, as the import is given the recording.
            plugintest::ImportAnswers answers;
            answers.file = path;
            const quortest::ModalAnswerer answerer(plugintest::AnswerImport(answers, &m_Seen));
            m_Answerer.reset();
            QTest::mouseClick(open, Qt::LeftButton);
        }
        auto* note = view->findChild<QLabel*>(QStringLiteral("SelectionsNote"));
        if (note == nullptr || !QUOR_AWAIT_OUTCOME(note->isVisible(), m_Seen.join('|'), 30000))
            return nullptr;
        Settle();
        return note;
    }

    // Clicks the button; the file dialog, if one asks, is given the sine recording.
    void Click(QToolButton* button)
    {
        QVERIFY(button != nullptr);
        if (!m_Answerer) {
            plugintest::ImportAnswers answers;
            answers.file = SINE;
            m_Answerer.reset(new quortest::ModalAnswerer(plugintest::AnswerImport(answers, &m_Seen)));
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(200);
    }

    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    QStringList m_Seen;
    QSize m_FirstSize;
};

QUOR_QTEST_MAIN(WindowSizeTest)

#include "WindowSizeTest.moc"
