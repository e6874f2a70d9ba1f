#include "WebWindows.h"

#include "DebugOutput.h"
#include "VTCore_Common.h"
#include "VTUI_Prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <utility>

// Qt's setter of the context every later one shares with: exported by Qt Gui
// (and used by the browser engine) but declared in no public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace
{

QOpenGLContext *SharedContext = nullptr;

void DeleteSharedContext()
{
    delete std::exchange(SharedContext, nullptr);
    qt_gl_set_global_share_context(nullptr);
}

// The browser engine's threads share one OpenGL context with the windows
// that show its pages. Asked for before the application object, Qt makes it
// as the program starts, which loads the OpenGL driver (some 30 MiB under
// Mesa) into every start; made just before the module loads, only a program
// that opens a web window pays for it, and the engine finds what it needs.
void ShareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext() ||
        !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    SharedContext = new QOpenGLContext;
    SharedContext->create();
    qt_gl_set_global_share_context(SharedContext);
    // Before the application object's own context goes with the platform.
    qAddPostRoutine(DeleteSharedContext);
    // Qt warns that this comes late; the windows made from now on (the web
    // windows' backing stores) read it as they make their contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace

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
    ShareOpenGLContexts();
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
