// The login window in its modes (idle with a remembered account, logging
// in, after a failure, the prompt of a missing password) and its
// saved-account drop-down with three accounts and with none.

#include "gallery_login.h"
#include "EngineSession.h"

#include "ClientSession.h"
#include "LoginFrm.h"
#include "PopupForm_LocalUsersFrm.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ComboBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Prompts.h"
#include "VTUI_Zone.h"
#include "VTUI_ZoneView.h"
#include "gallery_scenes.h"
#include "gallery_screen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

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

} // namespace

// The login window and its drop-down, on an engine whose installation root
// is a scratch folder (the saved accounts are made up).
int RenderLoginScenes(TGalleryCamera &camera)
{
    const QString root = QString::fromLocal8Bit(qgetenv("VT_APP_ROOT"));
    int failures = 0;
    QTemporaryDir scratch;
    const QString loading = QStringLiteral("/Images/Loading/loading.gif");
    if (!QDir().mkpath(scratch.path() + QStringLiteral("/Images/Loading")) ||
        !QFile::copy(QDir(root).absolutePath() + loading, scratch.path() + loading))
        std::fprintf(stderr, "gallery_shell: no loading picture, the animation stays empty\n");
    qputenv("VT_APP_ROOT", scratch.path().toUtf8());
    TLoginFormSeams seams;
    seams.Arguments = [] { return QStringList{QStringLiteral("Quorvel")}; };
    {
        TVelotalkClient engine;
        TClientSession session(EngineSessionParts(engine));
        Remember(engine, QStringLiteral("wangfang"), 10003, false);
        Remember(engine, QStringLiteral("zhangwei"), 10002, false);
        Remember(engine, QStringLiteral("liqiang"), 10001, true);
        {
            TfrmLogin login(session, seams);
            failures += !camera.Save(login, QStringLiteral("login-idle"), true);
            login.ChangeFormStatus(true);
            emit session.LoginStage(3);
            for (int i = 0; i < 40; ++i)
                login.OnLoadingDrawTimer();
            failures += !camera.Save(login, QStringLiteral("login-logging-in"), true);
            login.ChangeFormStatus(false);
            login.edtPassword->SetText(QString());
            failures += !camera.Save(login, QStringLiteral("login-after-failure"), true);
            TfrmMessageBox prompt(QStringLiteral(u"请输入密码！"), mbOk, miWarning);
            prompt.SetColor(16744448);
            failures += !camera.Save(prompt, QStringLiteral("login-error-prompt"));

            login.show();
            GallerySettle(150);
            login.cbLoginNameDropDown();
            GallerySettle(150);
            if (TfrmPopupForm_LocalUsers *popup = login.LocalUsersForm()) {
                failures += !camera.Save(*popup, QStringLiteral("login-dropdown"), true);
                while (popup->zvItems->isVisible()) {
                    TZone *zone = popup->zvItems->LockZoneList()->Items(0);
                    popup->zvItems->UnLockZoneList();
                    popup->DeleteLocalUserZone(zone);
                }
                failures += !camera.Save(*popup, QStringLiteral("login-dropdown-empty"), true);
            } else {
                ++failures;
            }
            login.hide();
        }
    }
    qputenv("VT_APP_ROOT", QDir(root).absolutePath().toUtf8());
    return failures;
}
