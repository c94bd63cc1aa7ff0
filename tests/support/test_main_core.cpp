// The test main of programs that link the core library only: no Qt, no
// QApplication, as the command line runs the flows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/erp_database.h"

int main(int argc, char** argv) {
    // A clock set for whoever runs the suite must not reach the tests; each
    // test that needs one sets it.
    ::unsetenv("ERP_SERVER_CLOCK");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(testsupport::serverEngineEnvironment());
    return RUN_ALL_TESTS();
}
