// main() of the GoogleTest executables: an isolated environment, then the Qt application
// object (QApplication for widget tests), then every test.
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#ifdef QUOR_GUI_TEST_MAIN
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    quortest::TestEnvironment environment;
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
