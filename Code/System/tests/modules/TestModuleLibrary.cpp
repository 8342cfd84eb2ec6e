// A module library reduced to its declaration: its identity comes from compile definitions
// (TEST_MODULE_NAME, and comma-separated TEST_MODULE_REQUIRED and TEST_MODULE_USED), and its
// hooks only log, so that a test reading the log sees which hook ran when.
#include <System/ModuleDeclaration.h>
#include <System/ModuleIF.h>

#include <QtGlobal>

using namespace dorvan::kel::system;

namespace {

class TestModule : public ModuleIF
{
public:
    explicit TestModule(const ModuleInfo& info)
        : ModuleIF(info)
    {
    }
    ~TestModule() override { Log("destroyed"); }

protected:
    bool OnStart() override { return Log("OnStart"); }
    bool OnStop() override { return Log("OnStop"); }
    bool OnReset() override { return Log("OnReset"); }

private:
    bool Log(const char* hook) const
    {
        qDebug("TestModule: %s %s", hook, qUtf8Printable(GetName()));
        return true;
    }
};

TestModule* s_Instance = nullptr;

class ClassDeclarator : public ModuleDeclarator
{
public:
    ~ClassDeclarator() override
    {
        delete s_Instance;
        s_Instance = nullptr;
    }

    void GetModuleInfo(ModuleInfo& info) override
    {
        info.type = types::PLUGIN_MODULE;
        info.name = QStringLiteral(TEST_MODULE_NAME);
        info.feature = info.name;
        info.description = QStringLiteral("Test module ") + info.name;
        info.version = dorvan::kel::utils::VersionNumber(1, 2, 3);
        info.required = QStringLiteral(TEST_MODULE_REQUIRED).split(QLatin1Char(','), Qt::SkipEmptyParts);
        info.used = QStringLiteral(TEST_MODULE_USED).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    QPointer<ModuleIF> GetModuleInstance() override
    {
        if (s_Instance == nullptr) {
            ModuleInfo info;
            GetModuleInfo(info);
            s_Instance = new TestModule(info);
        }
        return s_Instance;
    }
};

} // namespace

KEL_DECLARE_MODULE(ClassDeclarator)
