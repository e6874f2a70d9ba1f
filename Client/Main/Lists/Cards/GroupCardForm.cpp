#include "GroupCardForm.h"

#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTUI_Resource.h"
#include "uDialogWizard.h"

#include <QPointer>

namespace
{

QPointer<TfrmGroupCard> &TheCard()
{
    static QPointer<TfrmGroupCard> card;
    return card;
}

} // namespace

int GroupCardLeft(const QRect &host)
{
    return host.left() > 280 ? host.left() - 270 : host.left() + host.width() - 10;
}

TfrmGroupCard::TfrmGroupCard(TClientSession &session, const TCardSeams &seams)
    : TCardWindow(session, seams, CardSize, QStringLiteral("frmGroupCard")), FInfo(FSession)
{
    AddImage(8, 8, 84, 134)
        ->SetImage(
            ResourceManager().GetImageByName(QStringLiteral("CardForm\\HeadFrameGroup.png")));
    TGDIIMG *picture = AddImage(9, 9, 82, 132);
    picture->EnableHint = true;
    picture->ShowHint = true;
    picture->SetImage(
        ResourceManager().GetImageByName(QStringLiteral("CardForm\\DefaultHeadGroup.png")));
    FName = AddText(94, 11, 180, 15);
    FName->SetFontColor(CardBlue);
    FName->SetHoveredFontColor(CardBlue);
    FName->EnableHovered = true;
    FName->EnableClick = true;
    FName->OnClick = [this](TGDIObject &, int, int) {
        Guarded(TErrorSite{MainPackage, "GroupCardForm", "TfrmGroupCard.OpenProfile"}, [&] {
            if (IDialogWizard *wizard = Wizard())
                wizard->OpenViewGroupForm(FInfo.GetGroupId());
        });
    };
    FIntroduction = AddText(94, 26, 180, 30);
    Elements().SetOnChange([this] { PaintCard(); });
    // A group removed, dismissed or left leaves no card that still acts for
    // it (rooms have no card).
    connect(&session, &TClientSession::GroupNotice, this,
            [this](bool room, TGroupNotice notice, qint32 id, qint64) {
                if (!room && notice == TGroupNotice::Removed && Shown() && FInfo.GetGroupId() == id)
                    HideCard();
            });
}

void TfrmGroupCard::ShowGroup(const QRect &host, qint32 groupId, const QRect &source)
{
    if (Shown() && FInfo.GetGroupId() == groupId)
        return;
    StopTimers();
    FInfo.SetGroup(groupId);
    FillCard();
    ShowAt(GroupCardLeft(host), PointerY() - 18, source);
}

void TfrmGroupCard::FillCard()
{
    FName->SetVisible(FInfo.GetShowName());
    FIntroduction->SetVisible(FInfo.GetShowIntroduction());
    if (FInfo.GetShowName()) {
        FName->SetText(FInfo.GetDisplayName());
        FName->SetHint(FName->Text + QStringLiteral(",点击查看详细资料"));
    }
    if (FInfo.GetShowIntroduction()) {
        FIntroduction->SetText(FInfo.GetIntroduction());
        FIntroduction->SetHint(FInfo.GetIntroduction());
    }
}

TfrmGroupCard *GroupCard()
{
    return TheCard().data();
}

void ShowGroupCard(TClientSession &session, const QRect &host, qint32 groupId, const QRect &source)
{
    if (!TheCard())
        TheCard() = new TfrmGroupCard(session);
    TheCard()->ShowGroup(host, groupId, source);
}

void HideGroupCard(bool now)
{
    HideCardWindow(TheCard().data(), now);
}

void FreeGroupCard()
{
    delete TheCard().data();
}
