#pragma once
// The one-to-one window's commands that have no other home: the
// transcript's menu (TTranscriptMenu, its picture kept by this window) and
// "创建讨论组", which opens the discussion-group creation with the peer
// already chosen.
//
// Main thread only.

#include "TranscriptMenu.h"

#include <functional>

class IDialogWizard;

class TChatMenus : public QObject
{
public:
    // wizard: the facade when asked (null: nothing opens).
    TChatMenus(TChatFormBase &form, std::function<IDialogWizard *()> wizard,
               TTranscriptMenu::TRun run);

    TTranscriptMenu &Transcript() const { return *FTranscript; }
    // acAddRoomExecute.
    void AddRoom();
    // The window's peer; SetPeer when it loads one.
    void SetPeer(qint32 peer) { FPeer = peer; }

private:
    qint32 FPeer = 0;
    std::function<IDialogWizard *()> FWizard;
    TTranscriptMenu *FTranscript;
};

// The member list a new discussion group starts with: the peer alone, as
// comma text.
QByteArray AddRoomMembers(qint32 peer);
