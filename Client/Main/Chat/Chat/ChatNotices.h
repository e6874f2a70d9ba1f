#pragma once
// The one-line notices the one-to-one window writes into its transcript:
// outcomes of calls, remote assistance and file transfers, refused file
// choices, the shake notices and the hint lines (offline peer, shakes too
// frequent or to an offline peer). Display only: never stored nor sent.
//
// Pure functions returning the line's HTML, so every text is checked on
// strings. Every inserted value (names, paths, time, sids) goes through
// EscapeHtml; a received item's links are made only for a sid of 32
// hexadecimal characters, so a peer's offer cannot forge a link.

#include "TransferLinks.h"

#include <QString>

class QDateTime;
class TFileTransSession;

// The notice pictures (local files): good outcome, bad outcome or refusal,
// shakes.
struct TChatNoticePictures {
    QString Ok;
    QString Warning;
    QString Shake;
};
// The pictures the resource manager extracted.
TChatNoticePictures DefaultChatNoticePictures();

// An icon line: the picture beside the message (already HTML). The shake
// notices sit their text one pixel lower (textTop 3).
QString ChatIconLineHtml(const QString &pictureFile, const QString &messageHtml, int textTop = 2);

// The hint lines, each with an element id of its own so it can be found,
// replaced and removed.
enum class TChatHint { Offline, ShakeBusy, ShakeWhenOffline };
QString ChatHintId(TChatHint hint);
QString ChatHintHtml(TChatHint hint);

// The server's time as the notices start with it: "HH:MM:SS", 24-hour.
QString ChatNoticeTime(const QDateTime &serverTime);

// ---- Calls and remote assistance (time first).
enum class TChatSessionKind { Voice, Video, RemoteDesktop };
// The peer accepted (ok picture) or refused (warning) the user's request.
QString SessionAnswerNotice(TChatSessionKind kind, bool accepted, const QString &time,
                            const TChatNoticePictures &pictures);
// The user (ok picture) or the peer (warning) cancelled the session.
QString SessionCancelNotice(TChatSessionKind kind, bool byMe, const QString &time,
                            const TChatNoticePictures &pictures);

// ---- Shakes (time first).
QString ShakeSentNotice(const QString &time, const TChatNoticePictures &pictures);
QString ShakeReceivedNotice(const QString &time, const TChatNoticePictures &pictures);

// ---- File transfers.

// What the notices read of a transfer.
struct TFileNoticeItem {
    bool IsDir = false;
    bool SenderIsMe = false;
    bool Offline = false;
    // Sending: the path (a folder's may end with a separator); receiving:
    // the offered name, or the name the received folder got.
    QString FileNameOrDir;
    // Receiving: the saved file's path (with any "(n)" that avoided an
    // overwrite).
    QString TargetPath;
    qint64 Size = 0;
    QString Sid;
    // Days the server keeps offline files; 0: not said.
    int RetentionDays = 0;
};
TFileNoticeItem FileNoticeItemOf(const TFileTransSession &session, int retentionDays);

// The peer refused the offered file or folder.
QString RefuseFileNotice(const TFileNoticeItem &item, const TChatNoticePictures &pictures);
// The transfer was cancelled by the peer: the user's offer, an online offer
// to the user, or one turned into offline files.
QString CancelFileNotice(const TFileNoticeItem &item, const TChatNoticePictures &pictures);
// The transfer completed; a received item gets its two links, an empty one
// (expired offline files) says it failed.
QString CompleteFileNotice(const TFileNoticeItem &item, const TChatNoticePictures &pictures);

// A choice the window refuses to send.
enum class TFileRefusal { InUse, Empty, TooLarge };
QString FileRefusalNotice(TFileRefusal refusal, const QString &path, bool isDir,
                          const TChatNoticePictures &pictures);
