// Test entry point: every suite runs with a QCoreApplication on the main
// thread, so code that needs an application object or the main-thread
// identity finds one.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
