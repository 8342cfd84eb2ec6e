// The Tremdex module as the kernel sees it: this test links the library, so the library's
// load-time declaration has run before main.
#include <Tremdex/Tremdex.h>

#include <System/ModuleDeclarator.h>
#include <System/System.h>

#include <LogCapture.h>

#include <gtest/gtest.h>

using dorvan::kel::system::ModuleDeclarator;
using dorvan::kel::system::ModuleIF;
using dorvan::kel::system::ModuleInfo;
using dorvan::kel::system::System;
using dorvan::quor::tremdex::Tremdex;

namespace {

// A second library's declarator claiming the same name.
class ImpostorDeclarator : public ModuleDeclarator
{
public:
    void GetModuleInfo(ModuleInfo& info) override
    {
        // Claims a name already taken, while the version below differs from the real module's
        // 1.0.26307, so a swap would show in either check of the last test.
        info.name = QStringLiteral("Tremdex");
        info.version.FromString(QStringLiteral("9.9.9"));
    }
    // This declarator can hand out only null, never a Tremdex object.
    QPointer<ModuleIF> GetModuleInstance() override { return nullptr; }
};

TEST(TremdexModuleTest, DeclaresItselfWhenLoaded)
{
    EXPECT_TRUE(System::GetInstance()->GetLoadedModules().contains(QStringLiteral("Tremdex")));
}

TEST(TremdexModuleTest, TheDeclaratorCreatesOneModuleWithItsIdentity)
{
    // Looking the name up twice catches a declarator that builds a fresh module on every request:
    // the two pointers would then differ.
    const QPointer<ModuleIF> first = System::GetInstance()->GetModuleByName(QStringLiteral("Tremdex"));
    const QPointer<ModuleIF> second = System::GetInstance()->GetModuleByName(QStringLiteral("Tremdex"));
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.data(), second.data());
    EXPECT_EQ(first.data(), Tremdex::s_Instance);
    // qobject_cast gives null unless the object is a Tremdex or derives from it, so this checks
    // the type behind the interface pointer.
    EXPECT_NE(qobject_cast<Tremdex*>(first.data()), nullptr);

    EXPECT_EQ(int(first->GetType()), 2);
    EXPECT_EQ(first->GetName(), QStringLiteral("Tremdex"));
    EXPECT_EQ(first->GetFeature(), QStringLiteral("Tremdex"));
    EXPECT_EQ(first->GetDescription(), QStringLiteral("Sismara"));
    EXPECT_EQ(first->GetVersion().ToString(), QStringLiteral("1.0.26307"));
    EXPECT_TRUE(first->GetRequiredList().isEmpty());
    EXPECT_TRUE(first->GetUsedList().isEmpty());
}

TEST(TremdexModuleTest, StartsResetsAndStops)
{
    const QPointer<ModuleIF> module = System::GetInstance()->GetModuleByName(QStringLiteral("Tremdex"));
    ASSERT_FALSE(module.isNull());
    EXPECT_TRUE(module->Start());
    EXPECT_TRUE(module->IsStarted());
    EXPECT_TRUE(module->Reset());
    EXPECT_TRUE(module->Stop());
    EXPECT_FALSE(module->IsStarted());
    // Reset has to succeed on a stopped module as well as on the running one above.
    EXPECT_TRUE(module->Reset());
}

TEST(TremdexModuleTest, ASecondDeclarationOfTheNameLeavesTheFirstInPlace)
{
    const QPointer<ModuleIF> before = System::GetInstance()->GetModuleByName(QStringLiteral("Tremdex"));
    // The capture has to exist before DeclareModule runs, or the warning would be missed.
    quortest::ScopedLogCapture capture;
    ImpostorDeclarator impostor;
    // The impostor lives on this test's stack, so a pointer kept after the refusal would dangle
    // once the test returns.
    EXPECT_FALSE(System::GetInstance()->DeclareModule(&impostor));
    EXPECT_TRUE(capture.Warnings().contains(QStringLiteral("DeclareModule() - Module declared twice: Tremdex")))
        << qPrintable(capture.Warnings().join(QLatin1Char('\n')));
    const QPointer<ModuleIF> after = System::GetInstance()->GetModuleByName(QStringLiteral("Tremdex"));
    EXPECT_EQ(before.data(), after.data());
    EXPECT_EQ(after->GetVersion().ToString(), QStringLiteral("1.0.26307"));
}

} // namespace
