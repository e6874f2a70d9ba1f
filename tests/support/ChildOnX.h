#pragma once
// This test program's tests matching filter run again in a child on the X
// server display, with variable set so that they run there: what the child
// printed once it ended (or the wait gave up).

#include "ForkedChild.h"
#include "TestWait.h"

#include <QByteArray>
#include <QString>

#include <string>

inline QByteArray RunChildOnX(const std::string &filter, const QByteArray &display,
                              const char *variable)
{
    // The X libraries keep blocks at exit that are not ours.
    const std::string sanitizer =
        qEnvironmentVariable("ASAN_OPTIONS").toStdString() + ":detect_leaks=0";
    TForkedChild child(filter, {{"QT_QPA_PLATFORM", "xcb"},
                                {"DISPLAY", display.toStdString()},
                                {"ASAN_OPTIONS", sanitizer},
                                {variable, "1"}});
    if (!child.Started())
        return "the child did not start";
    // Longer than the child's own waits add up to when it fails.
    TestWait::WaitUntil(
        [&] {
            child.WaitForOutput(10);
            return !child.Running();
        },
        TestWait::Patience * 8);
    child.DrainOutput();
    return child.Output();
}
