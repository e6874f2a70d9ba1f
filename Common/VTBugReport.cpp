#include "VTBugReport.h"

#include "DebugOutput.h"
#include "VTException.h"

void TVTBugReport::ReportError(const QString &error, const QString &moduleName,
                               const QString &unitName, const QString &methodName,
                               const QString &position) noexcept
{
    try {
        DebugOutput::WriteLine(
            QStringLiteral("[error]:%1, [modulename]:%2, [unitname]:%3, [methodname]:%4, "
                           "[position]:%5")
                .arg(error, moduleName, unitName, methodName, position));
    } catch (...) {
        // The report must never raise.
    }
}

QString TVTBugReport::CurrentExceptionMessage() noexcept
{
    try {
        try {
            throw;
        } catch (const Exception &e) {
            return e.Message();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    } catch (...) {
    }
    return QStringLiteral("unknown exception");
}

void TVTBugReport::ReportCurrentException(const char *moduleName, const char *unitName,
                                          const char *methodName, const QString &position) noexcept
{
    ReportError(CurrentExceptionMessage(), QString::fromUtf8(moduleName),
                QString::fromUtf8(unitName), QString::fromUtf8(methodName), position);
}
