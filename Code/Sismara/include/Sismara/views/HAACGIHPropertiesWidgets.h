#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

class HAACGIHPropertiesWidgetsImpl;

// The hand-arm ACGIH (2001) total daily exposure duration class: the index selects the
// acceleration threshold limit value. A list whose index is loaded from the settings when
// the widget is built and written back only by SaveSettings.
class SISMARA_EXPORT HAACGIHPropertiesWidgets : public QObject
{
    Q_OBJECT

public:
    static const QString THRESHOLD_KEY;

    HAACGIHPropertiesWidgets();
    ~HAACGIHPropertiesWidgets() override;

    // A new widget without parent holding the label and the list. Emits PropertyChanged once
    // the stored entry is selected (twice when it is not the first), so the host draws.
    QWidget* CreateThresholdWidget();

    // The current index; -1 before the widget is built or without a current entry.
    int GetThreshold() const;
    // The current entry's text; empty before the widget is built or without an entry.
    QString GetThresholdText() const;

    // Writes the index; nothing before the widget is built.
    void SaveSettings();

signals:
    void PropertyChanged();

private:
    std::unique_ptr<HAACGIHPropertiesWidgetsImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
