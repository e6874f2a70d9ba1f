#pragma once
// What a manager sees of the session: the logged-in state, the current user,
// the server clock, the user's folder and the way out to the server. The
// engine implements it; tests hand a recording fake. Managers never reach the
// engine any other way.

#include "DateTime.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>

class TBTDOC20;
class TBTNode20;

class ISession
{
public:
    virtual ~ISession() = default;

    // Requests are sent only while this holds; any thread.
    virtual bool Logined() const = 0;
    // The logged-in user; any thread.
    virtual qint32 CurrentUserId() const = 0;
    virtual quint8 CurrentUserLoginStatus() const = 0;
    // The server's present time, local; any thread.
    virtual TDateTime CurrentServerTime() const = 0;
    // The logged-in user's folder, ending with '/'.
    virtual QString UserRoot() const = 0;
    // One command document, uncompressed, on the main connection; the caller
    // keeps the document. Any thread.
    virtual void SendRequest(const TBTDOC20 &document) = 0;

    // While logged in, sends the document named name whose top node fill
    // writes; true when it was sent. Logged out, nothing is built.
    bool Request(QStringView name, const std::function<void(TBTNode20 &)> &fill = {});
};
