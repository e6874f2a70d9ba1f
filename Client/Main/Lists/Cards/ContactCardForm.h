#pragma once
// The contact card: a person's photo, name and details beside the list or
// group window whose face the pointer rests on. One card for the program,
// made on first use.

#include "CardInfo.h"
#include "CardWindow.h"

#include <memory>

enum class TCardPersonKind { CurrentUser, Contact, DepartNode, GroupMember };

struct TCardPerson {
    TCardPersonKind Kind = TCardPersonKind::Contact;
    qint32 UserId = 0;
};

// The card's left edge: beside the host window on the side where it fits.
int ContactCardLeft(const QRect &host);
int MemberCardLeft(int hostLeft, int hostWidth, int screenWidth);

class TfrmContactCard : public TCardWindow
{
public:
    static constexpr QSize CardSize{300, 134};

    TfrmContactCard(TClientSession &session, const TCardSeams &seams = DefaultCardSeams());

    // A person of the main window's lists (the own user, a contact, an
    // organisation node); a member goes through ShowMember.
    void ShowPerson(const QRect &host, const TCardPerson &person, const QRect &source);
    void ShowMember(int hostLeft, int hostWidth, qint32 userId, const QRect &source);
    const TBaseCardInfo *Info() const { return FInfo.get(); }
    // The elements by role, for tests and the gallery.
    TGDIText *NameText() const { return FName; }
    TGDIText *DepartText() const { return FDepart; }
    TGDIText *MobileText() const { return FMobile; }
    TGDIIMG *PhotoImage() const { return FPhoto; }

private:
    bool SamePersonShown(qint32 userId) const;
    void HideIfShown(TCardPersonKind kind, qint32 userId);
    void SetCardInfo(std::unique_ptr<TBaseCardInfo> info);
    void FillCard();
    void OpenProfile();

    std::unique_ptr<TBaseCardInfo> FInfo;
    TCardPersonKind FKind = TCardPersonKind::Contact;
    TGDIIMG *FFrame, *FPhoto;
    TGDIText *FName, *FSubTitle, *FDepart, *FJob, *FTelephone, *FMobile;
};

// The one card of the program.
TfrmContactCard *ContactCard();
void ShowContactCard(TClientSession &session, const QRect &host, const TCardPerson &person,
                     const QRect &source);
void ShowGroupMemberCard(TClientSession &session, int hostLeft, int hostWidth, qint32 userId,
                         const QRect &source);
// now: hide at once; else hide after the delay.
void HideContactCard(bool now);
void FreeContactCard();
