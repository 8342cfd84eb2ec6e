// A program built like Quor on the framework's application object, with names of its own:
// "Scenario" names its log and configuration files, "ScenarioDump" its crash dumps. The test
// folder beside it holds the fixture modules that fault in each phase.
#include <System/Application.h>

#include <Utils/VersionNumber.h>

int main(int argc, char** argv)
{
    dorvan::kel::system::Application application(
        QStringLiteral("Scenario"), QStringLiteral("ScenarioDump"), dorvan::kel::utils::VersionNumber(2, 5, 7),
        QStringLiteral(":/System/Dorvan_Logo.png"), QStringLiteral(":/System/Dorvan_Logo.png"), QStringLiteral("scn"));
    return application.Run(argc, argv);
}
