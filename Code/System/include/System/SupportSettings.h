#pragma once

#include <System/CustomerDetailsIF.h>
#include <System/SystemExport.h>

#include <QUrl>

namespace dorvan {
namespace kel {
namespace system {

// Per-user settings of the support uploads (read through a default-constructed QSettings).
// The address where crash reports are posted.
SYSTEM_EXPORT extern const char* const KEY_SUPPORT_CRASH_REPORT_ADDRESS;
SYSTEM_EXPORT extern const char* const KEY_SUPPORT_CUSTOMER_NAME;
SYSTEM_EXPORT extern const char* const KEY_SUPPORT_CUSTOMER_COMPANY;
SYSTEM_EXPORT extern const char* const KEY_SUPPORT_CUSTOMER_EMAIL;
SYSTEM_EXPORT extern const char* const KEY_SUPPORT_CUSTOMER_PHONE;
// Used while the setting is absent or does not hold an https address (plain http is taken
// only for the loopback interface, which it never leaves).
SYSTEM_EXPORT extern const char* const DEFAULT_CRASH_REPORT_ADDRESS;

SYSTEM_EXPORT QUrl GetCrashReportAddress();

// The customer's details from the settings above; it has details when any of the four is set.
class SYSTEM_EXPORT SettingsCustomerDetails : public CustomerDetailsIF
{
public:
    bool HasDetails() const override;
    QString GetName() const override;
    QString GetCompany() const override;
    QString GetEmail() const override;
    QString GetPhone() const override;
};

} // namespace system
} // namespace kel
} // namespace dorvan
