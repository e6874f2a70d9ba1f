#pragma once
// The windows that show web pages (the account pages, the web-application
// browsers) live in a module of their own beside the program, opened the
// first time one of them is needed: the browser engine's libraries are
// large, and a program that never shows a web page never maps them.
//
// IWebWindows is what the module offers; TWebModule finds, loads and checks
// it. A module that is missing, cannot load or does not match this program
// leaves the windows unopened and the user told why, never a crash.

#include <QString>
#include <memory>

class QLibrary;
class TClientSession;
struct TWebAppDialogLinks;

enum class TAccountPage { Register, ForgetPWD };

class IWebWindows
{
public:
    virtual ~IWebWindows() = default;
    // The one window of its kind brought forward, made (showing address)
    // when none is open.
    virtual void OpenAccountPage(TClientSession &session, TAccountPage page,
                                 const QString &address) = 0;
    // The application's browser window (url: a single-sign-on address, else
    // empty).
    virtual void OpenWebAppBrowser(TClientSession &session, qint32 appId, const QString &url,
                                   const TWebAppDialogLinks &links) = 0;
    virtual void CloseAllWebAppBrowsers() = 0;
    // Starts the browser engine ahead of a window the user is likely to open.
    virtual void WarmUp() = 0;
};

// The module's one export: its windows, or null when it was built for
// another version of this interface.
using TWebWindowsEntry = IWebWindows *(*)(int interfaceVersion);
inline constexpr const char *WebWindowsEntryName = "VTWebWindows";
// Raised whenever IWebWindows changes, so a stale module is refused.
inline constexpr int WebWindowsInterfaceVersion = 1;
// The module's file in the installation's Bin folder.
inline constexpr const char *WebWindowsModuleFile = "QuorvelWeb.so";

class TWebModule
{
public:
    explicit TWebModule(QString path);
    ~TWebModule();

    // The module's windows, loaded at the first call; null when it cannot
    // load (Error() says why; later calls do not try again).
    IWebWindows *Windows();
    // The windows if the module is loaded already; never loads it.
    IWebWindows *LoadedWindows() const { return FWindows; }
    QString Error() const { return FError; }
    QString Path() const { return FPath; }

private:
    QString FPath;
    std::unique_ptr<QLibrary> FLibrary;
    IWebWindows *FWindows = nullptr;
    bool FTried = false;
    QString FError;
};

// May be called before the application object is made: Qt then makes the
// OpenGL context the browser engine shares at once. Without it, the module's
// first load makes that context (the program does not pay for it until a web
// window opens).
void PrepareForWebModule();

// The installation's module (GetAppRoot() + "Bin/" + the module's file).
TWebModule &WebModule();
// The installation's windows, loaded on first use; when the module cannot
// load, the user is told in a message box and null comes back.
IWebWindows *WebWindowsOrPrompt();
// The text of that message box for a module that failed with error.
QString WebModuleFailureText(const QString &error);
