#include <QApplication>

#include "tests/support/testsupport.h"

int main(int argc, char** argv) {
    vsc::test::prepareEnvironment(true, qEnvironmentVariableIsSet("VSC_TEST_X11"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
