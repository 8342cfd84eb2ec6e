#pragma once

#include "BodyController.h"

class QToolButton;

namespace dorvan {
namespace quor {
namespace sismara {

// The "Whole Body" group of the "Home" page: ISO 2631-1 (1997), ACGIH (2001), ISO 2631-5
// (2004), ISO 2631-5 (2018) and BS 6841 (1987), and the whole-body eight-hour calculator.
class WholeBodyController : public BodyController
{
    Q_OBJECT

public:
    explicit WholeBodyController(QObject* parent);
    ~WholeBodyController() override;

    bool Setup(kel::windara::SystemModeIF* mode) override;
    void RegisterViewTypes() override;
    using BodyController::UpdateButtonStatus;

public slots:
    // Every button shown; the weighted analyses and ISO 2631-5 (2004) enabled as `dataIsGood`
    // says, ISO 2631-5 (2004) disabled with the reason in its tool tip for a recording sampled
    // below 160 per second; "8 Hours exposure" and ISO 2631-5 (2018) always enabled.
    bool UpdateButtonStatus(bool dataIsGood) override;

protected slots:
    void On8Hours();

private:
    QToolButton* m_8Hours = nullptr;
    QToolButton* m_ISO26311 = nullptr;
    QToolButton* m_BS6841 = nullptr;
    QToolButton* m_ACGIH = nullptr;
    QToolButton* m_ISO26315_2004 = nullptr;
    QToolButton* m_ISO26315_2018 = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
