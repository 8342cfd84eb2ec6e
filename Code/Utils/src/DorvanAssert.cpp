#include <Utils/DorvanAssert.h>
#include <Utils/LogRouter.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QtGlobal>

namespace dorvan {
namespace kel {
namespace utils {

namespace {
bool s_SafeMode = false;
bool s_SilentMode = false;
} // namespace

bool DorvanAssert(bool condition, const QString& where, const QString& message, const QString&, int)
{
    if (!condition) {
        // Straight to the message handler with an empty context: the text is logged
        // as written, a "%" in it is not a format directive.
        qt_message_output(QtWarningMsg, QMessageLogContext(), where + QStringLiteral(" - ") + message);
    }
    return condition;
}

void DorvanNotImplemented(const QString&, int)
{
    QMessageBox box(QMessageBox::NoIcon, QObject::tr("Feature not implemented"),
                    QObject::tr("The feature you are trying to use is not implemented."),
                    QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void DorvanNoDebug(bool suppress)
{
    Singleton<LogRouter>::GetInstance()->SuppressDebugMessaged(suppress);
}

void DorvanSafeMode(bool on) { s_SafeMode = on; }
bool IsDorvanSafeMode() { return s_SafeMode; }
void DorvanSilentMode(bool on) { s_SilentMode = on; }
bool IsDorvanSilentMode() { return s_SilentMode; }

} // namespace utils
} // namespace kel
} // namespace dorvan
