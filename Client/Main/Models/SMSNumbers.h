#pragma once
// The rules an SMS passes on its way out, the same for every window that
// sends one: typed receiver numbers, the one-line text the server takes, the
// byte counter under the input box, and the send itself.

#include "DateTime.h"

#include <QString>
#include <QStringList>

class TChatManager;

// ---- Typed numbers: "，", ";" and "；" separate as "," does; blanks go.

enum class TTypedNumbersFault {
    None,           // every piece is a mobile number (or nothing was typed)
    ExtraSeparator, // an empty piece: two separators in a row, or one at an end
    BadNumber,      // BadPiece fails IsMobileNumber
};

struct TTypedNumbers {
    QStringList Numbers; // in the order typed, duplicates kept; empty on a fault
    TTypedNumbersFault Fault = TTypedNumbersFault::None;
    QString BadPiece;
};

// The first faulty piece ends the reading: one bad piece sends nothing.
TTypedNumbers ParseTypedNumbers(const QString &typed);

// The warning for a fault; empty for none.
QString TypedNumbersFaultText(const TTypedNumbers &parsed);

inline constexpr char16_t ExtraSeparatorNotice[] = u"您输入的手机号码存在多余的分隔符！";
inline constexpr char16_t NoReceiverNotice[] = u"请选择接收人或输入对方手机号码！";
inline constexpr char16_t NoMobileNotice[] = u"对方未配置手机号码！";
inline constexpr char16_t BadMobileNotice[] = u"手机号码错误！";
inline constexpr char16_t EmptySMSNotice[] = u"不能发送空消息！";

// ---- Text.

// The text as sent: every CR LF, then every lone CR, then every lone LF
// removed (not replaced by a blank).
QString OneLineSMS(const QString &text);

// The input counter: bytes in the ANSI code page, a Chinese character 2
// under GBK; a line break counts as the input reports it (one "\n", 1).
qsizetype SMSByteCount(const QString &text);

// "已输入%d字符".
QString SMSCounterText(qsizetype bytes);

// ---- Sending.

// Sends one SMS under a fresh message id (left in msgId when given); true
// only when the chat manager queued it for the server. A missing manager
// (no engine) sends nothing.
bool SendOneSMS(TChatManager *chat, qint32 userId, const QString &mobile, const QString &text,
                TDateTime sendTime, QString *msgId = nullptr);
