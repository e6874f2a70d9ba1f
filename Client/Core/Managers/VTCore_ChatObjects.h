#pragma once
// The two worker threads of the chat manager that carry the pictures and
// files of messages (super objects) over block-transfer connections: one
// uploads the objects of sent messages, one downloads the objects of
// received ones. Each keeps a queue of its own, sleeps on its wake-up event
// while the queue is empty and moves one object at a time, each on a new
// connection. Every wait has a time-out; a failed object is reported and the
// thread goes on with the next one.

#include "VTCore_SubCmdObjects.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class TBTDOC20;

struct TSuperObjectTransferSettings {
    // Connecting and waiting for the answer, each (ms).
    int TimeoutMs = 120000;
    // The largest object moved either way, before and after inflating.
    qsizetype MaxObjectSize = TSubCmdObject::LargestObjectSize;
};

// Object kinds: the conversation the object belongs to.
enum : quint8 { SuperObjectChat = 0, SuperObjectGroup = 1, SuperObjectRoom = 2 };

class TSuperObjectUploadItem
{
public:
    quint8 Kind = SuperObjectChat;
    qint32 TargetId = 0; // receiver, group or room
    QString MsgId;
    QString Code;
    // The copy in the user's "ChatFiles/" folder: the bytes whose MD5 the
    // code names, even when the inserted file changes after sending.
    QString LocalFile;
    qint32 SenderId = 0; // the current user when the item was queued
};

class TSuperObjectDownloadItem
{
public:
    quint8 Kind = SuperObjectChat;
    qint32 OwnerId = 0; // the sender, or the group or room
    QString MsgId;
    QString Code;
    QString LocalFile;     // the object's file in the user's "ChatFiles/" folder
    qint32 ReceiverId = 0; // the current user when the item was queued
};

// The loop both threads share: Item is the queue's item, Transfer moves one.
template <class Item> class TSuperObjectThread : public TThread
{
public:
    using TItemPtr = std::shared_ptr<Item>;

    TSuperObjectThread(const TMaking &making, const char *executeName,
                       const TSuperObjectTransferSettings &settings);

    void Add(TItemPtr item);
    // Wakes the thread to work through its queue.
    void SetEvent() { FWakeEvent.SetEvent(); }
    // Items queued and not yet finished (the one in transfer included).
    int Pending() const;
    // True once the queue is empty and no transfer runs; waits at most
    // timeout.
    bool WaitIdle(std::chrono::milliseconds timeout) const;

protected:
    void Execute() override;
    void WakeForTerminate() override { SetEvent(); }
    // Moves one item; raises on failure.
    virtual void Transfer(Item &item) = 0;
    // Sends the request and waits for its answer; raises when none came.
    void Exchange(TSubCmdObject &request, const Item &item);

    const TSuperObjectTransferSettings FSettings;

private:
    TItemPtr Front() const;
    void PopFront();

    const char *const FExecuteName;
    TEvent FWakeEvent{true, false};
    mutable std::mutex FQueueLock;
    mutable std::condition_variable FIdle;
    std::deque<TItemPtr> FQueue;
};

class TSuperObjectUploadThread final : public TSuperObjectThread<TSuperObjectUploadItem>
{
public:
    TSuperObjectUploadThread(const TMaking &making, const TSuperObjectTransferSettings &settings);
    void SetUploadEvent() { SetEvent(); }

    // The request of an item (exposed for tests of its nodes).
    static void FillRequest(TBTDOC20 &request, const TSuperObjectUploadItem &item,
                            const QByteArray &compressed);

protected:
    void Transfer(TSuperObjectUploadItem &item) override;
};

class TSuperObjectDownloadThread final : public TSuperObjectThread<TSuperObjectDownloadItem>
{
public:
    TSuperObjectDownloadThread(const TMaking &making, const TSuperObjectTransferSettings &settings);
    void SetDownloadEvent() { SetEvent(); }

    static void FillRequest(TBTDOC20 &request, const TSuperObjectDownloadItem &item);
    // Topics::SuperObjectDownload and its group and room twins.
    static QString DownloadTopic(quint8 kind);

protected:
    void Transfer(TSuperObjectDownloadItem &item) override;
};
