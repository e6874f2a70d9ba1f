#include "WebWindows.h"

#include "DebugOutput.h"
#include "VTCore_Common.h"
#include "VTUI_Prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <utility>

TWebModule::TWebModule(QString path) : FPath(std::move(path)) {}

// The library stays loaded: windows and engine objects made from it may
// outlive this object until the program ends.
TWebModule::~TWebModule() = default;

IWebWindows *TWebModule::Windows()
{
    if (FTried)
        return FWindows;
    FTried = true;
    if (!QFileInfo::exists(FPath)) {
        FError = QStringLiteral("%1: no such file").arg(FPath);
        DebugOutput::WriteLine(QStringLiteral("WebWindows: ") + FError);
        return nullptr;
    }
    FLibrary = std::make_unique<QLibrary>(FPath);
    // Every symbol bound now: one the program lacks fails the load here,
    // not a call later.
    FLibrary->setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!FLibrary->load()) {
        FError = FLibrary->errorString();
    } else if (const auto entry =
                   reinterpret_cast<TWebWindowsEntry>(FLibrary->resolve(WebWindowsEntryName))) {
        FWindows = entry(WebWindowsInterfaceVersion);
        if (!FWindows)
            FError = QStringLiteral("%1: built for another version of the program").arg(FPath);
    } else {
        FError = QStringLiteral("%1: no entry %2").arg(FPath, QLatin1String(WebWindowsEntryName));
    }
    DebugOutput::WriteLine(QStringLiteral("WebWindows: ") +
                           (FWindows ? QStringLiteral("loaded ") + FPath : FError));
    return FWindows;
}

void PrepareForWebModule()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

TWebModule &WebModule()
{
    static TWebModule module(GetAppRoot() + QStringLiteral("Bin/") +
                             QLatin1String(WebWindowsModuleFile));
    return module;
}

QString WebModuleFailureText(const QString &error)
{
    return QStringLiteral(u"网页窗口无法打开：程序的网页组件缺失或已损坏，请重新安装本程序。\n%1")
        .arg(error);
}

IWebWindows *WebWindowsOrPrompt()
{
    TWebModule &module = WebModule();
    IWebWindows *windows = module.Windows();
    if (!windows)
        Prompts().VTMessageBox(WebModuleFailureText(module.Error()), mbOk, miWarning);
    return windows;
}
