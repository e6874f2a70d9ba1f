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

} // namespace

void FillCardSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.ShowUserCard = [&session](qint32 userId, const QRect &face) {
        const QRect host = HostOf(face);
        ShowGroupMemberCard(session, host.left(), host.width(), userId, face);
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
