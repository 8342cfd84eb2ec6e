// The module under the kernel: a configuration that names the library, started, stopped and
// started again, as a program would run it.
#include "CorvaneTestSupport.h"

#include <LogCapture.h>
#include <TestEnvironment.h>

#include <QDir>
#include <QFile>
#include <QLibrary>

using namespace corvanetest;
using namespace dorvan::kel::corvane;
using dorvan::kel::system::System;

namespace {

const QStringList BUILT_IN = {"BASE", "FORCE", "GROUP", "IMPORTEDMESH", "NODE", "REFFRAME", "SEGMENT"};

QString WriteConfiguration()
{
    const QString path = QDir::temp().filePath(QStringLiteral("Modelling.kelcfg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<KELCFG>\n"
               "  <DEFAULTCONFIG NAME=\"Modelling\"/>\n"
               "  <MODULE NAME=\"Corvane\" TYPE=\"Service\" FILE=\"CorvaneService\"/>\n"
               "  <CONFIG NAME=\"Modelling\">\n"
               "    <MODULE_REF NAME=\"Corvane\"/>\n"
               "  </CONFIG>\n"
               "</KELCFG>\n");
    return path;
}

TEST(CorvaneKernelTest, TheLibraryStartsStopsAndStartsAgainWithItsSevenTypes)
{
    // The program folder's library is the one this test runs: loading it again by its file
    // declares nothing twice.
    QLibrary library(quortest::BinDir() + QStringLiteral("/CorvaneService"));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();

    System* system = System::GetInstance();
    ASSERT_TRUE(system->LoadConfiguration(WriteConfiguration()));
    quortest::ScopedLogCapture log;
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(system->Start(QStringList(), false)) << "round " << round;
        EXPECT_TRUE(system->IsStarted(QStringLiteral("Corvane")));
        ASSERT_NE(Corvane::s_Instance, nullptr);
        EXPECT_EQ(Corvane::s_Instance->GetValidElementTypes(), BUILT_IN) << "round " << round;
        // Elements of the built-in types work in every round.
        const SceneSPtr scene = boost::make_shared<Scene>();
        const ElementSPtr segment = scene->CreateElement(QStringLiteral("SEGMENT"), QUuid());
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->GetMonitors().size(), 1);
        ASSERT_TRUE(system->Stop()) << "round " << round;
        EXPECT_TRUE(Corvane::s_Instance->GetValidElementTypes().isEmpty());
    }
    EXPECT_TRUE(log.Texts(QtDebugMsg).contains(QStringLiteral("System: Started Corvane")));
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
    EXPECT_FALSE(log.Warnings().join('\n').contains(QStringLiteral("declared twice")));
}

} // namespace
