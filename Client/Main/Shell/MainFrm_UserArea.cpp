// The main window's user area and buttons: the face, the name and status,
// the signature edited in place, the counters, the lookup box, the tools
// and the quick-launch bars.
#include "MainFrm.h"

#include "ClientSession.h"
#include "MainDM.h"
#include "MainDM_Poppers.h"
#include "MessageBoxHintFrm.h"
#include "PopupForm_LookupResultFrm.h"
#include "PopupForm_StartMenuFrm.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_MsgBox.h"
#include "VTUI_Btns.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupForms.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_QuickLaunchBar.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainFrmPackage, MainFrmUnit, method};
}

IDialogWizard *Wizard()
{
    return DialogWizard();
}

} // namespace

QString GetLoginStatusString(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral(u"我在线上");
    case 2:
        return QStringLiteral(u"离开");
    case 3:
        return QStringLiteral(u"忙碌");
    case 4:
        return QStringLiteral(u"请勿打扰");
    case 5:
        return QStringLiteral(u"隐身");
    default:
        return QStringLiteral(u"离线");
    }
}

int CounterButtonWidth(int n)
{
    return n <= 0 ? 22 : 22 + 10 * int(QString::number(n).size());
}

QString SysMsgButtonHint(int n)
{
    const QString caption = QStringLiteral(u"系统消息");
    if (n <= 0)
        return caption;
    return caption + QStringLiteral(u"\r\n   待办事宜(") + QString::number(n) + QStringLiteral(")");
}

int UserButtonWidth(int textWidth, int clientWidth)
{
    constexpr int Left = 82, RightMargin = 6;
    return std::max(std::min({std::max(textWidth, 16) + 45, 228, clientWidth - Left - RightMargin}),
                    0);
}

void TfrmMain::UpdateBtnUser(int status)
{
    Guarded(Site("TfrmMain.UpdateBtnUser"), [&] {
        if (status >= 0 && status <= 5) {
            QIcon icon;
            if (TdmMain *dm = GetDMMain()) {
                if (status < dm->UserMenuIcons().size())
                    icon = dm->UserMenuIcons()[status];
                // The user and tray menus mark the status shown here.
                CheckOwnStatus(*dm, status);
            }
            btnUser->SetIcon(icon);
            static constexpr std::array<TTrayIconIndex, 6> trayIcons = {
                tiOffline, tiOnline, tiLeave, tiBusy, tiQuiet, tiHide};
            FTrayIcon->SetIcon(ResourceManager().TrayIcons[size_t(trayIcons[size_t(status)])]);
        }
        QString name;
        if (const TCurrentUser *user = FSession.CurrentUser())
            name = user->GetShowName(false);
        btnUser->setToolTip(name + QStringLiteral(" - ") + GetLoginStatusString(status));
        ReziseBtnUser();
    });
}

void TfrmMain::ReziseBtnUser()
{
    Guarded(Site("TfrmMain.ReziseBtnUser"), [&] {
        const int textWidth = QFontMetrics(btnUser->font()).horizontalAdvance(btnUser->Caption());
        // Placed anew, so a later resize of the window keeps this width.
        placeDesignChild(btnUser, 82, 29, UserButtonWidth(textWidth, ClientSize().width()), 22);
    });
}

void TfrmMain::UpdateImgBoxFace(bool reload)
{
    Guarded(Site("TfrmMain.UpdateImgBoxFace"), [&] {
        const TCurrentUser *user = FSession.CurrentUser();
        if (reload) {
            const QString file = user ? user->GetLocalFaceFile() : QString();
            if (!file.isEmpty() && QFile::exists(file)) {
                imgboxFace->LoadFromFile(file);
            } else {
                const bool woman = user && user->Sex == 2;
                const TBitmapPtr face = ResourceManager().GetImageByName(
                    woman ? QStringLiteral("DefaultFaces\\women_super.png")
                          : QStringLiteral("DefaultFaces\\man_super.png"));
                if (face && !face->isNull())
                    imgboxFace->LoadFromGPImage(*face, false);
                else
                    imgboxFace->ClearData();
            }
        }
        const bool offline = !user || user->LoginStatus == 0;
        imgboxFace->SetGrayed(offline);
        imgboxFace->SetAnimated(!offline);
    });
}

void TfrmMain::SetCounter(TVTBitBtn *button, int n)
{
    button->resize(CounterButtonWidth(n), button->height());
    button->SetCaption(n <= 0 ? QString() : QString::number(n));
    AlignTopRightButtons();
}

void TfrmMain::UpdateMsgBoxButtonCaption(int n)
{
    Guarded(Site("TfrmMain.UpdateMsgBoxButtonCaption"), [&] { SetCounter(btnMsgBox, n); });
}

void TfrmMain::UpdateSysMsgButtonCaption(int n)
{
    Guarded(Site("TfrmMain.UpdateSysMsgButtonCaption"), [&] {
        SetCounter(btnSysMsg, n);
        btnSysMsg->setToolTip(SysMsgButtonHint(n));
    });
}

void TfrmMain::UpdateMailBoxButtonCaption(int n)
{
    Guarded(Site("TfrmMain.UpdateMailBoxButtonCaption"), [&] {
        if (FShowMailBox)
            SetCounter(btnMailBox, n);
    });
}

void TfrmMain::UpdateSignCaption(const QString &signature)
{
    btnSign->SetCaption(signature.isEmpty() ? SignPlaceholder : signature);
}

// ---- The signature, edited in place.

void TfrmMain::btnSignMouseDown()
{
    Guarded(Site("TfrmMain.btnSignMouseDown"), [&] {
        const QString caption = btnSign->Caption();
        edtSign->setText(caption.compare(SignPlaceholder, Qt::CaseInsensitive) == 0 ? QString()
                                                                                    : caption);
        btnSign->hide();
        edtSign->show();
        edtSign->raise();
        edtSign->setFocus();
        if (!edtSign->text().isEmpty())
            edtSign->selectAll();
    });
}

void TfrmMain::edtSignExit()
{
    Guarded(Site("TfrmMain.edtSignExit"), [&] {
        if (!edtSign->isVisible())
            return;
        QString old = btnSign->Caption();
        if (old.compare(SignPlaceholder, Qt::CaseInsensitive) == 0)
            old.clear();
        const QString now = edtSign->text().trimmed();
        UpdateSignCaption(now);
        edtSign->hide();
        btnSign->show();
        // Deliberately exact: a change of letter case alone is a change the
        // user made, and the server must keep it.
        if (old != now)
            if (TCurrentUser *user = FSession.CurrentUser())
                user->ChangeSignature(now);
    });
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Each zone view fills its tab sheet, whatever size the page control
    // gives the sheet.
    if (event->type() == QEvent::Resize)
        if (auto *sheet = dynamic_cast<TVTTabSheet *>(watched))
            for (QObject *child : sheet->children())
                if (auto *view = dynamic_cast<TVTZoneView *>(child))
                    view->setGeometry(sheet->rect());
    if (watched == edtSign && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            edtSignExit();
            pgctrlClient->setFocus();
            return true; // no beep, nothing further
        }
    } else if (watched == edtSign && event->type() == QEvent::FocusOut) {
        edtSignExit();
    } else if ((watched == QuickLaunchBar_Top || watched == QuickLaunchBar_Bottom) &&
               event->type() == QEvent::MouseButtonPress) {
        QuickLaunchBarMouseDown();
    } else if (watched == imgboxFace && event->type() == QEvent::MouseButtonRelease) {
        imgboxFaceClick();
    } else if (watched == StartMenu && event->type() == QEvent::MouseButtonRelease) {
        StartMenuClick();
    } else if (watched == edtLookupText && event->type() == QEvent::MouseButtonRelease) {
        edtLookupTextChange();
    }
    return TVTMainForm::eventFilter(watched, event);
}

void TfrmMain::mousePressEvent(QMouseEvent *event)
{
    TVTMainForm::mousePressEvent(event);
    Guarded(Site("TfrmMain.MouseDown"), [&] {
        if (edtSign->isVisible()) {
            edtSignExit();
            pgctrlClient->setFocus();
        }
    });
}

void TfrmMain::changeEvent(QEvent *event)
{
    TVTMainForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        edtSignExit();
}

void TfrmMain::QuickLaunchBarMouseDown()
{
    Guarded(Site("TfrmMain.QuickLaunchBar_MouseDown"), [&] {
        // Pressing on a bar drags the window (a no-op where the platform
        // cannot move windows).
        if (QWindow *window = windowHandle())
            window->startSystemMove();
        if (edtSign->isVisible()) {
            edtSignExit();
            pgctrlClient->setFocus();
        }
    });
}

// ---- Clicks.

void TfrmMain::imgboxFaceClick()
{
    Guarded(Site("TfrmMain.imgboxFaceClick"), [&] {
        if (TdmMain *dm = GetDMMain())
            if (QAction *action = dm->Action(QStringLiteral("acUserProfile")))
                action->trigger();
    });
}

void TfrmMain::btnUserClick()
{
    Guarded(Site("TfrmMain.btnUserClick"), [&] {
        TdmMain *dm = GetDMMain();
        if (TVTPopupMenu *menu = dm ? dm->Menu(QStringLiteral("ppmUser")) : nullptr)
            menu->Popup(btnUser->mapToGlobal(QPoint(0, btnUser->height())));
    });
}

void TfrmMain::btnMsgBoxClick()
{
    Guarded(Site("TfrmMain.btnMsgBoxClick"), [&] { OpenMsgBoxPopupForm(); });
}

void TfrmMain::OpenMsgBoxPopupForm()
{
    Guarded(Site("TfrmMain.OpenMsgBoxPopupForm"), [&] {
        delete FMsgBoxForm.data();
        if (!FSeams.OpenMsgBoxPopupForm)
            return;
        const QPoint point = btnMsgBox->mapToGlobal(QPoint(0, btnMsgBox->height()));
        FMsgBoxForm = FSeams.OpenMsgBoxPopupForm(this, point, point.x() + btnMsgBox->width());
    });
}

void TfrmMain::OpenOneMsgBoxItem()
{
    Guarded(Site("TfrmMain.OpenOneMsgBoxItem"), [&] {
        IDialogWizard *wizard = Wizard();
        TMsgBoxManager *box = FSession.MsgBox();
        if (!wizard || !box)
            return;
        if (const TMsgBoxItemPtr item = box->GetFirstUnReadMsgBoxItem(false))
            OpenMsgBoxItem(*wizard, *item);
    });
}

void TfrmMain::btnSysMsgClick()
{
    Guarded(Site("TfrmMain.btnSysMsgClick"), [&] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenSysMsgMngForm();
    });
}

void TfrmMain::btnChangeSkinClick()
{
    Guarded(Site("TfrmMain.btnChangeSkinClick"), [&] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenChangeSkinForm();
    });
}

void TfrmMain::btnConfigClick()
{
    Guarded(Site("TfrmMain.btnConfigClick"), [&] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenConfigForm(QString());
    });
}

void TfrmMain::btnMsgMngClick()
{
    Guarded(Site("TfrmMain.btnMsgMngClick"), [&] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenMsgMngForm(0, 0, 0, 0, QString());
    });
}

void TfrmMain::btnFileMngClick()
{
    Guarded(Site("TfrmMain.btnFileMngClick"), [&] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenFileTransMngForm();
    });
}

void TfrmMain::btnSMSClick()
{
    Guarded(Site("TfrmMain.btnSMSClick"), [&] {
        if (IDialogWizard *wizard = Wizard(); wizard && FSession.HasEngine())
            wizard->OpenSMSGroupChatForm(FSession.CurrentUserId());
    });
}

void TfrmMain::btnSearchClick()
{
    Guarded(Site("TfrmMain.btnSearchClick"), [&] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenSearchForm(0, 0);
    });
}

void TfrmMain::QuickLaunchBar_BottomButtonClick(TVTQuickLaunchItem *item)
{
    Guarded(Site("TfrmMain.QuickLaunchBar_BottomButtonClick"), [&] {
        if (item && FSeams.OpenWebApp)
            FSeams.OpenWebApp(item);
    });
}

void TfrmMain::StartMenuClick()
{
    Guarded(Site("TfrmMain.StartMenuClick"), [&] {
        if (QWidget *open = FStartMenuForm.data()) {
            open->hide();
            delete open;
            StartMenu->SetHoldActive(false);
            return;
        }
        auto *menu = new TfrmPopupForm_StartMenu(this, FSeams.LaunchUpdater);
        FStartMenuForm = menu;
        connect(menu, &QObject::destroyed, this, [this] { StartMenu->SetHoldActive(false); });
        menu->SetStartButton(StartMenu);
        const QPoint point = StartMenu->mapToGlobal(QPoint(0, StartMenu->height()));
        menu->move(point.x(), point.y() - menu->height());
        menu->show();
        menu->repaint();
        if (TVTPopupFormManager *manager = PopupFormManager())
            manager->StartIdleTimer();
        StartMenu->SetHoldActive(true);
        // Its footer shows the button, now held down.
        menu->update();
    });
}

// ---- The lookup box.

void TfrmMain::edtLookupTextChange()
{
    Guarded(Site("TfrmMain.edtLookupTextChange"), [&] {
        const QString text = edtLookupText->text().trimmed();
        if (!FLookupResultForm) {
            auto *popup = new TfrmPopupForm_LookupResult(FSession, this);
            popup->move(pnlLookupBar->mapToGlobal(QPoint(0, pnlLookupBar->height())));
            popup->OnSelectItem = [this](TfrmPopupForm_LookupResult *, TLookupItemType type,
                                         const TLookupItem &item) {
                OnLookupResultPopupFormSelectItem(type, item);
            };
            FLookupResultForm = popup;
        }
        TfrmPopupForm_LookupResult *popup = LookupResultForm();
        if (popup->width() != pnlLookupBar->width())
            popup->resize(pnlLookupBar->width(), popup->height());
        if (::EnableAddressList)
            popup->SetIncludeAddressList(true);
        popup->SetInputText(text);
        // Nothing typed, nothing to show: an empty popup would only cover the
        // tabs under the box.
        popup->setVisible(!text.isEmpty());
    });
}

void TfrmMain::OnLookupResultPopupFormSelectItem(TLookupItemType itemType, const TLookupItem &item)
{
    Guarded(Site("TfrmMain.OnLookupResultPopupFormSelectItem"), [&] {
        if (IDialogWizard *wizard = Wizard())
            OpenLookupItem(*wizard, itemType, item);
        pgctrlClient->setFocus();
    });
}
