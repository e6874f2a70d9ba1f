// The main window's tray icon: its picture by status, its flashing while
// something waits or a login runs, its hint, and what its clicks do.
#include "MainFrm.h"

#include "ClientSession.h"
#include "MainDM.h"
#include "MainDM_Poppers.h"
#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_MsgBox.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_PopupMenu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>

namespace
{

constexpr int FlashInterval = 400;
constexpr int AutoConnectInterval = 1000;
constexpr int DelayAfterLoginInterval = 1000;

TErrorSite Site(const char *method)
{
    return {MainFrmPackage, MainFrmUnit, method};
}

bool SoundEnabled(const TClientSession &session)
{
    const TSystemConfig *config = session.SystemConfig();
    return !config || config->SoundOptions.Enable;
}

} // namespace

void TfrmMain::InitTray()
{
    if (!FTrayIcon)
        return;
    tmFlashTrayIcon.setInterval(FlashInterval);
    connect(&tmFlashTrayIcon, &QTimer::timeout, this, [this] { tmFlashTrayIconTimer(); });
    bool shortened = false;
    const int tick = qEnvironmentVariableIntValue(ReconnectTickVariable, &shortened);
    tmAutoConnect.setInterval(shortened && tick > 0 ? tick : AutoConnectInterval);
    connect(&tmAutoConnect, &QTimer::timeout, this, [this] { tmAutoConnectTimer(); });
    tmDelayShowSomethingWhenLoginSuccess.setInterval(DelayAfterLoginInterval);
    tmDelayShowSomethingWhenLoginSuccess.setSingleShot(true);
    connect(&tmDelayShowSomethingWhenLoginSuccess, &QTimer::timeout, this,
            [this] { tmDelayShowSomethingWhenLoginSuccessTimer(); });

    // Trays on this desktop report no hover, so the summary the pointer
    // would bring up comes with a single click instead; it waits until a
    // double click can no longer follow, which cancels it.
    tmTrayIconClick.setSingleShot(true);
    tmTrayIconClick.setInterval(QApplication::doubleClickInterval());
    connect(&tmTrayIconClick, &QTimer::timeout, this, [this] {
        Guarded(Site("TfrmMain.TrayIconClick"), [&] { TrayIconClick(FTrayClickPoint); });
    });
    FTrayIcon->OnActivated = [this](TTrayActivation activation, const QPoint &cursor) {
        Guarded(Site("TfrmMain.TrayIconActivated"), [&] {
            switch (activation) {
            case TTrayActivation::Click:
                FTrayClickPoint = cursor;
                tmTrayIconClick.start();
                break;
            case TTrayActivation::DoubleClick:
                tmTrayIconClick.stop();
                TrayIconDblClick();
                break;
            case TTrayActivation::Context:
                // A host that shows the menu itself has shown it already.
                if (!FTrayIcon->HostShowsMenu())
                    TrayIconMouseUp(cursor);
                break;
            }
        });
    };

    // A D-Bus tray host shows the menu itself and may not report the right
    // click: it gets a plain menu with the same items, set up as the
    // module's menu would be whenever it is about to show.
    TdmMain *dm = GetDMMain();
    TVTPopupMenu *trayMenu = dm ? dm->Menu(QStringLiteral("ppmTrayIcon")) : nullptr;
    if (FTrayIcon->HostShowsMenu() && trayMenu) {
        FTrayHostMenu = CreatePlainMenu(*trayMenu, [this] {
            Guarded(Site("TfrmMain.TrayHostMenuPopup"), [&] {
                if (TdmMain *module = GetDMMain())
                    PrepareTrayIconMenu(*module, FLogined, SoundEnabled(FSession));
            });
        });
        FTrayIcon->SetContextMenu(FTrayHostMenu.get());
    }
}

void TfrmMain::ShowTrayIcon(TTrayIconIndex index)
{
    FTrayIcon->SetIcon(ResourceManager().TrayIcons[size_t(index)]);
}

void TfrmMain::StartFlashing()
{
    FFlashTag = 0;
    tmFlashTrayIcon.start();
}

void TfrmMain::StopFlashing()
{
    tmFlashTrayIcon.stop();
    FFlashTag = 0;
}

void TfrmMain::tmFlashTrayIconTimer()
{
    Guarded(Site("TfrmMain.tmFlashTrayIconTimer"), [&] {
        if (!FSession.HasEngine())
            return;
        if (!FSession.Logined()) {
            // A login runs: online and offline in turn.
            FFlashTag = FFlashTag == 1 ? 0 : 1;
            ShowTrayIcon(FFlashTag == 0 ? tiOnline : tiOffline);
            return;
        }
        TMsgBoxManager *box = FSession.MsgBox();
        const TMsgBoxItemPtr item = box ? box->GetFirstUnReadMsgBoxItem(true) : nullptr;
        if (!item) {
            StopFlashing();
            ResetTrayIcon();
        } else if (FFlashTag == 1) {
            FFlashTag = 0;
            ResetTrayIcon();
        } else {
            FFlashTag = 1;
            FTrayIcon->SetIcon(QIcon(QPixmap::fromImage(box->GetItemIcon(*item))));
        }
    });
}

void TfrmMain::ResetTrayIcon()
{
    Guarded(Site("TfrmMain.ResetTrayIcon"), [&] {
        const TCurrentUser *user = FSession.CurrentUser();
        if (!user)
            return;
        static constexpr std::array<TTrayIconIndex, 6> byStatus = {tiOffline, tiOnline, tiLeave,
                                                                   tiBusy,    tiQuiet,  tiHide};
        const int status = user->LoginStatus;
        if (status >= 0 && status < int(byStatus.size()))
            ShowTrayIcon(byStatus[size_t(status)]);
    });
}

void TfrmMain::MakeTrayIconHint()
{
    Guarded(Site("TfrmMain.MakeTrayIconHint"), [&] {
        QString hint = QGuiApplication::applicationDisplayName();
        const TCurrentUser *user = FSession.CurrentUser();
        if (FLogined && user) {
            // The status held is the one asked for; while the connection is
            // lost the user is offline whatever it says.
            const int status = FSession.Logined() ? user->LoginStatus : 0;
            hint += QStringLiteral(u"\n登录帐号：") + user->GetShowName(true) +
                    QStringLiteral(u"\n在线状态：") + GetLoginStatusString(status) +
                    QStringLiteral(u"\n声音提示：") +
                    (SoundEnabled(FSession) ? QStringLiteral(u"打开") : QStringLiteral(u"关闭"));
        }
        FTrayIcon->SetToolTip(hint);
    });
}

void TfrmMain::TrayIconDblClick()
{
    Guarded(Site("TfrmMain.TrayIconDblClick"), [&] {
        if (tmFlashTrayIcon.isActive())
            OpenOneMsgBoxItem();
        else if (FLogined)
            ShowMainForm();
        else if (FSeams.OpenLoginForm)
            FSeams.OpenLoginForm();
    });
}

void TfrmMain::TrayIconMouseUp(const QPoint &cursor)
{
    Guarded(Site("TfrmMain.TrayIconMouseUp"), [&] {
        TdmMain *dm = GetDMMain();
        if (!dm)
            return;
        if (TVTPopupMenu *menu = PrepareTrayIconMenu(*dm, FLogined, SoundEnabled(FSession)))
            menu->Popup(cursor);
    });
}

void TfrmMain::TrayIconClick(const QPoint &cursor)
{
    if (FSeams.ShowMessageBoxHint)
        FSeams.ShowMessageBoxHint(cursor);
}
