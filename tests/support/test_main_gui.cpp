/*
 * Runs the widget tests in a QApplication after preparing the environment.
 */
#include <QApplication>

#include "tests/support/testsupport.h"

#include <cstring>

int main(int argc, char** argv) {
    // Listing the tests needs no display.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    // With --gtest_list_tests, the second argument stays false even when VSC_TEST_X11 is set.
    vsc::test::prepareEnvironment(true, qEnvironmentVariableIsSet("VSC_TEST_X11") && !listing);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
