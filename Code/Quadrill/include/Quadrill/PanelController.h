#pragma once

#include <Quadrill/ControllerIF.h>
#include <Quadrill/QuadrillExport.h>

#include <QIcon>
#include <QString>

#include <memory>

class QWidget;

namespace dorvan {
namespace kel {
namespace windara {

class PanelControllerImpl;

// Lets any module offer a panel (a widget of its own) as a tool button in the group
// "Panels" of the "Home" page; pressing the button shows the panel. Buttons fill rows of
// three, left to right. The panels are not owned.
class QUADRILL_EXPORT PanelController : public ControllerIF
{
    Q_OBJECT

public:
    explicit PanelController(QObject* parent);
    ~PanelController() override;

    // The same panel may be registered more than once; each registration adds a button.
    void Register(QWidget* panel, const QString& name, const QIcon& icon);
    int GetNumberOfRegisteredWidget() const;

protected slots:
    // Shows, focuses and raises the panel of the button's action that sent the signal.
    void OnShowPanel();

private:
    std::unique_ptr<PanelControllerImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
