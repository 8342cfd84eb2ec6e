#include <System/ModuleDeclaration.h>
#include <System/System.h>

#include <QtGlobal>

namespace dorvan {
namespace kel {
namespace system {

void DeclareModuleOnLoad(ModuleDeclarator* declarator)
{
    ModuleInfo info;
    declarator->GetModuleInfo(info);
    qDebug("Declared: %s (Version %s)", info.name.toLocal8Bit().constData(),
           info.version.ToString().toLocal8Bit().constData());
    // The names go in as arguments, never as the format: a "%" in a name stays text.
    for (const QString& required : info.required)
        qDebug("%s", qUtf8Printable(QStringLiteral("   - Requires %1").arg(required)));
    for (const QString& used : info.used)
        qDebug("%s", qUtf8Printable(QStringLiteral("   - Uses: %1").arg(used)));
    // A refused declarator belongs to nobody: the kernel keeps the first declaration of the
    // name and never asks this one for anything, so it is released here.
    if (!System::GetInstance()->DeclareModule(declarator))
        delete declarator;
}

} // namespace system
} // namespace kel
} // namespace dorvan
