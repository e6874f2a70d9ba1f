#pragma once
// The login password typed again before the server's copy of the history
// is shown (the chat window's history page, the message manager). Only the
// digest of the login's password is kept, computed as the login sends it:
// SHA-1 of the text's bytes in the ANSI code page (SHA1String). A typed
// text is trimmed, digested the same way and compared in constant time, so
// neither the comparison's time nor a copy of the clear text tells
// anything. Callers keep only whether the check passed.

#include "SHA1.h"

#include <QString>

class TClientSession;

enum class TPasswordVerdict {
    Empty,    // nothing but blanks typed: "请输入密码！"
    Wrong,    // "输入的密码错误！"
    Confirmed // the login's password
};

class TPasswordCheck
{
public:
    // Against the password of the session's current login (none without
    // an engine: every non-empty text is wrong).
    static TPasswordCheck ForSession(const TClientSession &session);
    // Against the login password whose digest is loginDigest.
    explicit TPasswordCheck(const TSHA1Digest &loginDigest, bool known = true);

    TPasswordVerdict Check(const QString &typed) const;

    // The message box text for a verdict that is not Confirmed.
    static QString VerdictText(TPasswordVerdict verdict);

private:
    TSHA1Digest FLogin{};
    bool FKnown = false;
};

// Whether two digests are equal, in a time that does not depend on where
// they differ.
bool SameDigest(const TSHA1Digest &a, const TSHA1Digest &b);
