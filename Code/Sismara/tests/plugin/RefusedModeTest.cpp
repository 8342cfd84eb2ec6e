// A vibration mode that the mode manager refuses fails the module's start: the kernel is told,
// instead of counting a module started that shows nothing.
#include "LogCapture.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/plugin/Sismara.h>

#include <Framlet/Framlet.h>

#include <Quadrill/Quadrill.h>
#include <Quadrill/SystemModeIF.h>

#include <System/System.h>

using namespace dorvan::kel;

namespace {

// A mode with nothing but a name, which is all the refusal under test depends on.
class NamedMode : public windara::SystemModeIF
{
public:
    explicit NamedMode(const QString& name)
        : SystemModeIF(name, nullptr)
    {
    }
};

} // namespace

class RefusedModeTest : public QObject
{
    Q_OBJECT

private slots:
    void aModeOfTheSameNameMakesTheStartFail()
    {
        quortest::ScopedLogCapture log;
        system::System* kernel = system::System::GetInstance();
        // Sismara is left out of this list, so that the name can be taken before the test starts
        // that module itself.
        QVERIFY(kernel->LoadConfiguration(plugintest::WriteConfiguration(
            {QStringLiteral("Base:Windara,Quadrill,Framlet,Tremdex,Lumbara")})));
        QVERIFY(kernel->Start({}, false));
        QVERIFY(windara::Framlet::s_Instance != nullptr);

        // Holds the name first, so that the mode Sismara adds as it starts is the second of that
        // name and is refused.
        NamedMode other(QStringLiteral("Vibration"));
        QVERIFY(windara::Quadrill::s_Instance->AddSystemMode(&other, true));
        QVERIFY(!kernel->StartModule(QStringLiteral("Sismara")));
        QVERIFY(!kernel->IsStarted(QStringLiteral("Sismara")));
        // The module object exists, so the failed start is not that of a module never created.
        QVERIFY(dorvan::quor::sismara::Sismara::s_Instance != nullptr);
        // The one mode counted is `other`.
        QCOMPARE(windara::Quadrill::s_Instance->GetNumModes(), 1);
        QVERIFY2(log.CodeWarnings().contains(QStringLiteral("AddSystemMode() - _mode with same name already declared.")),
                 qPrintable(log.CodeWarnings().join('\n')));

        // `other` lives on this function's stack and was registered by address, so it is taken out
        // before it goes out of scope.
        QVERIFY(windara::Quadrill::s_Instance->RemoveSystemMode(&other));
        QVERIFY(kernel->Stop());
    }
};

QUOR_QTEST_MAIN(RefusedModeTest)

#include "RefusedModeTest.moc"
