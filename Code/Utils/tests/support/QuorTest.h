/*
 * Defines a macro that expands to a whole main(), so it belongs in just one source file of an
 * executable.
 */
#pragma once

// main() for Qt Test executables, with the same isolation as the GoogleTest ones:
//   QUOR_QTEST_MAIN(MyWidgetTest)
#include "TestEnvironment.h"

#include <QApplication>
#include <QtTest>

// The environment is declared first because the application and the test must find the redirected
// folders, and because locals are destroyed in reverse order, it outlives both. The exit code is
// qExec's result, 0 when every test passed.
#define QUOR_QTEST_MAIN(TestObject)                                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        quortest::TestEnvironment environment;                                                                         \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
