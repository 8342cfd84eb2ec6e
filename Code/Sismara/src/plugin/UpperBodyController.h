#pragma once

#include "BodyController.h"

class QToolButton;

namespace dorvan {
namespace quor {
namespace sismara {

// The "Hand-Arm" group of the "Home" page: ISO 5349 (2001) and ACGIH (2001) for hand-arm
// vibration, and the hand-arm eight-hour calculator.
class UpperBodyController : public BodyController
{
    Q_OBJECT

public:
    explicit UpperBodyController(QObject* parent);
    ~UpperBodyController() override;

    bool Setup(kel::windara::SystemModeIF* mode) override;
    void RegisterViewTypes() override;
    using BodyController::UpdateButtonStatus;

public slots:
    // The three buttons shown and enabled, whatever the argument.
    bool UpdateButtonStatus(bool dataIsGood) override;

protected slots:
    void On8HoursExposure();

private:
    QToolButton* m_ISO5349 = nullptr;
    QToolButton* m_ACGIH = nullptr;
    QToolButton* m_8Hours = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
