#include "TransferLinks.h"

#include "LocalFiles.h"
#include "VTCore_FileTrans.h"

namespace
{

constexpr qsizetype SidLength = 32;

} // namespace

bool IsTransferSid(QStringView sid)
{
    if (sid.size() != SidLength)
        return false;
    for (const QChar c : sid)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

QString PathName(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && (path[end - 1] == u'/' || path[end - 1] == u'\\'))
        --end;
    qsizetype start = end;
    while (start > 0 && path[start - 1] != u'/' && path[start - 1] != u'\\')
        --start;
    return path.mid(start, end - start);
}

bool IsTransferLink(const QString &url)
{
    return url.startsWith(QLatin1String(OpenTransFilePrefix)) ||
           url.startsWith(QLatin1String(OpenTransDirPrefix));
}

TTransferLinkAction
TransferLinkAction(const QString &url,
                   const std::function<std::optional<TReceivedTransfer>(const QString &)> &find,
                   bool renameExecutables, const std::function<bool(const QString &)> &runsCode)
{
    const bool file = url.startsWith(QLatin1String(OpenTransFilePrefix));
    if (!file && !url.startsWith(QLatin1String(OpenTransDirPrefix)))
        return {};
    const qsizetype prefix =
        file ? qsizetype(qstrlen(OpenTransFilePrefix)) : qsizetype(qstrlen(OpenTransDirPrefix));
    const QString sid = url.mid(prefix);
    if (!IsTransferSid(sid) || !find)
        return {};
    const std::optional<TReceivedTransfer> item = find(sid);
    if (!item || item->TargetPath.isEmpty())
        return {};
    using A = TTransferLinkAction;
    if (item->IsDir) {
        // The folder's name came with the offer: one plain component only.
        const QString &name = item->FileNameOrDir;
        if (name.isEmpty() || PathName(name) != name || name == QLatin1String("..") ||
            name == QLatin1String("."))
            return {};
        return {file ? A::Open : A::Reveal, item->TargetPath + name};
    }
    const bool executable = runsCode && runsCode(item->TargetPath);
    if (executable)
        return {A::Reveal, renameExecutables
                               ? item->TargetPath + QString::fromUtf16(RenamedExecutableSuffix)
                               : item->TargetPath};
    return {file ? A::Open : A::Reveal, item->TargetPath};
}

std::optional<TReceivedTransfer> FindReceivedTransfer(TFileTransManager *transfers,
                                                      const QString &sid)
{
    const TFileTransSessionPtr found = transfers ? transfers->FindSessionBySID(sid, true) : nullptr;
    // Only what the user received has links.
    if (!found || found->SenderIsMe)
        return std::nullopt;
    return TReceivedTransfer{found->IsDir, found->TargetPath, found->FileNameOrDir};
}

bool FollowTransferLink(
    const QString &url,
    const std::function<std::optional<TReceivedTransfer>(const QString &)> &find,
    bool renameExecutables, ILocalFiles &files)
{
    if (!IsTransferLink(url))
        return false;
    const TTransferLinkAction action = TransferLinkAction(url, find, renameExecutables, RunsCode);
    if (action.Kind == TTransferLinkAction::Open)
        files.Open(action.Path);
    else if (action.Kind == TTransferLinkAction::Reveal)
        files.Reveal(action.Path);
    return true;
}
