// gallery_shell --approot <folder> [--out <folder>]
//
// Renders the shell's own windows with the package and skins of an
// installation root (the build's AppRoot) to PNG pictures in <folder>
// (build/gallery/shell by default): the exit question in every theme, the
// about box, the not-available notice, the start-failure box, and the login
// window in its modes (idle with a remembered account, logging in, the
// prompt of a missing password) with its saved-account drop-down (three
// accounts, none). Offscreen.

#include "AboutFrm.h"
#include "LoginFrm.h"
#include "PopupForm_LocalUsersFrm.h"
#include "QueryExitAppFrm.h"
#include "ShellPrompts.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_EventData.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ComboBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Zone.h"
#include "VTUI_ZoneView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Save(QWidget &widget, const QString &file, bool hideAfter = true)
{
    widget.show();
    Settle(150);
    if (!widget.grab().toImage().save(file))
        return false;
    std::printf("%s\n", qPrintable(file));
    if (hideAfter)
        widget.hide();
    return true;
}

void Remember(TVelotalkClient &engine, const QString &name, qint32 id, bool remember)
{
    TLoginParams &params = engine.LoginParams();
    params.LoginName = name;
    params.Password = QStringLiteral("demo123");
    params.RememberPWD = remember;
    params.LoginStatus = 3;
    TLoginUserData answer;
    answer.UserId = id;
    answer.UserName = name;
    engine.LocalUserManager().InitWhenLoginSuccess(answer);
}

// The login window and its drop-down, on an engine whose installation root
// is a scratch folder (the saved accounts are made up).
int LoginScenes(const QString &root, const std::function<QString(const QString &)> &file)
{
    int failures = 0;
    QTemporaryDir scratch;
    const QString loading = QStringLiteral("/Images/Loading/loading.gif");
    if (!QDir().mkpath(scratch.path() + QStringLiteral("/Images/Loading")) ||
        !QFile::copy(QDir(root).absolutePath() + loading, scratch.path() + loading))
        std::fprintf(stderr, "gallery_shell: no loading picture, the animation stays empty\n");
    qputenv("VT_APP_ROOT", scratch.path().toUtf8());
    LoginFormHooks().Arguments = [] { return QStringList{QStringLiteral("Quorvel")}; };
    {
        TVelotalkClient engine;
        Remember(engine, QStringLiteral("wangfang"), 10003, false);
        Remember(engine, QStringLiteral("zhangwei"), 10002, false);
        Remember(engine, QStringLiteral("liqiang"), 10001, true);
        {
            TfrmLogin login;
            failures += !Save(login, file(QStringLiteral("login-idle")), false);
            login.ChangeFormStatus(true);
            BindingEventManager().Fire(0, QStringLiteral("Client:OnLoging"), IntToEventData(3), 0);
            for (int i = 0; i < 40; ++i)
                login.OnLoadingDrawTimer();
            failures += !Save(login, file(QStringLiteral("login-logging-in")), false);
            login.ChangeFormStatus(false);
            login.edtPassword->SetText(QString());
            failures += !Save(login, file(QStringLiteral("login-after-failure")), false);
            TfrmMessageBox prompt(QStringLiteral(u"请输入密码！"), mbOk, miWarning);
            prompt.SetColor(16744448);
            failures += !Save(prompt, file(QStringLiteral("login-error-prompt")));

            login.show();
            Settle(150);
            login.cbLoginNameDropDown();
            Settle(150);
            if (TfrmPopupForm_LocalUsers *popup = login.LocalUsersForm()) {
                failures += !Save(*popup, file(QStringLiteral("login-dropdown")), false);
                while (popup->zvItems->isVisible()) {
                    TZone *zone = popup->zvItems->LockZoneList()->Items(0);
                    popup->zvItems->UnLockZoneList();
                    popup->DeleteLocalUserZone(zone);
                }
                failures += !Save(*popup, file(QStringLiteral("login-dropdown-empty")), false);
            } else {
                ++failures;
            }
            login.hide();
        }
    }
    LoginFormHooks() = {};
    qputenv("VT_APP_ROOT", QDir(root).absolutePath().toUtf8());
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString out = QStringLiteral("build/gallery/shell");
    QString root;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == u"--approot" && i + 1 < args.size())
            root = args[++i];
        else
            return std::fprintf(stderr,
                                "usage: gallery_shell --approot <folder> [--out <folder>]\n"),
                   2;
    }
    if (root.isEmpty() || !QDir().mkpath(out))
        return std::fprintf(stderr, "gallery_shell: need --approot and a writable --out\n"), 2;
    qputenv("VT_APP_ROOT", QDir(root).absolutePath().toUtf8());
    if (!ResourceManager().Init())
        return std::fprintf(stderr, "gallery_shell: the package did not load\n"), 1;
    SkinManager().SetSkinDir(QDir(root).absoluteFilePath(QStringLiteral("Skins")));
    if (!SkinManager().Init())
        return std::fprintf(stderr, "gallery_shell: the skins did not load\n"), 1;

    int failures = 0;
    const auto file = [&](const QString &name) {
        return QDir(out).filePath(name + QStringLiteral(".png"));
    };

    TGeneralOptions options;
    TQueryExitAppHost host;
    host.Options = [&]() -> TGeneralOptions & { return options; };
    {
        int index = 0;
        QStringList themes;
        for (const auto &theme : SkinManager().Themes)
            themes.append(theme->ThemeName);
        for (const QString &theme : themes) {
            SkinManager().ChangeSkinTheme(theme);
            TfrmQueryExitApp question(host);
            question.LoadFromOptions();
            if (index == 1)
                question.rbtnExitAppWhenCloseMainWnd->setChecked(true);
            failures += !Save(question, file(QStringLiteral("query-exit-theme%1").arg(++index)));
        }
    }
    {
        TfrmAbout about;
        failures += !Save(about, file(QStringLiteral("about")));
    }
    {
        // The notice the desktop prompts show.
        TfrmMessageBox notice(NotAvailableText(QStringLiteral("OpenChatForm")), mbOk, miNone);
        failures += !Save(notice, file(QStringLiteral("not-available")));
    }
    failures += !Save(*CreateStartFailureBox(QStringLiteral(u"皮肤文件初始化失败！")),
                      file(QStringLiteral("start-failure")));
    failures += LoginScenes(root, file);
    return failures ? 1 : 0;
}
