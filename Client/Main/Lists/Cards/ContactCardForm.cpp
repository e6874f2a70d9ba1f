#include "ContactCardForm.h"

#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_Resource.h"
#include "uDialogWizard.h"

#include <QPointer>

namespace
{

QPointer<TfrmContactCard> &TheCard()
{
    static QPointer<TfrmContactCard> card;
    return card;
}

// "部门: " and the value, or "部门: <无>" with the hint "<无>".
void FillDetail(TGDIText *line, bool shown, const QString &label, const QString &value)
{
    line->SetVisible(shown);
    if (!shown)
        return;
    const QString v = value.isEmpty() ? QStringLiteral("<无>") : value;
    line->SetText(label + v);
    line->SetHint(v);
}

} // namespace

int ContactCardLeft(const QRect &host)
{
    return host.left() > 300 ? host.left() - 290 : host.left() + host.width() - 10;
}

int MemberCardLeft(int hostLeft, int hostWidth, int screenWidth)
{
    const int right = hostLeft + hostWidth;
    return screenWidth - right > 300 ? right - 10 : right - 510;
}

TfrmContactCard::TfrmContactCard(TClientSession &session, const TCardSeams &seams)
    : TCardWindow(session, seams, CardSize, QStringLiteral("frmCard"))
{
    FFrame = AddImage(8, 8, 98, 118);
    FFrame->SetImage(
        ResourceManager().GetImageByName(QStringLiteral("CardForm\\HeadFrameContact.png")));
    FPhoto = AddImage(9, 9, 96, 116);
    FPhoto->EnableHint = true;
    FPhoto->ShowHint = true;
    FName = AddText(107, 11, 190, 20);
    FName->SetFontSize(12);
    FName->SetHoveredFontSize(12);
    FName->SetFontColor(CardBlue);
    FName->SetHoveredFontColor(CardBlue);
    FName->EnableHovered = true;
    FName->EnableClick = true;
    FName->OnClick = [this](TGDIObject &, int, int) { OpenProfile(); };
    FSubTitle = AddText(107, 28, 190, 15);
    FSubTitle->EndEllipsis = true;
    FDepart = AddText(107, 91, 190, 30);
    FJob = AddText(107, 40, 190, 15);
    FJob->EndEllipsis = true;
    FTelephone = AddText(107, 57, 190, 15);
    FMobile = AddText(107, 74, 190, 15);
    Elements().SetOnChange([this] { PaintCard(); });
    // A removed contact or member leaves no card that still acts for him.
    connect(&session, &TClientSession::ContactRemoving, this,
            [this](qint32 userId) { HideIfShown(TCardPersonKind::Contact, userId); });
    connect(
        &session, &TClientSession::GroupMemberRemoving, this,
        [this](bool, qint32, qint32 userId) { HideIfShown(TCardPersonKind::GroupMember, userId); });
}

void TfrmContactCard::HideIfShown(TCardPersonKind kind, qint32 userId)
{
    if (FKind == kind && SamePersonShown(userId))
        HideCard();
}

bool TfrmContactCard::SamePersonShown(qint32 userId) const
{
    return Shown() && FInfo && FInfo->GetUserId() == userId;
}

void TfrmContactCard::ShowPerson(const QRect &host, const TCardPerson &person, const QRect &source)
{
    if (person.Kind == TCardPersonKind::GroupMember || SamePersonShown(person.UserId))
        return;
    StopTimers();
    std::unique_ptr<TBaseCardInfo> info;
    if (person.Kind == TCardPersonKind::CurrentUser) {
        auto own = std::make_unique<TUserCardInfo>(FSession);
        own->SetUser();
        info = std::move(own);
    } else {
        auto other = person.Kind == TCardPersonKind::Contact
                         ? std::unique_ptr<TOtherUserCardInfo>(new TContactCardInfo(FSession))
                         : std::unique_ptr<TOtherUserCardInfo>(new TDepartNodeCardInfo(FSession));
        other->SetUser(person.UserId);
        info = std::move(other);
    }
    SetCardInfo(std::move(info));
    FKind = person.Kind;
    ShowAt(ContactCardLeft(host), PointerY() - 18, source);
}

void TfrmContactCard::ShowMember(int hostLeft, int hostWidth, qint32 userId, const QRect &source)
{
    if (SamePersonShown(userId))
        return;
    StopTimers();
    auto info = std::make_unique<TGroupMemberCardInfo>(FSession);
    info->SetMember(userId);
    SetCardInfo(std::move(info));
    FKind = TCardPersonKind::GroupMember;
    const int screenWidth = FSeams.ScreenWidth ? FSeams.ScreenWidth() : 1024;
    ShowAt(MemberCardLeft(hostLeft, hostWidth, screenWidth), PointerY() - 18, source);
}

void TfrmContactCard::SetCardInfo(std::unique_ptr<TBaseCardInfo> info)
{
    FInfo = std::move(info);
    FillCard();
}

void TfrmContactCard::FillCard()
{
    const TBaseCardInfo &d = *FInfo;
    FFrame->SetVisible(d.GetShowPhoto());
    FPhoto->SetVisible(d.GetShowPhoto());
    FName->SetVisible(d.GetShowName());
    FSubTitle->SetVisible(d.GetShowSubTitle());
    const QString name = d.GetDisplayName();
    if (d.GetShowPhoto()) {
        FPhoto->SetImage(d.GetPhoto());
        FPhoto->SetHint(name + QStringLiteral("的个人形像"));
    }
    if (d.GetShowName()) {
        FName->SetText(name);
        FName->SetHint(name + QStringLiteral(",点击查看详细资料"));
    }
    if (d.GetShowSubTitle()) {
        FSubTitle->SetText(d.GetSubTitle());
        FSubTitle->SetHint(d.GetSubTitle());
    }
    FillDetail(FDepart, d.GetShowDepartName(), QStringLiteral("部门: "), d.GetDepartName());
    FillDetail(FJob, d.GetShowJobTitle(), QStringLiteral("职务: "), d.GetJobTitle());
    FillDetail(FTelephone, d.GetShowTelephone(), QStringLiteral("电话: "), d.GetTelephone());
    FillDetail(FMobile, d.GetShowMobile(), QStringLiteral("手机: "), d.GetMobile());
}

void TfrmContactCard::OpenProfile()
{
    Guarded(TErrorSite{MainPackage, "ContactCardForm", "TfrmContactCard.OpenProfile"}, [&] {
        if (!FInfo)
            return;
        // The own card's name opens nothing.
        const TCurrentUser *me = FSession.CurrentUser();
        if (me && me->UserId == FInfo->GetUserId())
            return;
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenViewContactForm(FInfo->GetUserId(), QString());
    });
}

TfrmContactCard *ContactCard()
{
    return TheCard().data();
}

static TfrmContactCard &MakeContactCard(TClientSession &session)
{
    if (!TheCard())
        TheCard() = new TfrmContactCard(session);
    return *TheCard();
}

void ShowContactCard(TClientSession &session, const QRect &host, const TCardPerson &person,
                     const QRect &source)
{
    MakeContactCard(session).ShowPerson(host, person, source);
}

void ShowGroupMemberCard(TClientSession &session, int hostLeft, int hostWidth, qint32 userId,
                         const QRect &source)
{
    MakeContactCard(session).ShowMember(hostLeft, hostWidth, userId, source);
}

void HideContactCard(bool now)
{
    HideCardWindow(TheCard().data(), now);
}

void FreeContactCard()
{
    delete TheCard().data();
}
