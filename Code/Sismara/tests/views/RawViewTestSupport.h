#pragma once

// Recordings and helpers for the tests of the raw data view and its pages.
#include "SineFixture.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Tremdex/AcquisitionData.h>
#include <Tremdex/DataLOGFile.h>
#include <Utils/TypedNumberBox.h>

#include <qwt_plot.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <functional>
#include <memory>

namespace rawviewtest {

using dorvan::quor::sismara::FileAnalysisData;
using dorvan::quor::sismara::FileAnalysisDataSPtr;
using dorvan::quor::sismara::RawDataView;
using dorvan::quor::sismara::TabInterface;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

// The sine fixture as read from its DataLOG file (X, Y, Z and the digital marker).
inline AcquisitionDataSPtr SineRecording()
{
    dorvan::quor::tremdex::DataLOGFile file;
    const auto header = file.ReadHeader(sinefixture::DataLog());
    for (int channel = 0; channel < header.size(); ++channel)
        header[channel]->direction = AcquisitionData::ChannelDirection(channel + 1);
    if (file.ReadData() != dorvan::quor::tremdex::DataLOGFile::OPENING_SUCCESS)
        return AcquisitionDataSPtr();
    return file.GetData();
}

// A recording whose three axes hold value(direction, i) for i < count.
inline AcquisitionDataSPtr Recording(double frequency, int count, const std::function<double(int, int)>& value,
                                     const QVector<short>& digital = {}, unsigned digitalFrequency = 0)
{
    auto data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(int(frequency));
    for (int direction = 1; direction <= 3; ++direction) {
        QVector<double> samples(count);
        for (int i = 0; i < count; ++i)
            samples[i] = value(direction, i);
        data->AddAccelerationData(direction, samples, AcquisitionData::ChannelDirection(direction));
    }
    if (!digital.isEmpty())
        data->AddDigitalChannelData(digital, digitalFrequency);
    return data;
}

// A raw page's number field that its messages name so ("offset", "number of averages").
inline dorvan::kel::utils::TypedNumberBox* NamedField(QWidget* page, const QString& name)
{
    for (auto* field : page->findChildren<dorvan::kel::utils::TypedNumberBox*>())
        if (field->Name() == name)
            return field;
    return nullptr;
}

// A raw page's Offset and Number of Averages.
inline dorvan::kel::utils::TypedNumberBox* OffsetField(QWidget* page)
{
    return NamedField(page, QStringLiteral("offset"));
}
inline dorvan::kel::utils::TypedNumberBox* AveragesField(QWidget* page)
{
    return NamedField(page, QStringLiteral("number of averages"));
}

inline FileAnalysisDataSPtr FileOf(const AcquisitionDataSPtr& recording)
{
    auto file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(recording);
    return file;
}

// A raw view shown on the offscreen screen at a fixed size, so plots map values to pixels,
// once its pages are built (those of a long recording are prepared off the window's thread).
inline std::unique_ptr<RawDataView> ShownView(const FileAnalysisDataSPtr& file, const QSize& size = QSize(1400, 900))
{
    std::unique_ptr<RawDataView> view(new RawDataView(QStringLiteral("Raw Data"), file, nullptr));
    view->resize(size);
    view->show();
    (void)QTest::qWaitForWindowExposed(view.get());
    QElapsedTimer waited;
    waited.start();
    while (view->IsComputing() && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int direction = 1; direction <= 3; ++direction)
        if (TabInterface* page = view->GetPage(direction)) {
            page->GetSignalPlot()->replot();
            page->GetRmsPlot()->replot();
        }
    QApplication::processEvents();
    return view;
}

// The statistics label that follows the caption `caption` in the page's grids (the
// `occurrence`th of that caption: "Minimum Value: " of the samples, then of the block RMS).
inline QLabel* StatisticLabel(TabInterface* page, const QString& caption, int occurrence = 0)
{
    int seen = 0;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() != caption)
            continue;
        if (seen++ != occurrence)
            continue;
        auto* grid = qobject_cast<QGridLayout*>(label->parentWidget()->layout());
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
        QLayoutItem* item = grid->itemAtPosition(row, column + 1);
        return qobject_cast<QLabel*>(item != nullptr ? item->widget() : nullptr);
    }
    return nullptr;
}

// Its text.
inline QString Statistic(TabInterface* page, const QString& caption, int occurrence = 0)
{
    QLabel* value = StatisticLabel(page, caption, occurrence);
    return value != nullptr ? value->text() : QString();
}

// What the line above the view's pages says of its selections (what was cut or dropped of those
// carried over or read from a file): empty when it is hidden.
inline QStringList SelectionLines(RawDataView* view)
{
    QStringList lines;
    // Beside the pages' tab widget.
    auto* tabs = view->findChild<QTabWidget*>();
    if (tabs == nullptr || tabs->parentWidget() == nullptr)
        return lines;
    for (QLabel* label : tabs->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->isVisible() && !label->text().isEmpty())
            lines << label->text();
    // The note on the selections, in its own scrolling area beside the pages' tabs.
    if (auto* note = view->findChild<QLabel*>(QStringLiteral("SelectionsNote")))
        if (note->isVisible() && !note->text().isEmpty() && !lines.contains(note->text()))
            lines << note->text();
    return lines;
}

// A message box answered with OK, its title and text kept.
struct BoxRecord
{
    QString title;
    QString text;
};

inline std::function<void(QWidget*)> RecordAndClose(QList<BoxRecord>& boxes)
{
    return [&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append({box->windowTitle(), box->text()});
            box->buttons().first()->click();
        }
    };
}

// The plot of `direction` (1 X, 2 Y, 3 Z) of a spectrum view: the pages of its X, Y, Z tab widget.
inline QwtPlot* DirectionPlot(QWidget* view, int direction)
{
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        if (tabs->count() == 3 && tabs->tabText(0) == QLatin1String("X"))
            return qobject_cast<QwtPlot*>(tabs->widget(direction - 1));
    return nullptr;
}

// Brings the plot of `direction` to the front of a view's X, Y, Z tabs, as a click on its tab does.
inline void ShowDirection(QWidget* view, int direction)
{
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        if (tabs->count() == 3 && tabs->tabText(0) == QLatin1String("X")) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(direction - 1).center());
        }
}

} // namespace rawviewtest
