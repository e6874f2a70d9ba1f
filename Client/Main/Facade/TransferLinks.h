#pragma once
// The "open" and "open folder" links of a received file or folder in a
// one-to-one transcript (the chat window's, the message manager's): which
// item a link names and what acting on it means. A link is taken only with a sid of 32 hexadecimal
// characters right after its prefix; a file that runs code is only ever shown in its folder (under
// the name the transfer renamed it to, when renaming is on).

#include <QString>
#include <functional>
#include <optional>

class ILocalFiles;
class TFileTransManager;

// The link prefixes of a received item: open it, or show it in its folder.
inline constexpr const char *OpenTransFilePrefix = "about:OpenTransFile_File_";
inline constexpr const char *OpenTransDirPrefix = "about:OpenTransFile_Dir_";
// 32 hexadecimal characters.
bool IsTransferSid(QStringView sid);
// The last component of a path ("/a/b/" gives "b"); either separator.
QString PathName(const QString &path);

// What the link handler reads of a received transfer.
struct TReceivedTransfer {
    bool IsDir = false;
    // A file's saved path, or the folder that holds a received folder.
    QString TargetPath;
    // The received folder's own name inside TargetPath.
    QString FileNameOrDir;
};

struct TTransferLinkAction {
    enum TKind { None, Open, Reveal };
    TKind Kind = None;
    QString Path;
};

// Whether the address is one of the two transfer links (the transcript
// then never navigates to it, whatever follows the prefix).
bool IsTransferLink(const QString &url);

// The action of a transfer link; None for any other address, a malformed
// sid, a sid find does not know, or a folder name that is not one plain
// component. runsCode: whether a file's name or bits make it run code.
TTransferLinkAction
TransferLinkAction(const QString &url,
                   const std::function<std::optional<TReceivedTransfer>(const QString &)> &find,
                   bool renameExecutables, const std::function<bool(const QString &)> &runsCode);

// What the links may act on of transfers: a session the user received; none
// for one the user sent, an unknown sid or no manager.
std::optional<TReceivedTransfer> FindReceivedTransfer(TFileTransManager *transfers,
                                                      const QString &sid);

// Acts on a transfer link through files (opened or revealed); false, with
// nothing done, for any other address.
bool FollowTransferLink(
    const QString &url,
    const std::function<std::optional<TReceivedTransfer>(const QString &)> &find,
    bool renameExecutables, ILocalFiles &files);

// The suffix the transfer gives a received executable while renaming is on.
inline constexpr const char16_t *RenamedExecutableSuffix = u".重命名";
