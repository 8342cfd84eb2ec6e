#include <System/SupportSettings.h>

#include <QHostAddress>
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

// Plain http never leaves the machine when it goes to the loopback interface.
bool IsLoopback(const QUrl& address)
{
    const QString host = address.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

QUrl GetCrashReportAddress()
{
    const QString setting = Read(KEY_SUPPORT_CRASH_REPORT_ADDRESS);
    const QUrl address(setting, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    const bool usable = address.isValid() && !address.host().isEmpty();
    // The dump and the customer's contact details must not cross the network in clear text.
    if (usable && (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && IsLoopback(address))))
        return address;
    if (usable && scheme == QLatin1String("http")) {
        qWarning("SUPPORT: The crash report address %s is not an https address; using %s instead.",
                 qUtf8Printable(setting), DEFAULT_CRASH_REPORT_ADDRESS);
    }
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
