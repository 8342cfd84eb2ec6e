#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>
#include <QString>

#include <memory>

class QGroupBox;

namespace dorvan {
namespace quor {
namespace sismara {

class ISO263111997PropertiesWidgetsImpl;

// The ISO 2631-1 (1997) application (posture and assessment) as radio buttons in three group boxes
// that share one exclusive button group; the button ids are the analysis' application
// values. Loaded from the settings when a group is built, written back only by SaveSettings.
class SISMARA_EXPORT ISO263111997PropertiesWidgets : public QObject
{
    Q_OBJECT

public:
    static const QString APPLICATION_KEY;

    // `parent` becomes the Qt parent of the button group; the object itself has none.
    explicit ISO263111997PropertiesWidgets(QObject* parent);
    // Deletes the button group (the buttons stay with their boxes).
    ~ISO263111997PropertiesWidgets() override;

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
    std::unique_ptr<ISO263111997PropertiesWidgetsImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
