#pragma once
// Unit RemoteDesktopRequestFrm: the toast of a remote-assistance request
// from a peer whose chat window is not open (RequestToastFrm.h). Its accept
// has the window accept in a new viewer; its name does nothing.

#include "RequestToastFrm.h"

inline constexpr const char *RemoteDesktopRequestFrmUnit = "RemoteDesktopRequestFrm";

class TfrmRemoteDesktopRequest : public TfrmRequestToast
{
public:
    TfrmRemoteDesktopRequest(const TClientSession &session, TRequestToastLinks links);

    void LoadData(const TOtherUser &user);

protected:
    void AcceptInWindow(TfrmChat &window) override;
    void RefuseRequest() override;
};

TfrmRemoteDesktopRequest *FindRemoteDesktopRequestForm(qint32 UserId);
// The request toast of one of the session's contacts or department users.
void OpenRemoteDesktopRequestForm(const TClientSession &session, qint32 UserId,
                                  const TRequestToastLinks &links);
void DelayCloseRemoteDesktopRequestForm(qint32 UserId);
void CloseAllRemoteDesktopRequestForms();
