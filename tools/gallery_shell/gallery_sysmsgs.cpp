#include "gallery_sysmsgs.h"
#include "EngineSession.h"

#include "BTDOC20.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "HintFrm.h"
#include "MainDM.h"
#include "SysMsgMngFrm.h"
#include "SysMsgNotices.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_PageControl.h"
#include "VTUI_ZoneView.h"
#include "ZVS_ToDoLists.h"
#include "gallery_scenes.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace
{

const QDateTime Shown(QDate(2026, 3, 4), QTime(9, 30));

const QString FormattedContent =
    QStringLiteral(u"本周六 <b>22:00</b> 至 <b>24:00</b> 系统维护，届时将无法登录。<br>"
                   u"<font color=\"#c00000\">请提前保存工作。</font><br>详情见 "
                   u"<a href=\"https://intranet.example/notice/1\">维护说明</a>。");
const QString HostileContent =
    QStringLiteral("<script>alert(1)</script><b onclick=\"steal()\">bold</b> "
                   "<a href=\"javascript:alert(2)\">js</a> <a href=\"file:///etc/passwd\">file</a> "
                   "<img src=\"file:///etc/passwd\"> <iframe src=\"http://x\"></iframe>") +
    QString(300, u'长');

// The to-do list as the login answer brings it (send times in UTC).
void FillToDo(TToDoItemManager &items)
{
    TBTDOC20 doc;
    TBTNode20 *rows = doc.TopNode()->AddDirectory(QStringLiteral("todolists"));
    const struct {
        qint64 Sid;
        const char16_t *Category, *Content;
        double DaysAgo;
    } list[] = {
        {0x100000005LL, u"行政", u"张三的请假申请等待您审批", 0.01},
        {12, u"财务", u"差旅报销单 BX-2026-0311 需要您确认金额与票据，逾期未处理将自动退回申请人",
         0.2},
        {13, u"", u"请填写本季度的部门工作总结", 1},
        {14, u"行政", u"会议室预订：三楼大会议室，周五 14:00", 3},
    };
    const TDateTime now = DateTime::FromQDateTime(Shown.toUTC());
    for (const auto &item : list) {
        TBTNode20 *row = rows->AddDirectory(QStringLiteral("item"));
        row->AddInt64(QStringLiteral("sid"), item.Sid);
        row->AddWideString(QStringLiteral("msgid"), QStringLiteral("m%1").arg(item.Sid));
        row->AddWideString(QStringLiteral("category"), QString::fromUtf16(item.Category));
        row->AddWideString(QStringLiteral("title"), QStringLiteral(u"待办"));
        row->AddWideString(QStringLiteral("content"), QString::fromUtf16(item.Content));
        row->AddWideString(QStringLiteral("link"),
                           QStringLiteral("http://oa.example/todo/%1;opentype=1").arg(item.Sid));
        row->AddInt32(QStringLiteral("sender_userid"), 0);
        row->AddInt32(QStringLiteral("userid"), 10001);
        row->AddDateTime(QStringLiteral("sendtime"), now - item.DaysAgo);
    }
    items.InitWhenLoginSuccess(doc);
}

TDB_SysMsg Notice(qint64 sid, const QString &title, const QString &content, const QString &link)
{
    TDB_SysMsg notice;
    notice.SID = sid;
    notice.TITLE = title;
    notice.CONTENT = content;
    notice.LINK = link;
    notice.SENDTIME = DateTime::FromQDateTime(Shown) - 0.1 * double(10 - sid);
    return notice;
}

int ToDoScenes(TGalleryCamera &camera, TClientSession &session)
{
    int failures = 0;
    for (const bool grouped : {false, true}) {
        TVTZoneView view;
        view.resize(680, 300);
        view.SetColor(clWhite);
        view.SetTransparent(false);
        auto *toDo = new TZVS_ToDoLists(session, &view, grouped);
        toDo->SetZoneView(&view);
        toDo->InitWhenLoginSuccess();
        // One selected row (grouped: shown in the full layout).
        TZoneList *zones = view.LockZoneList();
        TZone *row = zones->Count() > 0 ? zones->Items(grouped ? 1 % zones->Count() : 1) : nullptr;
        if (row && grouped && row->Zones && row->Zones->Count() > 0)
            row = row->Zones->Items(0);
        view.UnLockZoneList();
        if (row)
            row->SetSelected(true);
        failures += !camera.Save(view, grouped ? QStringLiteral("todo-grouped")
                                               : QStringLiteral("todo-flat"));
    }
    return failures;
}

int WindowScenes(TGalleryCamera &camera, TClientSession &session)
{
    int failures = 0;
    const std::vector<TDB_SysMsg> stored{
        Notice(1, QStringLiteral(u"<script>恶意</script>标题") + QString(80, u'长'), HostileContent,
               QStringLiteral("javascript:alert(3)")),
        Notice(2, QStringLiteral(u"年会通知"), QStringLiteral(u"年会定于一月二十日举行。"), {}),
        Notice(3, QStringLiteral(u"系统维护通知"), FormattedContent,
               QStringLiteral("https://intranet.example/notice/3;opentype=0")),
    };
    for (const TDB_SysMsg &notice : stored)
        session.History()->AddSysMsg(notice);
    TfrmSysMsgMng form(session);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.LoadSysMsgs();
    form.pgctrlClient->SetActivePage(form.tbNotices);
    form.pgctrlClientChange();
    failures += !camera.Save(form, QStringLiteral("sysmsg-window-notice"), true);
    form.Notices().ActivateRow(RowKeyText(TSysMsgNotices::NoticeKind, 1));
    failures += !camera.Save(form, QStringLiteral("sysmsg-window-hostile"), true);
    form.pgctrlClient->SetActivePage(form.tbToDoItem);
    form.pgctrlClientChange();
    form.UpdateToDoItemPageCaption(4);
    failures += !camera.Save(form, QStringLiteral("sysmsg-window-todo"));
    return failures;
}

int CornerScenes(TGalleryCamera &camera, TClientSession &session)
{
    int failures = 0;
    const struct {
        const char *Name;
        QString Content;
    } notices[] = {{"sysmsg-corner-formatted", FormattedContent},
                   {"sysmsg-corner-hostile", HostileContent}};
    for (const auto &notice : notices) {
        OpenHintForm(session, QStringLiteral(u"消息提醒"),
                     SysMsgHintHtml(QStringLiteral(u"系统维护通知"), notice.Content,
                                    QStringLiteral("https://intranet.example/notice/1")),
                     false, 10, 1, QStringLiteral("m1"));
        failures += !camera.Save(*HintForms().last(), QLatin1String(notice.Name));
        CloseAllHintForms();
    }
    return failures;
}

} // namespace

int RenderSysMsgScenes(TGalleryCamera &camera)
{
    TVelotalkClient client;
    client.CurrentUser().UserId = 10001;
    FillToDo(*client.ToDoItemManager());
    QTemporaryDir folder;
    const QString templates = USERDBSettings.TemplateFolder;
    USERDBSettings.TemplateFolder = folder.path() + QStringLiteral("/template/");
    TUSERDBManager history;
    history.InitWhenLoginSuccess(folder.path() + u'/');
    TSessionParts parts = EngineSessionParts(client);
    parts.History = &history;
    TClientSession session(std::move(parts));
    int failures = ToDoScenes(camera, session);
    failures += WindowScenes(camera, session);
    failures += CornerScenes(camera, session);
    USERDBSettings.TemplateFolder = templates;
    return failures;
}
