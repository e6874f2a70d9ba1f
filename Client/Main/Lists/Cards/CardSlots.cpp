#include "CardSlots.h"

#include "ContactCardForm.h"
#include "GroupCardForm.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QWidget>

namespace
{

// The window that shows the picture: the card opens beside it.
QRect HostOf(const QRect &face)
{
    const QWidget *host = QApplication::topLevelAt(face.center());
    return host ? host->frameGeometry() : face;
}

TCardPersonKind CardKindOf(TPersonCardKind kind)
{
    switch (kind) {
    case TPersonCardKind::CurrentUser:
        return TCardPersonKind::CurrentUser;
    case TPersonCardKind::Contact:
        return TCardPersonKind::Contact;
    case TPersonCardKind::DepartNode:
        break;
    }
    return TCardPersonKind::DepartNode;
}

} // namespace

void FillCardSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.ShowUserCard = [&session](qint32 userId, const QRect &face) {
        const QRect host = HostOf(face);
        ShowGroupMemberCard(session, host.left(), host.width(), userId, face);
    };
    // The main window's lists: the card beside the main window, from the
    // row's own record; a group card left open goes at once.
    wizardSlots.ShowPersonCard = [&session](TPersonCardKind kind, qint32 userId, const QRect &host,
                                            const QRect &face) {
        HideGroupCard(true);
        ShowContactCard(session, host, {CardKindOf(kind), userId}, face);
    };
    wizardSlots.ShowGroupCard = [&session](qint32 groupId, const QRect &face) {
        HideContactCard(true);
        ShowGroupCard(session, HostOf(face), groupId, face);
    };
    wizardSlots.HideCards = [] {
        HideContactCard(false);
        HideGroupCard(false);
    };
}

void FreeCards()
{
    FreeContactCard();
    FreeGroupCard();
}
