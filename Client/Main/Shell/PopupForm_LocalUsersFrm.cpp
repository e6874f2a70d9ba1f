#include "PopupForm_LocalUsersFrm.h"

#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTCore_LocalUsers.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Zone.h"
#include "VTUI_ZoneView.h"

#include <QPainter>
#include <QTimer>

namespace
{

const QString NoAccountsText = QStringLiteral(u"没有登录过的用户");
constexpr TColor NoAccountsColor = 0x808080;
constexpr int MaxRowsShown = 9;

TErrorSite Site(const char *method)
{
    return {MainPackage, PopupForm_LocalUsersFrmUnit, method};
}

// Re-enables the popup's painting however the update ends.
class TUpdatesLock
{
public:
    explicit TUpdatesLock(QWidget *widget) : FWidget(widget) { FWidget->setUpdatesEnabled(false); }
    ~TUpdatesLock() { FWidget->setUpdatesEnabled(true); }
    TUpdatesLock(const TUpdatesLock &) = delete;
    TUpdatesLock &operator=(const TUpdatesLock &) = delete;

private:
    QWidget *FWidget;
};

} // namespace

int LocalUsersPopupHeight(int count)
{
    if (count <= 0)
        return 28;
    if (count >= MaxRowsShown)
        return 212;
    return TfrmPopupForm_LocalUsers::RowHeight * count + 4;
}

TRect LocalUserDeleteButtonRect(const TRect &row)
{
    return {row.Right - 20, row.Top + 4, row.Right - 2, row.Top + 22};
}

TfrmPopupForm_LocalUsers::TfrmPopupForm_LocalUsers(TClientSession &session, QWidget *owner)
    : TVTSkinPopupForm(owner), zvItems(new TVTZoneView(this)), FSession(session)
{
    setObjectName(QStringLiteral("frmPopupForm_LocalUsers"));
    resize(210, 219);
    Guarded(Site("TfrmPopupForm_LocalUsers.FormCreate"), [&] {
        FSelectedImage = SkinManager().GetStyleImageByName(
            QStringLiteral("ControlStyle\\PopupMenu\\Selected.png"));
        TResourceManager &resources = ResourceManager();
        FButtonHoverImage = resources.GetImageByName(
            QStringLiteral("LoginForm\\PopupForm_LocalUsers\\ButtonHover.png"));
        FButtonDownImage = resources.GetImageByName(
            QStringLiteral("LoginForm\\PopupForm_LocalUsers\\ButtonDown.png"));
        FButtonDeleteImage = resources.GetImageByName(
            QStringLiteral("LoginForm\\PopupForm_LocalUsers\\ButtonDelete.png"));
    });
    zvItems->SetTransparent(true);
    zvItems->SetAutoFocus(false);
    TZoneEvents &events = zvItems->Events;
    events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone, const QRect &rect) {
        Guarded(Site("TfrmPopupForm_LocalUsers.zvItemsDrawZone"),
                [&] { DrawZone(graphics, zone, rect); });
    };
    events.OnZoneHitTest = [](TZoneSender, TZone *, const TRect &rect, int x, int y, int &index) {
        if (LocalUserDeleteButtonRect(rect).Contains(x, y))
            index = 0;
    };
    events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int hitTest) {
        Guarded(Site("TfrmPopupForm_LocalUsers.zvItemsClickZone"),
                [&] { ClickZone(zone, hitTest); });
    };
}

TfrmPopupForm_LocalUsers::~TfrmPopupForm_LocalUsers() = default;

TLocalUserManager *TfrmPopupForm_LocalUsers::LocalUsers() const
{
    return FSession.LocalUsers();
}

int TfrmPopupForm_LocalUsers::AccountCount() const
{
    const TLocalUserManager *users = LocalUsers();
    return users ? int(users->LocalUsers().size()) : 0;
}

void TfrmPopupForm_LocalUsers::LoadData()
{
    Guarded(Site("TfrmPopupForm_LocalUsers.LoadData"), [&] {
        ResizeControls();
        const TLocalUserManager *users = LocalUsers();
        zvItems->BeginUpdate();
        if (TZoneList *zones = zvItems->LockZoneList()) {
            zones->Clear();
            if (users)
                for (const TLocalUserPtr &user : users->LocalUsers()) {
                    TZone *zone = zones->Add();
                    zone->SetHeight(RowHeight);
                    zone->SetZoneName(user->LoginName);
                    zone->Data.Id = user->UserId;
                }
            zvItems->UnLockZoneList();
        }
        zvItems->EndUpdate();
    });
}

void TfrmPopupForm_LocalUsers::ResizeControls()
{
    Guarded(Site("TfrmPopupForm_LocalUsers.ResizeControls"), [&] {
        const int count = AccountCount();
        resize(width(), LocalUsersPopupHeight(count));
        zvItems->setVisible(count > 0);
        if (count > 0)
            zvItems->setGeometry(2, 2, width() - 4, height() - 4);
        Paint();
        update();
    });
}

void TfrmPopupForm_LocalUsers::DeleteLocalUserZone(TZone *zone)
{
    Guarded(Site("TfrmPopupForm_LocalUsers.DeleteLocalUserZone"), [&] {
        if (!zone)
            return;
        const qint32 userId = qint32(zone->Data.Id);
        TUpdatesLock lock(this);
        if (TZoneList *zones = zvItems->LockZoneList()) {
            zones->Remove(zone);
            zvItems->UnLockZoneList();
        }
        if (TLocalUserManager *users = LocalUsers())
            users->DeleteLocalUser(userId);
        ResizeControls();
        zvItems->Redraw();
        if (OnDeleteLocalUser)
            OnDeleteLocalUser(this);
    });
}

void TfrmPopupForm_LocalUsers::DrawCustomClient(QPainter &graphics, const QRect &client,
                                                const QRect &whole)
{
    Guarded(Site("TfrmPopupForm_LocalUsers.DrawCustomClient"), [&] {
        TVTSkinPopupForm::DrawCustomClient(graphics, client, whole);
        graphics.fillRect(whole, Qt::white);
        if (AccountCount() <= 0) {
            TSkinHelper::DrawText(graphics, NoAccountsText, zvItems->font().family(),
                                  zvItems->font().pixelSize() > 0 ? zvItems->font().pixelSize()
                                                                  : UIFontSize,
                                  NoAccountsColor, 0, 4, 4);
            return;
        }
        const int bottom = whole.bottom();
        graphics.setPen(QColor(0, 0, 0, 5));
        graphics.drawLine(whole.left(), bottom - 1, whole.right(), bottom - 1);
        graphics.setPen(QColor(0, 0, 0, 20));
        graphics.drawLine(whole.left(), bottom, whole.right(), bottom);
    });
}

void TfrmPopupForm_LocalUsers::DrawZone(QPainter &graphics, TZone *zone, const QRect &rect)
{
    const TLocalUserManager *users = LocalUsers();
    const TLocalUserPtr user = users ? users->FindLocalUser(qint32(zone->Data.Id)) : nullptr;
    if (zone->Selected() || zone->MouseOver || zone->MouseDown)
        if (FSelectedImage)
            TSkinHelper::DrawBackground(graphics, *FSelectedImage, rect, {}, 8);
    const QString name = user ? user->UserName : zone->ZoneName();
    const QFont font = TSkinHelper::MakeFont(UIFontName, 12, 0);
    const int textHeight = TSkinHelper::GetTextHeight(graphics, name, font);
    const int top = rect.top() + (rect.height() - textHeight) / 2;
    TSkinHelper::DrawRectText(graphics, name, UIFontName, 12, clBlack, 0, rect.left() + 4, top,
                              rect.left() + 4 + (rect.right() + 1 - 22 - rect.left() - 4),
                              top + textHeight);
    const TRect button = LocalUserDeleteButtonRect(TRect::FromQRect(rect));
    if (zone->HitTestIndex == 0) {
        const TBitmapPtr &picture = zone->MouseDown ? FButtonDownImage : FButtonHoverImage;
        if (picture)
            graphics.drawImage(QPoint(button.Left, button.Top), *picture);
    }
    if (FButtonDeleteImage)
        graphics.drawImage(QRect(button.Left + 1, button.Top + 1, 16, 16), *FButtonDeleteImage);
}

void TfrmPopupForm_LocalUsers::ClickZone(TZone *zone, int hitTest)
{
    if (!zone)
        return;
    if (hitTest == 0) {
        // After the view's click has finished with the row it is removing.
        const qint64 userId = zone->Data.Id;
        QTimer::singleShot(0, this, [this, userId] {
            TZone *row = nullptr;
            if (TZoneList *zones = zvItems->LockZoneList()) {
                for (int i = 0; i < zones->Count() && !row; ++i)
                    if (zones->Items(i)->Data.Id == userId)
                        row = zones->Items(i);
                zvItems->UnLockZoneList();
            }
            DeleteLocalUserZone(row);
        });
        return;
    }
    FSelectedUserId = qint32(zone->Data.Id);
    FSelectedLoginName = zone->ZoneName();
    if (OnSelectLocalUser)
        OnSelectLocalUser(this);
    ClosePopup();
}
