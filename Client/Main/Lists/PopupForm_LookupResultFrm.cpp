#include "PopupForm_LookupResultFrm.h"

#include "LookupRowLooks.h"
#include "VTBugReport.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, LookupResultUnit, method};
}

const QString EmptyKeywordText = QStringLiteral("请输入关键字");
const QString NothingFoundText = QStringLiteral("没有找到相关项");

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

} // namespace

TfrmPopupForm_LookupResult::TfrmPopupForm_LookupResult(TClientSession &session, QWidget *owner)
    : TfrmPopupForm_LookupResult(session, owner, LookupSources(session))
{
}

TfrmPopupForm_LookupResult::TfrmPopupForm_LookupResult(TClientSession &session, QWidget *owner,
                                                       const TLookupSources &sources)
    : TVTSkinPopupForm(owner), FSession(session), FSearch(sources), zvItems(new TVTZoneView(this))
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
        ConnectChanges();
    });
}

TfrmPopupForm_LookupResult::~TfrmPopupForm_LookupResult()
{
    Guarded(Site("TfrmPopupForm_LookupResult.FormDestroy"), [&] {
        FPrepareTimer.stop();
        FOptions = {false, false, false, false};
        FResults = {};
    });
}

void TfrmPopupForm_LookupResult::ConnectChanges()
{
    // After a login or a logout nothing prepared is kept (nor the records it
    // holds); after another change only the records added or named by the
    // report are read again.
    const auto everything = [this] { OnChanged({}, true); };
    connect(&FSession, &TClientSession::LoggedIn, this, everything);
    connect(&FSession, &TClientSession::LoggedOut, this, everything);
    const auto named = [this](const TChangedIds &ids) { OnChanged(ids, false); };
    for (const auto signal :
         {&TClientSession::ContactsChanged, &TClientSession::OtherUsersChanged,
          &TClientSession::GroupsChanged, &TClientSession::RoomsChanged,
          &TClientSession::AddressListChanged, &TClientSession::ExMobilesChanged})
        connect(&FSession, signal, this, named);
}

void TfrmPopupForm_LookupResult::OnChanged(const TChangedIds &ids, bool everything)
{
    Guarded(Site("TfrmPopupForm_LookupResult.OnChanged"), [&] {
        if (everything)
            FSearch.DropPrepared();
        else
            FSearch.Recheck(std::vector<qint64>(ids.begin(), ids.end()));
        // The check is made by the search, or while idle when there is no
        // keyword.
        FPrepareTimer.start();
        FRelookupTimer.start();
    });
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
    return item && LookupRowAnimated(FSearch.Sources(), *item);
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
    const TLookupRowLook look = ReadLookupRow(FSearch.Sources(), item, zone.Selected());
    if (!look.Found)
        return;
    text = look.Text;
    detail = look.Detail;
    if (look.FaceBuilt) {
        if (look.Gray)
            TSkinHelper::DrawGrayImage(graphics, look.Face, face);
        else
            graphics.drawImage(face, look.Face);
    } else {
        const auto &faces = ResourceManager().DefaultFaces;
        const TBitmapPtr &fallback = faces[(look.Sex == 2 ? 6 : 0) + (look.Gray ? 1 : 0)];
        if (fallback)
            graphics.drawImage(face, *fallback);
    }
    if (look.Animating)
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
    case TLookupItemType::Room: {
        const TBitmapPtr &image = item->Kind == TLookupItemType::Group ? FGroupImage : FRoomImage;
        if (image)
            graphics.drawImage(picture, *image);
        const TLookupRowLook look = ReadLookupRow(FSearch.Sources(), *item, zone->Selected());
        text = look.Text;
        detail = look.Detail;
        break;
    }
    case TLookupItemType::AddrLstItem:
    case TLookupItemType::Other:
        if (FCardImage)
            graphics.drawImage(smallPicture, *FCardImage);
        text = ReadLookupRow(FSearch.Sources(), *item, zone->Selected()).Text;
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
