#include "ChatTransferLinks.h"

#include "ChatNotices.h"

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
