// Test programs run with a QApplication so widget tests can build windows
// (offscreen); flow tests never touch it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/erp_database.h"

#include <QApplication>

int main(int argc, char** argv) {
    // A clock set for whoever runs the suite must not reach the tests; each
    // test that needs one sets it.
    ::unsetenv("ERP_SERVER_CLOCK");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(testsupport::serverEngineEnvironment());
    return RUN_ALL_TESTS();
}
