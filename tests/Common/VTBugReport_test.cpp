#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTException.h"

#include <gtest/gtest.h>

TEST(VTBugReport, LineFormatEndsWithEmptyPosition)
{
    DebugOutput::Capture capture;
    TVTBugReport::ReportError("boom", CorePackage, "VTCore_Common", "TThing.Do");
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_EQ(capture.Lines().first(),
              "[error]:boom, [modulename]:Core.bpl, [unitname]:VTCore_Common, "
              "[methodname]:TThing.Do, [position]:");
}

TEST(VTBugReport, GuardedReportsAndReturnsFallback)
{
    DebugOutput::Capture capture;
    const int r = Guarded(
        {CorePackage, "Unit", "TX.Run", "5"}, []() -> int { throw Exception("bad thing"); }, -7);
    EXPECT_EQ(r, -7);
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_TRUE(capture.Lines().first().startsWith("[error]:bad thing, "));
    EXPECT_TRUE(capture.Lines().first().endsWith("[methodname]:TX.Run, [position]:5"));

    bool ran = false;
    Guarded({CorePackage, "Unit", "TX.Void"}, [&] { ran = true; });
    EXPECT_TRUE(ran);
    Guarded({CorePackage, "Unit", "TX.Void"}, [] { throw std::runtime_error("std"); });
    EXPECT_TRUE(capture.Contains("[error]:std, "));
    EXPECT_EQ(Guarded({CorePackage, "Unit", "TX.Ok"}, [] { return 3; }), 3);
}
