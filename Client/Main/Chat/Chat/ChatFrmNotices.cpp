// The notices the one-to-one window writes into its transcript.
#include "ChatFrm.h"

#include "ClientSession.h"
#include "DateTime.h"
#include "VTCore_FileTrans.h"
#include "VTCore_ServerInfo.h"
#include "VTUI_ChatBox.h"

#include <QFileInfo>

namespace
{

// The server's days of keeping offline files, 0 when not known.
int RetentionDays(const TServerInfo *info)
{
    return info ? info->ExpDay_OfflineFiles : 0;
}

} // namespace

QString TfrmChat::NoticeTime() const
{
    return ChatNoticeTime(DateTime::ToQDateTime(ServerNow()));
}

void TfrmChat::AddNotice(const char *method, const std::function<QString()> &html)
{
    Run(method, [&] { ChatBox()->AddHtmlLine(html()); });
}

void TfrmChat::AddChatBoxHtml_AcceptSession(TChatSessionKind kind, bool accepted)
{
    AddNotice("AddChatBoxHtml_AcceptSession", [&] {
        return SessionAnswerNotice(kind, accepted, NoticeTime(), DefaultChatNoticePictures());
    });
}

void TfrmChat::AddChatBoxHtml_CancelSession(TChatSessionKind kind, bool byMe)
{
    AddNotice("AddChatBoxHtml_CancelSession", [&] {
        return SessionCancelNotice(kind, byMe, NoticeTime(), DefaultChatNoticePictures());
    });
}

void TfrmChat::AddChatBoxHtml_ShakeWindowSended()
{
    AddNotice("AddChatBoxHtml_ShakeWindowSended",
              [&] { return ShakeSentNotice(NoticeTime(), DefaultChatNoticePictures()); });
}

void TfrmChat::AddChatBoxHtml_ReceivedShakeWindow()
{
    AddNotice("AddChatBoxHtml_ReceivedShakeWindow",
              [&] { return ShakeReceivedNotice(NoticeTime(), DefaultChatNoticePictures()); });
}

TFileNoticeItem TfrmChat::NoticeItem(const TFileTransSession &session) const
{
    return FileNoticeItemOf(session, RetentionDays(Session().ServerInfo()));
}

void TfrmChat::AddChatBoxHtml_RefuseFileTrans(const TFileTransSession &session)
{
    AddNotice("AddChatBoxHtml_RefuseFileTrans",
              [&] { return RefuseFileNotice(NoticeItem(session), DefaultChatNoticePictures()); });
}

void TfrmChat::AddChatBoxHtml_CancelFileTrans(const TFileTransSession &session)
{
    AddNotice("AddChatBoxHtml_CancelFileTrans",
              [&] { return CancelFileNotice(NoticeItem(session), DefaultChatNoticePictures()); });
}

void TfrmChat::AddChatBoxHtml_CompleteFileTrans(const TFileTransSession &session)
{
    AddNotice("AddChatBoxHtml_CompleteFileTrans",
              [&] { return CompleteFileNotice(NoticeItem(session), DefaultChatNoticePictures()); });
}

void TfrmChat::AddChatBoxHtml_FileRefusal(TFileRefusal refusal, const QString &path)
{
    AddNotice("AddChatBoxHtml_FileRefusal", [&] {
        return FileRefusalNotice(refusal, path, QFileInfo(path).isDir(),
                                 DefaultChatNoticePictures());
    });
}

void TfrmChat::AddChatBoxHtml_OfflineHint()
{
    Run("AddChatBoxHtml_OfflineHint", [&] {
        if (FOfflineHintShown)
            return;
        FOfflineHintShown = true;
        if (!ChatBox()->FindHtmlObj(ChatHintId(TChatHint::Offline)))
            ChatBox()->AddHtmlLine(ChatHintHtml(TChatHint::Offline));
    });
}

void TfrmChat::DelChatBoxHtml_OfflineHint()
{
    Run("DelChatBoxHtml_OfflineHint", [&] {
        if (FOfflineHintShown && ChatBox()->RemoveHtmlObjParent(ChatHintId(TChatHint::Offline)))
            FOfflineHintShown = false;
    });
}

void TfrmChat::ReplaceHint(TChatHint hint)
{
    Run("AddChatBoxHtml_Hint", [&] {
        ChatBox()->RemoveHtmlObjParent(ChatHintId(hint));
        ChatBox()->AddHtmlLine(ChatHintHtml(hint));
    });
}

void TfrmChat::AddChatBoxHtml_ShakeWindowBusy()
{
    ReplaceHint(TChatHint::ShakeBusy);
}

void TfrmChat::AddChatBoxHtml_ShakeWindowWhenOffline()
{
    ReplaceHint(TChatHint::ShakeWhenOffline);
}
