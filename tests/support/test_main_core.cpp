/*
 * Prepares the test environment, then runs every registered test under a QCoreApplication.
 */
#include <QCoreApplication>

#include "tests/support/testsupport.h"

int main(int argc, char** argv) {
    vsc::test::prepareEnvironment(false, false);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
