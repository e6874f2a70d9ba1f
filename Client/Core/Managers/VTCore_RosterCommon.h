#pragma once
// Small rules the roster managers share: who counts as online, how a user key
// text ("1001" or a login name) matches a record, and how a topic is fired.

#include "VTCore_OtherUser.h"

#include <QString>
#include <cstdint>

// Online: the login status is neither 0 (Offline) nor 5 (Hide), or the mobile
// login status is 1, or the third login status is 1.
inline bool IsOnlineUser(const TOtherUser &user)
{
    return (user.LoginStatus != 0 && user.LoginStatus != 5) || user.MobileLoginStatus == 1 ||
           user.ExtLoginStatus == 1;
}

// A user key: matches a record whose user id written in decimal, or whose
// login name, equals the text exactly. The text is parsed once, so a walk over
// many records compares integers, not formatted numbers.
class TUserKey
{
public:
    explicit TUserKey(const QString &text) : FText(text)
    {
        bool ok = false;
        const qint32 id = text.toInt(&ok);
        // Only the exact decimal form matches ("007" and "+7" do not).
        FIsId = ok && QString::number(id) == text;
        FId = id;
    }
    bool Matches(const TOtherUser &user) const
    {
        return (FIsId && user.UserId == FId) || user.UserName == FText;
    }

private:
    QString FText;
    qint32 FId = 0;
    bool FIsId = false;
};

// Texts sent to the server are trimmed of blanks and control characters at
// both ends (only characters up to U+0020: a full-width blank is text) and
// then cut to their field's length.
QString TrimText(const QString &text);
QString CutText(const QString &text, int maxLength);

// Fires a "Client:On" topic on the bus with an integer as Data (event type 0).
void FireClientTopic(const QString &topic, qint64 data, qint64 value);
