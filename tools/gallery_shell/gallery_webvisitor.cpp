#include "gallery_webvisitor.h"

#include "BTDOC20.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "VTCore_CommonTime.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_Btns.h"
#include "VTUI_Pager.h"
#include "VTUI_RichEdit.h"
#include "WebVisitorChatFrm.h"
#include "gallery_longday.h"
#include "gallery_scenes.h"

#include <QDateTime>

void BeginVisit(TWebVisitorManager &visitors, qint32 visitorId)
{
    const TDateTime first = DateTime::FromQDateTime(QDateTime(QDate(2024, 5, 18), QTime(2, 4, 9)));
    const TDateTime last = DateTime::FromQDateTime(QDateTime(QDate(2024, 5, 20), QTime(1, 40, 2)));
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Server:BeginWebVisitorSession"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("visitorid"), visitorId);
    top.AddWideString(QStringLiteral("srcurl"),
                      QStringLiteral("http://www.example.com/products/pricing.html?from=<ad>"));
    top.AddWideString(QStringLiteral("clientipaddr"), QStringLiteral("198.51.100.23"));
    top.AddWideString(QStringLiteral("clientlocation"), QStringLiteral(u"上海市"));
    top.AddWideString(QStringLiteral("clientos"), QStringLiteral("Windows 10"));
    top.AddWideString(QStringLiteral("webbrowser"), QStringLiteral("Firefox 126"));
    top.AddWideString(QStringLiteral("remarkname"), QStringLiteral(u"王先生"));
    top.AddWideString(QStringLiteral("remarktext"),
                      QStringLiteral(u"询问企业版报价，下周回访。\n联系电话见邮件。"));
    top.AddInt16(QStringLiteral("flag"), 0);
    top.AddInt16(QStringLiteral("isactive"), 1);
    top.AddInt32(QStringLiteral("logintimes"), 4);
    top.AddDateTime(QStringLiteral("lastlogintime"), LocalToUTC(last));
    top.AddInt32(QStringLiteral("sendmsgs"), 6);
    top.AddInt32(QStringLiteral("recvmsgs"), 5);
    top.AddInt32(QStringLiteral("leavemsgs"), 0);
    top.AddDateTime(QStringLiteral("createtime"), LocalToUTC(first));
    visitors.HandleBeginWebVisitorSession(doc);
}

namespace
{

TWebVisitorMessage Line(bool byVisitor, const char16_t *text, int minute)
{
    TWebVisitorMessage message;
    message.VisitorId = VisitorId;
    message.SenderIsVisitor = byVisitor ? 1 : 0;
    message.Content = QString::fromUtf16(text);
    message.CreateTime =
        DateTime::FromQDateTime(QDateTime(QDate(2024, 5, 20), QTime(1, 30 + minute, 12)));
    return message;
}

} // namespace

int RenderWebVisitorScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = 10001;
    client.CurrentUser().ActualName = QStringLiteral(u"张明");
    TSessionParts parts = EngineSessionParts(client);
    auto engine = std::make_shared<TGalleryEngine>(nullptr);
    engine->IsLogined = true;
    parts.Engine = engine;
    TClientSession session(std::move(parts));
    TWebVisitorManager &visitors = *client.WebVisitorManager();
    BeginVisit(visitors);
    TWebVisitorChatLinks links = DefaultWebVisitorChatLinks(session);
    TWebVisitorChatWindows windows(session, links);
    TfrmWebVisitorChat *window = windows.Open(VisitorId);
    if (!window)
        return 1;
    const TWebVisitorMessage recent[] = {
        Line(true, u"你好，请问企业版怎么收费？", 0),
        Line(false, u"您好，企业版按用户数计费，我发一份报价单给您。", 1),
        Line(true, u"<b>好的</b>，谢谢！<script>alert(1)</script>", 2),
    };
    for (const TWebVisitorMessage &message : recent)
        emit session.WebVisitorRecentMessage(&message);
    emit session.WebVisitorRecentMessagesEnd(VisitorId);
    visitors.FindWebVisitor(VisitorId)->IsActive = 0;
    emit session.WebVisitorSessionEnded(VisitorId);
    window->InputBox()->setPlainText(QStringLiteral(u"报价单已发到您的邮箱，请查收。"));
    failures += !camera.Save(*window, QStringLiteral("webvisitor"));

    window->ChatLogsButton()->SetDown(true);
    window->ViewChatLogs(true);
    for (int i = 0; i < 6; ++i) {
        const TWebVisitorMessage message = recent[i % 3];
        emit session.WebVisitorHistoryMessage(&message, 5);
    }
    window->PagerBar()->Pager().PageIndex = 3;
    emit session.WebVisitorHistoryPageEnd(VisitorId, 6);
    failures += !camera.Save(*window, QStringLiteral("webvisitor-history"));
    window->ChatLogsButton()->SetDown(false);
    window->ViewChatLogs(false);
    const TGalleryLongDay day;
    day.Fill(*window->ChatBox());
    window->show();
    TGalleryLongDay::ScrollBack(*window->ChatBox());
    failures += !camera.Save(*window, QStringLiteral("transcript-webvisitor"));
    windows.CloseAll();
    return failures;
}
