#pragma once
// The error report every catch handler of the system calls, and the one guard
// that wraps a public method body: catch, report, return the default result.

#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

// Package tags.
inline constexpr const char *CorePackage = "Core.bpl"; // protocol, engine, managers
inline constexpr const char *UIPackage = "UI.bpl";     // skinned toolkit
inline constexpr const char *MainPackage = "Main.bpl"; // windows

class TVTBugReport
{
public:
    // Writes "[error]:%s, [modulename]:%s, [unitname]:%s, [methodname]:%s,
    // [position]:%s" to the debugger output channel. Never raises.
    static void ReportError(const QString &error, const QString &moduleName,
                            const QString &unitName, const QString &methodName,
                            const QString &position = QString()) noexcept;

    // Reports the exception currently being handled (call inside a catch).
    // The message of the exception being handled; call only inside a catch.
    static QString CurrentExceptionMessage() noexcept;
    static void ReportCurrentException(const char *moduleName, const char *unitName,
                                       const char *methodName,
                                       const QString &position = QString()) noexcept;
};

// Where a guarded body runs: package tag, unit, "Class.Method" and an
// optional position text (step number or overload parameters).
struct TErrorSite {
    const char *Module;
    const char *Unit;
    const char *Method;
    const char *Position = "";
};

// Runs body(); on any exception reports it at site and returns fallback.
template <typename Body, typename R = std::invoke_result_t<Body>>
requires(!std::is_void_v<R>) R Guarded(const TErrorSite &site, Body &&body, R fallback = R{})
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        TVTBugReport::ReportCurrentException(site.Module, site.Unit, site.Method,
                                             QString::fromUtf8(site.Position));
        return fallback;
    }
}

template <typename Body>
requires std::is_void_v<std::invoke_result_t<Body>>
void Guarded(const TErrorSite &site, Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        TVTBugReport::ReportCurrentException(site.Module, site.Unit, site.Method,
                                             QString::fromUtf8(site.Position));
    }
}
