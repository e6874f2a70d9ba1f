#include "AddrLstDialogs.h"

#include "ClientSession.h"
#include "NameOrder.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Prompts.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "ZVS_AddressList.h"
#include "ZVS_DepartTree.h"

#include <QPainter>

namespace
{

TErrorSite Site(const char *unit, const char *method)
{
    return {MainPackage, unit, method};
}

TVTButton *Button(QWidget *parent, const char *name, const QString &caption, int x, int y)
{
    auto *button = new TVTButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    placeDesignChild(button, x, y, 70, 24);
    return button;
}

} // namespace

// The picker's zone view: the shared highlight and pictures of a list
// controller, the expand mark, the name and a grey mark at the right end.
class TAddrLstCategoryPicker : public TZVS_Base
{
public:
    TAddrLstCategoryPicker(TVTZoneView *view, const TfrmSelAddrLstCategory &form,
                           const TAddrLstTreeCopy &tree)
        : TZVS_Base(view), FForm(form), FTree(tree)
    {
        SetZoneView(view);
    }

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override
    {
        TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
        if (zone && ZoneView())
            Select(*ZoneView(), zone);
    }
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone, const QRect &rect) override
    {
        TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
        Guarded(Site(SelAddrLstCategoryFrmUnit, "TfrmSelAddrLstCategory.zvCategorysDrawZone"), [&] {
            if (zone)
                DrawCategory(graphics, *zone, rect);
        });
    }
    void OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect) override
    {
        TZVS_Base::OnDrawClient(sender, graphics, rect);
        // A frame of the theme colour around the white list.
        QColor frame = ColorToQColor(SkinManager().CurrentTheme.Color);
        frame.setAlpha(100);
        graphics.setPen(frame);
        if (const TVTZoneView *view = ZoneView())
            graphics.drawRect(view->rect().adjusted(0, 0, -1, -1));
    }

public:
    static void Select(TVTZoneView &view, TZone *zone)
    {
        TZoneList *zones = view.LockZoneList(nullptr);
        if (zones)
            EachDepartZone(*zones, [](TZone *each) {
                each->SetSelected(false);
                return false;
            });
        view.UnLockZoneList();
        zone->SetSelected(true);
        view.Redraw();
    }

private:
    void DrawCategory(QPainter &graphics, const TZone &zone, const QRect &rect)
    {
        const auto category = FTree.Categories.find(qint32(zone.Data.Id));
        if (category == FTree.Categories.end())
            return;
        const int indent = rect.x() + zone.Level * TZVS_AddressList::LevelIndent + 4;
        if (const TBitmapPtr &mark = zone.Expanded() ? Expanded : Collapsed;
            mark && !mark->isNull())
            graphics.drawImage(QPoint(indent, rect.y() + 4), *mark);
        QString note;
        if (zone.Data.Id == FForm.CurrentCategoryId)
            note = QStringLiteral(u"当前");
        else if (zone.Selected())
            note = QStringLiteral(u"已选择");
        const int right = rect.x() + rect.width() - 5;
        int noteWidth = 0;
        if (!note.isEmpty()) {
            FontSpec font = TVTRowPainter::Font({}, 0x7F7F7F);
            TTextPair pair;
            pair.Text = note;
            pair.TextFont = font;
            noteWidth = QFontMetrics(TSkinHelper::MakeFont(font)).horizontalAdvance(note);
            TVTRowPainter::DrawTextPair(graphics, rect, right - noteWidth, right, pair);
        }
        TTextPair pair;
        pair.Text = category->second.Name;
        pair.TextFont = TVTRowPainter::Font({}, clBlack);
        TVTRowPainter::DrawTextPair(graphics, rect, indent + 16, right - noteWidth - 4, pair);
    }

    const TfrmSelAddrLstCategory &FForm;
    const TAddrLstTreeCopy &FTree;
};

// ---- Category picker -------------------------------------------------------------

TfrmSelAddrLstCategory::TfrmSelAddrLstCategory(TClientSession &session) : FSession(session)
{
    setObjectName(QStringLiteral("frmAddrLstCategory"));
    setWindowTitle(QStringLiteral(u"选择通讯录分组"));
    SetAddrLstFrame(*this);
    SetDesignClientSize(334, 424);
    lblCaption = new TVTLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->SetCaption(QStringLiteral(u"以下是可选分组:"));
    placeDesignChild(lblCaption, 9, 10, 200, 20);
    zvCategorys = new TVTZoneView(this);
    zvCategorys->setObjectName(QStringLiteral("zvCategorys"));
    placeDesignChild(zvCategorys, 9, 31, 317, 353);
    zvCategorys->SetColor(clWhite);
    zvCategorys->SetTransparent(false);
    zvCategorys->SetPaddingLeft(1);
    zvCategorys->SetPaddingTop(1);
    zvCategorys->SetPaddingRight(1);
    zvCategorys->SetPaddingBottom(1);
    if (TVTZonePage *page = zvCategorys->ActivePage())
        page->SetAutoClearSelection(false);
    FPicker = new TAddrLstCategoryPicker(zvCategorys, *this, FTree);
    btnOK = Button(this, "btnOK", QStringLiteral(u"确定"), 176, 392);
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    btnCancel = Button(this, "btnCancel", QStringLiteral(u"取消"), 256, 392);
    btnCancel->OnClick = [this](QObject *) { Done(mrCancel); };
    SetDefaultButton(btnOK);
    LoadData();
}

TfrmSelAddrLstCategory::~TfrmSelAddrLstCategory() = default;

void TfrmSelAddrLstCategory::LoadData()
{
    Guarded(Site(SelAddrLstCategoryFrmUnit, "TfrmSelAddrLstCategory.LoadData"), [&] {
        zvCategorys->BeginUpdate();
        if (TZoneList *zones = zvCategorys->LockZoneList(nullptr)) {
            zones->Clear();
            TAddressListManager *list = FSession.AddressList();
            FTree = list ? ReadAddrLstTree(*list) : TAddrLstTreeCopy{};
            const TNameOrder order;
            LoadAddrLstZones(*zones, FTree.Roots, FTree, order, false, true);
        }
        zvCategorys->UnLockZoneList();
        zvCategorys->EndUpdate();
    });
}

bool TfrmSelAddrLstCategory::SelectCategory(qint32 id)
{
    TZone *zone = nullptr;
    if (TZoneList *zones = zvCategorys->LockZoneList(nullptr))
        zone = FindAddrLstZone(*zones, TZVS_AddressList::CategoryKind, id);
    zvCategorys->UnLockZoneList();
    if (zone)
        TAddrLstCategoryPicker::Select(*zvCategorys, zone);
    return zone != nullptr;
}

void TfrmSelAddrLstCategory::btnOKClick()
{
    Guarded(Site(SelAddrLstCategoryFrmUnit, "TfrmSelAddrLstCategory.btnOKClick"), [&] {
        TZone *selected = nullptr;
        if (TVTZonePage *page = zvCategorys->ActivePage())
            selected = page->GetSelected();
        if (!selected)
            return void(
                Prompts().VTMessageBox(QStringLiteral(u"请选择一个分组！"), mbOk, miWarning));
        if (selected->Data.Id == CurrentCategoryId)
            return void(Prompts().VTMessageBox(QStringLiteral(u"请选择一个非当前的分组！"), mbOk,
                                               miWarning));
        SelectedCategoryId = qint32(selected->Data.Id);
        Done(mrOk);
    });
}

// ---- New entry -------------------------------------------------------------------

TfrmAddAddrLstItem::TfrmAddAddrLstItem(TClientSession &session) : Fields(this), FSession(session)
{
    setObjectName(QStringLiteral("frmAddAddrLstItem"));
    setWindowTitle(QStringLiteral(u"添加通讯录人员"));
    SetAddrLstFrame(*this);
    SetDesignClientSize(499, 486);
    btnOK = Button(this, "btnOK", QStringLiteral(u"确定"), 345, 454);
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    btnCancel = Button(this, "btnCancel", QStringLiteral(u"取消"), 421, 454);
    btnCancel->OnClick = [this](QObject *) { Done(mrCancel); };
    SetDefaultButton(btnOK);
}

void TfrmAddAddrLstItem::btnOKClick()
{
    Guarded(Site(AddAddrLstItemFrmUnit, "TfrmAddAddrLstItem.btnOKClick"), [&] {
        // No card has id -1: a new card is checked against every card.
        if (Fields.Check(FSession.AddressList(), -1))
            Done(mrOk);
    });
}

// ---- The modal runs --------------------------------------------------------------

std::optional<qint32> SelectAddrLstCategory(TClientSession &session, qint32 currentCategoryId)
{
    return Guarded(Site(SelAddrLstCategoryFrmUnit, "SelectAddrLstCategory"),
                   [&]() -> std::optional<qint32> {
                       auto form = std::make_unique<TfrmSelAddrLstCategory>(session);
                       form->CurrentCategoryId = currentCategoryId;
                       if (form->ShowModal() != mrOk)
                           return std::nullopt;
                       return form->SelectedCategoryId;
                   });
}

std::optional<TAddrLstCard> AddAddrLstItem(TClientSession &session)
{
    return Guarded(Site(AddAddrLstItemFrmUnit, "AddAddrLstItem"),
                   [&]() -> std::optional<TAddrLstCard> {
                       auto form = std::make_unique<TfrmAddAddrLstItem>(session);
                       if (form->ShowModal() != mrOk)
                           return std::nullopt;
                       return form->Card();
                   });
}
