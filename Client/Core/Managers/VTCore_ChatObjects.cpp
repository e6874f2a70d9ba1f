#include "VTCore_ChatObjects.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_DocReader.h"
#include "VTCore_LandingFile.h"
#include "VTCore_TopicsChat.h"
#include "VTException.h"
#include "ZlibStream.h"

#include <QFile>

namespace
{

constexpr const char *Unit = "VTCore_Chat";

struct TKindNames {
    QStringView Upload;
    QStringView Download;
    QStringView OwnerNode; // the download's owner node
    QStringView TargetNode;
    const char *Topic;
};

// By object kind: one-to-one, group, room.
constexpr std::array<TKindNames, 3> KindNames{{
    {u"Chat.UploadSuperObject", u"Chat.DownloadSuperObject", u"from", u"sendto",
     Topics::SuperObjectDownload},
    {u"GroupChat.UploadGroupSuperObject", u"GroupChat.DownloadGroupSuperObject", u"groupid",
     u"groupid", Topics::GroupSuperObjectDownload},
    {u"RoomChat.UploadRoomSuperObject", u"RoomChat.DownloadRoomSuperObject", u"roomid", u"roomid",
     Topics::RoomSuperObjectDownload},
}};

const TKindNames &NamesOf(quint8 kind)
{
    if (kind >= KindNames.size())
        throw Exception(QStringLiteral("unknown object kind %1").arg(kind));
    return KindNames[kind];
}

const QString NodeUserId = QStringLiteral("userid");
const QString NodeMsgId = QStringLiteral("msgid");
const QString NodeCode = QStringLiteral("superobjectcode");
const QString NodeData = QStringLiteral("superobjectdata");

} // namespace

// ---- The shared loop --------------------------------------------------------

template <class Item>
TSuperObjectThread<Item>::TSuperObjectThread(const TMaking &making, const char *executeName,
                                             const TSuperObjectTransferSettings &settings)
    : TThread(making), FSettings(settings), FExecuteName(executeName)
{
}

template <class Item> void TSuperObjectThread<Item>::Add(TItemPtr item)
{
    std::lock_guard lock(FQueueLock);
    FQueue.push_back(std::move(item));
}

template <class Item> int TSuperObjectThread<Item>::Pending() const
{
    std::lock_guard lock(FQueueLock);
    return int(FQueue.size());
}

template <class Item>
bool TSuperObjectThread<Item>::WaitIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(FQueueLock);
    return FIdle.wait_for(lock, timeout, [this] { return FQueue.empty(); });
}

template <class Item>
typename TSuperObjectThread<Item>::TItemPtr TSuperObjectThread<Item>::Front() const
{
    std::lock_guard lock(FQueueLock);
    return FQueue.empty() ? nullptr : FQueue.front();
}

template <class Item> void TSuperObjectThread<Item>::PopFront()
{
    {
        std::lock_guard lock(FQueueLock);
        if (!FQueue.empty())
            FQueue.pop_front();
    }
    FIdle.notify_all();
}

template <class Item> void TSuperObjectThread<Item>::Execute()
{
    while (!Terminated()) {
        FWakeEvent.WaitForever();
        FWakeEvent.ResetEvent();
        // Items queued after the reset set the event again, so none waits
        // for a later wake-up.
        while (!Terminated()) {
            const TItemPtr item = Front();
            if (!item)
                break;
            // A failed object is reported; the next one still moves.
            Guarded({CorePackage, Unit, FExecuteName}, [&] { Transfer(*item); });
            PopFront();
        }
    }
}

template <class Item>
void TSuperObjectThread<Item>::Exchange(TSubCmdObject &request, const Item &item)
{
    if (!request.Execute(true, FSettings.TimeoutMs))
        throw Exception(QStringLiteral("no answer to %1 of %2 (message %3)")
                            .arg(request.RequestDoc().Name(), item.Code, item.MsgId));
}

template class TSuperObjectThread<TSuperObjectUploadItem>;
template class TSuperObjectThread<TSuperObjectDownloadItem>;

// ---- Upload -------------------------------------------------------------------

TSuperObjectUploadThread::TSuperObjectUploadThread(const TMaking &making,
                                                   const TSuperObjectTransferSettings &settings)
    : TSuperObjectThread(making, "TSuperObjectUploadThread.Execute", settings)
{
}

void TSuperObjectUploadThread::FillRequest(TBTDOC20 &request, const TSuperObjectUploadItem &item,
                                           const QByteArray &compressed)
{
    const TKindNames &names = NamesOf(item.Kind);
    request.Clear();
    request.SetName(names.Upload.toString());
    TBTNode20 &top = *request.TopNode();
    top.AddInt32(NodeUserId, item.SenderId);
    top.AddInt32(names.TargetNode.toString(), item.TargetId);
    top.AddAnsiString(NodeMsgId, item.MsgId);
    top.AddWideString(NodeCode, item.Code);
    top.AddBinary(NodeData, compressed);
}

void TSuperObjectUploadThread::Transfer(TSuperObjectUploadItem &item)
{
    QFile file(item.LocalFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read %1").arg(item.LocalFile));
    if (file.size() > FSettings.MaxObjectSize)
        throw Exception(QStringLiteral("object too large: %1").arg(item.LocalFile));
    const QByteArray compressed = ZlibStream::Deflate(file.readAll(), ZlibStream::BestLevel);
    file.close();

    TSubCmdObject request(TSubCmdObject::DocumentAnswerSize);
    FillRequest(request.RequestDoc(), item, compressed);
    // The answer is awaited so that the server has the object before the
    // next one starts; its content says nothing more.
    Exchange(request, item);
}

// ---- Download -----------------------------------------------------------------

TSuperObjectDownloadThread::TSuperObjectDownloadThread(const TMaking &making,
                                                       const TSuperObjectTransferSettings &settings)
    : TSuperObjectThread(making, "TSuperObjectDownloadThread.Execute", settings)
{
}

void TSuperObjectDownloadThread::FillRequest(TBTDOC20 &request,
                                             const TSuperObjectDownloadItem &item)
{
    const TKindNames &names = NamesOf(item.Kind);
    request.Clear();
    request.SetName(names.Download.toString());
    TBTNode20 &top = *request.TopNode();
    top.AddInt32(NodeUserId, item.ReceiverId);
    top.AddInt32(names.OwnerNode.toString(), item.OwnerId);
    top.AddAnsiString(NodeMsgId, item.MsgId);
    top.AddWideString(NodeCode, item.Code);
}

QString TSuperObjectDownloadThread::DownloadTopic(quint8 kind)
{
    return QString::fromLatin1(NamesOf(kind).Topic);
}

void TSuperObjectDownloadThread::Transfer(TSuperObjectDownloadItem &item)
{
    if (item.LocalFile.isEmpty())
        throw Exception(QStringLiteral("no local file for %1").arg(item.Code));
    TSubCmdObject request(TSubCmdObject::ObjectAnswerSize(FSettings.MaxObjectSize));
    FillRequest(request.RequestDoc(), item);
    Exchange(request, item);

    const QByteArray compressed = TDocReader(request.AnswerDoc()).Bytes(NodeData, QByteArray());
    if (compressed.isEmpty())
        return; // the server has no such object
    const QByteArray bytes = ZlibStream::Inflate(compressed, FSettings.MaxObjectSize);

    // Whole or not at all, and never through a link or into a FIFO.
    QString failure;
    if (!TLandingFile::Store(item.LocalFile, bytes, &failure))
        throw Exception(failure);

    BindingEventManager().Fire(0, DownloadTopic(item.Kind), &item, 0);
}
