#include <System/SupportSettings.h>

#include <QSettings>

namespace dorvan {
namespace kel {
namespace system {

const char* const KEY_SUPPORT_CRASH_REPORT_ADDRESS = "Properties/General/Support/CrashReportAddress";
const char* const KEY_SUPPORT_CUSTOMER_NAME = "Properties/General/Support/CustomerName";
const char* const KEY_SUPPORT_CUSTOMER_COMPANY = "Properties/General/Support/CustomerCompany";
const char* const KEY_SUPPORT_CUSTOMER_EMAIL = "Properties/General/Support/CustomerEmail";
const char* const KEY_SUPPORT_CUSTOMER_PHONE = "Properties/General/Support/CustomerPhone";
// The maker's support server. "example" is a reserved name: until a real server is
// configured, uploads fail visibly instead of reaching someone else's host.
const char* const DEFAULT_CRASH_REPORT_ADDRESS = "https://support.dorvan.example/Support/UploadCrashReport.php";

CustomerDetailsIF::~CustomerDetailsIF() = default;

namespace {

QString Read(const char* key) { return QSettings().value(QLatin1String(key)).toString(); }

} // namespace

QUrl GetCrashReportAddress()
{
    const QUrl address(Read(KEY_SUPPORT_CRASH_REPORT_ADDRESS), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (address.isValid() && !address.host().isEmpty() &&
        (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        return address;
    return QUrl(QLatin1String(DEFAULT_CRASH_REPORT_ADDRESS));
}

bool SettingsCustomerDetails::HasDetails() const
{
    return !GetName().isEmpty() || !GetCompany().isEmpty() || !GetEmail().isEmpty() || !GetPhone().isEmpty();
}

QString SettingsCustomerDetails::GetName() const { return Read(KEY_SUPPORT_CUSTOMER_NAME); }
QString SettingsCustomerDetails::GetCompany() const { return Read(KEY_SUPPORT_CUSTOMER_COMPANY); }
QString SettingsCustomerDetails::GetEmail() const { return Read(KEY_SUPPORT_CUSTOMER_EMAIL); }
QString SettingsCustomerDetails::GetPhone() const { return Read(KEY_SUPPORT_CUSTOMER_PHONE); }

} // namespace system
} // namespace kel
} // namespace dorvan
