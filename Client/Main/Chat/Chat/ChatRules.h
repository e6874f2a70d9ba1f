#pragma once
// The rules of the one-to-one chat window that need no window: when the
// peer counts as online, the server's banned words and the check of a
// message against them, and the picture lines that go with a message.

#include "VTUI_RichEdit.h"

#include <QString>
#include <QStringList>
#include <vector>

// The least width of each right page: profile, voice, video, remote
// assistance, history, file transfers.
enum TChatPage {
    cpUserInfo = 0,
    cpVoice = 1,
    cpVideo = 2,
    cpRemoteDesktop = 3,
    cpChatLogs = 4,
    cpTransmitFiles = 5,
};
inline const std::vector<int> &ChatPageMinWidths()
{
    static const std::vector<int> widths{162, 162, 480, 162, 480, 400};
    return widths;
}
// The client's size at the first show: a 400 px transcript beside the
// 162 px profile page.
inline constexpr int ChatFirstClientWidth = 573;
inline constexpr int ChatFirstClientHeight = 500;

// The peer is online when his desktop status is neither offline (0) nor
// hidden (5), or his phone or third client is online (1).
bool IsChatPeerOnline(quint8 loginStatus, quint8 mobileStatus, quint8 thirdStatus);
// The mobile mark on the face: offline or hidden on the desktop, online on
// the phone.
bool ShowsMobileMark(quint8 loginStatus, quint8 mobileStatus);

// The server's banned-word text split at ";", each word without the blanks
// and line breaks around it (the check removes them from the message, so a
// word keeping them could never match); blank entries are dropped.
QStringList SplitBannedWords(const QString &text);
// The first word (in list order) found in content once its blanks and CR LF
// pairs are removed; case-sensitive. Empty when none.
QString FindBannedWord(const QString &content, const QStringList &words);
// The refusal naming the word.
QString BannedWordNotice(const QString &word);
inline constexpr const char16_t *EmptyMessageNotice = u"不能发送空消息！";
