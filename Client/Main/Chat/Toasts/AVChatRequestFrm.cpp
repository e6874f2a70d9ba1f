#include "AVChatRequestFrm.h"

#include "ChatFrm.h"
#include "ClientSession.h"
#include "VTCore_AVChat.h"
#include "VTUI_CheckBoxes.h"
#include "uDialogWizard.h"

namespace
{

TRequestToasts<TfrmAVChatRequest> &Toasts()
{
    // Never destroyed: the toasts may outlive the program's other statics.
    static auto *toasts = new TRequestToasts<TfrmAVChatRequest>(AVChatRequestFrmUnit);
    return *toasts;
}

} // namespace

TfrmAVChatRequest::TfrmAVChatRequest(const TClientSession &session, TRequestToastLinks links)
    : TfrmRequestToast(AVChatRequestFrmUnit, session, std::move(links))
{
    lblShowName->OnClick = [this](QObject *) { lblShowNameClick(); };
}

void TfrmAVChatRequest::LoadData(const TOtherUser &user, bool isVoice)
{
    TfrmRequestToast::LoadData(
        user, isVoice ? QStringLiteral(u"语音会话邀请") : QStringLiteral(u"视频会话邀请"),
        isVoice ? QStringLiteral(u"对方邀请你进行语音会话")
                : QStringLiteral(u"对方邀请你进行视频会话"));
    setObjectName(QStringLiteral("frmAVChatRequest_%1").arg(UserId));
}

void TfrmAVChatRequest::lblShowNameClick()
{
    Run("lblShowNameClick", [&] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenViewContactForm(UserId, QString());
    });
}

void TfrmAVChatRequest::AcceptInWindow(TfrmChat &window)
{
    window.AcceptAVChatRequest();
}

void TfrmAVChatRequest::RefuseRequest()
{
    if (TAVChatManager *calls = FSession.AVChat())
        calls->Accept(UserId, false, nullptr, 0, 0, 0, 0);
}

TfrmAVChatRequest *FindAVChatRequestForm(qint32 UserId)
{
    return Toasts().Find(UserId);
}

void OpenAVChatRequestForm(const TClientSession &session, qint32 UserId, bool IsVoice,
                           const TRequestToastLinks &links)
{
    Toasts().Open(session, UserId, links, [&](const TOtherUser &user) {
        auto *toast = new TfrmAVChatRequest(session, links);
        toast->LoadData(user, IsVoice);
        return toast;
    });
}

void DelayCloseAVChatRequestForm(qint32 UserId)
{
    Toasts().DelayClose(UserId);
}

void CloseAllAVChatRequestForms()
{
    Toasts().CloseAll();
}
