#pragma once
// The toolkit's error report: every toolkit method, event handler, slot and
// timer runs its body through one guard, which catches any exception and
// hands it to UIErrorHook with the package tag "UI.bpl", so no exception ever
// crosses the Qt event loop.

#include <QString>
#include <atomic>
#include <type_traits>
#include <utility>

// (message text, package tag, unit name, extra text, "Class.Method").
using TUIErrorHook = void (*)(const QString &message, const QString &package, const QString &unit,
                              const QString &extra, const QString &method);

// The error report of the whole program unless the main block (or a test)
// points it elsewhere. A hook must not raise.
extern std::atomic<TUIErrorHook> UIErrorHook;
void DefaultUIErrorHook(const QString &message, const QString &package, const QString &unit,
                        const QString &extra, const QString &method);

// Where a guarded body runs: unit, "Class.Method" and the extra text (empty
// unless a method reports the type it was asked for).
struct TUISite {
    const char *Unit;
    const char *Method;
    const char *Extra = "";
};

// Reports the exception being handled (call inside a catch) through
// UIErrorHook. Never raises.
void ReportUIException(const TUISite &site) noexcept;
// Reports a failure that raised nothing (a refused input) the same way.
void ReportUIFailure(const TUISite &site, const QString &message) noexcept;

// Runs body(); on any exception reports it at site and returns fallback.
template <typename Body, typename R = std::invoke_result_t<Body>>
requires(!std::is_void_v<R>) R UIGuarded(const TUISite &site, Body &&body, R fallback = R{})
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        ReportUIException(site);
        return fallback;
    }
}

template <typename Body>
requires std::is_void_v<std::invoke_result_t<Body>>
void UIGuarded(const TUISite &site, Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ReportUIException(site);
    }
}

// Runs handler inside UIGuarded with args when it takes them all, else with
// none.
template <typename Handler, typename... Args>
void UIGuardedCall(const TUISite &site, Handler &handler, Args &&...args)
{
    UIGuarded(site, [&] {
        if constexpr (std::is_invocable_v<Handler &, Args...>)
            handler(std::forward<Args>(args)...);
        else
            handler();
    });
}

// A guarded handler for connect(): the returned callable runs handler inside
// UIGuarded, with the signal's arguments when it takes them all, else with
// none (as for a timer's timeout). Constrained rather than deduced, so that
// Qt's probe of how many of the signal's arguments a callable takes gets an
// answer instead of a hard error; the pack goes to a function template, as
// clang 14 loses a generic lambda's pack inside a nested lambda.
template <typename Handler> auto UIGuard(const TUISite &site, Handler handler)
{
    return [site, handler = std::move(handler)](auto &&...args) mutable -> void
               requires(std::is_invocable_v<Handler &, decltype(args)...> ||
                        std::is_invocable_v<Handler &>)
    { UIGuardedCall(site, handler, std::forward<decltype(args)>(args)...); };
}
