#include "PopupForm_LookupResultFrm.h"

#include "LookupRowLooks.h"
#include "VTBugReport.h"
#include "VTUI_ListView.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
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
// Head rows are keyed apart from the items' kinds (1 to 6).
constexpr int HeadKind = 0;
// The gap between a row's name, its account and its grey detail.
constexpr int TextGap = 8;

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
    : TVTSkinPopupForm(owner), FSession(session), FSearch(sources), zvItems(new TVTListView(this))
{
    Guarded(Site("TfrmPopupForm_LookupResult.FormCreate"), [&] {
        resize(221, 245);
        zvItems->setGeometry(2, 2, 217, 241);
        zvItems->SetAutoFocus(false);
        zvItems->SetTransparent(true);
        TRowLayout layout;
        layout.Frame = TRowLayout::SmallFrame;
        layout.SubTextGap = TextGap;
        layout.Elide = true;
        zvItems->SetRowLayout(layout);
        zvItems->SetModel(&FRows);
        // The selected row's animated face goes on while it shows.
        zvItems->OnStepFace = [this](const TListKey &key, bool selected) {
            return StepFace(key, selected);
        };
        zvItems->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
            zvItemsClickZone(zone);
        };
        FPictures = LookupPictures();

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
        FPickTimer.setSingleShot(true);
        QObject::connect(&FPickTimer, &QTimer::timeout, this, [this] {
            Guarded(Site("TfrmPopupForm_LookupResult.PickTimer"), [&] {
                // A second press still held ends with its release.
                if (!FSecondPress)
                    EndPick();
            });
        });
        installEventFilter(this);
        zvItems->installEventFilter(this);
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
    FRows.Reset(LookupListRows(FSearch.Sources(), FResults, FPictures));
    const int height = LookupResultsHeight(FResults);
    zvItems->setVisible(height > 0);
    resize(width(), height > 0 ? height + 4 : EmptyClientHeight);
    FitList();
    update();
}

void TfrmPopupForm_LookupResult::FitList()
{
    // The list fills the frame whatever width the owner gives it.
    zvItems->setGeometry(2, 2, width() - 4, height() - 4);
}

void TfrmPopupForm_LookupResult::resizeEvent(QResizeEvent *event)
{
    TVTSkinPopupForm::resizeEvent(event);
    FitList();
}

const TLookupItem *TfrmPopupForm_LookupResult::ItemOf(const TListKey &key) const
{
    if (key.Kind < int(TLookupItemType::DepartUser) || key.Kind > int(TLookupItemType::Other))
        return nullptr;
    const auto &list = FResults.OfKind(TLookupItemType(key.Kind));
    if (key.Id < 0 || key.Id >= qint64(list.size()))
        return nullptr;
    return &list[size_t(key.Id)];
}

const TLookupItem *TfrmPopupForm_LookupResult::ItemOf(const TZone *zone) const
{
    if (!zone || zone->Level != 1)
        return nullptr;
    return ItemOf(TVTListView::KeyOf(*zone));
}

bool TfrmPopupForm_LookupResult::StepFace(const TListKey &key, bool selected)
{
    return Guarded(Site("TfrmPopupForm_LookupResult.zvItemsDrawZone"), [&] {
        const TLookupItem *item = ItemOf(key);
        TListRow *row = FRows.Row(key);
        if (!item || !row)
            return false;
        const TLookupRowLook look = ReadLookupRow(FSearch.Sources(), *item, selected);
        if (!look.FaceBuilt || look.Face.cacheKey() == row->Face.cacheKey())
            return false;
        row->Face = look.Face;
        return true;
    });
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

void TfrmPopupForm_LookupResult::zvItemsClickZone(TZone *zone)
{
    Guarded(Site("TfrmPopupForm_LookupResult.zvItemsClickZone"), [&] {
        const TLookupItem *found = ItemOf(zone);
        if (!found || FPicked)
            return;
        // The handler may search again (and so rebuild the rows): it gets a
        // copy.
        const TLookupItem item = *found;
        const QPointer<TfrmPopupForm_LookupResult> self(this);
        // The other popups go at once. This one stays where it is until the
        // double click that picked is over: its second click must not fall
        // on the window below (which would come forward over the window just
        // opened and take the keyboard from it).
        if (TVTPopupFormManager *manager = PopupFormManager())
            for (TVTBasePopupForm *popup : manager->PopupForms())
                if (popup != this)
                    popup->hide();
        SetAutoClose(false);
        FPicked = true;
        Guarded(Site("TfrmPopupForm_LookupResult.zvItemsClickZone"), [&] {
            if (OnSelectItem)
                OnSelectItem(this, item.Kind, item);
        });
        if (!self)
            return;
        // Above the window the pick opened, as long as it stays.
        raise();
        FPickTimer.start(QApplication::doubleClickInterval());
    });
}

bool TfrmPopupForm_LookupResult::eventFilter(QObject *watched, QEvent *event)
{
    if (!FPicked)
        return TVTSkinPopupForm::eventFilter(watched, event);
    return Guarded(Site("TfrmPopupForm_LookupResult.eventFilter"), [&] {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            FSecondPress = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (FSecondPress) {
                FSecondPress = false;
                EndPick();
            }
            return true;
        default:
            return false;
        }
    });
}

void TfrmPopupForm_LookupResult::EndPick()
{
    FPickTimer.stop();
    SetAutoClose(true);
    if (TVTPopupFormManager *manager = PopupFormManager())
        manager->PostClosePopupForms();
}

TLookupPictures LookupPictures()
{
    TLookupPictures pictures;
    TResourceManager &resources = ResourceManager();
    const auto picture = [&](const QString &name) {
        const TBitmapPtr image = resources.GetImageByName(name);
        return image ? *image : QImage();
    };
    pictures.Group = picture(QStringLiteral("GroupImages\\group_small.png"));
    pictures.Room = picture(QStringLiteral("RoomImages\\room_small.png"));
    pictures.Card = picture(QStringLiteral("AddressListView\\User.png"));
    // The small faces: man 0, its grey 1; woman 6, its grey 7.
    const int faces[] = {0, 1, 6, 7};
    for (size_t i = 0; i < pictures.DefaultFaces.size(); ++i)
        if (const TBitmapPtr &face = resources.DefaultFaces[size_t(faces[i])])
            pictures.DefaultFaces[i] = *face;
    return pictures;
}

namespace
{

TListRow ItemRow(const TLookupSources &sources, const TLookupItem &item, int index,
                 const TLookupPictures &pictures)
{
    TListRow row;
    row.Key = {int(item.Kind), index};
    row.Height = LookupRowHeight;
    const TLookupRowLook look = ReadLookupRow(sources, item, false);
    if (!look.Found)
        return row;
    row.Text = look.Text;
    row.SubText = look.Detail;
    switch (item.Kind) {
    case TLookupItemType::DepartUser:
    case TLookupItemType::Contact:
        if (!look.Account.isEmpty())
            row.Text = look.Name + QStringLiteral(" (") + look.Account + u')';
        if (look.FaceBuilt) {
            row.Face = look.Face;
            row.Grey = look.Gray;
            row.Animated = look.AnimatedFace;
        } else {
            row.Face = pictures.DefaultFaces[(look.Sex == 2 ? 2 : 0) + (look.Gray ? 1 : 0)];
        }
        break;
    case TLookupItemType::Group:
        row.Face = pictures.Group;
        break;
    case TLookupItemType::Room:
        row.Face = pictures.Room;
        break;
    case TLookupItemType::AddrLstItem:
    case TLookupItemType::Other:
        row.Face = pictures.Card;
        row.SmallFace = true;
        break;
    }
    return row;
}

} // namespace

std::vector<TListRow> LookupListRows(const TLookupSources &sources, const TLookupResults &results,
                                     const TLookupPictures &pictures)
{
    std::vector<TListRow> rows;
    auto addHead = [&](const QString &caption, size_t count) -> TListRow & {
        TListRow &head = rows.emplace_back();
        head.Key = {HeadKind, qint64(rows.size())};
        head.Text = caption + QString::number(count) + u')';
        head.Height = LookupHeadHeight;
        return head;
    };
    auto addRows = [&](TListRow &head, TLookupItemType kind) {
        const auto &list = results.OfKind(kind);
        for (size_t i = 0; i < list.size(); ++i)
            head.Children.push_back(ItemRow(sources, list[i], int(i), pictures));
    };
    const size_t users = results.DepartUsers.size() + results.Contacts.size();
    if (users > 0) {
        TListRow &head = addHead(QStringLiteral("联系人("), users);
        addRows(head, TLookupItemType::DepartUser);
        addRows(head, TLookupItemType::Contact);
    }
    for (const THead &h : OtherHeads)
        if (const size_t count = results.OfKind(h.Kind).size(); count > 0)
            addRows(addHead(QString::fromUtf16(h.Caption), count), h.Kind);
    return rows;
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
