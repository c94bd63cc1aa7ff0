// The test main of programs that link the core library only: no Qt, no
// QApplication, as the command line runs the flows.
#include <gtest/gtest.h>

#include "support/erp_database.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(testsupport::serverEngineEnvironment());
    return RUN_ALL_TESTS();
}
