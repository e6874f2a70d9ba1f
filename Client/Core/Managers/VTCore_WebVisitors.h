#pragma once
// Unit VTCore_WebVisitors: the chat sessions of the organisation's web-site
// visitors. The server announces each session and relays its messages; the
// manager keeps the session list, sends the user's answers, asks for history
// pages and names, notes or removes sessions. The list changes when the
// server's answers and pushes arrive (the Handle... methods, which the
// dispatcher reaches through the route table with the command document).
//
// Main thread only: the windows walk the list directly, so there is no lock.
// Every document is read completely before anything changes: a push or an
// answer lacking a field is reported and leaves the list as it was.

#include "DateTime.h"
#include "VTCore_ServerRoutes.h"

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ISession;
class TBTDOC20;
class TBTNode20;
class TLoginAnswerRow;

inline constexpr const char *VTCore_WebVisitorsUnit = "VTCore_WebVisitors";

class TWebVisitor
{
public:
    qint32 VisitorId = 0;
    QString SrcUrl;
    QString ClientIPAddr;
    QString ClientLocation;
    QString ClientOS;
    QString WebBrowser;
    QString RemarkName;
    QString RemarkText;
    qint16 Flag = 0; // kept as the server sent it
    qint16 IsActive = 0;
    qint32 LoginTimes = 0;
    TDateTime LastLoginTime = 0; // local
    qint32 SendMsgCount = 0;
    qint32 RecvMsgCount = 0;
    qint32 LeftMsgCount = 0;
    TDateTime CreateTime = 0; // local

    // Every field from the nodes of one session entry (times turned local);
    // raises Exception at the first missing node.
    static TWebVisitor Read(const TLoginAnswerRow &row);
};

using TWebVisitorPtr = std::shared_ptr<TWebVisitor>;

// One message as handed to the windows; lives only while its topic fires.
class TWebVisitorMessage
{
public:
    qint32 VisitorId = 0;
    qint16 SenderIsVisitor = 0; // non-zero: the visitor wrote it
    QString Content;
    TDateTime CreateTime = 0; // local

    // Raises Exception at the first missing node.
    static TWebVisitorMessage Read(const TLoginAnswerRow &row);
};

class TWebVisitorList
{
public:
    void Add(TWebVisitorPtr visitor) { FItems.push_back(std::move(visitor)); }
    void InsertFirst(TWebVisitorPtr visitor) { FItems.insert(FItems.begin(), std::move(visitor)); }
    void Clear() { FItems.clear(); }
    // Takes the visitor out; false when it is not listed.
    bool Remove(const TWebVisitor *visitor);
    int GetCount() const { return int(FItems.size()); }
    TWebVisitorPtr GetItem(int index) const
    {
        return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
    }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TWebVisitorPtr> FItems;
};

// "访客<id>", followed by the remark name in brackets when there is one.
QString GetWebVisitorShowName(const TWebVisitor &visitor);

class TWebVisitorManager
{
public:
    static constexpr int MaxRemarkNameLength = 20;
    static constexpr int MaxRemarkTextLength = 1024;

    explicit TWebVisitorManager(ISession &session);
    TWebVisitorManager(const TWebVisitorManager &) = delete;
    TWebVisitorManager &operator=(const TWebVisitorManager &) = delete;

    const TWebVisitorList &WebVisitors() const { return FWebVisitors; }
    // Linear search in list order; null when not listed.
    TWebVisitorPtr FindWebVisitor(qint32 visitorId) const;

    // Queues the web-visitor sound for an arriving message (the engine sets it).
    void SetMessageSound(std::function<void()> play) { FPlayMessageSound = std::move(play); }

    // ---- Requests: nothing unless logged in and the visitor is listed.
    void ChangeWebVisitorRemarkName(qint32 visitorId, const QString &remarkName);
    void ChangeWebVisitorRemarkText(qint32 visitorId, const QString &remarkText);
    void GetRecentWebVisitorMessage(qint32 visitorId);
    void GetWebVisitorMessages(qint32 visitorId, qint32 pageSize, qint32 pageIndex);
    // createTime is local (the current server time); it is sent as UTC.
    void MessageToWebVisitor(qint32 visitorId, const QString &content, TDateTime createTime);
    // Only for a session that is no longer active.
    void RemoveWebVisitor(qint32 visitorId);

    // ---- Session.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    // Nothing: the list stays until the next login.
    void UpdateDataWhenLogout();

    // ---- Server pushes and answers.
    static TServerRoutes<TWebVisitorManager> Routes();
    void HandleBeginWebVisitorSession(const TBTDOC20 &doc);
    void HandleEndWebVisitorSession(const TBTDOC20 &doc);
    void HandleMessageFromWebVisitor(const TBTDOC20 &doc);
    void HandleGetRecentWebVisitorMessages(const TBTDOC20 &doc);
    void HandleGetWebVisitorMessages(const TBTDOC20 &doc);
    void HandleChangeWebVisitorRemarkName(const TBTDOC20 &doc);
    void HandleChangeWebVisitorRemarkText(const TBTDOC20 &doc);
    void HandleRemoveWebVisitor(const TBTDOC20 &doc);

private:
    // The visitor the request is about, or null when nothing may be sent.
    TWebVisitorPtr RequestTarget(qint32 visitorId) const;
    void SendRemark(qint32 visitorId, const QString &command, const QString &node,
                    const QString &text);

    // The visitors of the recent-message and page requests still unanswered,
    // oldest first: the server answers in order and an answer names its
    // visitor only through its messages, so an empty one is told to the
    // visitor that asked.
    // 0 when none is waiting.
    static qint32 TakeAsked(std::deque<qint32> &asked);

    ISession &FSession;
    TWebVisitorList FWebVisitors;
    std::deque<qint32> FAskedRecent;
    std::deque<qint32> FAskedPages;
    std::function<void()> FPlayMessageSound;
};
