#pragma once

#include <Sismara/views/Base8HourExposureDialog.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The eight-hour calculator of hand-arm vibration (ISO 5349-1).
class SISMARA_EXPORT HAV8HourExposureDialog : public Base8HourExposureDialog
{
    Q_OBJECT

public:
    explicit HAV8HourExposureDialog(QWidget* parent);

    QString GetSettingsGroup() override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
