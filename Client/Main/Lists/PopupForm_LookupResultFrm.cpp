#include "PopupForm_LookupResultFrm.h"

#include "VTBugReport.h"
#include "VTCore_AddressList.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_Rooms.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <mutex>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, LookupResultUnit, method};
}

const QString EmptyKeywordText = QStringLiteral("请输入关键字");
const QString NothingFoundText = QStringLiteral("没有找到相关项");

// What replaces every record searched, and what changes some of them: the
// search runs again on each.
const char *const LoginTopics[] = {"Client:OnLoginSuccess", "Client:OnAfterLogout"};
const char *const ChangeTopics[] = {
    "Client:OnAddContact",
    "Client:OnRemoveContact",
    "Client:OnMoveContact",
    "Client:OnMoveToBlackList",
    "Client:OnChangeContactRemarkName",
    "Client:OnRemoveContactGroup",
    "Client:OnOtherUserInfoChanged",
    "Client:OnAddGroup",
    "Client:OnModifyGroup",
    "Client:OnRemoveGroup",
    "Client:OnGroupDismiss",
    "Client:OnGroupKickOut",
    "Client:OnJoinGroupSucceed",
    "Client:OnAddRoom",
    "Client:OnModifyRoom",
    "Client:OnRemoveRoom",
    "Client:OnRoomDismiss",
    "Client:OnRoomKickOut",
    "Client:OnJoinRoomSucceed",
    "Client:OnAddAddrLstItem",
    "Client:OnModifyAddrLstItem",
    "Client:OnRemoveAddrLstItem",
    "Client:OnRemoveAddrLstCategory",
    "Client:OnAddExMobile",
};

// The ids a change report names: topics carry the record's id as their
// data, a few a second one as their value. None: any record may have
// changed.
std::vector<qint64> ReportedIds(const TBindingEvent &event)
{
    std::vector<qint64> ids;
    for (const qint64 id : {qint64(reinterpret_cast<intptr_t>(event.Data)), qint64(event.Value)})
        if (id != 0)
            ids.push_back(id);
    return ids;
}

// Head captions by category, in the order the heads appear.
struct THead {
    const char16_t *Caption;
    TLookupItemType Kind;
};
constexpr THead OtherHeads[] = {
    {u"群组(", TLookupItemType::Group},
    {u"讨论组(", TLookupItemType::Room},
    {u"通讯录(", TLookupItemType::AddrLstItem},
    {u"其他(", TLookupItemType::Other},
};

bool OfflineOrHidden(const TOtherUser &user)
{
    return user.LoginStatus == 0 || user.LoginStatus == 5;
}

// Reads a record's fields under its manager's lock (when there is one).
template <class Manager, class Body> void UnderLock(Manager *manager, Body &&body)
{
    if (!manager) {
        body();
        return;
    }
    TManagerLock lock(*manager);
    body();
}

} // namespace

TfrmPopupForm_LookupResult::TfrmPopupForm_LookupResult(QWidget *owner,
                                                       const TLookupSources &sources)
    : TVTSkinPopupForm(owner), FSearch(sources), zvItems(new TVTZoneView(this))
{
    Guarded(Site("TfrmPopupForm_LookupResult.FormCreate"), [&] {
        setWindowTitle(QStringLiteral("frmPopupForm_LookupResult"));
        resize(221, 245);
        zvItems->setGeometry(2, 2, 217, 241);
        zvItems->SetAutoFocus(false);
        zvItems->SetTransparent(true);
        TZoneEvents &events = zvItems->Events;
        events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                   const QRect &rect) {
            Guarded(Site("TfrmPopupForm_LookupResult.zvItemsDrawZone"),
                    [&] { zvItemsDrawZone(graphics, zone, rect); });
        };
        // The selected row's animated face goes on while it shows.
        events.OnPaintTimer = [this](TZoneSender, TZone *zone, const TRect &, bool &handle,
                                     bool &redraw) {
            Guarded(Site("TfrmPopupForm_LookupResult.zvItemsDrawZone"), [&] {
                if (zone && zone->Selected() && ShowsAnimatedFace(zone))
                    handle = redraw = true;
            });
        };
        events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
            zvItemsClickZone(zone);
        };
        TSkinManager &skin = SkinManager();
        FSelectedImage = skin.GetStyleImageByName(
            QStringLiteral("ControlStyle\\ZoneView\\Default\\ZoneSelected.png"));
        FFrameNormalImage = skin.GetStyleImageByName(
            QStringLiteral("ControlStyle\\ZoneView\\Default\\SmallFrame_Normal.png"));
        FFrameActiveImage = skin.GetStyleImageByName(
            QStringLiteral("ControlStyle\\ZoneView\\Default\\SmallFrame_Active.png"));
        FFrameCornerSize = skin.GetStyleInt32ByName(
            QStringLiteral("ControlStyle\\ZoneView\\Default\\FrameCornerSize"), 3);
        TResourceManager &resources = ResourceManager();
        FGroupImage = resources.GetImageByName(QStringLiteral("GroupImages\\group_small.png"));
        FRoomImage = resources.GetImageByName(QStringLiteral("RoomImages\\room_small.png"));
        FCardImage = resources.GetImageByName(QStringLiteral("AddressListView\\User.png"));

        FRelookupTimer.setSingleShot(true);
        FRelookupTimer.setInterval(0);
        QObject::connect(&FRelookupTimer, &QTimer::timeout, this, [this] { DoLookup(); });
        FPrepareTimer.setInterval(0);
        QObject::connect(&FPrepareTimer, &QTimer::timeout, this, [this] {
            Guarded(Site("TfrmPopupForm_LookupResult.PrepareAhead"), [&] {
                if (FSearch.Prepare(FOptions, LookupPrepareSlice))
                    FPrepareTimer.stop();
            });
        });
        FPrepareTimer.start();
        SubscribeChanges();
    });
}

TfrmPopupForm_LookupResult::~TfrmPopupForm_LookupResult()
{
    Guarded(Site("TfrmPopupForm_LookupResult.FormDestroy"), [&] {
        FChangeEvents.clear();
        FPrepareTimer.stop();
        FOptions = {false, false, false, false};
        FResults = {};
    });
}

void TfrmPopupForm_LookupResult::SubscribeChanges()
{
    // After a login or a logout nothing prepared is kept (nor the records it
    // holds); after another change only the records added or named by the
    // report are read again.
    auto subscribe = [this](const char *topic, bool login) {
        FChangeEvents.push_back(std::make_unique<TBindingEvent>(
            QString::fromLatin1(topic),
            [this, login](TBindingEvent *event) {
                if (login)
                    FSearch.DropPrepared();
                else
                    FSearch.Recheck(ReportedIds(*event));
                // The check is made by the search, or while idle when there
                // is no keyword.
                FPrepareTimer.start();
                FRelookupTimer.start();
            },
            true));
    };
    for (const char *topic : LoginTopics)
        subscribe(topic, true);
    for (const char *topic : ChangeTopics)
        subscribe(topic, false);
}

void TfrmPopupForm_LookupResult::SetInputText(const QString &text)
{
    Guarded(Site("TfrmPopupForm_LookupResult.SetInputText"), [&] {
        FKeyword = text;
        DoLookup();
    });
}

void TfrmPopupForm_LookupResult::DoLookup()
{
    Guarded(Site("TfrmPopupForm_LookupResult.DoLookup"), [&] {
        FRelookupTimer.stop();
        FResults = FSearch.Run(FOptions, FKeyword);
        Rebuild();
    });
}

void TfrmPopupForm_LookupResult::Rebuild()
{
    zvItems->BeginUpdate();
    if (TZoneList *zones = zvItems->LockZoneList()) {
        FillLookupZones(*zones, FResults);
        zvItems->UnLockZoneList();
    }
    zvItems->EndUpdate();
    const int height = LookupResultsHeight(FResults);
    zvItems->setVisible(height > 0);
    resize(width(), height > 0 ? height + 4 : EmptyClientHeight);
    update();
}

const TLookupItem *TfrmPopupForm_LookupResult::ItemOf(const TZone *zone) const
{
    if (!zone || zone->Level != 1 || zone->Data.Kind < int(TLookupItemType::DepartUser) ||
        zone->Data.Kind > int(TLookupItemType::Other))
        return nullptr;
    const auto &list = FResults.OfKind(TLookupItemType(zone->Data.Kind));
    if (zone->Data.Id < 0 || zone->Data.Id >= qint64(list.size()))
        return nullptr;
    return &list[size_t(zone->Data.Id)];
}

bool TfrmPopupForm_LookupResult::ShowsAnimatedFace(const TZone *zone) const
{
    const TLookupItem *item = ItemOf(zone);
    if (!item ||
        (item->Kind != TLookupItemType::DepartUser && item->Kind != TLookupItemType::Contact))
        return false;
    const std::shared_ptr<TOtherUser> user = item->User.lock();
    bool animated = false;
    auto read = [&] {
        std::lock_guard faceLock(FaceImageLock());
        animated = !OfflineOrHidden(*user) && FaceImageBuilt(*user) && user->Face &&
                   user->Face->FaceAnimated;
    };
    if (!user)
        return false;
    if (item->Kind == TLookupItemType::DepartUser)
        UnderLock(FSearch.Sources().Departments, read);
    else
        UnderLock(FSearch.Sources().Contacts, read);
    return animated;
}

QString TfrmPopupForm_LookupResult::HintText() const
{
    if (FKeyword.isEmpty())
        return EmptyKeywordText;
    return FResults.Empty() ? NothingFoundText : QString();
}

void TfrmPopupForm_LookupResult::DrawCustomClient(QPainter &graphics, const QRect &client,
                                                  const QRect &whole)
{
    TVTSkinPopupForm::DrawCustomClient(graphics, client, whole);
    Guarded(Site("TfrmPopupForm_LookupResult.DrawCustomClient"), [&] {
        const QString text = HintText();
        if (!text.isEmpty())
            TSkinHelper::DrawText(graphics, text,
                                  FontSpec::FromQFont(zvItems->font(), HintTextColor), 4, 4);
    });
}

void TfrmPopupForm_LookupResult::DrawRowBackground(QPainter &graphics, const TZone &zone,
                                                   const QRect &rect)
{
    QColor theme = ColorToQColor(SkinManager().CurrentTheme.Color);
    if (zone.Selected()) {
        if (FSelectedImage)
            TSkinHelper::DrawBackground(graphics, *FSelectedImage, rect, {}, 8);
        return;
    }
    int alpha = 0;
    if (zone.MouseDown || zone.MouseOver)
        alpha = 40;
    else if (zvItems->ShadeTimerEnable())
        alpha = std::clamp(int(zone.Shade * 0.1 * 40), 0, 40);
    if (alpha > 0) {
        theme.setAlpha(alpha);
        graphics.fillRect(rect, theme);
    }
}

void TfrmPopupForm_LookupResult::DrawUserRow(QPainter &graphics, const TZone &zone,
                                             const TLookupItem &item, const QRect &face,
                                             QString &text, QString &detail)
{
    const std::shared_ptr<TOtherUser> user = item.User.lock();
    if (!user)
        return;
    bool animated = false;
    auto read = [&] {
        text = user->GetShowName(true);
        detail = user->Signature;
        const bool gray = OfflineOrHidden(*user);
        std::lock_guard faceLock(FaceImageLock());
        if (FaceImageBuilt(*user)) {
            const bool colour = !gray;
            if (user->Face && user->Face->FaceAnimated) {
                if (colour && zone.Selected()) {
                    NextFaceImageFrame(*user);
                    animated = true;
                } else {
                    ResetFaceImageFrame(*user);
                }
            }
            const QImage picture = GetFaceImage(*user);
            if (colour)
                graphics.drawImage(face, picture);
            else
                TSkinHelper::DrawGrayImage(graphics, picture, face);
            return;
        }
        const auto &faces = ResourceManager().DefaultFaces;
        const TBitmapPtr &fallback = faces[(user->Sex == 2 ? 6 : 0) + (gray ? 1 : 0)];
        if (fallback)
            graphics.drawImage(face, *fallback);
    };
    if (item.Kind == TLookupItemType::DepartUser)
        UnderLock(FSearch.Sources().Departments, read);
    else
        UnderLock(FSearch.Sources().Contacts, read);
    if (animated)
        zvItems->SetPaintTimerEnable(true);
}

void TfrmPopupForm_LookupResult::zvItemsDrawZone(QPainter &graphics, TZone *zone, const QRect &rect)
{
    if (!zone)
        return;
    const FontSpec black{UIFontName, 12, false, false, false, false, clBlack};
    if (zone->Level == 0) {
        TSkinHelper::DrawRectText(graphics, zone->ZoneName(), black,
                                  QRect(rect.x() + 4, rect.y() + 2, rect.width() - 6, 22));
        return;
    }
    const TLookupItem *item = ItemOf(zone);
    if (!item)
        return;
    DrawRowBackground(graphics, *zone, rect);
    const int cs = FFrameCornerSize;
    const TBitmapPtr &frame = zone->Selected() ? FFrameActiveImage : FFrameNormalImage;
    if (frame)
        TSkinHelper::DrawBackground(
            graphics, *frame, QRect(rect.x() + 4, rect.y() + 2, 2 * cs + 20, 2 * cs + 20), {}, cs);
    const QRect picture(rect.x() + cs + 4, rect.y() + cs + 2, 20, 20);
    const QRect smallPicture(rect.x() + cs + 6, rect.y() + cs + 4, 16, 16);
    QString text, detail;
    switch (item->Kind) {
    case TLookupItemType::DepartUser:
    case TLookupItemType::Contact:
        DrawUserRow(graphics, *zone, *item, picture, text, detail);
        break;
    case TLookupItemType::Group:
        if (FGroupImage)
            graphics.drawImage(picture, *FGroupImage);
        if (const TGroupPtr group = item->Group.lock())
            UnderLock(FSearch.Sources().Groups, [&] {
                text = group->GroupName;
                detail = group->Introduction;
            });
        break;
    case TLookupItemType::Room:
        if (FRoomImage)
            graphics.drawImage(picture, *FRoomImage);
        if (const TRoomPtr room = item->Room.lock())
            UnderLock(FSearch.Sources().Rooms, [&] {
                text = room->RoomName;
                detail = room->Introduction;
            });
        break;
    case TLookupItemType::AddrLstItem:
        if (FCardImage)
            graphics.drawImage(smallPicture, *FCardImage);
        if (const TAddrLstItemPtr card = item->Card.lock())
            UnderLock(FSearch.Sources().AddressList,
                      [&] { text = card->ActualName + u'(' + card->Mobile + u')'; });
        break;
    case TLookupItemType::Other:
        if (FCardImage)
            graphics.drawImage(smallPicture, *FCardImage);
        text = item->Mobile;
        break;
    }
    const int left = rect.x() + 32;
    const int right = rect.x() + rect.width() - 2;
    const int textHeight = TSkinHelper::GetTextHeight(graphics, text, black);
    const int top = rect.y() + (rect.height() - textHeight) / 2;
    TSkinHelper::DrawRectText(graphics, text, black, QRect(left, top, right - left, textHeight));
    if (!detail.isEmpty()) {
        FontSpec grey = black;
        grey.Color = DetailTextColor;
        const int after = left + TSkinHelper::GetTextWidth(graphics, text, black);
        if (after < right)
            TSkinHelper::DrawRectText(graphics, detail, grey,
                                      QRect(after, top, right - after, textHeight));
    }
}

void TfrmPopupForm_LookupResult::zvItemsClickZone(TZone *zone)
{
    Guarded(Site("TfrmPopupForm_LookupResult.zvItemsClickZone"), [&] {
        const TLookupItem *found = ItemOf(zone);
        if (!found)
            return;
        // The handler may search again (and so rebuild the rows): it gets a
        // copy.
        const TLookupItem item = *found;
        const QPointer<TfrmPopupForm_LookupResult> self(this);
        if (TVTPopupFormManager *manager = PopupFormManager())
            manager->HidePopupForms();
        SetAutoClose(false);
        Guarded(Site("TfrmPopupForm_LookupResult.zvItemsClickZone"), [&] {
            if (OnSelectItem)
                OnSelectItem(this, item.Kind, item);
        });
        if (self)
            self->SetAutoClose(true);
        if (TVTPopupFormManager *manager = PopupFormManager())
            manager->PostClosePopupForms();
    });
}

void FillLookupZones(TZoneList &zones, const TLookupResults &results)
{
    zones.Clear();
    auto addHead = [&](const QString &caption, size_t count) {
        TZone *head = zones.Add();
        head->SetZoneName(caption + QString::number(count) + u')');
        head->SetHeight(LookupHeadHeight);
        head->SetExpanded(true);
        return head;
    };
    auto addRows = [&](TZone *head, TLookupItemType kind) {
        const auto &list = results.OfKind(kind);
        for (size_t i = 0; i < list.size(); ++i) {
            TZone *row = head->Zones->Add();
            row->SetHeight(LookupRowHeight);
            row->ZoneKind = int(kind);
            row->Data = {int(kind), qint64(i)};
        }
    };
    const size_t users = results.DepartUsers.size() + results.Contacts.size();
    if (users > 0) {
        TZone *head = addHead(QStringLiteral("联系人("), users);
        addRows(head, TLookupItemType::DepartUser);
        addRows(head, TLookupItemType::Contact);
    }
    for (const THead &h : OtherHeads)
        if (const size_t count = results.OfKind(h.Kind).size(); count > 0)
            addRows(addHead(QString::fromUtf16(h.Caption), count), h.Kind);
}

void OpenLookupItem(IDialogWizard &wizard, TLookupItemType itemType, const TLookupItem &item)
{
    switch (itemType) {
    case TLookupItemType::DepartUser:
    case TLookupItemType::Contact:
        wizard.OpenChatForm(qint32(item.Id), false);
        break;
    case TLookupItemType::Group:
        wizard.OpenGroupChatForm(qint32(item.Id));
        break;
    case TLookupItemType::Room:
        wizard.OpenRoomChatForm(qint32(item.Id));
        break;
    case TLookupItemType::AddrLstItem:
        wizard.OpenSMSChatForm(0, item.Mobile);
        break;
    case TLookupItemType::Other:
        break;
    }
}
