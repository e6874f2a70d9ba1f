#include "SelContactsFrm.h"

#include "ClientSession.h"
#include "ContactPickerSlots.h"
#include "PopupForm_LookupResultFrm.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_EventWatch.h"
#include "VTUI_ListView.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_Services.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QPainter>
#include <functional>

namespace
{

// The add-all strip of a group's row, from its right edge.
constexpr int AddAllFrom = 25;
constexpr int AddAllTo = 14;
constexpr int LevelIndent = 10;
const QString StyleFolder = QStringLiteral("ControlStyle\\ZoneView\\Default\\");

TPickerKind KindOf(TLookupItemType type)
{
    switch (type) {
    case TLookupItemType::DepartUser:
        return pkDepartUser;
    case TLookupItemType::Contact:
        return pkContact;
    case TLookupItemType::AddrLstItem:
        return pkAddrItem;
    default:
        return pkOrgRoot; // never picked
    }
}

TVTListView *ListView(QWidget *parent, const char *name, int x)
{
    auto *view = new TVTListView(parent);
    view->setObjectName(QLatin1String(name));
    view->SetColor(clWhite);
    view->SetTransparent(false);
    view->SetPaddingLeft(1);
    view->SetPaddingTop(1);
    view->SetPaddingRight(1);
    view->SetPaddingBottom(1);
    placeDesignChild(view, x, 28, 249, 317);
    TRowLayout layout;
    layout.Frame = TRowLayout::SmallFrame;
    layout.FaceAt = {4, 2};
    layout.TextLeft = 32;
    layout.Elide = true;
    view->SetRowLayout(layout);
    return view;
}

} // namespace

TfrmSelContacts::TfrmSelContacts(TClientSession &session, const TPickContactsOptions &options)
    : TfrmSelContacts(session, options, ReadPickerSources(session, options.SMSMode))
{
}

TfrmSelContacts::TfrmSelContacts(TClientSession &session, const TPickContactsOptions &options,
                                 TPickerSources sources)
    : FSession(session), FPicker(std::move(sources), options)
{
    Run("Create", [&] {
        BuildControls();
        ShowTree();
        ShowSelected();
        BindSession();
    });
}

TfrmSelContacts::~TfrmSelContacts()
{
    zvAllContacts->SetModel(nullptr);
    zvSelContacts->SetModel(nullptr);
}

void TfrmSelContacts::Run(const char *method, const std::function<void()> &body) const
{
    Guarded(TErrorSite{MainPackage, SelContactsFrmUnit, method}, body);
}

TfrmPopupForm_LookupResult *TfrmSelContacts::LookupPopup() const
{
    return FLookup.data();
}

void TfrmSelContacts::BuildControls()
{
    setObjectName(QStringLiteral("frmSelContacts"));
    setWindowTitle(QStringLiteral(u"选择联系人"));
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons({TBorderIcon::biSystemMenu});
    SetDesignClientSize(549, 380);

    edtLookup = new TVTEdit(this);
    edtLookup->setObjectName(QStringLiteral("edtLookup"));
    edtLookup->SetInputHint(QStringLiteral(u"快速查找"));
    edtLookup->setMaxLength(256);
    placeDesignChild(edtLookup, 7, 5, 251, 21);
    edtLookup->OnChange = [this](QObject *) { Run("edtLookupChange", [&] { edtLookupChange(); }); };
    // A click runs the lookup again: the popup comes back after it closed.
    WatchLeftPress(edtLookup, [this] { Run("edtLookupClick", [&] { edtLookupChange(); }); });

    zvAllContacts = ListView(this, "zvAllContacts", 8);
    zvAllContacts->SetModel(&FTreeRows);
    zvAllContacts->Events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                              const QRect &rect) {
        if (zone)
            DrawTreeRow(graphics, *zone, rect);
    };
    zvAllContacts->Events.OnZoneHitTest = [this](TZoneSender, TZone *zone, const TRect &rect, int x,
                                                 int, int &hitTest) {
        const bool strip = zone && IsPickerGroup(TPickerKind(zone->Data.Kind)) &&
                           x >= rect.Right - AddAllFrom && x < rect.Right - AddAllTo;
        if (strip)
            hitTest = 0;
        zvAllContacts->setCursor(strip ? Qt::PointingHandCursor : Qt::ArrowCursor);
        zvAllContacts->setToolTip(strip ? QStringLiteral(u"添加全组") : QString());
    };
    zvAllContacts->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &,
                                               int hitTest) {
        if (zone)
            Run("zvAllContactsClickZone", [&] { ClickTreeNode(zone->Data.Id, hitTest == 0); });
    };

    auto *picked = new TVTLabel(this);
    picked->SetCaption(QStringLiteral(u"已选联系人:"));
    placeDesignChild(picked, 291, 6, 120, 20);
    zvSelContacts = ListView(this, "zvSelContacts", 291);
    zvSelContacts->SetModel(&FSelectedRows);
    zvSelContacts->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (!zone)
            return;
        Run("zvSelContactsClickZone", [&] {
            const auto &rows = FSelectedRows.Rows();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].Key.Id == zone->Data.Id && rows[i].Key.Kind == zone->Data.Kind)
                    return ClickSelected(i);
        });
    };

    btnRight = new TVTSpeedButton(this);
    btnRight->setObjectName(QStringLiteral("btnRight"));
    btnRight->setEnabled(false);
    QIcon right;
    ResourceManager().GetImageByName(QStringLiteral("Others\\Right.ico"), right);
    btnRight->SetIcon(right);
    btnRight->SetDisabledIcon(right);
    placeDesignChild(btnRight, 257, 162, 34, 34);

    lblSmsHint = new TVTLabel(this);
    lblSmsHint->setObjectName(QStringLiteral("lblSmsHint"));
    lblSmsHint->SetCaption(QStringLiteral(u"没有手机号码的用户，将不会被添加"));
    placeDesignChild(lblSmsHint, 8, 353, 240, 20);
    lblSmsHint->setVisible(FPicker.SMSMode());

    const auto button = [this](const char *name, const QString &caption, int x) {
        auto *b = new TVTButton(this);
        b->setObjectName(QLatin1String(name));
        b->SetCaption(caption);
        placeDesignChild(b, x, 351, 70, 24);
        return b;
    };
    btnOK = button("btnOK", QStringLiteral(u"确定"), 391);
    btnOK->OnClick = [this](QObject *) { Run("btnOKClick", [&] { btnOKClick(); }); };
    btnCancel = button("btnCancel", QStringLiteral(u"取消"), 470);
    btnCancel->OnClick = [this](QObject *) { Done(mrCancel); };
    SetDefaultButton(btnOK);
}

void TfrmSelContacts::BindSession()
{
    // The lists' records go with the session: the picker ends unanswered.
    const auto cancel = [this] {
        if (FLookup)
            FLookup->hide();
        Done(mrCancel);
    };
    connect(&FSession, &TClientSession::LoggedOut, this, cancel);
    connect(&FSession, &TClientSession::ForcedOffline, this, cancel);
    connect(&FSession, &TClientSession::ContactsChanged, this, [this](const TChangedIds &) {
        Run("OnClient_RemoveContactExecute", [&] {
            // The contact groups are read again, from the session's contacts.
            if (FSession.Contacts() && FPicker.ContactsRead(ReadPickerContacts(FSession))) {
                ShowTree();
                ShowSelected();
            }
        });
    });
}

void TfrmSelContacts::ShowTree()
{
    FTreeRows.Reset(FPicker.TreeRows());
}

void TfrmSelContacts::ShowSelected()
{
    FSelectedRows.Reset(FPicker.SelectedRows());
}

void TfrmSelContacts::ClickTreeNode(qint64 key, bool addAll)
{
    const size_t before = FPicker.Selected().size();
    if (FPicker.Click(key, addAll)) {
        // Opened or closed: only that row's state changes.
        if (TZone *zone = zvAllContacts->ZoneOf({int(FPicker.Node(key)->Kind), key}))
            if (TListRow *row = FTreeRows.Row({int(FPicker.Node(key)->Kind), key})) {
                row->Expanded = FPicker.Node(key)->Expanded;
                zone->SetExpanded(row->Expanded);
            }
        zvAllContacts->Redraw();
    }
    if (FPicker.Selected().size() != before)
        ShowSelected();
}

void TfrmSelContacts::ClickSelected(size_t index)
{
    FPicker.RemoveSelected(index);
    ShowSelected();
}

void TfrmSelContacts::edtLookupChange()
{
    const QString text = edtLookup->Text().trimmed();
    if (!FLookup) {
        auto *popup = new TfrmPopupForm_LookupResult(FSession, this);
        popup->OnSelectItem = [this](TfrmPopupForm_LookupResult *, TLookupItemType type,
                                     const TLookupItem &item) {
            Run("OnLookupResultPopupFormSelectItem",
                [&] { OnLookupResultPopupFormSelectItem(int(type), item.Id); });
        };
        popup->move(edtLookup->mapToGlobal(QPoint(0, edtLookup->height())));
        FLookup = popup;
    }
    if (FLookup->width() != edtLookup->width())
        FLookup->resize(edtLookup->width(), FLookup->height());
    FLookup->SetIncludeAddressList(FPicker.SMSMode());
    FLookup->SetIncludeGroups(false);
    FLookup->SetIncludeRooms(false);
    FLookup->SetInputText(text);
    if (!text.isEmpty())
        FLookup->show();
}

void TfrmSelContacts::OnLookupResultPopupFormSelectItem(int itemType, qint64 id)
{
    const TPickerKind kind = KindOf(TLookupItemType(itemType));
    if (kind != pkOrgRoot && FPicker.AddFound(kind, id))
        ShowSelected();
}

void TfrmSelContacts::btnOKClick()
{
    FResult =
        FPicker.Result([this](qint32 userId) { return ReadPickedUserNames(FSession, userId); });
    Done(mrOk);
}

void TfrmSelContacts::DrawTreeRow(QPainter &graphics, TZone &zone, const QRect &rect)
{
    const TPickerNode *node = FPicker.Node(zone.Data.Id);
    if (!node)
        return;
    TVTRowPainter &painter = zvAllContacts->Painter();
    const TRowState state = RowStateOf(zone, zvAllContacts->ShadeTimerEnable());
    painter.DrawBackground(graphics, rect, state);
    const int indent = rect.x() + zone.Level * LevelIndent + 4;
    TTextPair text;
    text.Elide = true;
    text.TextFont = TVTRowPainter::Font(TRowLayout{}, clBlack);
    const int right = rect.x() + rect.width() - 2;
    if (const TListRow *row = zvAllContacts->RowOf(&zone); row && !row->Children.empty()) {
        if (TBitmapPtr arrow = SkinManager().GetStyleImageByName(
                StyleFolder + (zone.Expanded() ? QStringLiteral("Expanded.png")
                                               : QStringLiteral("Collapsed.png"))))
            graphics.drawImage(QPoint(indent, rect.y() + 4), *arrow);
    }
    if (IsPickerGroup(node->Kind) || node->Kind == pkOrgRoot || node->Kind == pkContactsRoot ||
        node->Kind == pkAddrRoot) {
        text.Text = node->Name;
        if (IsPickerGroup(node->Kind)) {
            text.Detail = QStringLiteral("[%1]").arg(node->Count);
            text.DetailFont = TVTRowPainter::Font(TRowLayout{}, 0x7F7F7F);
        }
        TVTRowPainter::DrawTextPair(graphics, rect, indent + 16,
                                    IsPickerGroup(node->Kind) ? right - AddAllFrom : right, text);
        // The add-all button while the pointer is on the row.
        if (IsPickerGroup(node->Kind) && state.Hot) {
            QFont plus = graphics.font();
            plus.setPointSize(12);
            graphics.setFont(plus);
            graphics.setPen(Qt::black);
            graphics.drawText(QRect(rect.right() - AddAllFrom - 3, rect.y(), 14, rect.height()),
                              Qt::AlignCenter, QStringLiteral("+"));
        }
        return;
    }
    // A selected animated face moves on while it is drawn; any other goes
    // back to its first frame.
    TPersonLook look;
    look.Face = PickerPersonPicture(node->Kind, node->Sex, node->Person,
                                    zone.Selected() ? TFaceStep::Next : TFaceStep::Reset);
    if (zone.Selected() && ReadPersonFace(node->Person, TFaceStep::Keep).Animated)
        zvAllContacts->OpenPaintTimer();
    text.Text = PickerPersonText(node->Kind, node->Name, node->Account, node->Mobile);
    TPersonLayout layout;
    layout.FrameAt = {4, 2};
    painter.DrawPerson(graphics, rect, indent, look, zone.Selected(), layout);
    TVTRowPainter::DrawTextPair(graphics, rect, indent + 32, right, text);
}

std::optional<TPickedContacts> PickContacts(TClientSession &session,
                                            const TPickContactsOptions &options)
{
    TfrmSelContacts form(session, options);
    if (form.ShowModal() != mrOk)
        return std::nullopt;
    return form.Result();
}

void FillContactPickerSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.PickContacts = [&session](const TPickContactsOptions &options) {
        return PickContacts(session, options);
    };
}
