// Entry point of the toolkit's tests: icons and pixmaps need a GUI
// application (offscreen in the test environment).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
