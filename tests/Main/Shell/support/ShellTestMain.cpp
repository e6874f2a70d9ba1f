// Entry point of the shell's tests: the program's own application object, so
// that its exception backstop is what the tests see (offscreen).
#include "ShellApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TShellApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
