#pragma once

#include <Sismara/views/Base8HourExposureDialog.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The eight-hour calculator of whole-body vibration (ISO 2631-1).
class SISMARA_EXPORT WBV8HourExposureDialog : public Base8HourExposureDialog
{
    Q_OBJECT

public:
    explicit WBV8HourExposureDialog(QWidget* parent);

    QString GetSettingsGroup() override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
