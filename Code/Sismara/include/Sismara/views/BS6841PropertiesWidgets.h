#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>
#include <QString>

#include <memory>

class QGroupBox;

namespace dorvan {
namespace quor {
namespace sismara {

class BS6841PropertiesWidgetsImpl;

// The BS 6841 (1987) application (posture and assessment) as radio buttons in three group boxes
// that share one exclusive button group; the button ids are the analysis' application
// values. Loaded from the settings when a group is built, written back only by SaveSettings.
class SISMARA_EXPORT BS6841PropertiesWidgets : public QObject
{
    Q_OBJECT

public:
    static const QString APPLICATION_KEY;

    // The object and its button group have no Qt parent.
    BS6841PropertiesWidgets();
    // Deletes the button group (the buttons stay with their boxes).
    ~BS6841PropertiesWidgets() override;

    // New boxes without parent, for the caller to lay out.
    QGroupBox* CreateSeatedGroup();
    QGroupBox* CreateStandingGroup();
    QGroupBox* CreateRecumbentGroup();

    // The id of the checked application; -1 when none is checked.
    int GetApplication() const;
    // The caption of the checked application; empty when none is checked.
    QString GetApplicationName() const;

    void SaveSettings();

signals:
    // A button was clicked, also the one already checked.
    void PropertyChanged();

private:
    std::unique_ptr<BS6841PropertiesWidgetsImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
