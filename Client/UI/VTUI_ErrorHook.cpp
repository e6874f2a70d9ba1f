#include "VTUI_ErrorHook.h"

#include "VTBugReport.h"
#include "VTException.h"

std::atomic<TUIErrorHook> UIErrorHook{&DefaultUIErrorHook};

void DefaultUIErrorHook(const QString &message, const QString &package, const QString &unit,
                        const QString &extra, const QString &method)
{
    TVTBugReport::ReportError(message, package, unit, method, extra);
}

void ReportUIException(const TUISite &site) noexcept
{
    try {
        ReportUIFailure(site, TVTBugReport::CurrentExceptionMessage());
    } catch (...) {
        // The report must never raise.
    }
}

void ReportUIFailure(const TUISite &site, const QString &message) noexcept
{
    try {
        if (TUIErrorHook hook = UIErrorHook.load())
            hook(message, QString::fromUtf8(UIPackage), QString::fromUtf8(site.Unit),
                 QString::fromUtf8(site.Extra), QString::fromUtf8(site.Method));
    } catch (...) {
        // The report must never raise.
    }
}
