#include "PeerBlockFiles.h"

#include <algorithm>

namespace TestPeer
{

namespace
{

// The actions of each kind, after "<kind>.".
struct TKindNames {
    const char *Kind;
    const char *Upload;   // "UploadOfflineFiles" + Start/Data/Complete
    const char *Download; // "DownloadOfflineFiles" + Start/Data/Complete
    const char *ListNode; // the download-start answer's list
    const char *OwnerNode;
    const char *SenderNode;
};
constexpr TKindNames Kinds[] = {
    {"FileTrans", "UploadOfflineFiles", "DownloadOfflineFiles", "offlinefiles", nullptr,
     "sender_userid"},
    {"GroupShareFiles", "UploadGroupShareFile", "DownloadGroupShareFile", "sharefiles", "groupid",
     "memberid"},
    {"RoomShareFiles", "UploadRoomShareFile", "DownloadRoomShareFile", "sharefiles", "roomid",
     "memberid"},
};

QString Key(const QString &kind, qint32 owner, const QString &sid)
{
    return kind + u'/' + QString::number(owner) + u'/' + sid.toLower();
}

TBlockReply Reply(const TBTDOC20 &answer)
{
    TBlockReply reply;
    reply.Document = answer.SaveToBytes();
    return reply;
}

} // namespace

void TPeerBlockFiles::Install(TTestBlockServer &server)
{
    server.SetResponder([this](const TBTDOC20 &request) { return Answer(request); });
}

void TPeerBlockFiles::FailNext(const QString &command, TBlockFault fault)
{
    std::lock_guard lock(FLock);
    FFaults.insert(command, fault);
}

void TPeerBlockFiles::Put(const TStoredTree &tree)
{
    std::lock_guard lock(FLock);
    FTrees.insert(Key(tree.Kind, tree.Owner, tree.Sid), std::make_shared<TStoredTree>(tree));
}

std::vector<std::shared_ptr<TBTDOC20>> TPeerBlockFiles::Requests(const QString &command) const
{
    std::lock_guard lock(FLock);
    std::vector<std::shared_ptr<TBTDOC20>> found;
    for (const auto &request : FRequests)
        if (request->Name() == command)
            found.push_back(request);
    return found;
}

std::shared_ptr<const TStoredTree> TPeerBlockFiles::Tree(const QString &kind, qint32 owner,
                                                         const QString &sid) const
{
    std::lock_guard lock(FLock);
    return FTrees.value(Key(kind, owner, sid));
}

std::vector<TStoredTree> TPeerBlockFiles::Shelf(const QString &kind, qint32 owner) const
{
    std::lock_guard lock(FLock);
    std::vector<TStoredTree> shelf;
    for (const auto &tree : FTrees)
        if (tree->Kind == kind && tree->Owner == owner && tree->Complete)
            shelf.push_back(*tree);
    return shelf;
}

bool TPeerBlockFiles::Remove(const QString &kind, qint32 owner, const QString &sid)
{
    std::lock_guard lock(FLock);
    return FTrees.remove(Key(kind, owner, sid)) > 0;
}

bool TPeerBlockFiles::Serves(const QString &command)
{
    return std::any_of(std::begin(Kinds), std::end(Kinds), [&](const TKindNames &k) {
        return command.startsWith(QLatin1String(k.Kind) + u'.');
    });
}

TBlockReply TPeerBlockFiles::Answer(const TBTDOC20 &request)
{
    std::shared_ptr<TStoredTree> completed;
    TBlockReply reply = Respond(request, completed);
    if (completed && OnComplete)
        OnComplete(*completed);
    return reply;
}

TBlockReply TPeerBlockFiles::Respond(const TBTDOC20 &request,
                                     std::shared_ptr<TStoredTree> &completed)
{
    const QString name = request.Name();
    auto copy = std::make_shared<TBTDOC20>();
    copy->Assign(request);
    TBTDOC20 answer;
    answer.SetName(name + QLatin1String("[ACK]"));
    TBTNode20 &top = *answer.TopNode();
    std::lock_guard lock(FLock);
    FRequests.push_back(copy);

    const TKindNames *kind = nullptr;
    QString action;
    for (const TKindNames &k : Kinds) {
        const QString prefix = QLatin1String(k.Kind) + u'.';
        if (name.startsWith(prefix)) {
            kind = &k;
            action = name.mid(prefix.size());
        }
    }
    if (!kind)
        return TTestBlockServer::Acknowledge(request);

    TBlockFault fault = FFaults.take(name);
    if (fault == TBlockFault::Silence)
        return TBlockReply{.Answer = false};
    if (fault == TBlockFault::Close)
        return TBlockReply{.Answer = false, .CloseAfter = true};
    const auto error = [&](qint32 code) {
        top.AddInt32(QStringLiteral("errorcode"), code);
        return Reply(answer);
    };
    if (fault == TBlockFault::ErrorCode)
        return error(7);

    const QString kindName = QLatin1String(kind->Kind);
    const qint32 owner = kind->OwnerNode ? request.ReadInt32(QLatin1String(kind->OwnerNode)) : 0;
    const QString sid = request.ReadString(QStringLiteral("sid"));
    const QString key = Key(kindName, owner, sid);
    const QString upload = QLatin1String(kind->Upload);
    const QString download = QLatin1String(kind->Download);

    if (action == upload + QLatin1String("Start")) {
        auto tree = std::make_shared<TStoredTree>();
        tree->Kind = kindName;
        tree->Owner = owner;
        tree->Sid = sid;
        tree->Sender = request.ReadInt32(QLatin1String(kind->SenderNode));
        tree->Receiver = request.ReadInt32(QStringLiteral("receiver_userid"));
        tree->FileNameOrDir = request.ReadString(QStringLiteral("filenameordir"));
        tree->IsDir = request.ReadBool(QStringLiteral("isdir"));
        FTrees.insert(key, tree);
        return error(0);
    }
    const std::shared_ptr<TStoredTree> tree = FTrees.value(key);
    if (!tree)
        return error(404);
    if (action == upload + QLatin1String("Data")) {
        const TBTNode20 *list = request.FindNodeByPath(QStringLiteral("transmitfiles"));
        if (!list)
            return error(400);
        for (const TBTNode20 *node : list->ChildNodes()) {
            TStoredEntry &entry = tree->Entries[node->ReadInt32(QStringLiteral("fileindex"))];
            entry.Name = node->ReadString(QStringLiteral("filename"));
            entry.Size = node->ReadInt64(QStringLiteral("filesize"));
            entry.IsDir = node->ReadBool(QStringLiteral("isdir"));
            if (!node->FindNodeByPath(QStringLiteral("blockdata")))
                continue;
            const qint64 offset = node->ReadInt64(QStringLiteral("blockoffset"));
            const QByteArray data = node->ReadBytes(QStringLiteral("blockdata"));
            if (offset < 0 || offset + data.size() > entry.Size)
                return error(416);
            if (entry.Data.size() < offset + data.size())
                entry.Data.resize(offset + data.size());
            entry.Data.replace(offset, data.size(), data);
        }
        return error(0);
    }
    if (action == upload + QLatin1String("Complete")) {
        tree->AllFileCount = request.ReadInt32(QStringLiteral("allfilecount"));
        tree->AllFileSize = request.ReadInt64(QStringLiteral("allfilesize"));
        tree->Complete = true;
        completed = std::make_shared<TStoredTree>(*tree);
        return error(0);
    }
    if (action == download + QLatin1String("Start")) {
        top.AddInt32(QStringLiteral("errorcode"), 0);
        TBTNode20 *list = top.AddDirectory(QLatin1String(kind->ListNode));
        int index = 0;
        for (const TStoredEntry &entry : tree->Entries) {
            TBTNode20 *node = list->AddDirectory(QString::number(++index));
            node->AddWideString(QStringLiteral("filename"), entry.Name);
            node->AddInt64(QStringLiteral("filesize"), entry.Size);
            node->AddBool32(QStringLiteral("isdir"), entry.IsDir);
        }
        return Reply(answer);
    }
    if (action == download + QLatin1String("Data")) {
        const QString file = request.ReadString(QStringLiteral("filename"));
        const qint64 offset = request.ReadInt64(QStringLiteral("blockoffset"));
        const qint32 size = request.ReadInt32(QStringLiteral("blocksize"));
        for (const TStoredEntry &entry : tree->Entries)
            if (entry.Name == file && offset >= 0 && size >= 0 && offset < entry.Data.size()) {
                top.AddInt32(QStringLiteral("errorcode"), 0);
                QByteArray block = entry.Data.mid(offset, size);
                if (fault == TBlockFault::ShortBlock)
                    block.chop(1);
                top.AddBinary(QStringLiteral("blockdata"), block);
                return Reply(answer);
            }
        return error(404);
    }
    if (action == download + QLatin1String("Complete"))
        return error(0);
    return error(400);
}

} // namespace TestPeer
