#include "gallery_addresslist.h"
#include "EngineSession.h"

// The address book is written by the test peer's rows (built with the tests).
#ifdef VT_GALLERY_DEPARTMENTS

#include "AddrLstDialogs.h"
#include "ClientSession.h"
#include "PeerAddressBook.h"
#include "SessionParts.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Edits.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "ViewAddrLstItemFrm.h"
#include "ZVS_AddressList.h"
#include "gallery_scenes.h"

#include <functional>

namespace
{

using namespace TestPeer;

TPeerAddressBook Book()
{
    TPeerAddressBook book;
    book.Categories = {{1, QStringLiteral(u"客户"), 0},
                       {2, QStringLiteral(u"华东区"), 1},
                       {3, QStringLiteral(u"供应商"), 0},
                       {4, QStringLiteral(u"同学"), 0}};
    const auto card = [](qint32 id, qint32 category, const QString &name, qint16 sex) {
        TRosterAddrLstItem item{
            id, category, name, sex, {QStringLiteral("1391234%1").arg(id, 4, 10, QChar(u'0'))}};
        item.Texts << QStringLiteral("%1@example.com").arg(id) << QString() << QString()
                   << QStringLiteral(u"星辰科技") << QStringLiteral(u"市场部")
                   << QStringLiteral(u"经理");
        return item;
    };
    book.Items = {card(10, 1, QStringLiteral(u"王芳"), 2), card(11, 2, QStringLiteral(u"李强"), 1),
                  card(12, 2, QStringLiteral(u"张伟"), 1), card(13, 3, QStringLiteral(u"陈静"), 2),
                  card(14, 0, QStringLiteral(u"刘洋"), 0), card(15, 0, QStringLiteral(u"杨磊"), 1),
                  card(16, 4, QStringLiteral(u"周杰"), 1)};
    return book;
}

void Load(TAddressListManager &list, const TPeerAddressBook &book)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Users.Login[ACK]"));
    AddAddressBookRows(*doc.TopNode(), book);
    list.InitWhenLoginSuccess(doc);
}

void OpenAll(TVTZoneView &view)
{
    std::function<void(TZoneList &)> open = [&](TZoneList &zones) {
        for (int i = 0; i < zones.Count(); ++i)
            if (TZone *zone = zones.Items(i); zone->Data.Kind == TZVS_AddressList::CategoryKind) {
                zone->SetExpanded(true);
                open(*zone->Zones);
            }
    };
    open(*view.LockZoneList());
    view.UnLockZoneList();
}

TZone *CardZone(TVTZoneView &view, qint32 id)
{
    TZone *zone = FindAddrLstZone(*view.LockZoneList(), TZVS_AddressList::ItemKind, id);
    view.UnLockZoneList();
    return zone;
}

int SaveTree(TGalleryCamera &camera, TClientSession &session, const QString &name)
{
    TVTZoneView view;
    view.resize(260, 420);
    view.SetColor(clWhite);
    view.SetTransparent(false);
    TVTZonePage *contacts = view.Pages().Items(0);
    contacts->SetCaption(QStringLiteral(u"联系人"));
    TVTZonePage *page = view.Pages().Add();
    page->SetCaption(QStringLiteral(u"通讯录"));
    view.SetShowHead(true);
    const TAddrLstLinks links;
    auto *controller = new TZVS_AddressList(session, &view, links);
    controller->SetZonePage(page);
    controller->InitWhenLoginSuccess();
    view.SetActivePageIndex(1);
    OpenAll(view);
    if (TZone *hovered = CardZone(view, 11)) {
        hovered->MouseOver = true;
        hovered->HitTestIndex = 0;
    }
    if (TZone *selected = CardZone(view, 16))
        selected->SetSelected(true);
    return !camera.Save(view, name);
}

} // namespace

int RenderAddressListScenes(TGalleryCamera &camera)
{
    int failures = 0;
    // The manager of an engine that never logs in.
    TVelotalkClient client;
    TClientSession logged(EngineSessionParts(client));
    TAddressListManager &list = *logged.AddressList();
    TSessionParts parts;
    parts.AddressList = &list;
    TClientSession session(std::move(parts));
    Load(list, Book());

    int index = 0;
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        failures +=
            SaveTree(camera, session, QStringLiteral("addresslist-tree-theme%1").arg(++index));
    }
    SkinManager().ChangeToDefaultTheme();
    {
        TfrmSelAddrLstCategory picker(session);
        picker.CurrentCategoryId = 2;
        picker.SelectCategory(3);
        failures += !camera.Save(picker, QStringLiteral("addresslist-category-picker"));
    }
    {
        TfrmAddAddrLstItem add(session);
        add.Fields.edtActualName->SetText(QStringLiteral(u"王芳"));
        add.Fields.edtMobile->SetText(QStringLiteral("13900001111"));
        failures += !camera.Save(add, QStringLiteral("addresslist-new-entry"));
        const auto refusal =
            CheckAddrLstCard(add.Fields.edtActualName->Text(), add.Fields.edtMobile->Text(),
                             [&list](const QString &text, bool isMobile) {
                                 return bool(isMobile ? list.FindItemByMobile(text, -1)
                                                      : list.FindItemByActualName(text, -1));
                             });
        TfrmMessageBox box(refusal ? refusal->Text : QString(), mbOk, miWarning);
        failures += !camera.Save(box, QStringLiteral("addresslist-new-entry-refusal"));
    }
    {
        OpenViewAddrLstItemForm(session, 13, {});
        if (TfrmViewAddrLstItem *form = FindViewAddrLstItemForm(13))
            failures += !camera.Save(*form, QStringLiteral("addresslist-entry-window"));
        else
            ++failures;
        CloseAllViewAddrLstItemForms();
    }
    {
        // Hostile names stay one line of plain text.
        TPeerAddressBook book = Book();
        const QString hostile =
            QStringLiteral("<b>x</b>\n<i>y</i>\r\n") + QString(10000, QChar(u'名'));
        book.Categories[0].CategoryName = hostile;
        book.Items[0].ActualName = hostile;
        Load(list, book);
        failures += SaveTree(camera, session, QStringLiteral("addresslist-tree-hostile"));
    }
    return failures;
}

#else

int RenderAddressListScenes(TGalleryCamera &)
{
    return 0;
}

#endif
