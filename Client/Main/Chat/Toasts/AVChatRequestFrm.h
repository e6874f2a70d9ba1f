#pragma once
// Unit AVChatRequestFrm: the toast of a voice or video call offered by a
// peer whose chat window is not open (RequestToastFrm.h). Its accept has
// the window accept every kind of frame; its name opens the peer's contact
// view.

#include "RequestToastFrm.h"

inline constexpr const char *AVChatRequestFrmUnit = "AVChatRequestFrm";

class TfrmAVChatRequest : public TfrmRequestToast
{
public:
    TfrmAVChatRequest(const TClientSession &session, TRequestToastLinks links);

    void LoadData(const TOtherUser &user, bool isVoice);
    void lblShowNameClick();

protected:
    void AcceptInWindow(TfrmChat &window) override;
    void RefuseRequest() override;
};

TfrmAVChatRequest *FindAVChatRequestForm(qint32 UserId);
// The call toast of one of the session's contacts or department users.
void OpenAVChatRequestForm(const TClientSession &session, qint32 UserId, bool IsVoice,
                           const TRequestToastLinks &links);
void DelayCloseAVChatRequestForm(qint32 UserId);
void CloseAllAVChatRequestForms();
