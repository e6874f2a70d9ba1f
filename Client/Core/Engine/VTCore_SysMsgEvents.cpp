#include "VTCore_SysMsgEvents.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_AgentItems.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_CommonTime.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_MessageBound.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_Session.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_TopicsChat.h"
#include "VTCore_USERDB.h"
#include "VTCore_USERDBRows.h"
#include "VTCore_VelotalkClient.h"
#include "VTException.h"

#include <memory>
#include <vector>

namespace
{

// The handlers are the dispatcher's, and report under its unit.
template <class Body> void Run(const char *method, Body &&body)
{
    Guarded(TErrorSite{CorePackage, VTCore_VelotalkClientUnit, method}, std::forward<Body>(body));
}

const QString CmdSendReceivedFlag = QStringLiteral("SysMsg.SendReceivedFlag");

const TBTNode20 &Top(const TBTDOC20 &doc)
{
    return *doc.TopNode();
}

bool Failed(const TLoginAnswerRow &row)
{
    return row.Int32("errorcode") != 0;
}

// The low 32 bits of a sid, sign-extended, whatever width it arrived in.
qint64 ShortSid(const TLoginAnswerRow &row)
{
    return row.Int32("sid");
}

// Topics pass a sid as its low 32 bits.
qint64 SidData(qint64 sid)
{
    return qint32(sid);
}

// One pending item of a system message or an agency answer, read whole.
struct TPendingItem {
    explicit TPendingItem(const TLoginAnswerRow &row, QString link)
        : Sid(ShortSid(row)), Category(row.Text("category")), Title(row.Text("title")),
          Content(ReadMessageText(row, "content")), Link(std::move(link)),
          SenderUserId(row.Int32("sender_userid")), UserId(row.Int32("userid")),
          SendTime(UTCToLocal(row.DateTime("sendtime")))
    {
    }
    void AddTo(TToDoItemManager &items, const QString &msgId) const
    {
        items.AddItem(msgId, Category, Sid, Title, Content, Link, SenderUserId, UserId, SendTime);
    }

    qint64 Sid;
    QString Category;
    QString Title;
    QString Content;
    QString Link;
    qint32 SenderUserId;
    qint32 UserId;
    TDateTime SendTime;
};

template <class T> T &Required(T *manager)
{
    if (!manager)
        throw Exception(QStringLiteral("the engine's managers are gone"));
    return *manager;
}

} // namespace

void SendSysMsgReceivedFlag(ISession &session, qint64 sid, bool received)
{
    Guarded(TErrorSite{CorePackage, VTCore_VelotalkClientUnit,
                       "TVelotalkClient.SendSysMsgReceivedFlag"},
            [&] {
                session.Request(CmdSendReceivedFlag, [&](TBTNode20 &top) {
                    top.AddInt32(QStringLiteral("sid"), qint32(sid));
                    top.AddBool32(QStringLiteral("received"), received);
                });
            });
}

TSysMsgEvents TSysMsgEvents::For(TVelotalkClient &client)
{
    TSysMsgEventTargets targets{
        Required(client.ToDoItemManager()),
        Required(client.AgentItemManager()),
        Required(client.SMSExMobileManager()),
        Required(client.MsgBoxManager()),
        client.Session(),
        [&client](const TDB_SysMsg &row, std::function<void()> stored) {
            TUSERDBManager *history = client.USERDBManager();
            if (!history)
                return stored();
            history->AddSysMsg(row);
            // The session outlives the history, which drops what it holds.
            history->AfterCommit(std::move(stored));
        },
        [&client](const QString &url) { return client.ConvertURLVariants(url); },
        [&client](qint32 userId) { client.GetAgencyItems(userId); },
    };
    return TSysMsgEvents(targets);
}

void TSysMsgEvents::OnAddExMobileAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnAddExMobileAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint64 sid = row.Int64("sid");
        const QString mobile = row.Text("mobile");
        const TDateTime createTime = UTCToLocal(row.DateTime("createtime"));
        {
            TManagerLock lock(FT.ExMobiles);
            TSMSExMobileList &items = FT.ExMobiles.Items();
            if (const TSMSExMobilePtr listed = FT.ExMobiles.FindItem(mobile, false)) {
                listed->CreateTime = createTime;
                items.Move(items.IndexOf(listed.get()), 0);
            } else {
                items.Insert(0, std::make_shared<TSMSExMobile>(TSMSExMobile{
                                    .SId = sid, .Mobile = mobile, .CreateTime = createTime}));
            }
        }
        // The number travels as its text: split into two integers it would
        // lose leading zeros and anything past eleven characters.
        QString number = mobile;
        BindingEventManager().Fire(0, Topics::AddExMobile, &number, 0);
    });
}

void TSysMsgEvents::OnServer_ReceivedSysMsgExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_ReceivedSysMsgExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const qint16 msgType = row.Int16("msgtype");
        const QString msgId = row.Text("msgid");
        const QString caption = row.Text("caption");
        const TPendingItem item(row, FT.ConvertURLVariants(row.Text("link")));

        auto boxItem = std::make_shared<TMsgBoxItem_System>();
        boxItem->Sid = item.Sid;
        boxItem->MsgId = msgId;
        boxItem->MsgCaption = caption;
        boxItem->Title = item.Title;
        boxItem->Content = item.Content;
        boxItem->Link = item.Link;
        boxItem->SendTime = item.SendTime;
        FT.MsgBox.AddHandOverItem(std::move(boxItem));

        if (msgType != 1 && FT.AddSysMsg) {
            TDB_SysMsg stored;
            stored.SID = item.Sid;
            stored.MSGTYPE = msgType;
            stored.CATEGORYID = 0;
            stored.CATEGORY = item.Category;
            stored.TITLE = item.Title;
            stored.CONTENT = item.Content;
            stored.LINK = item.Link;
            stored.SENDER = item.SenderUserId;
            stored.SENDTIME = item.SendTime;
            FT.AddSysMsg(stored, [&session = FT.Session, sid = item.Sid] {
                SendSysMsgReceivedFlag(session, sid, true);
            });
        } else {
            if (msgType == 1)
                item.AddTo(FT.ToDoItems, msgId);
            SendSysMsgReceivedFlag(FT.Session, item.Sid, true);
        }
        FireClientTopic(Topics::ReceivedSysMsg, SidData(item.Sid), 0);
    });
}

void TSysMsgEvents::RemoveSysMsg(qint64 sid)
{
    FT.ToDoItems.RemoveItem(sid);
    FireClientTopic(Topics::RemoveSysMsg, SidData(sid), 0);
}

void TSysMsgEvents::OnServer_RemoveSysMsgExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_RemoveSysMsgExecute",
        [&] { RemoveSysMsg(ShortSid(TLoginAnswerRow(Top(doc), doc.Name()))); });
}

void TSysMsgEvents::OnRemoveSysMsgAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnRemoveSysMsgAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        RemoveSysMsg(row.Int64("sid"));
    });
}

void TSysMsgEvents::OnServer_SetUserAgentExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_SetUserAgentExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const qint64 sid = ShortSid(row);
        const qint32 userId = row.Int32("userid");
        const TDateTime beginTime = UTCToLocal(row.DateTime("begintime"));
        const TDateTime endTime = UTCToLocal(row.DateTime("endtime"));
        if (row.Int16("flag") != 1) {
            FT.AgentItems.ModifyAgentItem(sid, beginTime, endTime);
            return;
        }
        FT.AgentItems.AddAgentItem(userId, sid, beginTime, endTime);
        if (FT.GetAgencyItems)
            FT.GetAgencyItems(userId);
    });
}

void TSysMsgEvents::OnServer_RemoveUserAgentExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_RemoveUserAgentExecute", [&] {
        FT.AgentItems.RemoveItemByUserId(TLoginAnswerRow(Top(doc), doc.Name()).Int32("userid"));
    });
}

void TSysMsgEvents::OnGetAgencyItemsAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnGetAgencyItemsAckExecute", [&] {
        const TLoginAnswerRow answer(Top(doc), doc.Name());
        if (Failed(answer))
            return;
        // Read whole first: an unreadable entry adds none of them.
        std::vector<TPendingItem> items;
        TLoginAnswerRow row;
        for (const TBTNode20 *entry : answer.Rows("agencyitems")) {
            row.Reset(*entry, doc.Name());
            // The link is used as it arrives.
            items.emplace_back(row, row.Text("link"));
        }
        for (const TPendingItem &item : items)
            item.AddTo(FT.ToDoItems, QString());
    });
}

// ---- The route table -------------------------------------------------------

namespace
{

// clang-format off
const TServerRoute<TSysMsgEvents> RouteRows[]{
    {u"SMS.AddExMobile[ACK]", "TNotifyFromServer.OnAddExMobileAckExecute", &TSysMsgEvents::OnAddExMobileAckExecute},
    {u"Server:ReceivedSysMsg", "TNotifyFromServer.OnServer_ReceivedSysMsgExecute", &TSysMsgEvents::OnServer_ReceivedSysMsgExecute},
    {u"Server:RemoveSysMsg", "TNotifyFromServer.OnServer_RemoveSysMsgExecute", &TSysMsgEvents::OnServer_RemoveSysMsgExecute},
    {u"SysMsg.RemoveSysMsg[ACK]", "TNotifyFromServer.OnRemoveSysMsgAckExecute", &TSysMsgEvents::OnRemoveSysMsgAckExecute},
    {u"Server:SetUserAgent", "TNotifyFromServer.OnServer_SetUserAgentExecute", &TSysMsgEvents::OnServer_SetUserAgentExecute},
    {u"Server:RemoveUserAgent", "TNotifyFromServer.OnServer_RemoveUserAgentExecute", &TSysMsgEvents::OnServer_RemoveUserAgentExecute},
    {u"Agent.GetAgencyItems[ACK]", "TNotifyFromServer.OnGetAgencyItemsAckExecute", &TSysMsgEvents::OnGetAgencyItemsAckExecute},
};
// clang-format on

} // namespace

TServerRoutes<TSysMsgEvents> TSysMsgEvents::Routes()
{
    return RouteRows;
}
