#include "ChatMenus.h"

#include "ChatFormBase.h"
#include "VTUI_CommaText.h"
#include "uDialogWizard.h"

TChatMenus::TChatMenus(TChatFormBase &form, std::function<IDialogWizard *()> wizard,
                       TTranscriptMenu::TRun run)
    : QObject(&form), FWizard(std::move(wizard)),
      FTranscript(new TTranscriptMenu(form, std::move(run)))
{
    FTranscript->Attach();
}

void TChatMenus::AddRoom()
{
    const qint32 peer = FPeer;
    IDialogWizard *wizard = FWizard ? FWizard() : nullptr;
    if (peer > 0 && wizard)
        wizard->OpenAddRoomForm(AddRoomMembers(peer));
}

QByteArray AddRoomMembers(qint32 peer)
{
    return JoinCommaText({QString::number(peer)}).toLatin1();
}
