#include "ViewAddrLstItemFrm.h"

#include "AddressListReads.h"
#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_DesignLayout.h"
#include "WindowRegistry.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ViewAddrLstItemFrmUnit, method};
}

TWindowRegistry<qint32, TfrmViewAddrLstItem> &Registry()
{
    // Never destroyed: windows may outlive static destruction order.
    static auto *registry =
        new TWindowRegistry<qint32, TfrmViewAddrLstItem>(ViewAddrLstItemFrmUnit);
    return *registry;
}

TVTButton *Button(QWidget *parent, const char *name, const QString &caption, int x)
{
    auto *button = new TVTButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    placeDesignChild(button, x, 454, 70, 24);
    return button;
}

void CentreOnScreen(QWidget *form)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = form->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form->move(frame.topLeft());
    }
}

} // namespace

TfrmViewAddrLstItem::TfrmViewAddrLstItem(TClientSession &session, TAddrLstLinks links)
    : Fields(this), FSession(session), FLinks(std::move(links))
{
    setObjectName(QStringLiteral("frmViewAddrLstItem"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetAddrLstFrame(*this);
    SetDesignClientSize(499, 486);
    btnOK = Button(this, "btnOK", QStringLiteral(u"修改"), 345);
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    SetDefaultButton(btnOK);
    btnCancel = Button(this, "btnCancel", QStringLiteral(u"关闭"), 421);
    btnCancel->OnClick = [this](QObject *) { close(); };
    // A card removed by the server leaves no window that would still save it.
    connect(&session, &TClientSession::AddressListNotice, this,
            [this](TAddrLstNotice notice, qint32 id, const TChangedIds &) {
                if (notice == TAddrLstNotice::ItemRemoved && id == FItemId)
                    close();
            });
}

void TfrmViewAddrLstItem::LoadData(qint32 itemId, const TAddrLstCard &card)
{
    Guarded(Site("TfrmViewAddrLstItem.LoadData"), [&] {
        FItemId = itemId;
        setWindowTitle(QStringLiteral(u"通讯录 - ") + card.ActualName);
        Fields.Load(card);
    });
}

void TfrmViewAddrLstItem::btnOKClick()
{
    Guarded(Site("TfrmViewAddrLstItem.btnOKClick"), [&] {
        TAddressListManager *list = FSession.AddressList();
        if (!Fields.Check(list, FItemId))
            return;
        if (list)
            list->ModifyAddrLstItem(FItemId, Fields.Card());
        close();
    });
}

TfrmViewAddrLstItem *FindViewAddrLstItemForm(qint32 ItemId)
{
    return Registry().Find(ItemId);
}

void OpenViewAddrLstItemForm(TClientSession &session, qint32 ItemId, TAddrLstLinks links)
{
    Guarded(Site("OpenViewAddrLstItemForm"), [&] {
        Registry().Open(ItemId, [&]() -> TfrmViewAddrLstItem * {
            TAddressListManager *list = session.AddressList();
            const std::optional<TAddrLstCardCopy> card =
                list ? ReadAddrLstCard(*list, ItemId) : std::nullopt;
            if (!card)
                return nullptr;
            auto *form = new TfrmViewAddrLstItem(session, std::move(links));
            form->LoadData(card->ItemId, card->Card);
            CentreOnScreen(form);
            return form;
        });
    });
}

void CloseAllViewAddrLstItemForms()
{
    Registry().CloseAll();
}
